#pragma once
// Plain records of the editor layer: rectangles, colours, blends, mouse modifiers and
// bitmap handles.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace iplug::igraphics {

class IControl;
using IActionFunction = std::function<void(IControl*)>;

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;

enum class EDirection { Vertical = 0, Horizontal = 1 };

// A rectangle in points: left, top, right, bottom.
struct IRECT {
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  float W() const { return R - L; }
  float H() const { return B - T; }
  bool Empty() const { return !(R > L && B > T); }
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& o) const { return L < o.R && o.L < R && T < o.B && o.T < B; }
  IRECT Intersect(const IRECT& o) const {
    return {std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B)};
  }
  IRECT Union(const IRECT& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B)};
  }
  IRECT GetPadded(float p) const { return {L - p, T - p, R + p, B + p}; }
  // Grown outward to whole pixels at the given pixels-per-point scale.
  IRECT GetPixelAligned(float scale) const {
    return {std::floor(L * scale) / scale, std::floor(T * scale) / scale, std::ceil(R * scale) / scale,
            std::ceil(B * scale) / scale};
  }
  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
};

// A colour as alpha, red, green, blue, each 0 to 255.
struct IColor {
  int A = 255, R = 0, G = 0, B = 0;
  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);

enum class EBlend { SrcOver, Add };

// How a drawing is composited; weight scales its opacity. A null blend is SrcOver at 1.
struct IBlend {
  EBlend mMethod = EBlend::SrcOver;
  float mWeight = 1.f;
  IBlend() = default;
  explicit IBlend(EBlend method, float weight = 1.f) : mMethod(method), mWeight(weight) {}
};

inline float BlendWeight(const IBlend* blend) { return blend ? std::clamp(blend->mWeight, 0.f, 1.f) : 1.f; }

// Mouse buttons and keys held during a mouse event.
struct IMouseMod {
  bool L = true, R = false, S = false, C = false, A = false;
  IMouseMod() = default;
  IMouseMod(bool l, bool r, bool s, bool c, bool a) : L(l), R(r), S(s), C(c), A(a) {}
};

// A decoded image at the scale of the file variant it came from. The drawing back end
// derives from it.
class APIBitmap {
 public:
  APIBitmap(int widthPx, int heightPx, int scale) : mWidth(widthPx), mHeight(heightPx), mScale(scale) {}
  virtual ~APIBitmap() = default;
  int PixelWidth() const { return mWidth; }
  int PixelHeight() const { return mHeight; }
  int GetScale() const { return mScale; }

 private:
  int mWidth, mHeight, mScale;
};

// A handle on a loaded image: a strip of equal frames. Empty when the file was not found.
class IBitmap {
 public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<APIBitmap> image, int nFrames, bool framesAreHorizontal, std::string name)
      : mImage(std::move(image)),
        mFrames(nFrames),
        mHorizontal(framesAreHorizontal),
        mName(std::move(name)) {}

  bool IsValid() const { return mImage != nullptr && mFrames > 0; }
  APIBitmap* GetAPIBitmap() const { return mImage.get(); }
  // Size in points: the pixel size divided (whole-number division) by the variant's scale.
  int W() const { return mImage ? mImage->PixelWidth() / mImage->GetScale() : 0; }
  int H() const { return mImage ? mImage->PixelHeight() / mImage->GetScale() : 0; }
  int N() const { return mFrames; }
  bool GetFramesAreHorizontal() const { return mHorizontal; }
  const std::string& GetResourceName() const { return mName; }
  int GetScale() const { return mImage ? mImage->GetScale() : 0; }
  // One frame's size in points (whole-number division).
  int FW() const { return mFrames > 0 ? (mHorizontal ? W() / mFrames : W()) : 0; }
  int FH() const { return mFrames > 0 ? (mHorizontal ? H() : H() / mFrames) : 0; }

 private:
  std::shared_ptr<APIBitmap> mImage;
  int mFrames = 0;
  bool mHorizontal = false;
  std::string mName;
};

}  // namespace iplug::igraphics
