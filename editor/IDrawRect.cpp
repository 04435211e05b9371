#include "IDrawRect.h"

#include <cmath>

#include "../platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace {
// Heights below the display's top, in points.
constexpr float kPlayheadTop = 9.f;
constexpr float kBandTop = 10.f;
constexpr float kSliceLineY = 20.f;
constexpr float kBandBottom = 30.f;  // also the playhead's lower end
constexpr float kMarkerY = 32.f;
constexpr float kLineWidth = 2.f;
constexpr float kMarkerRadius = 1.f;
}  // namespace

IDrawRect::IDrawRect(IRECT bounds, int paramIdx, IActionFunction actionFunc)
    : IControl(bounds, paramIdx, std::move(actionFunc)),
      originX(0),
      area(bounds),
      sliceX(0),
      playheadX(0.f),
      stepWidth(0.f),
      markerCount(0) {}

IDrawRect::~IDrawRect() = default;

// Positions in float, in the order written; the context clips to the control.
void IDrawRect::Draw(IGraphics& g) {
  const float top = area.T;
  const float slice = float(sliceX);
  g.DrawLine(COLOR_YELLOW, playheadX, top + kBandBottom, playheadX, top + kPlayheadTop, nullptr, kLineWidth);
  g.DrawLine(COLOR_LIGHT_GRAY, slice, top + kSliceLineY, slice + stepWidth, top + kSliceLineY, nullptr,
             kLineWidth);
  // The band from the slice's start to the playhead, while they are less than a slice apart.
  if (stepWidth > std::fabs(playheadX - slice))
    g.FillRect(COLOR_ORANGE, IRECT(slice, top + kBandTop, playheadX, top + kBandBottom), nullptr);
  for (int32_t i = 0; i < markerCount; ++i)
    g.DrawCircle(COLOR_WHITE, float(i) * stepWidth + float(originX), top + kMarkerY, kMarkerRadius, nullptr,
                 kLineWidth);
}
