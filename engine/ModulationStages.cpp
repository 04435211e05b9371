// The member functions of the decimator, the envelope follower and the cutoff smoothing.
#include "ModulationStages.h"

#include "../ZazuzodOrived.h"
#include "EngineState.h"

void ZazuzodOrived::bit_decimator_function(double* left, double* right) {
  // One mask serves both channels, so they keep the same resolution; 0.5 gives n = 7 and clears
  // the low 7 bits.
  const uint64_t mask = engine::DecimatorMask(fdecimator_value);
  *left = engine::DecimateSample(*left, mask);
  *right = engine::DecimateSample(*right, mask);
}

float ZazuzodOrived::filter_envelop_function(double x) {
  const float m = engine::FollowEnvelope(env_level, x, engine::FollowerSettingsOf(*this));
  fFilterFreq = m;
  return m;
}

float ZazuzodOrived::filter_sensitivity_function(float mod, float freq) {
  float e = envelope;
  const float result = engine::SmoothCutoff(e, mod, freq, smooth_attack_coef, smooth_release_coef);
  // SmoothCutoff moved only the local copy; without this store the next call would start from the
  // old level again.
  envelope = e;
  return result;
}
