#pragma once
// The resonant four-pole filter: coefficients from the normalised cutoff, the small-value
// guard and the recurrence of one sample. The recurrence is a template over the lane type:
// `float` runs one channel (the member function, left then right), `FloatLanes` runs both
// channels at once in the block loop. Both do the same single-precision steps per lane, so
// they give the same bits.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

using FloatLanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

// The smallest float above 0.000001: for a float v, |v| widened to double is below 1e-6
// exactly when |v| is below this.
inline constexpr float kTinyState = std::bit_cast<float>(uint32_t{0x358637be});
static_assert(static_cast<double>(kTinyState) > 1e-6 &&
              static_cast<double>(std::bit_cast<float>(uint32_t{0x358637bd})) < 1e-6);

// The small-value guard. A state below 0.000001 in magnitude is cleared. A channel with a
// state that has become infinite or NaN has all its states cleared: clearing only that
// state leaves the others huge, and the cubic clip then blows the channel up again at once,
// for ever; from rest it recovers.
inline bool StatesFinite(float b0, float b1, float b2, float b3, float b4) noexcept {
  return std::fabs(b0) <= FLT_MAX && std::fabs(b1) <= FLT_MAX && std::fabs(b2) <= FLT_MAX &&
         std::fabs(b3) <= FLT_MAX && std::fabs(b4) <= FLT_MAX;
}
inline float GuardState(float b, bool channelFinite) noexcept {
  return (channelFinite && std::fabs(b) >= kTinyState) ? b : 0.0f;
}

inline FloatLanes Magnitude(FloatLanes b) noexcept {
  return reinterpret_cast<FloatLanes>(reinterpret_cast<LaneBits>(b) & 0x7fffffff);
}
inline LaneBits StatesFinite(FloatLanes b0, FloatLanes b1, FloatLanes b2, FloatLanes b3, FloatLanes b4) noexcept {
  return (Magnitude(b0) <= FLT_MAX) & (Magnitude(b1) <= FLT_MAX) & (Magnitude(b2) <= FLT_MAX) &
         (Magnitude(b3) <= FLT_MAX) & (Magnitude(b4) <= FLT_MAX);
}
inline FloatLanes GuardState(FloatLanes b, LaneBits channelFinite) noexcept {
  const LaneBits keep = channelFinite & (Magnitude(b) >= kTinyState);
  return reinterpret_cast<FloatLanes>(reinterpret_cast<LaneBits>(b) & keep);
}

struct FilterCoefficients {
  float q;
  float p;
  float f;
  float k;
};

inline FilterCoefficients ComputeFilterCoefficients(double cutoff, float resonance) noexcept {
  const double w = cutoff < 0.0001 ? 0.0001 : cutoff;
  const auto q = static_cast<float>(1.0 - w);
  const auto p = static_cast<float>(static_cast<double>(q) * (0.800000011920929 * w) + w);
  const float f = (p + p) + (-1.0f);
  const float k = ((((5.6f * q) * q) + (1.0f - q)) * (0.5f * q) + 1.0f) * resonance;
  return {q, p, f, k};
}

enum class FilterOutput { kLowPass, kBandPass, kHighPass };

// The type 0 / 0.5 / 1 (or the drawn 0, 1/3, 2/3) to the output it selects. The three tests
// are made in this order; a NaN type (matched by none) keeps low-pass.
inline FilterOutput SelectFilterOutput(float type) noexcept {
  const double t = type;
  FilterOutput out = FilterOutput::kLowPass;
  if (t >= 0.66) out = FilterOutput::kLowPass;
  if (t > 0.33 && t <= 0.66) out = FilterOutput::kBandPass;
  if (t < 0.33) out = FilterOutput::kHighPass;
  return out;
}

template <class V>
struct FilterStates {
  V b0, b1, b2, b3, b4;
};

template <class V>
inline void GuardStates(FilterStates<V>& s) noexcept {
  const auto finite = StatesFinite(s.b0, s.b1, s.b2, s.b3, s.b4);
  s.b0 = GuardState(s.b0, finite);
  s.b1 = GuardState(s.b1, finite);
  s.b2 = GuardState(s.b2, finite);
  s.b3 = GuardState(s.b3, finite);
  s.b4 = GuardState(s.b4, finite);
}

// One sample of the recurrence (after the guard); returns the selected output.
template <class V>
inline V FilterStep(FilterStates<V>& s, V x, V p, V f, V k, FilterOutput output) noexcept {
  const V in = x - (k * s.b4);
  const V n1 = ((s.b0 + in) * p) - (f * s.b1);
  const V n2 = ((n1 + s.b1) * p) - (f * s.b2);
  const V n3 = ((n2 + s.b2) * p) - (f * s.b3);
  V n4 = ((s.b3 + n3) * p) - (s.b4 * f);
  n4 = (((n4 * n4) * n4) * (-0.166667f)) + n4;
  s.b0 = in;
  s.b1 = n1;
  s.b2 = n2;
  s.b3 = n3;
  s.b4 = n4;
  switch (output) {
    case FilterOutput::kBandPass:
      return (n3 - n4) * 3.0f;
    case FilterOutput::kHighPass:
      return in - n4;
    case FilterOutput::kLowPass:
    default:
      return n4;
  }
}

}  // namespace engine
