#pragma once
// The parameter slots and the one table every parameter is declared in.

#include <cstdint>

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
extern const ParameterProperty parameterProperties[kNumParams];
