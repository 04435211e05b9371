// Control groups: the LFO and envelope groups follow the modulation mode, the two LFO-rate
// knobs and "LFO Multi" follow the sync switch, "Filter Type" follows the random type.

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IControl.h"
#include "EditorReactions.h"

using iplug::igraphics::IControl;

namespace {
// The group numbers that setDisabledWindow takes; any other number changes nothing.
enum ControlGroup : int {
  kLfoGroup = 0,       // the LFO's controls and both LFO-rate knobs
  kEnvelopeGroup = 1,  // "Envelope" and "Reverse"
};

// The three-position steps of "Filter Mod Mode": which source modulates the cutoff.
enum ModulationSource : int {
  kEnvelopeModulates = 0,
  kLfoModulates = 1,
  kNothingModulates = 2,
};
}  // namespace

void ZazuzodOrived::setDisabledWindow(int window, bool disabled) {
  if (!GetUI()) return;
  if (window == kEnvelopeGroup) {
    IControl* envelopeGroup[] = {paramControls[kEnvelope], paramControls[kReverse]};
    for (IControl* c : envelopeGroup)
      if (c) c->SetDisabled(disabled);
  } else if (window == kLfoGroup) {
    IControl* lfoGroup[] = {paramControls[kLfoOffset],
                            paramControls[kLfoDepth],
                            paramControls[kLfoRate],
                            paramControls[kLfoType],
                            paramControls[kLfoMulti],
                            paramControls[kLfoSync],
                            lfoRateKnob,
                            lfoRateSyncKnob};
    for (IControl* c : lfoGroup)
      if (c) c->SetDisabled(disabled);
  }
}

void EditorReactions::Apply(ZazuzodOrived& plug, int paramIdx, float value) {
  switch (paramIdx) {
    case kFilterModMode: {
      // Both groups are enabled first, then the group of each source not in use disabled.
      const int source = int(value);
      plug.setDisabledWindow(kLfoGroup, false);
      plug.setDisabledWindow(kEnvelopeGroup, false);
      if (source == kEnvelopeModulates) {
        plug.setDisabledWindow(kLfoGroup, true);
      } else if (source == kLfoModulates) {
        plug.setDisabledWindow(kEnvelopeGroup, true);
      } else if (source == kNothingModulates) {
        plug.setDisabledWindow(kLfoGroup, true);
        plug.setDisabledWindow(kEnvelopeGroup, true);
      }
      break;
    }
    case kLfoSync: {
      if (!plug.GetUI() || !plug.lfoRateKnob) return;
      const float sync = value;
      plug.lfoRateKnob->Hide(sync != 0.f);
      // A missing bitmap may have left one of these out. The parity test stays: for the
      // switch's values 0 and 1 it agrees with the free knob's.
      if (plug.lfoRateSyncKnob) plug.lfoRateSyncKnob->Hide(int(sync) % 2 == 0);
      // Either value of the switch hides the fractions picture until the next editor opens.
      if (plug.fractionsLabel) plug.fractionsLabel->Hide(true);
      if (IControl* multi = plug.paramControls[kLfoMulti]) multi->SetDisabled(sync != 0.f);
      break;
    }
    case kFilterTypeRandom:
      if (plug.GetUI() && plug.paramControls[kFilterType])
        plug.paramControls[kFilterType]->SetDisabled(int(value) != 0);
      break;
    default:
      break;
  }
}
