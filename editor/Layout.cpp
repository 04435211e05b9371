// The editor's layout: the background, seven display controls, then one or two bitmap
// controls per row of the parameter table.

#include <cstdint>

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IGraphics.h"
#include "EditorBitmaps.h"
#include "IDrawRect.h"

using namespace iplug::igraphics;

namespace {
// Drag for a control's full range, in control heights.
constexpr double kKnobGearing = 4.0;
constexpr double kFaderGearing = 1.0;

// The bitmaps that the controls share, loaded once for each editor.
struct LayoutBitmaps {
  IBitmap knob, fader, switchButton, sevenPosition, led, glitchScreen, fractions;
};

IBitmap Load(IGraphics& g, const EditorBitmap& bitmap) {
  return g.LoadBitmap(bitmap.fileName, bitmap.frames, false, bitmap.requestedScale);
}

LayoutBitmaps LoadBitmaps(IGraphics& g) {
  // A braced list is evaluated from left to right: the bitmaps load in this order.
  return {Load(g, kKnobBitmap),          Load(g, kFaderBitmap), Load(g, kSwitchBitmap),
          Load(g, kSevenPositionBitmap), Load(g, kLedBitmap),   Load(g, kGlitchScreenBitmap),
          Load(g, kFractionsBitmap)};
}

// A control left out for a missing bitmap must not leave the last editor's pointer behind.
void ForgetControls(ZazuzodOrived& plug) {
  for (auto& c : plug.paramControls) c = nullptr;
  plug.lfoRateKnob = plug.lfoRateSyncKnob = plug.fractionsLabel = plug.silenceLed = nullptr;
  plug.filterTypeLeds[0] = plug.filterTypeLeds[1] = plug.filterTypeLeds[2] = nullptr;
  plug.glitchDisplay = nullptr;
}

// The four lights, the fractions picture, and the glitch display on its frame picture.
void AttachDisplayControls(ZazuzodOrived& plug, IGraphics& g, const LayoutBitmaps& bitmaps) {
  if (bitmaps.led.IsValid()) {
    const EditorPoint ledPos[3] = {kLowPassLedPos, kBandPassLedPos, kHighPassLedPos};
    const int ledSlot[3] = {kLowPassLed, kBandPassLed, kHighPassLed};
    for (int i = 0; i < 3; ++i) {
      plug.filterTypeLeds[i] = new IBitmapControl(ledPos[i].x, ledPos[i].y, bitmaps.led, ledSlot[i]);
      g.AttachControl(plug.filterTypeLeds[i], kNoTag, "");
    }
    plug.silenceLed = new IBitmapControl(kSilenceLedPos.x, kSilenceLedPos.y, bitmaps.led, kSilenceLed);
    g.AttachControl(plug.silenceLed, kNoTag, "");
  }
  if (bitmaps.fractions.IsValid()) {
    plug.fractionsLabel =
        new IBitmapControl(kFractionsPos.x, kFractionsPos.y, bitmaps.fractions, kFractionsLabel);
    g.AttachControl(plug.fractionsLabel, kNoTag, "");
  }
  if (bitmaps.glitchScreen.IsValid()) {
    auto* frame =
        new IBitmapControl(kGlitchScreenPos.x, kGlitchScreenPos.y, bitmaps.glitchScreen, kGlitchScreen);
    g.AttachControl(frame, kNoTag, "");
  }
  plug.glitchDisplay = new IDrawRect(
      IRECT(kGlitchDisplayRect[0], kGlitchDisplayRect[1], kGlitchDisplayRect[2], kGlitchDisplayRect[3]),
      kGlitchDisplay, IActionFunction());
  g.AttachControl(plug.glitchDisplay, kNoTag, "");
}

// The free knob and, above it at the same place, the synchronised knob, hidden until "LFO Sync"
// shows it. Both are bound to the rate's slot, which keeps no entry in paramControls.
void AttachLfoRateKnobs(ZazuzodOrived& plug, IGraphics& g, const LayoutBitmaps& bitmaps, float x, float y) {
  if (bitmaps.knob.IsValid())
    plug.lfoRateKnob = new IBKnobControl(x, y, bitmaps.knob, kLfoRate, EDirection::Vertical, kKnobGearing);
  if (bitmaps.sevenPosition.IsValid())
    plug.lfoRateSyncKnob =
        new IBKnobControl(x, y, bitmaps.sevenPosition, kLfoRate, EDirection::Vertical, kKnobGearing);
  if (plug.lfoRateKnob) g.AttachControl(plug.lfoRateKnob, kNoTag, "");
  if (plug.lfoRateSyncKnob) {
    g.AttachControl(plug.lfoRateSyncKnob, kNoTag, "");
    plug.lfoRateSyncKnob->Hide(true);
  }
}

// The control that a row's slot asks for, when its bitmap was found.
void AttachParameterControl(ZazuzodOrived& plug, IGraphics& g, const LayoutBitmaps& bitmaps,
                            const ParameterProperty& row) {
  const float x = float(row.x), y = float(row.y);
  const int slot = row.paramIdx;
  auto attachKnob = [&](const IBitmap& bitmap, double gearing) {
    if (!bitmap.IsValid()) return;
    plug.paramControls[slot] = new IBKnobControl(x, y, bitmap, slot, EDirection::Vertical, gearing);
    g.AttachControl(plug.paramControls[slot], kNoTag, "");
  };
  switch (ControlKindOf(slot)) {
    case ControlKind::kRotaryKnob:
      attachKnob(bitmaps.knob, kKnobGearing);
      break;
    case ControlKind::kFader:
      attachKnob(bitmaps.fader, kFaderGearing);
      break;
    case ControlKind::kSevenPosition:
      attachKnob(bitmaps.sevenPosition, kKnobGearing);
      break;
    case ControlKind::kSwitch: {
      if (!bitmaps.switchButton.IsValid()) break;
      auto* button = new IBSwitchControl(x, y, bitmaps.switchButton, slot);
      if (slot == kSave) button->Hide(true);
      plug.paramControls[slot] = button;
      g.AttachControl(button, kNoTag, "");
      break;
    }
    case ControlKind::kLfoRate:
      AttachLfoRateKnobs(plug, g, bitmaps, x, y);
      break;
    case ControlKind::kNone:
      break;
  }
}
}  // namespace

void ZazuzodOrived::LayoutEditor(IGraphics* pGraphics) {
  if (!pGraphics) return;
  IGraphics& g = *pGraphics;
  ForgetControls(*this);
  g.AttachBackground(kBackgroundBitmap.fileName);
  const LayoutBitmaps bitmaps = LoadBitmaps(g);
  AttachDisplayControls(*this, g, bitmaps);
  for (const ParameterProperty& row : DefinedParameters()) AttachParameterControl(*this, g, bitmaps, row);
}
