#pragma once
// The glitch slicer's kernels: the values fixed for a block, the bookkeeping after the write
// position has moved (draws, fades, read position) and the per-sample record / play / mix.
// update_glitch_buffers and the block loop both run these.
//
// Where the host's values would leave the buffers or divide by zero, the positions are
// held inside: a bar longer than the buffers wraps at the buffer's end, and the slice
// length and the random period are at least 1 sample. Ordinary settings are not affected.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Conversions.h"

namespace engine {

inline constexpr int64_t kGlitchBufferLength = 440000;

// Bar length in samples; the product of rate and numerator is taken in 64 bits so that it
// cannot overflow (the same value wherever the 32-bit product fits).
ENGINE_INLINE double BarLength(int32_t sampleRate, int32_t numerator, double beatsPerSecond) noexcept {
  return static_cast<double>(int64_t{sampleRate} * int64_t{numerator}) / beatsPerSecond;
}

// The slicer's values fixed for a block.
struct GlitchBlock {
  int32_t numerator;         // beats per bar; 0: the slicer stands still
  uint64_t slices;           // slices per bar
  uint64_t randomDivisions;  // filter-type draws per bar; 1 is off
  int64_t sliceLength;       // in samples, at least 1
  uint64_t randomPeriod;     // samples between filter-type draws, at least 1
  double barLimit;           // positions at or past this go back to 0
  // The first position (0 or above) at or past barLimit: integer tests against it agree with
  // the tests of a position, as a double, against barLimit.
  int64_t barEnd;
  int64_t fadeOutFrom;  // the first slice position above sliceLength - 100: the fade-out starts
  int64_t offset;       // the playback's shift against the recording, in samples
  bool reverse;
  float silenceScale;  // "Insert Silence" * 64: a draw out of 64 below it silences the slice
};

ENGINE_INLINE GlitchBlock MakeGlitchBlock(int32_t sampleRate, int32_t numerator, double beatsPerSecond,
                                          uint64_t slices, uint64_t randomDivisions, int64_t offset,
                                          float reverseState, float silenceProbability) noexcept {
  GlitchBlock b{};
  b.numerator = numerator;
  b.slices = slices;
  b.randomDivisions = randomDivisions;
  const auto n = static_cast<double>(numerator);
  const auto sr = static_cast<double>(sampleRate);
  const int64_t len = TruncToInt64(((n / static_cast<double>(slices)) * sr) / beatsPerSecond);
  b.sliceLength = len < 1 ? 1 : len;
  const double period =
      ((n / static_cast<double>(static_cast<int64_t>(randomDivisions))) * sr) / beatsPerSecond;
  if (!(period >= 1.0))
    b.randomPeriod = 1;
  else if (period >= 18446744073709551616.0)  // 2^64
    b.randomPeriod = UINT64_MAX;
  else
    b.randomPeriod = static_cast<uint64_t>(period);
  const double bar = BarLength(sampleRate, numerator, beatsPerSecond);
  b.barLimit =
      bar > static_cast<double>(kGlitchBufferLength) ? static_cast<double>(kGlitchBufferLength) : bar;
  if (b.barLimit > 0.0)
    b.barEnd = static_cast<int64_t>(std::ceil(b.barLimit));
  else
    b.barEnd = b.barLimit != b.barLimit ? INT64_MAX : 0;  // no position is at or past NaN
  // Slice positions stay below the bar (440000 at most): past 2^53, where sliceLength - 100 is
  // no longer exact in double, no position reaches the fade-out start.
  b.fadeOutFrom = b.sliceLength < (int64_t{1} << 53) ? b.sliceLength - 99 : INT64_MAX;
  b.offset = offset;
  b.reverse = !(reverseState == 0.0f);
  b.silenceScale = silenceProbability * 64.0f;
  return b;
}

// The slicer's running values, as the block loop keeps them.
struct GlitchState {
  int64_t writePos;     // the recording's position in the bar
  int64_t writeIndex;   // where the current sample is recorded: writePos as of the last update
  int64_t slicePos;     // writePos modulo the slice length
  uint64_t periodPos;   // writePos modulo the random period
  uint64_t sliceIndex;  // the slice played back
  // offset + sliceIndex * sliceLength forwards, offset + (sliceIndex + 1) * sliceLength
  // backwards: readPos is this plus or minus slicePos.
  int64_t readBase;
  int64_t readPos;  // where the current sample is played back from
  float fadeGain;
  bool fadeIn;
  bool fadeOut;
  bool silence;
  float randomType;
  int32_t displaySliceStart;  // the editor's read position is the low 32 bits of readPos
};

// Where the read position of the current slice starts, and the slice start shown by the editor.
ENGINE_INLINE void SetSliceBase(GlitchState& s, const GlitchBlock& b) noexcept {
  const auto slice = static_cast<int64_t>(s.sliceIndex);
  const int64_t sliceStart = WrapMul(slice, b.sliceLength);
  s.readBase = WrapAdd(b.reverse ? WrapMul(WrapAdd(slice, 1), b.sliceLength) : sliceStart, b.offset);
  s.displaySliceStart = static_cast<int32_t>(static_cast<uint32_t>(WrapAdd(b.offset, sliceStart)));
}

// Everything after the write position and its remainders are in place: the random filter
// type, a new slice, the fade-out start and the read position. readBase must match the
// slice index (SetSliceBase).
ENGINE_INLINE void UpdateGlitchPositions(GlitchState& s, const GlitchBlock& b) noexcept {
  s.writeIndex = s.writePos;
  if (b.randomDivisions != 1 && s.periodPos == 0) {
    const int r = std::rand() % 3;
    s.randomType = static_cast<float>(static_cast<double>(r) / 3.0);
  }
  if (b.slices != 1 && s.slicePos == 0) {
    s.sliceIndex = static_cast<uint64_t>(static_cast<int64_t>(std::rand())) % b.slices;
    s.fadeGain = 0.0f;
    s.fadeIn = true;
    const int draw = std::rand() % 64;
    s.silence = static_cast<float>(draw) < b.silenceScale;
    SetSliceBase(s, b);
  }
  if (s.slicePos >= b.fadeOutFrom && !s.fadeOut) {
    s.fadeGain = 1.0f;
    s.fadeOut = true;
  }
  int64_t read = b.reverse ? WrapSub(s.readBase, s.slicePos) : WrapAdd(s.readBase, s.slicePos);
  if (read < 0) read = 0;
  if (read >= b.barEnd) read = 0;
  s.readPos = read;
}

// The write position has just moved on by one sample (or been set to 0): keep it inside the
// bar and carry the two remainders along without dividing.
ENGINE_INLINE void AdvanceGlitchRemainders(GlitchState& s, const GlitchBlock& b) noexcept {
  if (s.writePos >= b.barEnd) s.writePos = 0;
  if (s.writePos == 0) {
    s.slicePos = 0;
    s.periodPos = 0;
  } else {
    if (++s.slicePos == b.sliceLength) s.slicePos = 0;
    if (++s.periodPos == b.randomPeriod) s.periodPos = 0;
  }
}

// The weights of the dry and the filtered signal for one block.
struct GlitchMix {
  double dry;
  double filtered;
};

ENGINE_INLINE GlitchMix MakeGlitchMix(float mix) noexcept {
  return {static_cast<double>(mix), static_cast<double>(1.0f - mix)};
}

// A switch is on when it holds exactly 1.
ENGINE_INLINE bool SwitchOn(float value) noexcept { return value == 1.0f; }

ENGINE_INLINE void StepFades(GlitchState& s) noexcept {
  if (s.fadeIn) {
    s.fadeGain = static_cast<float>(static_cast<double>(s.fadeGain) + 0.01);
    if (static_cast<double>(s.fadeGain) > 1.0) {
      s.fadeGain = 1.0f;
      s.fadeIn = false;
    }
  }
  if (s.fadeOut) {
    s.fadeGain = static_cast<float>(static_cast<double>(s.fadeGain) - 0.01);
    if (s.fadeGain < 0.0f) {
      s.fadeGain = 0.0f;
      s.fadeOut = false;
    }
  }
}

// Recorded: the dry part while "Glitch Dry" is on, the filtered part while "Glitch Wet" is.
template <bool Dry, bool Wet>
ENGINE_INLINE double RecordValue(const GlitchMix& g, double x, double y) noexcept {
  return (Dry ? g.dry * x : 0.0) + (Wet ? g.filtered * y : 0.0);
}

// The playback takes the place of what its switch records; with both on it is alone.
template <bool Dry, bool Wet>
ENGINE_INLINE double MixValue(const GlitchMix& g, double x, double y, double played) noexcept {
  if constexpr (Dry && Wet) return played;
  if constexpr (Dry && !Wet) return g.dry * played + g.filtered * y;
  if constexpr (!Dry && Wet) return g.dry * x + g.filtered * played;
  return g.dry * x + g.filtered * y;
}

// One sample of both channels: silence, record at the write position, fades, play from the
// read position, mix. x: the input before the decimator; y: the filtered sample (in/out).
template <bool Dry, bool Wet>
ENGINE_INLINE void GlitchSample(GlitchState& s, const GlitchMix& g, double* bufferL, double* bufferR,
                                double xL, double xR, double& yL, double& yR) noexcept {
  if (s.silence) {
    yL = 0.0;
    yR = 0.0;
  }
  bufferL[s.writeIndex] = RecordValue<Dry, Wet>(g, xL, yL);
  bufferR[s.writeIndex] = RecordValue<Dry, Wet>(g, xR, yR);
  StepFades(s);
  const auto gain = static_cast<double>(s.fadeGain);
  const double playedL = bufferL[s.readPos] * gain;
  const double playedR = bufferR[s.readPos] * gain;
  yL = MixValue<Dry, Wet>(g, xL, yL, playedL);
  yR = MixValue<Dry, Wet>(g, xR, yR, playedR);
}

}  // namespace engine
