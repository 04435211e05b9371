#pragma once
// The resonant four-pole filter: coefficients from the normalised cutoff, the small-value
// guard and the recurrence of one sample. The recurrence is a template over the lane type:
// `float` runs one channel (the member function, left then right), `FloatLanes` runs both
// channels at once in the block loop. Both do the same single-precision steps per lane, so
// they give the same bits.

#include <emmintrin.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Conversions.h"

namespace engine {

using FloatLanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));
using DoubleLanes = double __attribute__((vector_size(16)));

// The smallest float above 0.000001: for a float v, |v| widened to double is below 1e-6
// exactly when |v| is below this.
inline constexpr float kTinyState = std::bit_cast<float>(uint32_t{0x358637be});
static_assert(static_cast<double>(kTinyState) > 1e-6 &&
              static_cast<double>(std::bit_cast<float>(uint32_t{0x358637bd})) < 1e-6);

// The small-value guard. A state below 0.000001 in magnitude is cleared. A channel whose
// states have become infinite or NaN is cleared altogether: clearing only those leaves the
// others huge, and the channel blows up again at once; from rest it recovers. Sums and
// products carry a non-finite value on, and b0 to b3 all feed the third section within the
// same sample, so a non-finite state shows in b3 by the next sample (b4, held by the clip, stays
// finite unless NaN): the tests of b3 and b4 stand for all five.
ENGINE_INLINE bool ChannelFinite(float b3, float b4) noexcept {
  return std::fabs(b3) <= FLT_MAX && std::fabs(b4) <= FLT_MAX;
}
ENGINE_INLINE bool KeepState(float b, bool channelFinite) noexcept {
  return channelFinite && std::fabs(b) >= kTinyState;
}
ENGINE_INLINE float Select(bool keep, float a, float b) noexcept { return keep ? a : b; }

