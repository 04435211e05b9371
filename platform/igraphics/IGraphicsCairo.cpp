/*
 * Draws the editor with cairo into an in-memory ARGB surface whose context is scaled so that
 * callers work in points. Opening the window sets the scale, lays out the controls and attaches
 * the view. A size or scale change while open replaces the surface. A frame runs from BeginFrame
 * through paired PushClip and PopClip calls to EndFrame, all on cairo's one save stack, so the
 * calls must nest. Bitmaps are decoded into surfaces of their own, which DrawBitmap later paints
 * from.
 */
#include "IGraphicsCairo.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "BitmapDecode.h"
#include "IGEditorDelegate.h"

namespace iplug::igraphics {

namespace {

class CairoBitmap final : public APIBitmap {
 public:
  // Takes over the caller's reference to the surface; the destructor releases it.
  CairoBitmap(cairo_surface_t* surface, int scale)
      : APIBitmap(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), scale),
        mSurface(surface) {}
  ~CairoBitmap() override { cairo_surface_destroy(mSurface); }
  cairo_surface_t* Surface() const { return mSurface; }

 private:
  cairo_surface_t* mSurface;
};

// A null blend composites as OVER.
cairo_operator_t Operator(const IBlend* blend) {
  return blend && blend->mMethod == EBlend::Add ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER;
}

}  // namespace

