#include "IGraphicsCairo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IGEditorDelegate.h"

// stb_image grows its buffers with what a file says (compressed data chunk after chunk, a
// zlib stream past the picture's size): every allocation of one decoding is counted
// against a budget, and one that would pass it fails as an allocation failure does.
namespace iplug::igraphics::decodebudget {
namespace {
constexpr size_t kHeader = alignof(std::max_align_t);
thread_local size_t gLeft = SIZE_MAX;
thread_local bool gExceeded = false;

size_t& SizeOf(void* block) { return *static_cast<size_t*>(block); }

void* Allocate(size_t n) {
  if (n > gLeft || gLeft - n < kHeader) {
    gExceeded = true;
    return nullptr;
  }
  // Zeroed: a JPEG's scan may name a Huffman table its file never defined, and stb_image
  // then indexes with what that table's memory holds.
  void* block = std::calloc(1, n + kHeader);
  if (!block) return nullptr;
  SizeOf(block) = n;
  gLeft -= n + kHeader;
  return static_cast<unsigned char*>(block) + kHeader;
}

void Free(void* p) {
  if (!p) return;
  void* block = static_cast<unsigned char*>(p) - kHeader;
  gLeft += SizeOf(block) + kHeader;
  std::free(block);
}

void* Reallocate(void* p, size_t n) {
  if (!p) return Allocate(n);
  void* block = static_cast<unsigned char*>(p) - kHeader;
  const size_t old = SizeOf(block);
  if (n > old && n - old > gLeft) {
    gExceeded = true;
    return nullptr;
  }
  void* moved = std::realloc(block, n + kHeader);
  if (!moved) return nullptr;
  gLeft += old;
  gLeft -= n;
  SizeOf(moved) = n;
  return static_cast<unsigned char*>(moved) + kHeader;
}

// The budget of the decodings in its scope; whatever they allocate is freed inside it.
class Scope {
 public:
  explicit Scope(size_t bytes) : mSaved(gLeft) {
    gLeft = bytes;
    gExceeded = false;
  }
  ~Scope() { gLeft = mSaved; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  size_t mSaved;
};
}  // namespace
}  // namespace iplug::igraphics::decodebudget

#define STBI_MALLOC(n) iplug::igraphics::decodebudget::Allocate(n)
#define STBI_REALLOC(p, n) iplug::igraphics::decodebudget::Reallocate(p, n)
#define STBI_FREE(p) iplug::igraphics::decodebudget::Free(p)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace iplug::igraphics {

namespace {

class CairoBitmap final : public APIBitmap {
 public:
  CairoBitmap(cairo_surface_t* surface, int scale)
      : APIBitmap(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), scale),
        mSurface(surface) {}
  ~CairoBitmap() override { cairo_surface_destroy(mSurface); }
  cairo_surface_t* Surface() const { return mSurface; }

 private:
  cairo_surface_t* mSurface;
};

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
  mOpen = true;
  mView.width = double(Width()) * GetDrawScale();
  mView.height = double(Height()) * GetDrawScale();
  mView.backingScaleFactor = parent ? parent->backingScaleFactor : 1.0;
  SetScreenScale(mView.ScreenScale());
  StartRedrawTimer();
  GetDelegate()->LayoutUI(this);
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
  const int w = std::max(1, int(std::ceil(double(Width()) * ppp)));
  const int h = std::max(1, int(std::ceil(double(Height()) * ppp)));
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  mCR = cairo_create(mSurface);
  cairo_scale(mCR, ppp, ppp);
}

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
  for (const IRECT& r : regions) cairo_rectangle(mCR, r.L, r.T, r.W(), r.H());
  cairo_clip(mCR);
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
  cairo_save(mCR);
  cairo_rectangle(mCR, r.L, r.T, r.W(), r.H());
  cairo_clip(mCR);
}

void IGraphicsCairo::PopClip() {
  if (mCR) cairo_restore(mCR);
}

// ---- Primitives ----