ENGINE_INLINE FloatLanes Magnitude(FloatLanes b) noexcept {
  return reinterpret_cast<FloatLanes>(reinterpret_cast<LaneBits>(b) & 0x7fffffff);
}
ENGINE_INLINE LaneBits ChannelFinite(FloatLanes b3, FloatLanes b4) noexcept {
  return (Magnitude(b3) <= FLT_MAX) & (Magnitude(b4) <= FLT_MAX);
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

// Double and float steps of the coefficients, per lane type: one channel (float with
// double), or both channels at once (the two low lanes; the others come out as 0).
ENGINE_INLINE double Widen(float v) noexcept { return static_cast<double>(v); }
ENGINE_INLINE float Narrow(double v) noexcept { return static_cast<float>(v); }
ENGINE_INLINE double AtLeast(double v, double least) noexcept { return v < least ? least : v; }
ENGINE_INLINE DoubleLanes Widen(FloatLanes v) noexcept { return _mm_cvtps_pd(v); }
ENGINE_INLINE FloatLanes Narrow(DoubleLanes v) noexcept { return _mm_cvtpd_ps(v); }
ENGINE_INLINE DoubleLanes AtLeast(DoubleLanes v, double least) noexcept {
  return _mm_max_pd(DoubleLanes{least, least}, v);  // least > v ? least : v, lane by lane
}

template <class V>
using DoubleOf = decltype(Widen(V{}));

// The coefficients from the normalised cutoff w (below 0.0001 taken as 0.0001) and the
// resonance, in the letters usual for this filter: q = 1 - w; p, the gain of each section;
// f = 2p - 1, the weight of a section's previous state; k, the resonance feedback. Beside
// them k * 0, the feedback term once the guard has cleared b4.
template <class V>
struct LaneCoefficients {
  V q, p, f, k, zeroFeedback;
};

// The factor 0.8 of p as the float 0.8f widened to double, not the double 0.8: p follows
// this value to the last bit.
inline constexpr double kWidenedPointEight = 0.800000011920929;
static_assert(kWidenedPointEight == static_cast<double>(0.8f));

template <class V>
ENGINE_INLINE LaneCoefficients<V> FilterCoefficients(DoubleOf<V> cutoff, V resonance) noexcept {
  const DoubleOf<V> w = AtLeast(cutoff, 0.0001);
  const V q = Narrow(1.0 - w);
  const V p = Narrow(Widen(q) * (kWidenedPointEight * w) + w);
  const V f = (p + p) + (-1.0f);
  const V k = ((((5.6f * q) * q) + (1.0f - q)) * (0.5f * q) + 1.0f) * resonance;
  return {q, p, f, k, k * 0.0f};
}

enum class FilterOutput { kLowPass, kBandPass, kHighPass };

// Where the type's range changes output; the editor's type lights change at the same points.
inline constexpr double kHighPassBandPassBoundary = 0.33;
inline constexpr double kBandPassLowPassBoundary = 0.66;

// The type 0 / 0.5 / 1 (or the drawn 0, 1/3, 2/3) to the output it selects. The three tests
// are made in this order; a NaN type (matched by none) keeps low-pass.
ENGINE_INLINE FilterOutput SelectFilterOutput(float type) noexcept {
  const double t = type;
  FilterOutput out = FilterOutput::kLowPass;
  if (t >= kBandPassLowPassBoundary) out = FilterOutput::kLowPass;
  if (t > kHighPassBandPassBoundary && t <= kBandPassLowPassBoundary) out = FilterOutput::kBandPass;
  if (t < kHighPassBandPassBoundary) out = FilterOutput::kHighPass;
  return out;
}

// The cubic soft clip of the fourth section. Up to about sqrt(12) the cubic's result is no
// larger in magnitude than its argument (past its roots, about 2.449, it swings to the other
// side, but no further out); beyond that it amplifies, and at high resonance a hot input
// would make the section feed its own growth without bound. So an argument beyond that point
// is held at it, sign kept, before the cubic: every argument inside gets the cubic exactly,
// |b4| never exceeds kClipLimit, and NaN passes through to the guard. The held argument's
// cubic is a constant, so the choice is made after the cubic, beside the feedback chain.
ENGINE_INLINE constexpr float SoftClipCubic(float v) noexcept { return (((v * v) * v) * (-0.166667f)) + v; }
// The largest float whose cubic is no larger in magnitude than itself (every smaller one
// passes too); the cubic there is its negation. Just below sqrt(12), as 0.166667 is a little
// more than 1/6.
inline constexpr float kClipLimit = std::bit_cast<float>(uint32_t{0x405db3c9});      // 3.46409822
inline constexpr float kPastClipLimit = std::bit_cast<float>(uint32_t{0x405db3ca});  // the next float
static_assert(SoftClipCubic(kClipLimit) == -kClipLimit && SoftClipCubic(kPastClipLimit) < -kPastClipLimit);
// The cubic at the held argument +kClipLimit; the cubic is odd in float arithmetic too.
inline constexpr float kClipHeld = SoftClipCubic(kClipLimit);
static_assert(SoftClipCubic(-kClipLimit) == -kClipHeld);
ENGINE_INLINE FloatLanes SoftClipCubic(FloatLanes v) noexcept { return (((v * v) * v) * (-0.166667f)) + v; }
ENGINE_INLINE float SoftClip(float v) noexcept {
  const float clipped = SoftClipCubic(v);
  return std::fabs(v) > kClipLimit ? (std::signbit(v) ? -kClipHeld : kClipHeld) : clipped;
}
ENGINE_INLINE FloatLanes SoftClip(FloatLanes v) noexcept {
  const FloatLanes clipped = SoftClipCubic(v);
  const LaneBits held =
      (reinterpret_cast<LaneBits>(v) & int32_t(0x80000000)) ^ std::bit_cast<int32_t>(kClipHeld);
  return Select(Magnitude(v) > kClipLimit, reinterpret_cast<FloatLanes>(held), clipped);
}

// NaN counts as inside: it passes on to the guard.
ENGINE_INLINE bool WithinClipLimit(float v) noexcept { return !(std::fabs(v) > kClipLimit); }
ENGINE_INLINE LaneBits WithinClipLimit(FloatLanes v) noexcept { return ~(Magnitude(v) > kClipLimit); }

template <class V>
struct FilterStates {
  V b0, b1, b2, b3, b4;
};

// The recurrence of one sample from the guarded states and the feedback-corrected input:
// n1 to n4 are the four sections' new outputs, which become b1 to b4. Returns the output the
// type selects.
template <class V>
ENGINE_INLINE V FilterRecurrence(FilterStates<V>& s, V in, V b0, V b1, V b2, V b3, V b4,
                                 const LaneCoefficients<V>& c, FilterOutput output) noexcept {
  const V n1 = ((b0 + in) * c.p) - (c.f * b1);
  const V n2 = ((n1 + b1) * c.p) - (c.f * b2);
  const V n3 = ((n2 + b2) * c.p) - (c.f * b3);
  const V v4 = ((b3 + n3) * c.p) - (b4 * c.f);
  const V n4 = SoftClip(v4);
  // Past the clip's limit the channel restarts from rest, as a blown-up one does: held there,
  // the section would otherwise stay pinned at the limit with its feedback.
  const auto inside = WithinClipLimit(v4);
  const V zero = V{};
  s.b0 = Select(inside, in, zero);
  s.b1 = Select(inside, n1, zero);
  s.b2 = Select(inside, n2, zero);
  s.b3 = Select(inside, n3, zero);
  s.b4 = Select(inside, n4, zero);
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
ENGINE_INLINE V FilterSample(FilterStates<V>& s, V x, const LaneCoefficients<V>& c,
                             FilterOutput output) noexcept {
  const auto finite = ChannelFinite(s.b3, s.b4);
  const auto keep4 = KeepState(s.b4, finite);
  const V zero = V{};
  const V in = Select(keep4, x - (c.k * s.b4), x - c.zeroFeedback);
  return FiniteOrZero(FilterRecurrence(
      s, in, Select(KeepState(s.b0, finite), s.b0, zero), Select(KeepState(s.b1, finite), s.b1, zero),
      Select(KeepState(s.b2, finite), s.b2, zero), Select(KeepState(s.b3, finite), s.b3, zero),
      Select(keep4, s.b4, zero), c, output));
}

}  // namespace engine
