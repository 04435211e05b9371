// The parameter-change hook: the only road by which parameter values reach the engine.

#include <cmath>

#include "../ZazuzodOrived.h"

namespace {

// The nearest of three positions (0, 1, 2) to v in 0 ... 1, halves rounded up; v + v in float.
double ThreePositionStep(float v) { return std::floor(double(v + v) + 0.5); }

// The nearest of seven positions (0 ... 6) to v in 0 ... 1, halves rounded up; 6 * v in float.
int32_t SevenPositionStep(float v) { return int32_t(std::floor(double(6.0f * v) + 0.5)); }

}  // namespace

void ZazuzodOrived::OnParamChange(int paramIdx) {
  // Must come first, since paramIdx selects the parameter read below. An undefined slot such as 3
  // passes this test and ends in the default case, changing no engine field.
  if (paramIdx < 0 || paramIdx >= kNumParams) return;
  const float v = float(GetParam(paramIdx)->Value());
  switch (paramIdx) {
    case kFreq:
      filter_amount = v;
      break;
    case kQ:
      fFilterQ = v;
      break;
    case kSensitivity: {
      // Truncated, not rounded: 0.0585938 gives 58 ms, and the lowest position, 0.001, still gives
      // 1. Rise and fall share this one time.
      const int64_t ms = int64_t(1000.0f * v);
      attack_ms = ms;
      release_ms = ms;
      Sensitivity = v;
      break;
    }
    case kBitDecimator:
      fdecimator_value = v;
      break;
    case kFilterModMode:
      fModType = v;
      // fModType keeps the raw position, mod_mode the step: 0.3 gives floor(0.6 + 0.5) = 1. The
      // step is stored before React is handed the engine, so a reaction that reads it finds the
      // new mode.
      mod_mode = int32_t(ThreePositionStep(v));
      editorReactions.React(*this, paramIdx, float(mod_mode.load()));
      break;
    case kFilterType:
      // Only the step is kept here, scaled to 0, 0.5 or 1: a position of 0.578125 is stored as
      // 0.5.
      fFilterType = float(ThreePositionStep(v) * 0.5);
      break;
    case kLfoSync:
      button_sync = v;
      editorReactions.React(*this, paramIdx, v);
      break;
    case kLfoMulti:
      lfo_rate_mult_value = float(ThreePositionStep(v) * 0.5);
      break;
    case kBeat: {
      glitch_value = v;
      const int32_t n = SevenPositionStep(v);
      // 2 to the power n, so 1 to 64 slices; the default position 0.1 gives n = 1 and 2 slices.
      slices_per_bar = n == 0 ? uint64_t(1) : uint64_t(ldexpf(1.0f, n));
      break;
    }
    case kReverse:
      button_reverse = v;
      break;
    case kLfoDepth:
      f_lfo_amp = v;
      break;
    case kLfoRate:
      f_lfo_rate = v;
      break;
    case kEnvelope:
      f_env_eff = v;
      break;
    case kGlitchDry:
      button_glitch_dry_set = v;
      break;
    case kGlitchWet:
      button_glitch_wet_set = v;
      break;
    case kDryMix:
      dry_wet_mix_value = v;
      break;
    case kVolume:
      volume_value = v;
      break;
    case kLfoType: {
      const double k = ThreePositionStep(v);
      lfo_type_value = float(k * 0.5);
      lfo_shape = int32_t(k);
      break;
    }
    case kLfoOffset:
      foffset = v;
      break;
    case kInsertSilence:
      fglitch_random_silence = v;
      break;
    case kGlitchOffset: {
      // The multiple of 1/32 at or below v.
      const int64_t steps = int64_t(32.0f * v);
      // 0.1 gives 3.2, cut to 3 steps, and stores 0.09375. An exact multiple such as 0.46875 comes
      // through unchanged.
      fglitch_offset_wet_value = float(steps) * 0.03125f;
      break;
    }
    case kGlitchReverse:
      glitch_reverse_state = v;
      break;
    case kFilterTypeRandom: {
      ffilter_type_random_value = v;
      const int32_t n = SevenPositionStep(v);
      random_type_div = uint64_t(ldexpf(1.0f, n));
      editorReactions.React(*this, paramIdx, float(n));
      break;
    }
    case kSave:
      // v plays no part here, so switching to off writes the dump as well.
      save_param_to_file();
      break;
    default:  // undefined slots
      break;
  }
}
