#include "IDrawRect.h"

#include <cmath>

#include "../platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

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
  g.DrawLine(COLOR_YELLOW, playheadX, top + 30.f, playheadX, top + 9.f, nullptr, 2.f);
  g.DrawLine(COLOR_LIGHT_GRAY, slice, top + 20.f, slice + stepWidth, top + 20.f, nullptr, 2.f);
  if (stepWidth > std::fabs(playheadX - slice))
    g.FillRect(COLOR_ORANGE, IRECT(slice, top + 10.f, playheadX, top + 30.f), nullptr);
  for (int32_t i = 0; i < markerCount; ++i)
    g.DrawCircle(COLOR_WHITE, float(i) * stepWidth + float(originX), top + 32.f, 1.f, nullptr, 2.f);
}
