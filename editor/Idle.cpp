// The 20 ms idle update: the filter-type lights, the glitch display and the silence light
// follow the engine while an editor is open.

#include <cstdint>

#include "../ZazuzodOrived.h"
#include "../engine/Conversions.h"
#include "../engine/Filter.h"
#include "../platform/igraphics/IControl.h"
#include "IDrawRect.h"

using iplug::igraphics::IControl;

namespace {
// A display position too large for an int32 stops at its limit. The positions are finite:
// the area is, and the bar length is tested before it divides.
int32_t TruncateToInt32(float x) { return engine::TruncToInt32(double(x)); }

// A missing bitmap may have left a light out.
void SetLight(IControl* light, double value) {
  if (light) light->SetValue(value, 0);
}

// filterTypeLeds holds the low-pass, band-pass and high-pass lights, in that order.
void ShowFilterType(ZazuzodOrived& plug) {
  IControl* const lowPass = plug.filterTypeLeds[0];
  IControl* const bandPass = plug.filterTypeLeds[1];
  IControl* const highPass = plug.filterTypeLeds[2];
  for (IControl* led : plug.filterTypeLeds) SetLight(led, 0.0);
  // Strict comparisons: a type exactly on a boundary would light none, but no float widened
  // to double lands there.
  const double type = double(plug.fFilterType.load());
  if (type < engine::kHighPassBandPassBoundary) SetLight(highPass, 1.0);
  if (engine::kHighPassBandPassBoundary < type && type < engine::kBandPassLowPassBoundary)
    SetLight(bandPass, 1.0);
  if (type > engine::kBandPassLowPassBoundary) SetLight(lowPass, 1.0);
  for (IControl* led : plug.filterTypeLeds)
    if (led) led->SetDirty(true, -1);
}

// One bar spans the display less 4 points at each side. While a glitch switch is on, the
// markers divide it into slices and the slice being played and the playhead are placed in it;
// while both are off only the left end is shown, and the markers keep their last count.
void ShowGlitch(const ZazuzodOrived& plug, IDrawRect& display) {
  const int32_t barLength = plug.display_bar_len.load();
  const float sliceStart = float(plug.display_slice_start.load());
  const float bar = float(barLength);
  const float readPos = float(plug.display_read_pos.load());
  const float slices = float(plug.slices_per_bar.load());
  const int32_t width = TruncateToInt32((display.area.R - display.area.L) - 8.f);
  const int32_t left = TruncateToInt32(display.area.L + 4.f);
  if (plug.button_glitch_wet_set.load() == 1.0f || plug.button_glitch_dry_set.load() == 1.0f) {
    const float sliceFraction = 1.0f / slices;
    // Counted back from the float fraction; for the slice counts, powers of two, the count itself.
    display.markerCount = int32_t(1.0 / double(sliceFraction));
    display.originX = left;
    if (barLength > 0) {
      display.stepWidth = sliceFraction * float(width);
      display.sliceX = TruncateToInt32((sliceStart / bar) * float(width) + float(left));
      display.playheadX = (readPos / bar) * float(width) + float(left);
    } else {
      // No bar yet (or a numerator of 0): nothing to divide by; no playhead, no band.
      display.stepWidth = 0.f;
      display.sliceX = 0;
      display.playheadX = 0.f;
    }
  } else {
    display.originX = left;
    display.stepWidth = 0.f;
    display.sliceX = left;
    display.playheadX = float(left);
  }
  display.SetDirty(true, -1);
}
}  // namespace

void ZazuzodOrived::OnIdle() {
  editorReactions.RunPending(*this);
  if (!GetUI()) return;

  ShowFilterType(*this);
  if (glitchDisplay) ShowGlitch(*this, *glitchDisplay);
  if (silenceLed) {
    silenceLed->SetValue(silence_on.load() ? 1.0 : 0.0, 0);
    silenceLed->SetDirty(true, -1);
  }
}
