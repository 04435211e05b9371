// The editor's layout: the background, seven display controls, then one or two bitmap
// controls per row of the parameter table.

#include <cstdint>

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IGraphics.h"
#include "EditorBitmaps.h"
#include "IDrawRect.h"

using namespace iplug::igraphics;

namespace {
IBitmap Load(IGraphics& g, const EditorBitmap& b) { return g.LoadBitmap(b.fileName, b.frames, false, b.requestedScale); }
}  // namespace

void ZazuzodOrived::LayoutEditor(IGraphics* pGraphics) {
  if (!pGraphics) return;
  IGraphics& g = *pGraphics;

  // A control left out for a missing bitmap must not leave the last editor's pointer behind.
  for (auto& c : paramControls) c = nullptr;
  lfoRateKnob = lfoRateSyncKnob = fractionsLabel = silenceLed = nullptr;
  filterTypeLeds[0] = filterTypeLeds[1] = filterTypeLeds[2] = nullptr;
  glitchDisplay = nullptr;

  g.AttachBackground(kBackgroundBitmap.fileName);

  const IBitmap knob = Load(g, kKnobBitmap);
  const IBitmap fader = Load(g, kFaderBitmap);
  const IBitmap button = Load(g, kSwitchBitmap);
  const IBitmap pink = Load(g, kSevenPositionBitmap);
  const IBitmap led = Load(g, kLedBitmap);
  const IBitmap screen = Load(g, kGlitchScreenBitmap);
  const IBitmap fractions = Load(g, kFractionsBitmap);

  if (led.IsValid()) {
    const EditorPoint ledPos[3] = {kLowPassLedPos, kBandPassLedPos, kHighPassLedPos};
    const int ledSlot[3] = {kLowPassLed, kBandPassLed, kHighPassLed};
    for (int i = 0; i < 3; ++i) {
      filterTypeLeds[i] = new IBitmapControl(ledPos[i].x, ledPos[i].y, led, ledSlot[i]);
      g.AttachControl(filterTypeLeds[i], kNoTag, "");
    }
    silenceLed = new IBitmapControl(kSilenceLedPos.x, kSilenceLedPos.y, led, kSilenceLed);
    g.AttachControl(silenceLed, kNoTag, "");
  }
  if (fractions.IsValid()) {
    fractionsLabel = new IBitmapControl(kFractionsPos.x, kFractionsPos.y, fractions, kFractionsLabel);
    g.AttachControl(fractionsLabel, kNoTag, "");
  }
  if (screen.IsValid())
    g.AttachControl(new IBitmapControl(kGlitchScreenPos.x, kGlitchScreenPos.y, screen, kGlitchScreen), kNoTag, "");
  glitchDisplay = new IDrawRect(
      IRECT(kGlitchDisplayRect[0], kGlitchDisplayRect[1], kGlitchDisplayRect[2], kGlitchDisplayRect[3]),
      kGlitchDisplay, IActionFunction());
  g.AttachControl(glitchDisplay, kNoTag, "");

  for (const ParameterProperty& p : DefinedParameters()) {
    const float x = float(p.x), y = float(p.y);
    const int slot = p.paramIdx;
    // One knob or fader, when its bitmap was found.
    auto placeKnob = [&](const IBitmap& bitmap, double gearing) {
      if (!bitmap.IsValid()) return;
      paramControls[slot] = new IBKnobControl(x, y, bitmap, slot, EDirection::Vertical, gearing);
      g.AttachControl(paramControls[slot], kNoTag, "");
    };
    switch (ControlKindOf(slot)) {
      case ControlKind::kRotaryKnob:
        placeKnob(knob, 4.0);
        break;
      case ControlKind::kFader:
        placeKnob(fader, 1.0);
        break;
      case ControlKind::kSevenPosition:
        placeKnob(pink, 4.0);
        break;
      case ControlKind::kSwitch: {
        if (!button.IsValid()) break;
        auto* sw = new IBSwitchControl(x, y, button, slot);
        if (slot == kSave) sw->Hide(true);
        paramControls[slot] = sw;
        g.AttachControl(sw, kNoTag, "");
        break;
      }
      case ControlKind::kLfoRate:
        if (knob.IsValid()) lfoRateKnob = new IBKnobControl(x, y, knob, kLfoRate, EDirection::Vertical, 4.0);
        if (pink.IsValid()) lfoRateSyncKnob = new IBKnobControl(x, y, pink, kLfoRate, EDirection::Vertical, 4.0);
        if (lfoRateKnob) g.AttachControl(lfoRateKnob, kNoTag, "");
        if (lfoRateSyncKnob) {
          g.AttachControl(lfoRateSyncKnob, kNoTag, "");
          lfoRateSyncKnob->Hide(true);
        }
        break;
      case ControlKind::kNone:
        break;
    }
  }
}
