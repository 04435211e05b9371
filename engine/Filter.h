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

#include "Conversions.h"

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
ENGINE_INLINE bool StatesFinite(float b0, float b1, float b2, float b3, float b4) noexcept {
  return std::fabs(b0) <= FLT_MAX && std::fabs(b1) <= FLT_MAX && std::fabs(b2) <= FLT_MAX &&
         std::fabs(b3) <= FLT_MAX && std::fabs(b4) <= FLT_MAX;
}
ENGINE_INLINE bool KeepState(float b, bool channelFinite) noexcept {
  return channelFinite && std::fabs(b) >= kTinyState;
}
ENGINE_INLINE float Select(bool keep, float a, float b) noexcept { return keep ? a : b; }

ENGINE_INLINE FloatLanes Magnitude(FloatLanes b) noexcept {
  return reinterpret_cast<FloatLanes>(reinterpret_cast<LaneBits>(b) & 0x7fffffff);
}
ENGINE_INLINE LaneBits StatesFinite(FloatLanes b0, FloatLanes b1, FloatLanes b2, FloatLanes b3,
                                    FloatLanes b4) noexcept {
  return (Magnitude(b0) <= FLT_MAX) & (Magnitude(b1) <= FLT_MAX) & (Magnitude(b2) <= FLT_MAX) &
         (Magnitude(b3) <= FLT_MAX) & (Magnitude(b4) <= FLT_MAX);
}
ENGINE_INLINE LaneBits KeepState(FloatLanes b, LaneBits channelFinite) noexcept {
  return channelFinite & (Magnitude(b) >= kTinyState);
}
// A channel that blows up in this sample (its new states overflow) gives 0, not an infinity
// or NaN: it restarts from rest at the next sample.
ENGINE_INLINE float FiniteOrZero(float v) noexcept { return std::fabs(v) <= FLT_MAX ? v : 0.0f; }
ENGINE_INLINE FloatLanes FiniteOrZero(FloatLanes v) noexcept {
  return reinterpret_cast<FloatLanes>(reinterpret_cast<LaneBits>(v) & (Magnitude(v) <= FLT_MAX));
}
ENGINE_INLINE FloatLanes Select(LaneBits keep, FloatLanes a, FloatLanes b) noexcept {
  return reinterpret_cast<FloatLanes>((reinterpret_cast<LaneBits>(a) & keep) |
                                      (reinterpret_cast<LaneBits>(b) & ~keep));
}

struct FilterCoefficients {
  float q;
  float p;
  float f;
  float k;
};

ENGINE_INLINE FilterCoefficients ComputeFilterCoefficients(double cutoff, float resonance) noexcept {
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
ENGINE_INLINE FilterOutput SelectFilterOutput(float type) noexcept {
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

// The coefficients spread over the lanes, and k * 0 (what the feedback term is once the
// guard has cleared b4).
template <class V>
struct LaneCoefficients {
  V p, f, k, kZero;
};
ENGINE_INLINE LaneCoefficients<float> SpreadCoefficients(const FilterCoefficients& c, float) noexcept {
  return {c.p, c.f, c.k, c.k * 0.0f};
}
ENGINE_INLINE LaneCoefficients<FloatLanes> SpreadCoefficients(const FilterCoefficients& c, FloatLanes) noexcept {
  const float kZero = c.k * 0.0f;
  return {FloatLanes{c.p, c.p, c.p, c.p}, FloatLanes{c.f, c.f, c.f, c.f}, FloatLanes{c.k, c.k, c.k, c.k},
          FloatLanes{kZero, kZero, kZero, kZero}};
}

// The recurrence of one sample from the guarded states and the feedback-corrected input;
// returns the selected output (the value the output table selects).
template <class V>
ENGINE_INLINE V FilterRecurrence(FilterStates<V>& s, V in, V b0, V b1, V b2, V b3, V b4, const LaneCoefficients<V>& c,
                                 FilterOutput output) noexcept {
  const V n1 = ((b0 + in) * c.p) - (c.f * b1);
  const V n2 = ((n1 + b1) * c.p) - (c.f * b2);
  const V n3 = ((n2 + b2) * c.p) - (c.f * b3);
  V n4 = ((b3 + n3) * c.p) - (b4 * c.f);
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

// One sample: the guard, then the recurrence. The feedback term is formed from b4 as it
// stands and the guard's verdict applied after it: the same bits as guarding first (a
// cleared b4 contributes k * 0), with the guard's tests beside the feedback chain instead of
// on it.
template <class V>
ENGINE_INLINE V FilterSample(FilterStates<V>& s, V x, const LaneCoefficients<V>& c, FilterOutput output) noexcept {
  const auto finite = StatesFinite(s.b0, s.b1, s.b2, s.b3, s.b4);
  const auto keep4 = KeepState(s.b4, finite);
  const V zero = V{};
  const V in = Select(keep4, x - (c.k * s.b4), x - c.kZero);
  return FiniteOrZero(FilterRecurrence(s, in, Select(KeepState(s.b0, finite), s.b0, zero),
                                       Select(KeepState(s.b1, finite), s.b1, zero),
                                       Select(KeepState(s.b2, finite), s.b2, zero),
                                       Select(KeepState(s.b3, finite), s.b3, zero), Select(keep4, s.b4, zero), c,
                                       output));
}

}  // namespace engine
