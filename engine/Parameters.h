#pragma once
// The parameter slots and the one table every parameter is declared in.

#include <cstdint>
#include <span>

enum ParamIndex {
  kFreq = 0,
  kQ = 1,
  kSensitivity = 2,
  kBitDecimator = 4,
  kFilterModMode = 5,
  kFilterType = 6,
  kLfoSync = 7,
  kLfoMulti = 8,
  kBeat = 9,
  kReverse = 10,
  kLfoDepth = 16,
  kLfoRate = 17,
  kEnvelope = 19,
  kGlitchDry = 23,
  kGlitchWet = 24,
  kDryMix = 25,
  kVolume = 26,
  kLfoType = 28,
  kLfoOffset = 29,
  kInsertSilence = 30,
  kGlitchOffset = 31,
  kGlitchReverse = 32,
  kFilterTypeRandom = 33,
  kLowPassLed = 43,
  kBandPassLed = 44,
  kHighPassLed = 45,
  kGlitchDisplay = 46,
  kGlitchScreen = 47,
  kSilenceLed = 48,
  kFractionsLabel = 49,
  kSave = 50,
  kNumParams = 51
};

struct ParameterProperty {
  int32_t paramIdx;
  const char* name;
  int32_t x;
  int32_t y;
  double defaultValue;
  double minValue;
  double maxValue;
};

// Rows of the defined parameters, ended by a row of index kNumParams; kNumParams rows in all.
// Rows after the end row are never read.
inline constexpr ParameterProperty parameterProperties[kNumParams] = {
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

// The rows before the end row: the defined parameters.
constexpr std::span<const ParameterProperty> DefinedParameters() {
  int n = 0;
  while (n < kNumParams && parameterProperties[n].paramIdx != kNumParams) ++n;
  return {parameterProperties, size_t(n)};
}

// How a defined parameter moves. Its step, its editor control and its label on the
// background all follow from this one table.
enum class ParamKind {
  kUndefined,      // no parameter in this slot
  kContinuous,     // step 0.01; a rotary knob
  kThreePosition,  // continuous (the hook quantises it); a three-position fader
  kSevenPosition,  // step 1/6; a seven-position knob
  kSwitch,         // on/off
};

constexpr ParamKind KindOf(int paramIdx) {
  switch (paramIdx) {
    case kFreq:
    case kQ:
    case kSensitivity:
    case kBitDecimator:
    case kLfoDepth:
    case kLfoRate:
    case kEnvelope:
    case kDryMix:
    case kVolume:
    case kLfoOffset:
    case kInsertSilence:
    case kGlitchOffset:
      return ParamKind::kContinuous;
    case kFilterModMode:
    case kFilterType:
    case kLfoMulti:
    case kLfoType:
      return ParamKind::kThreePosition;
    case kBeat:
    case kFilterTypeRandom:
      return ParamKind::kSevenPosition;
    case kLfoSync:
    case kReverse:
    case kGlitchDry:
    case kGlitchWet:
    case kGlitchReverse:
    case kSave:
      return ParamKind::kSwitch;
    default:
      return ParamKind::kUndefined;
  }
}

// The table and the kinds agree: every row names a slot once, and exactly the rows have a kind.
constexpr bool ParameterTablesAgree() {
  int kinds = 0;
  for (int i = 0; i < kNumParams; ++i) kinds += KindOf(i) != ParamKind::kUndefined;
  bool seen[kNumParams] = {};
  for (const ParameterProperty& p : DefinedParameters()) {
    if (p.paramIdx < 0 || p.paramIdx >= kNumParams || seen[p.paramIdx]) return false;
    if (KindOf(p.paramIdx) == ParamKind::kUndefined) return false;
    seen[p.paramIdx] = true;
  }
  return kinds == int(DefinedParameters().size());
}
static_assert(ParameterTablesAgree());
static_assert(DefinedParameters().size() == 24);
