#pragma once
// The bit decimator, the envelope follower and the cutoff smoothing: one kernel each,
// shared by the member functions and the block loop. Every step is rounded on its own in
// the precision written (float or double); nothing may be reordered or fused.

#include <cmath>
#include <cstdint>

#include "Conversions.h"

namespace engine {

// The mask that clears the low 14 - n bits, n = d * 14 truncated. The parameter keeps d in
// 0.001 ... 1; anything else is held to n in 0 ... 14 so the shift stays defined.
ENGINE_INLINE uint64_t DecimatorMask(float d) noexcept {
  const float scaled = d * 14.0f;
  int32_t n = 0;
  if (scaled >= 14.0f)
    n = 14;
  else if (scaled > 0.0f)
    n = static_cast<int32_t>(scaled);
  return ~uint64_t{0} << (14 - n);
}

// The decimator's grid: 65535 steps from -1 to 1, not 65536, so that at full resolution a
// sample lands on a multiple of 2/65535 and 0.5 gives 0.49997711146715496.
inline constexpr double kDecimatorSteps = 65535.0;

// One sample: truncate toward zero, then clear the masked bits on the two's-complement
// form. A sample beyond the 64-bit range saturates and NaN gives 0, so the result is
// always finite.
ENGINE_INLINE double DecimateSample(double x, uint64_t mask) noexcept {
  const int64_t level = TruncToInt64((x * kDecimatorSteps) * 0.5);
  const auto masked = static_cast<int64_t>(static_cast<uint64_t>(level) & mask);
  return (static_cast<double>(masked) + static_cast<double>(masked)) / kDecimatorSteps;
}

// 1 at or above 1; 0 at or below 0.000001. NaN counts as small, so it never sticks in a
// level that carries over to the next sample.
ENGINE_INLINE float LimitLevel(float v) noexcept {
  if (v >= 1.0f) return 1.0f;
  if (!(static_cast<double>(v) > 1e-6)) return 0.0f;
  return v;
}

struct FollowerSettings {
  float attack;
  float release;
  float amount;  // "Envelope"
  bool normal;   // "Reverse" off
};

// Follows |x| and maps the level to the modulation value (0.4 on silence in normal mode).
ENGINE_INLINE float FollowEnvelope(float& level, double x, const FollowerSettings& s) noexcept {
  const float input = std::fabs(static_cast<float>(x));
  float next = level;
  if (input > next)
    next = input + ((next - input) * s.attack);
  else if (next > input)
    next = input + ((next - input) * s.release);
  else
    next = input;
  next = LimitLevel(next);
  level = next;
  float modulation;
  if (s.normal)
    modulation = static_cast<float>(static_cast<double>(next * s.amount) + 0.4);
  else
    modulation = static_cast<float>((0.5 - static_cast<double>(next)) * static_cast<double>(s.amount));
  return LimitLevel(modulation);
}

// -ln 100 (the distance left falls to 1/100 in the time), one unit in the last place short of
// the double nearest to it: the coefficients depend on that bit, so never std::log(100.0).
inline constexpr double kMinusLn100 = -4.605170185988091;

// The per-sample coefficient of the smoothing and the follower for a time given as
// milliseconds times the sample rate.
inline float SmoothingCoefficient(int64_t msTimesRate) noexcept {
  return static_cast<float>(std::exp(kMinusLn100 / (static_cast<double>(msTimesRate) * 0.001)));
}

// Base cutoff plus the modulation's distance from 0.5, smoothed with separate rise and fall
// coefficients. A NaN target counts as 0.
ENGINE_INLINE float SmoothCutoff(float& envelope, float mod, float freq, float attack,
                                 float release) noexcept {
  float target = static_cast<float>(static_cast<double>(freq) + (static_cast<double>(mod) + (-0.5)));
  if (target >= 1.0f)
    target = 1.0f;
  else if (!(static_cast<double>(target) >= 1e-6))
    target = 0.0f;
  const float current = envelope;
  const float coefficient = target > current ? attack : release;
  const float next = LimitLevel(((current - target) * coefficient) + target);
  envelope = next;
  return next;
}

}  // namespace engine
