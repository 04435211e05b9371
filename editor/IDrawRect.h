#pragma once
// The glitch display: slice markers, the line of the slice being played, the playhead and
// the band between them, drawn from five fields that the idle update writes.

#include <cstdint>

#include "../platform/igraphics/IControl.h"

class IDrawRect : public iplug::igraphics::IControl {
 public:
  IDrawRect(iplug::igraphics::IRECT bounds, int paramIdx, iplug::igraphics::IActionFunction actionFunc);
  ~IDrawRect() override;

  void Draw(iplug::igraphics::IGraphics& g) override;

  int32_t originX;               // x of the first slice marker
  iplug::igraphics::IRECT area;  // the display's rectangle
  int32_t sliceX;                // x where the slice being played starts
  float playheadX;               // x of the playhead
  float stepWidth;               // width of one slice; 0 while the glitch is off
  int32_t markerCount;           // slices per bar
};
