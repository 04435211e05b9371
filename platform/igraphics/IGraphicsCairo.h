#pragma once
// The graphics context of this platform: draws with cairo into an ARGB image surface at the
// screen scale, inside an off-screen view, and writes the surface as PNG.

#include <cairo.h>

#include "IGraphics.h"
#include "OffscreenView.h"

namespace iplug::igraphics {

class IGraphicsCairo final : public IGraphics {
 public:
  IGraphicsCairo(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsCairo() override;

  // pParent is the host's OffscreenView (or null); returns the editor's OffscreenView.
  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  bool WindowIsOpen() const override { return mOpen; }

  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend) override;
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f) override;
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr) override;
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                  float thickness = 1.f) override;

  // The editor view's pixels (null while closed): width x height points at the screen scale.
  cairo_surface_t* GetSurface() const { return mSurface; }
  // Writes what has been drawn; false (and a message in *error) when it cannot.
  bool WritePNG(const char* path, std::string* error) const;
  const OffscreenView& GetView() const { return mView; }

 protected:
  std::shared_ptr<APIBitmap> LoadAPIBitmap(const std::string& path, int scale, const BitmapLimits& limits,
                                           BitmapProblem& problem) override;
  void BeginFrame(const std::vector<IRECT>& regions) override;
  void EndFrame() override;
  void PushClip(const IRECT& r) override;
  void PopClip() override;
  void OnSizeOrScaleChanged() override;

 private:
  void CreateSurface();
  void DestroySurface();
  void SetSource(const IColor& color, const IBlend* blend);

  OffscreenView mView;
  bool mOpen = false;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCR = nullptr;
};

}  // namespace iplug::igraphics
