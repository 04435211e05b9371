// The 20 ms idle update: the filter-type lights, the glitch display and the silence light
// follow the engine while an editor is open.

#include <cstdint>

#include "../ZazuzodOrived.h"
#include "../engine/Conversions.h"
#include "../engine/Filter.h"
#include "../platform/igraphics/IControl.h"
#include "IDrawRect.h"

namespace {
// A display position too large for an int32 stops at its limit. The positions are finite:
// the area is, and the bar length is tested before it divides.
int32_t TruncateToInt32(float x) { return engine::TruncToInt32(double(x)); }
}  // namespace

void ZazuzodOrived::OnIdle() {
  editorReactions.RunPending(*this);
  if (!GetUI()) return;

  // A missing bitmap may have left a light out.
  auto set = [](iplug::igraphics::IControl* c, double v) {
    if (c) c->SetValue(v, 0);
  };
  auto dirty = [](iplug::igraphics::IControl* c) {
    if (c) c->SetDirty(true, -1);
  };

  for (auto* led : filterTypeLeds) set(led, 0.0);
  const double t = double(fFilterType.load());
  if (t < engine::kHighPassBandPassBoundary) set(filterTypeLeds[2], 1.0);
  if (engine::kHighPassBandPassBoundary < t && t < engine::kBandPassLowPassBoundary) set(filterTypeLeds[1], 1.0);
  if (t > engine::kBandPassLowPassBoundary) set(filterTypeLeds[0], 1.0);
  for (auto* led : filterTypeLeds) dirty(led);

  if (IDrawRect* d = glitchDisplay) {
    const int32_t barLen = display_bar_len.load();
    const float s = float(display_slice_start.load());
    const float b = float(barLen);
    const float p = float(display_read_pos.load());
    const float n = float(slices_per_bar.load());
    const int32_t w = TruncateToInt32((d->area.R - d->area.L) - 8.f);
    const int32_t x0 = TruncateToInt32(d->area.L + 4.f);
    if (button_glitch_wet_set.load() == 1.0f || button_glitch_dry_set.load() == 1.0f) {
      const float f = 1.0f / n;
      d->markerCount = int32_t(1.0 / double(f));
      d->originX = x0;
      if (barLen > 0) {
        d->stepWidth = f * float(w);
        d->sliceX = TruncateToInt32((s / b) * float(w) + float(x0));
        d->playheadX = (p / b) * float(w) + float(x0);
      } else {
        // No bar yet (or a numerator of 0): nothing to divide by; no playhead, no band.
        d->stepWidth = 0.f;
        d->sliceX = 0;
        d->playheadX = 0.f;
      }
    } else {
      d->originX = x0;
      d->stepWidth = 0.f;
      d->sliceX = x0;
      d->playheadX = float(x0);
    }
    d->SetDirty(true, -1);
  }

  if (silenceLed) {
    silenceLed->SetValue(silence_on.load() ? 1.0 : 0.0, 0);
    silenceLed->SetDirty(true, -1);
  }
}