void IGraphicsCairo::SetSource(const IColor& c, const IBlend* blend) {
  cairo_set_operator(mCR, Operator(blend));
  cairo_set_source_rgba(mCR, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * BlendWeight(blend));
}

void IGraphicsCairo::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend) {
  auto* image = static_cast<CairoBitmap*>(bitmap.GetAPIBitmap());
  if (!mCR || !image || bitmap.N() <= 0) return;
  const int n = bitmap.N();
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
  cairo_new_sub_path(mCR);
  cairo_arc(mCR, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(mCR);
  cairo_restore(mCR);
}

// ---- Decoding ----

namespace {
// What decoding may allocate: stb_image takes up to 28 bytes a pixel (16-bit RGBA,
// interlaced) beside its tables (a JPEG's take 19 kB); more comes only from a file whose
// data says more than its picture holds.
constexpr size_t kDecodeTableBytes = size_t(1) << 20;
constexpr size_t kDecodeBytesPerPixel = 48;
// stb_image decodes a JPEG's picture again for every scan, however little data the scan
// holds: a small file of repeated scan headers takes minutes. Encoders write 1 to 4 scans,
// or about 10 for a progressive picture.
constexpr int kMaxJpegScans = 100;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct ImageFreer {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

// The open file of a regular file, or null with the problem filled in. Opened without
// waiting, so that a FIFO put in the file's place cannot hold the editor up.
std::unique_ptr<std::FILE, FileCloser> OpenRegularFile(const std::string& path,
                                                       const IGraphics::BitmapLimits& limits,
                                                       IGraphics::BitmapProblem& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = {"cannot be read", std::strerror(errno)};
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    problem = {"cannot be read", "not a regular file"};
    return nullptr;
  }
  if (int64_t(st.st_size) > limits.maxFileBytes) {
    ::close(fd);
    problem = {"is too large",
               std::to_string(st.st_size) + " bytes, more than " + std::to_string(limits.maxFileBytes)};
    return nullptr;
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    problem = {"cannot be read", std::strerror(errno)};
    ::close(fd);
  }
  return file;
}

// What stb_image would trip over in a JPEG, found by walking its marker segments before it
// is decoded: more scans than an encoder writes, a Huffman table of more codes than it has
// room for, or a scan that uses a Huffman table no earlier segment defined (its codes would
// be looked up in whatever that memory held).
// Empty when there is neither, or the file is no JPEG. The file is left at its start.
std::string JpegProblem(std::FILE* f) {
  const auto get = [f] { return std::getc(f); };
  const auto skip = [&](long n) {
    while (n-- > 0 && get() != EOF) {
    }
  };
  // Its first marker, after any fill bytes, as stb_image finds it.
  const auto soi = [&] {
    if (get() != 0xFF) return false;
    int m = get();
    while (m == 0xFF) m = get();
    return m == 0xD8;
  };
  std::string problem;
  if (soi()) {
    bool dcDefined[4] = {}, acDefined[4] = {}, progressive = false;
    int scans = 0;
    for (int c = get(); c != EOF && problem.empty(); c = get()) {
      if (c != 0xFF) continue;  // scan data
      int m = get();
      while (m == 0xFF) m = get();  // fill bytes
      // A stuffed zero, a restart marker, TEM or SOI stands alone; the end of the picture ends it.
      if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
      if (m == 0xD9 || m == EOF) break;
      const int hi = get(), lo = get();
      if (hi == EOF || lo == EOF || (hi << 8 | lo) < 2) break;
      long left = (hi << 8 | lo) - 2;
      if (m == 0xC2) progressive = true;
      if (m == 0xC4) {
        // Huffman tables, read as stb_image reads them: a class and number, 16 counts and
        // the values, until the segment's length is used up or passed. More than 256 codes
        // would be written past the table.
        while (left > 0 && problem.empty()) {
          const int table = get();
          long codes = 0;
          for (int i = 0; i < 16; ++i) codes += std::max(get(), 0);
          if (codes > 256)
            problem = "a JPEG Huffman table of " + std::to_string(codes) + " codes, more than 256";
          if (table >= 0 && (table >> 4) < 2 && (table & 15) < 4)
            ((table >> 4) == 0 ? dcDefined : acDefined)[table & 15] = true;
          skip(codes);
          left -= 17 + codes;
        }
        left = 0;
      } else if (m == 0xDA) {
        if (++scans > kMaxJpegScans) {
          problem = "more than " + std::to_string(kMaxJpegScans) + " JPEG scans";
          break;
        }
        const int components = get();
        std::vector<int> tables;
        for (int i = 0; i < components && i < 4; ++i) get(), tables.push_back(get());
        const int spectralStart = get();
        get();  // the spectral selection's end
        const int approximation = get();
        left -= 1 + 2 * long(tables.size()) + 3;
        // A progressive picture's DC scans use only DC tables (refinements none), its AC scans AC tables.
        const bool usesDC = !progressive || (spectralStart == 0 && (approximation >> 4) == 0);
        const bool usesAC = !progressive || spectralStart != 0;
        // A number past 3, or the file's end, is the decoder's to refuse.
        const auto undefined = [](const bool* defined, int id) { return id >= 0 && id < 4 && !defined[id]; };
        for (int t : tables)
          if (t >= 0 &&
              ((usesDC && undefined(dcDefined, t >> 4)) || (usesAC && undefined(acDefined, t & 15))))
            problem = "a JPEG scan uses a Huffman table the file has not defined";
      }
      skip(left);
    }
  }
  std::rewind(f);
  return problem;
}
}  // namespace

std::shared_ptr<APIBitmap> IGraphicsCairo::LoadAPIBitmap(const std::string& path, int scale,
                                                         const BitmapLimits& limits, BitmapProblem& problem) {
  auto file = OpenRegularFile(path, limits, problem);
  if (!file) return nullptr;
  if (std::string jpeg = JpegProblem(file.get()); !jpeg.empty()) {
    problem.detail = std::move(jpeg);
    return nullptr;
  }
  // The size first, from the same open file that is then decoded.
  int w = 0, h = 0, comp = 0;
  {
    decodebudget::Scope budget(kDecodeTableBytes);
    if (!stbi_info_from_file(file.get(), &w, &h, &comp)) return nullptr;
  }
  const int64_t pixels = int64_t(w) * int64_t(h);
  if (pixels > limits.maxPixels) {
    problem = {"is too large", std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                                   std::to_string(limits.maxPixels) + " of the whole editor at scale 2"};
    return nullptr;
  }
  const size_t budgetBytes = kDecodeTableBytes + size_t(pixels) * kDecodeBytesPerPixel;
  decodebudget::Scope budget(budgetBytes);
  int decodedW = 0, decodedH = 0;
  std::unique_ptr<unsigned char, ImageFreer> rgba(
      stbi_load_from_file(file.get(), &decodedW, &decodedH, &comp, 4));
  if (!rgba) {
    if (decodebudget::gExceeded)
      problem = {"is too large", "decoding it takes more than " + std::to_string(budgetBytes) + " bytes"};
    return nullptr;
  }
  // The file changed between the two reads: its size is not the one checked.
  if (decodedW != w || decodedH != h) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
    const unsigned char* src = rgba.get() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x, src += 4) {
      // cairo keeps premultiplied alpha in native-endian 0xAARRGGBB words.
      const uint32_t a = src[3];
      const uint32_t r = (src[0] * a + 127) / 255, g = (src[1] * a + 127) / 255, b = (src[2] * a + 127) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return std::make_shared<CairoBitmap>(surface, scale);
}

// ---- Factory ----

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale,
                        const BundleResources& resources, const char* messagePrefix) {
  auto* g = new IGraphicsCairo(dlg, w, h, fps, scale);
  g->SetBundleResources(resources);
  g->SetMessagePrefix(messagePrefix);
  return g;
}

}  // namespace iplug::igraphics
