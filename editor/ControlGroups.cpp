// Control groups: the LFO and envelope groups follow the modulation mode, the two LFO-rate
// knobs and "LFO Multi" follow the sync switch, "Filter Type" follows the random type.

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IControl.h"
#include "EditorReactions.h"

using iplug::igraphics::IControl;

void ZazuzodOrived::setDisabledWindow(int window, bool disabled) {
  if (!GetUI()) return;
  if (window == 1) {
    IControl* envelopeGroup[] = {paramControls[kEnvelope], paramControls[kReverse]};
    for (IControl* c : envelopeGroup)
      if (c) c->SetDisabled(disabled);
  } else if (window == 0) {
    IControl* lfoGroup[] = {paramControls[kLfoOffset], paramControls[kLfoDepth], paramControls[kLfoRate],
                            paramControls[kLfoType],   paramControls[kLfoMulti], paramControls[kLfoSync],
                            lfoRateKnob,               lfoRateSyncKnob};
    for (IControl* c : lfoGroup)
      if (c) c->SetDisabled(disabled);
  }
}

void EditorReactions::Apply(ZazuzodOrived& plug, int paramIdx, float value) {
  switch (paramIdx) {
    case kFilterModMode: {
      const int m = int(value);
      plug.setDisabledWindow(0, false);
      plug.setDisabledWindow(1, false);
      if (m == 0) {
        plug.setDisabledWindow(0, true);
      } else if (m == 1) {
        plug.setDisabledWindow(1, true);
      } else if (m == 2) {
        plug.setDisabledWindow(0, true);
        plug.setDisabledWindow(1, true);
      }
      break;
    }
    case kLfoSync: {
      if (!plug.GetUI() || !plug.lfoRateKnob) return;
      const float v = value;
      plug.lfoRateKnob->Hide(v != 0.f);
      // A missing bitmap may have left one of these out.
      if (plug.lfoRateSyncKnob) plug.lfoRateSyncKnob->Hide(int(v) % 2 == 0);
      if (plug.fractionsLabel) plug.fractionsLabel->Hide(true);
      if (IControl* multi = plug.paramControls[kLfoMulti]) multi->SetDisabled(v != 0.f);
      break;
    }
    case kFilterTypeRandom:
      if (plug.GetUI() && plug.paramControls[kFilterType]) plug.paramControls[kFilterType]->SetDisabled(int(value) != 0);
      break;
    default:
      break;
  }
}