IGraphicsCairo::IGraphicsCairo(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : IGraphics(dlg, w, h, fps, scale) {}

IGraphicsCairo::~IGraphicsCairo() {
  if (mOpen) CloseWindow();
  // Controls go first: none may outlive the surface they draw to.
  RemoveAllControls();
  DestroySurface();
}

void* IGraphicsCairo::OpenWindow(void* pParent) {
  auto* parent = static_cast<OffscreenView*>(pParent);
  // The layout runs once per context: opening an open editor only moves its view.
  if (mOpen) {
    if (parent) parent->AddSubview(&mView);
    return &mView;
  }
  // Set before the first SetScreenScale, because OnSizeOrScaleChanged creates a surface only while
  // this flag is up.
  mOpen = true;
  mView.width = double(Width()) * GetDrawScale();
  mView.height = double(Height()) * GetDrawScale();
  mView.backingScaleFactor = parent ? parent->backingScaleFactor : 1.0;
  SetScreenScale(mView.ScreenScale());
  StartRedrawTimer();
  // Runs after the scale is set, since bitmaps loaded without a target scale take the screen
  // scale.
  GetDelegate()->LayoutUI(this);
  // Sends the parameter values, so the controls must already have been attached by the layout.
  GetDelegate()->OnUIOpen();
  if (parent) parent->AddSubview(&mView);
  // In its window now: the window's backing scale decides.
  SetScreenScale(parent ? parent->ScreenScale() : 1);
  return &mView;
}

void IGraphicsCairo::CloseWindow() {
  StopRedrawTimer();
  mView.RemoveFromSuperview();
  mOpen = false;
  DestroySurface();
}

// ---- Surface ----

void IGraphicsCairo::CreateSurface() {
  DestroySurface();
  const double ppp = PixelsPerPoint();
  // Rounded up so that a partly covered last pixel is kept: 301 points at 1.5 pixels per point is
  // 451.5, giving 452. The lower bound of 1 keeps the surface from being empty.
  const int w = std::max(1, int(std::ceil(double(Width()) * ppp)));
  const int h = std::max(1, int(std::ceil(double(Height()) * ppp)));
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  mCR = cairo_create(mSurface);
  cairo_scale(mCR, ppp, ppp);
}

// Clearing both pointers makes a second call harmless and turns the drawing calls, which test mCR,
// into no-ops until a surface exists again.
void IGraphicsCairo::DestroySurface() {
  if (mCR) cairo_destroy(mCR);
  if (mSurface) cairo_surface_destroy(mSurface);
  mCR = nullptr;
  mSurface = nullptr;
}

void IGraphicsCairo::OnSizeOrScaleChanged() {
  if (mOpen) CreateSurface();
}

bool IGraphicsCairo::WritePNG(const char* path, std::string* error) const {
  if (!mSurface) {
    if (error) *error = "the editor is not open";
    return false;
  }
  cairo_surface_flush(mSurface);
  const cairo_status_t status = cairo_surface_write_to_png(mSurface, path);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

// ---- Frames ----

void IGraphicsCairo::BeginFrame(const std::vector<IRECT>& regions) {
  if (!mCR) return;
  cairo_save(mCR);
  // The rectangles form one path, all wound the same way, so the clip is their union even where
  // they overlap.
  for (const IRECT& r : regions) cairo_rectangle(mCR, r.L, r.T, r.W(), r.H());
  cairo_clip(mCR);
  // SOURCE replaces the old pixels with opaque black instead of blending, so nothing from the
  // previous frame shows through translucent drawing.
  cairo_set_operator(mCR, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(mCR, 0, 0, 0, 1);
  cairo_paint(mCR);
  cairo_set_operator(mCR, CAIRO_OPERATOR_OVER);
}

void IGraphicsCairo::EndFrame() {
  if (!mCR) return;
  cairo_restore(mCR);
  cairo_surface_flush(mSurface);
}

void IGraphicsCairo::PushClip(const IRECT& r) {
  if (!mCR) return;
  // The new clip intersects the frame's clip; the saved state lets PopClip bring that one back.
  cairo_save(mCR);
  cairo_rectangle(mCR, r.L, r.T, r.W(), r.H());
  cairo_clip(mCR);
}

void IGraphicsCairo::PopClip() {
  if (mCR) cairo_restore(mCR);
}

// ---- Primitives ----

void IGraphicsCairo::SetSource(const IColor& c, const IBlend* blend) {
  // Changes the context's operator and source, so callers wrap it in save and restore.
  cairo_set_operator(mCR, Operator(blend));
  cairo_set_source_rgba(mCR, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * BlendWeight(blend));
}

void IGraphicsCairo::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend) {
  // The cast relies on each bitmap drawn here having come from this class's LoadAPIBitmap.
  auto* image = static_cast<CairoBitmap*>(bitmap.GetAPIBitmap());
  if (!mCR || !image || bitmap.N() <= 0) return;
  const int n = bitmap.N();
  // Frames count from 1. In a vertical strip 400 pixels high with 10 frames, frame 3 starts at
  // pixel 80.
  frame = std::clamp(frame, 1, n);
  const double scale = image->GetScale();
  double srcX = 0, srcY = 0;
  if (bitmap.GetFramesAreHorizontal())
    srcX = double((image->PixelWidth() / n) * (frame - 1));
  else
    srcY = double((image->PixelHeight() / n) * (frame - 1));

  cairo_save(mCR);
  cairo_rectangle(mCR, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_clip(mCR);
  cairo_translate(mCR, bounds.L, bounds.T);
  // From here units are image pixels, which is why the source offsets are not divided by the
  // scale. A scale 2 image at 2 pixels per point maps one to one.
  cairo_scale(mCR, 1.0 / scale, 1.0 / scale);
  cairo_set_source_surface(mCR, image->Surface(), -srcX, -srcY);
  cairo_pattern_set_filter(cairo_get_source(mCR), CAIRO_FILTER_GOOD);
  cairo_set_operator(mCR, Operator(blend));
  cairo_paint_with_alpha(mCR, BlendWeight(blend));
  cairo_restore(mCR);
}

void IGraphicsCairo::DrawLine(const IColor& color, float x1, float y1, float x2, float y2,
                              const IBlend* blend, float thickness) {
  if (!mCR) return;
  cairo_save(mCR);
  SetSource(color, blend);
  cairo_set_line_width(mCR, thickness);
  cairo_move_to(mCR, x1, y1);
  cairo_line_to(mCR, x2, y2);
  cairo_stroke(mCR);
  cairo_restore(mCR);
}

// A rectangle whose edges come in the wrong order is filled between them all the same.
void IGraphicsCairo::FillRect(const IColor& color, const IRECT& r, const IBlend* blend) {
  if (!mCR) return;
  cairo_save(mCR);
  SetSource(color, blend);
  cairo_rectangle(mCR, r.L, r.T, r.R - r.L, r.B - r.T);
  cairo_fill(mCR);
  cairo_restore(mCR);
}

void IGraphicsCairo::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend,
                                float thickness) {
  if (!mCR) return;
  cairo_save(mCR);
  SetSource(color, blend);
  cairo_set_line_width(mCR, thickness);
  // Starts afresh so that no line joins an earlier current point to the arc.
  cairo_new_sub_path(mCR);
  cairo_arc(mCR, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(mCR);
  cairo_restore(mCR);
}

std::shared_ptr<APIBitmap> IGraphicsCairo::LoadAPIBitmap(const std::string& path, int scale,
                                                         const BitmapLimits& limits, BitmapProblem& problem) {
  DecodedBitmap decoded = DecodeBitmapFile(path, limits, problem);
  if (!decoded.rgba) return nullptr;
  const int w = decoded.width, h = decoded.height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by cairo's stride, which may exceed four bytes per pixel; the decoded rows
    // are tightly packed.
    auto* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
    const unsigned char* src = decoded.rgba.get() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x, src += 4) {
      // cairo keeps premultiplied alpha in native-endian 0xAARRGGBB words.
      const uint32_t a = src[3];
      // Adding 127 rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 = 128, so a
      // channel never exceeds its alpha, as premultiplied data requires.
      const uint32_t r = (src[0] * a + 127) / 255, g = (src[1] * a + 127) / 255, b = (src[2] * a + 127) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Tells cairo that the pixels were written directly, so it drops anything cached from before.
  cairo_surface_mark_dirty(surface);
  return std::make_shared<CairoBitmap>(surface, scale);
}

// ---- Factory ----

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale,
                        const BundleResources& resources, const char* messagePrefix) {
  // The caller owns the returned context.
  auto* g = new IGraphicsCairo(dlg, w, h, fps, scale);
  g->SetBundleResources(resources);
  g->SetMessagePrefix(messagePrefix);
  return g;
}

}  // namespace iplug::igraphics
