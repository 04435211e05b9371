// The parameter table and the definitions CreateParams makes from it.

#include "../ZazuzodOrived.h"

// Rows after the end row are never read.
const ParameterProperty parameterProperties[kNumParams] = {
    {kFreq, "Freq", 156, 280, 0.01, 0.0, 1.0},
    {kQ, "Q", 228, 280, 0.5, 0.01, 1.0},
    {kFilterType, "Filter Type", 310, 265, 0.0, 0.0, 1.0},
    {kFilterTypeRandom, "Filter Type random", 388, 280, 0.1, 0.0, 1.0},
    {kSensitivity, "Sensitivity", 356, 165, 0.1, 0.001, 1.0},
    {kBitDecimator, "Bit Decimator", 492, 280, 0.1, 0.001, 1.0},
    {kLfoOffset, "LFO Offset", 256, 65, 0.1, 0.001, 1.0},
    {kLfoDepth, "LFO Depth", 318, 65, 0.1, 0.001, 1.0},
    {kLfoRate, "LFO Rate", 418, 65, 0.1, 0.001, 1.0},
    {kLfoType, "LFO TYPE", 516, 50, 0.0, 0.0, 1.0},
    {kFilterModMode, "Filter Mod Mode", 125, 40, 0.0, 0.0, 1.0},
    {kEnvelope, "Envelope", 256, 165, 0.1, 0.001, 1.0},
    {kBeat, "BEAT", 200, 385, 0.1, 0.001, 1.0},
    {kGlitchOffset, "Glitch Offset", 273, 385, 0.1, 0.001, 1.0},
    {kInsertSilence, "Insert Silence", 330, 385, 0.1, 0.0, 1.0},
    {kDryMix, "Dry MIX", 337, 477, 0.1, 0.001, 1.0},
    {kLfoMulti, "LFO Multi", 371, 50, 0.1, 0.001, 1.0},
    {kVolume, "VOLUME", 430, 477, 0.1, 0.001, 1.0},
    {kLfoSync, "LFO Sync", 453, 53, 0.0, 0.0, 1.0},
    {kReverse, "Reverse", 299, 205, 0.0, 0.0, 1.0},
    {kGlitchDry, "Glitch Dry", 485, 415, 0.0, 0.0, 1.0},
    {kGlitchWet, "Glitch Wet", 485, 375, 0.0, 0.0, 1.0},
    {kGlitchReverse, "Glitch Rerverse", 360, 370, 0.0, 0.0, 1.0},
    {kSave, "save", 1, 1, 0.0, 0.0, 1.0},
    {kNumParams, "", 0, 0, 0.0, 0.0, 0.0},
};

void ZazuzodOrived::CreateParams() {
  for (int row = 0; row < kNumParams; ++row) {
    const ParameterProperty& p = parameterProperties[row];
    double step;
    switch (p.paramIdx) {
      case kFreq: case kQ: case kSensitivity: case kBitDecimator: case kLfoDepth: case kLfoRate:
      case kEnvelope: case kDryMix: case kVolume: case kLfoOffset: case kInsertSilence: case kGlitchOffset:
        step = 0.01;
        break;
      // Three and seven positions stay continuous; the hook quantises them.
      case kFilterModMode: case kFilterType: case kLfoMulti: case kLfoType:
        step = 1.0;
        break;
      case kBeat: case kFilterTypeRandom:
        step = 1.0 / 6.0;
        break;
      case kLfoSync: case kReverse: case kGlitchDry: case kGlitchWet: case kGlitchReverse: case kSave:
        GetParam(p.paramIdx)->InitBool(p.name, p.defaultValue != 0.0, "", 0, "", "off", "on");
        continue;
      case kNumParams:
        return;
      default:  // not a defined parameter
        continue;
    }
    GetParam(p.paramIdx)->InitDouble(p.name, p.defaultValue, p.minValue, p.maxValue, step, "", 0, "",
                                     iplug::IParam::ShapeLinear(), iplug::IParam::kUnitCustom, nullptr);
  }
}
