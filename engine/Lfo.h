#pragma once
// The free-running and the tempo-synchronised LFO. Both are pure functions of the engine
// values below. The free one depends on the sample count only once its block constants are
// taken (FreeLfo); the synchronised one is constant for a whole block.

#include <cmath>
#include <cstdint>

#include "Conversions.h"

namespace engine {

enum LfoShape : int32_t { kLfoSquare = 0, kLfoSaw = 1, kLfoSine = 2 };

struct LfoSettings {
  float multiplierSelector;  // "LFO Multi": 0, 0.5 or 1
  float sync;                // "LFO Sync": 1 selects the synchronised LFO
  int32_t shape;
  float depth;
  float rate;
  float offset;
  int64_t sampleRate;
  int32_t numerator;
  float beatPhase;
  double beatsPerSecond;
};

// The rate's factor from "LFO Multi"; the two points between its positions give 0.
inline float RateMultiplier(float selector) noexcept {
  if (selector < 0.25f) return 1.0f;
  if (selector > 0.25f && selector < 0.75f) return 10.0f;
  if (selector > 0.75f) return 100.0f;
  return 0.0f;
}

// The LFOs' sine takes 3.14 for pi, which sets its rate and phase: the exact pi would
// change the output.
inline constexpr double kLfoPi = 3.14;

// depth while the integer part of t is even, 0 while it is odd (negative t included).
ENGINE_INLINE float SquareValue(double t, float depth) noexcept {
  const int64_t i = TruncToInt64(t);
  return static_cast<float>(1 - static_cast<int32_t>(i & 1)) * depth;
}

// A falling saw: for t at or above 0, depth times 1 minus the fractional part of t.
ENGINE_INLINE float SawValue(float t, float depth) noexcept {
  const int64_t i = TruncToInt64(static_cast<double>(t));
  return ((static_cast<float>(i) - t) + 1.0f) * depth;
}

ENGINE_INLINE float SineValue(double x, float depth) noexcept {
  return static_cast<float>(((std::sin(x) * static_cast<double>(depth)) * 0.5) + 0.5);
}

// What the free LFO keeps fixed while only the sample count moves.
struct FreeLfo {
  float multipliedRate;  // "LFO Rate" times its multiplier
  float numerator;       // beats per bar, as a float
  float phaseOffset;     // numerator times "LFO Offset"
  double sampleRate;
  float depth;
  int32_t shape;
};

inline FreeLfo MakeFreeLfo(const LfoSettings& s) noexcept {
  const float n = static_cast<float>(s.numerator);
  return {RateMultiplier(s.multiplierSelector) * s.rate,
          n,
          n * s.offset,
          static_cast<double>(s.sampleRate),
          s.depth,
          s.shape};
}

ENGINE_INLINE double FreeLfoPhase(const FreeLfo& c, float product) noexcept {
  return static_cast<double>(c.phaseOffset) + static_cast<double>(product * c.numerator) / c.sampleRate;
}

ENGINE_INLINE float FreeLfoProduct(const FreeLfo& c, uint64_t count) noexcept {
  return c.multipliedRate * static_cast<float>(count);
}
ENGINE_INLINE float FreeLfoSquare(const FreeLfo& c, uint64_t count) noexcept {
  return SquareValue(FreeLfoPhase(c, FreeLfoProduct(c, count)), c.depth);
}
ENGINE_INLINE float FreeLfoSaw(const FreeLfo& c, uint64_t count) noexcept {
  return SawValue(static_cast<float>(FreeLfoPhase(c, FreeLfoProduct(c, count))), c.depth);
}
ENGINE_INLINE float FreeLfoSine(const FreeLfo& c, uint64_t count) noexcept {
  const float product = FreeLfoProduct(c, count);
  const double x =
      ((static_cast<double>(product * 4.0f) * kLfoPi) / c.sampleRate) + static_cast<double>(c.phaseOffset);
  return SineValue(x, c.depth);
}

inline float FreeLfoValue(const FreeLfo& c, uint64_t count) noexcept {
  switch (c.shape) {
    case kLfoSquare:
      return FreeLfoSquare(c, count);
    case kLfoSaw:
      return FreeLfoSaw(c, count);
    case kLfoSine:
      return FreeLfoSine(c, count);
    default:
      return 0.0f;
  }
}

inline float SyncLfoValue(const LfoSettings& s) noexcept {
  const float rate16 = s.rate * 16.0f;
  const double offsetTerm = 2.0 * (static_cast<double>(s.offset) * s.beatsPerSecond);
  switch (s.shape) {
    case kLfoSquare:
      return SquareValue(static_cast<double>((rate16 * s.beatPhase) * 0.5f) + offsetTerm, s.depth);
    case kLfoSaw: {
      // The saw spreads its cycles over the bar; a host's numerator of 0 counts as 1 so the
      // value stays finite.
      const int32_t n = s.numerator == 0 ? 1 : s.numerator;
      const double t = (static_cast<double>(rate16 * s.beatPhase) + offsetTerm) / static_cast<double>(n);
      return SawValue(static_cast<float>(t), s.depth);
    }
    case kLfoSine: {
      const auto sr = static_cast<double>(s.sampleRate);
      const float rateTimesPosition = rate16 * (static_cast<float>(s.sampleRate) * s.beatPhase);
      const double x = (((static_cast<double>(rateTimesPosition) * 0.5) * kLfoPi) / sr) +
                       ((static_cast<double>(s.offset) * kLfoPi) * s.beatsPerSecond);
      return SineValue(x, s.depth);
    }
    default:
      return 0.0f;
  }
}

}  // namespace engine
