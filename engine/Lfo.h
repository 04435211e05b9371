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

inline float RateMultiplier(float s) noexcept {
  if (s < 0.25f) return 1.0f;
  if (s > 0.25f && s < 0.75f) return 10.0f;
  if (s > 0.75f) return 100.0f;
  return 0.0f;
}

// d while the integer part of t is even, 0 while it is odd (negative t included).
ENGINE_INLINE float SquareValue(double t, float depth) noexcept {
  const int64_t i = TruncToInt64(t);
  return static_cast<float>(1 - static_cast<int32_t>(i & 1)) * depth;
}

ENGINE_INLINE float SawValue(float tf, float depth) noexcept {
  const int64_t i = TruncToInt64(static_cast<double>(tf));
  return ((static_cast<float>(i) - tf) + 1.0f) * depth;
}

ENGINE_INLINE float SineValue(double x, float depth) noexcept {
  return static_cast<float>(((std::sin(x) * static_cast<double>(depth)) * 0.5) + 0.5);
}

// What the free LFO keeps fixed while only the sample count moves.
struct FreeLfo {
  float multipliedRate;  // m * r
  float numerator;       // (float)N
  float phaseOffset;     // (float)N * o
  double sampleRate;
  float depth;
  int32_t shape;
};

inline FreeLfo MakeFreeLfo(const LfoSettings& s) noexcept {
  const float n = static_cast<float>(s.numerator);
  return {RateMultiplier(s.multiplierSelector) * s.rate, n, n * s.offset,
          static_cast<double>(s.sampleRate), s.depth, s.shape};
}

ENGINE_INLINE double FreeLfoPhase(const FreeLfo& c, float a) noexcept {
  return static_cast<double>(c.phaseOffset) + static_cast<double>(a * c.numerator) / c.sampleRate;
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
  const float a = FreeLfoProduct(c, count);
  const double x = ((static_cast<double>(a * 4.0f) * 3.14) / c.sampleRate) +
                   static_cast<double>(c.phaseOffset);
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
  const float r16 = s.rate * 16.0f;
  const double offsetTerm = 2.0 * (static_cast<double>(s.offset) * s.beatsPerSecond);
  switch (s.shape) {
    case kLfoSquare:
      return SquareValue(static_cast<double>((r16 * s.beatPhase) * 0.5f) + offsetTerm, s.depth);
    case kLfoSaw: {
      // The saw spreads its cycles over the bar; a host's numerator of 0 counts as 1 so the
      // value stays finite.
      const int32_t n = s.numerator == 0 ? 1 : s.numerator;
      const double t = (static_cast<double>(r16 * s.beatPhase) + offsetTerm) / static_cast<double>(n);
      return SawValue(static_cast<float>(t), s.depth);
    }
    case kLfoSine: {
      const auto sr = static_cast<double>(s.sampleRate);
      const double x =
          (((static_cast<double>(r16 * (static_cast<float>(s.sampleRate) * s.beatPhase)) * 0.5) * 3.14) / sr) +
          ((static_cast<double>(s.offset) * 3.14) * s.beatsPerSecond);
      return SineValue(x, s.depth);
    }
    default:
      return 0.0f;
  }
}

}  // namespace engine
