// Block processing in four phases: the host's timing (rate, tempo, beat phase and what
// follows from them), the loading of BlockRun from the members, the choice of the sample loop
// for the block's modulation source and glitch switches, and the store back.
//
// The sample loop runs the stage kernels on block-local copies of the engine state: the
// parameter mirrors are taken once per block and the running state is stored back at the
// end, so the render thread works in registers. Outputs and members come out bit for bit as
// when each stage reads and writes the members sample by sample.

#include <bit>
#include <cmath>
#include <cstdint>

#include "../ZazuzodOrived.h"
#include "Conversions.h"
#include "EngineState.h"
#include "Filter.h"
#include "GlitchSlicer.h"
#include "Lfo.h"
#include "ModulationStages.h"

namespace {

using namespace engine;

// The block's modulation source: the envelope follower, the free LFO in one of its shapes, or
// one value for the whole block.
enum class Modulation { kEnvelope, kFreeSquare, kFreeSaw, kFreeSine, kConstant };

// What the sample loop reads and carries: the values fixed for the block, then the running
// state, loaded from the members before the loop and stored back after it.
struct BlockRun {
  Modulation source;
  uint64_t decimatorMask;
  FollowerSettings follower;
  FreeLfo lfo;
  float constantModulation;  // the value of a constant source
  float freq;
  float smoothAttack;
  float smoothRelease;
  float resonance;
  bool randomType;  // "Filter Type random" on: the drawn type feeds the filter
  GlitchBlock glitch;
  GlitchMix mix;
  double volume;
  double barLength;
  double* bufferL;
  double* bufferR;

  float modulation;  // the last modulation value, kept in fFilterFreq
  uint64_t lfoCount;
  float envLevel;
  float envelope;
  float filterType;
  FilterStates<FloatLanes> filter;
  GlitchState glitchState;
  int64_t barCounter;
};

// The free LFO is a function of the sample count alone within a block: its values are taken
// a chunk ahead, so that its sin calls run back to back rather than between the filter's
// dependent steps.
constexpr int kLfoChunk = 64;

// The smoothed cutoff in both lanes: one set of coefficients serves both channels.
ENGINE_INLINE DoubleLanes CutoffLanes(float envelope) noexcept {
  const auto e = static_cast<double>(envelope);
  return DoubleLanes{e, e};
}

template <Modulation K>
inline constexpr bool kFreeLfo =
    K == Modulation::kFreeSquare || K == Modulation::kFreeSaw || K == Modulation::kFreeSine;

// The free LFO's values for the samples of one chunk.
template <Modulation K>
ENGINE_INLINE void TakeLfoChunk(float (&values)[kLfoChunk], const FreeLfo& lfo, uint64_t firstCount,
                                int count) noexcept {
  for (int j = 0; j < count; ++j) {
    const uint64_t sampleCount = firstCount + uint64_t(j);
    if constexpr (K == Modulation::kFreeSquare) values[j] = FreeLfoSquare(lfo, sampleCount);
    if constexpr (K == Modulation::kFreeSaw) values[j] = FreeLfoSaw(lfo, sampleCount);
    if constexpr (K == Modulation::kFreeSine) values[j] = FreeLfoSine(lfo, sampleCount);
  }
}

// The smoothed cutoff and the filter coefficients made from it. The coefficients change only
// with the cutoff, which often stands still. With a constant modulation the smoothing's
// inputs are the same in every sample: once a step leaves the cutoff as it was, every later
// step does too, and the cutoff is settled.
struct CutoffTrack {
  float envelope;
  float cutoffOfCoefficients;
  bool settled;
  LaneCoefficients<FloatLanes> lanes;
};

ENGINE_INLINE CutoffTrack StartCutoffTrack(float envelope, FloatLanes resonance) noexcept {
  return {envelope, envelope, false, FilterCoefficients<FloatLanes>(CutoffLanes(envelope), resonance)};
}

// The coefficient update of one sample: the smoothing step, then new coefficients if it moved
// the cutoff.
template <Modulation K>
ENGINE_INLINE void UpdateCutoff(CutoffTrack& t, float m, const BlockRun& c, FloatLanes resonance) noexcept {
  if (t.settled) return;
  const float before = t.envelope;
  SmoothCutoff(t.envelope, m, c.freq, c.smoothAttack, c.smoothRelease);
  if constexpr (K == Modulation::kConstant)
    t.settled = std::bit_cast<uint32_t>(t.envelope) == std::bit_cast<uint32_t>(before);
  if (t.envelope != t.cutoffOfCoefficients) {
    t.cutoffOfCoefficients = t.envelope;
    t.lanes = FilterCoefficients<FloatLanes>(CutoffLanes(t.envelope), resonance);
  }
}

// While "Filter Type random" is on the drawn type feeds the filter; it changes only at a draw.
ENGINE_INLINE void FollowDrawnType(float& filterType, FilterOutput& output, const GlitchState& gs,
                                   bool randomType) noexcept {
  if (randomType && std::bit_cast<uint32_t>(gs.randomType) != std::bit_cast<uint32_t>(filterType)) {
    filterType = gs.randomType;
    output = SelectFilterOutput(filterType);
  }
}

// The write position and the bar counter move on by one sample, and start again from 0 at the
// bar's end; while there is a bar to slice, the slicer's positions follow.
ENGINE_INLINE void AdvanceBar(GlitchState& gs, int64_t& barCounter, const BlockRun& c) noexcept {
  gs.writePos += 1;
  barCounter += 1;
  if (static_cast<double>(barCounter) >= c.barLength) {
    gs.writePos = 0;
    barCounter = 0;
  }
  if (c.glitch.numerator != 0) {
    AdvanceGlitchRemainders(gs, c.glitch);
    UpdateGlitchPositions(gs, c.glitch);
  }
}

// The sample loop. c holds the block's values; per sample, x is the input, d the decimated
// input, m the modulation, y the filtered and mixed sample and v that at the volume, L and R
// the channels.
template <Modulation K, bool Dry, bool Wet>
void RunSamples(BlockRun& run, double* in0, double* in1, double* out0, double* out1, int n) noexcept {
  const BlockRun c = run;
  float modulation = run.modulation;
  uint64_t lfoCount = run.lfoCount;
  float envLevel = run.envLevel;
  float filterType = run.filterType;
  FilterOutput output = SelectFilterOutput(filterType);
  FilterStates<FloatLanes> filter = run.filter;
  GlitchState gs = run.glitchState;
  int64_t barCounter = run.barCounter;
  const FloatLanes resonance = {c.resonance, c.resonance, c.resonance, c.resonance};
  CutoffTrack cutoff = StartCutoffTrack(run.envelope, resonance);
  float lfoValues[kLfoChunk];
  double pendingL[2] = {};
  double pendingR[2] = {};

  for (int chunk = 0; chunk < n; chunk += kLfoChunk) {
    const int chunkEnd = n - chunk < kLfoChunk ? n : chunk + kLfoChunk;
    if constexpr (kFreeLfo<K>) TakeLfoChunk<K>(lfoValues, c.lfo, lfoCount, chunkEnd - chunk);
    // Each sample's input is read before the previous sample's outputs are stored, so that
    // no store still waiting on the filter can hold the read up.
    double nextL = in0[chunk];
    double nextR = in1[chunk];
    float nextM = kFreeLfo<K> ? lfoValues[0] : c.constantModulation;
    for (int i = chunk; i < chunkEnd; ++i) {
      const double xL = nextL;
      const double xR = nextR;
      float m = nextM;
      if (i + 1 < chunkEnd) {
        nextL = in0[i + 1];
        nextR = in1[i + 1];
        if constexpr (kFreeLfo<K>) nextM = lfoValues[i + 1 - chunk];
      }
      if constexpr (!kFreeLfo<K>) m = c.constantModulation;
      const double dL = DecimateSample(xL, c.decimatorMask);
      const double dR = DecimateSample(xR, c.decimatorMask);
      ++lfoCount;
      if constexpr (K == Modulation::kEnvelope) m = FollowEnvelope(envLevel, xL, c.follower);
      modulation = m;
      in0[i] = dL;
      in1[i] = dR;

      UpdateCutoff<K>(cutoff, m, c, resonance);
      FollowDrawnType(filterType, output, gs, c.randomType);
      const FloatLanes x = {static_cast<float>(dL), static_cast<float>(dR), 0.0f, 0.0f};
      const FloatLanes y = FilterSample(filter, x, cutoff.lanes, output);
      double yL = static_cast<double>(y[0]);
      double yR = static_cast<double>(y[1]);
      GlitchSample<Dry, Wet>(gs, c.mix, c.bufferL, c.bufferR, xL, xR, yL, yR);
      AdvanceBar(gs, barCounter, c);

      const double vL = yL * c.volume;
      const double vR = yR * c.volume;
      // Stored two samples late: a store still waiting on the filter would otherwise hold up
      // every later read whose address the processor cannot yet tell apart from it (stack
      // reloads among them), and with them the work of the coming samples.
      if (i >= 2) {
        out0[i - 2] = pendingL[i & 1];
        out1[i - 2] = pendingR[i & 1];
      }
      pendingL[i & 1] = vL + vL;  // twice: a volume of 0.5 is unity gain
      pendingR[i & 1] = vR + vR;
    }
  }
  for (int i = n - 2 < 0 ? 0 : n - 2; i < n; ++i) {
    out0[i] = pendingL[i & 1];
    out1[i] = pendingR[i & 1];
  }

  run.modulation = modulation;
  run.lfoCount = lfoCount;
  run.envLevel = envLevel;
  run.envelope = cutoff.envelope;
  run.filterType = filterType;
  run.filter = filter;
  run.glitchState = gs;
  run.barCounter = barCounter;
}

// The block's sample loop: one per modulation source and pair of glitch switches, so that
// the loop tests none of them per sample.
using SampleLoop = void (*)(BlockRun&, double*, double*, double*, double*, int) noexcept;

template <Modulation K>
SampleLoop SampleLoopFor(bool dry, bool wet) {
  if (dry) return wet ? RunSamples<K, true, true> : RunSamples<K, true, false>;
  return wet ? RunSamples<K, false, true> : RunSamples<K, false, false>;
}

// ---- Phase 1: the host's timing ----

// Samples per beat at the host's tempo. A tempo that gives less than one sample per beat (0
// or below, not finite, faster than 60 beats per sample) or an infinite beat is taken as the
// framework's 120, and the tempo member with it.
double UsableSamplesPerBeat(ZazuzodOrived& z) {
  double spb = z.GetSamplesPerBeat();
  if (!(spb >= 1.0) || !std::isfinite(spb)) {
    z.tempo = 120.0;
    spb = z.GetSampleRate() * 60.0 / 120.0;
  }
  return spb;
}

// The position within the beat as a fraction of it, in 64 bits so that late positions stay
// defined.
double PhaseInBeat(double samplePos, double spb) {
  const int64_t position = TruncToInt64(samplePos);
  int64_t beatSamples = TruncToInt64(spb);
  if (beatSamples < 1) beatSamples = 1;  // only below 2 Hz, where even 120 is under a sample
  return static_cast<double>(position % beatSamples) / spb;
}

// "Sensitivity" sets one pair of times for the cutoff smoothing and the envelope follower.
void TakeSmoothingCoefficients(ZazuzodOrived& z) {
  const int64_t rate = z.sample_rate;
  const float attack = SmoothingCoefficient(WrapMul(z.attack_ms, rate));
  const float release = SmoothingCoefficient(WrapMul(rate, z.release_ms));
  z.smooth_attack_coef = attack;
  z.smooth_release_coef = release;
  z.env_attack_coef = attack;
  z.env_release_coef = release;
}

// How far the playback is shifted against the recording: "Glitch Offset" in 32nds of a beat,
// 16 of them (the middle) for none, so up to half a beat either way.
int64_t GlitchOffsetSamples(float offsetValue, int32_t sampleRate, double beatsPerSecond) {
  const int64_t offsetStep = TruncToInt64(static_cast<double>(offsetValue * 32.0f));
  return TruncToInt64(
      ((static_cast<double>(sampleRate) / beatsPerSecond) * static_cast<double>(WrapSub(offsetStep, 16))) *
      0.03125);
}

// While the transport moves, the bar counter is set back to the position within the beat; a
// block that starts on a beat restarts the recording of the bar.
void TrackBar(ZazuzodOrived& z, float previousPhase) {
  if (!(z.beat_phase == previousPhase))
    z.bar_counter = TruncToInt64(static_cast<double>(static_cast<float>(z.sample_rate) * z.beat_phase) /
                                 z.beats_per_second);
  if (z.bar_counter == 0) z.glitch_write_pos = 0;
}

// The block's rate, tempo and meter, the beat phase, the coefficients that follow from them,
// the glitch offset, the bar tracking and the bar length the editor shows.
void TakeHostTiming(ZazuzodOrived& z) {
  const iplug::ITimeInfo& time = z.GetTimeInfo();
  z.sample_rate = TruncToInt32(z.GetSampleRate());
  z.tempo = time.mTempo;
  z.time_sig_num = time.mNumerator;
  const double spb = UsableSamplesPerBeat(z);
  const float previousPhase = z.beat_phase;
  z.lfo_sample_rate = z.sample_rate;
  const double phase = PhaseInBeat(time.mSamplePos, spb);
  z.slices_latched = z.slices_per_bar;
  TakeSmoothingCoefficients(z);
  z.beat_phase = static_cast<float>(phase);
  z.beats_per_second = z.tempo / 60.0;
  z.glitch_offset_samples =
      GlitchOffsetSamples(z.fglitch_offset_wet_value, z.sample_rate, z.beats_per_second);
  TrackBar(z, previousPhase);
  z.display_bar_len = TruncToInt32(spb * static_cast<double>(z.time_sig_num));
}

// ---- Phase 2: the loading of BlockRun ----

FloatLanes StereoLanes(const relaxed<float> (&channels)[2]) noexcept {
  return FloatLanes{channels[0], channels[1], 0.0f, 0.0f};
}

// The modulation source and what it needs: the envelope follower, a free LFO (a function of
// the sample count), or one value for the whole block (mode "none", the synchronised LFO, an
// unknown shape).
void LoadModulation(const ZazuzodOrived& z, BlockRun& run) {
  run.source = Modulation::kConstant;
  run.constantModulation = 0.5f;
  if (z.mod_mode == 0) {
    run.source = Modulation::kEnvelope;
  } else if (z.mod_mode == 1) {
    const LfoSettings lfo = LfoSettingsOf(z);
    run.lfo = MakeFreeLfo(lfo);
    if (lfo.sync == 1.0f)
      run.constantModulation = SyncLfoValue(lfo);
    else if (lfo.shape == kLfoSquare)
      run.source = Modulation::kFreeSquare;
    else if (lfo.shape == kLfoSaw)
      run.source = Modulation::kFreeSaw;
    else if (lfo.shape == kLfoSine)
      run.source = Modulation::kFreeSine;
    else
      run.constantModulation = 0.0f;
  }
}

BlockRun LoadBlockRun(const ZazuzodOrived& z) {
  BlockRun run{};
  run.decimatorMask = DecimatorMask(z.fdecimator_value);
  run.follower = FollowerSettingsOf(z);
  run.freq = z.filter_amount;
  run.smoothAttack = z.smooth_attack_coef;
  run.smoothRelease = z.smooth_release_coef;
  run.resonance = z.fFilterQ;
  run.randomType = z.random_type_div != 1;
  run.glitch = GlitchBlockOf(z);
  run.mix = MakeGlitchMix(z.dry_wet_mix_value);
  run.volume = static_cast<double>(z.volume_value);
  run.barLength = BarLength(z.sample_rate, z.time_sig_num, z.beats_per_second);
  run.bufferL = z.glitch_buffer_l.get();
  run.bufferR = z.glitch_buffer_r.get();
  run.modulation = z.fFilterFreq;
  run.lfoCount = z.lfo_counter;
  run.envLevel = z.env_level;
  run.envelope = z.envelope;
  run.filterType = z.fFilterType;
  run.filter = {StereoLanes(z.b0), StereoLanes(z.b1), StereoLanes(z.b2), StereoLanes(z.b3),
                StereoLanes(z.b4)};
  run.glitchState = LoadGlitchState(z);
  if (run.glitch.numerator != 0) {
    run.glitchState.periodPos = static_cast<uint64_t>(run.glitchState.writePos) % run.glitch.randomPeriod;
    SetSliceBase(run.glitchState, run.glitch);
  }
  run.barCounter = z.bar_counter;
  LoadModulation(z, run);
  return run;
}

// ---- Phase 3: the choice of the sample loop ----

SampleLoop ChooseSampleLoop(const ZazuzodOrived& z, Modulation source) {
  const bool dry = SwitchOn(z.button_glitch_dry_set);
  const bool wet = SwitchOn(z.button_glitch_wet_set);
  switch (source) {
    case Modulation::kEnvelope:
      return SampleLoopFor<Modulation::kEnvelope>(dry, wet);
    case Modulation::kFreeSquare:
      return SampleLoopFor<Modulation::kFreeSquare>(dry, wet);
    case Modulation::kFreeSaw:
      return SampleLoopFor<Modulation::kFreeSaw>(dry, wet);
    case Modulation::kFreeSine:
      return SampleLoopFor<Modulation::kFreeSine>(dry, wet);
    case Modulation::kConstant:
      break;
  }
  return SampleLoopFor<Modulation::kConstant>(dry, wet);
}

// ---- Phase 4: the store back ----

void StoreStereoLanes(relaxed<float> (&channels)[2], FloatLanes lanes) noexcept {
  channels[0] = lanes[0];
  channels[1] = lanes[1];
}

// The running state back into the members. The filter type is the block's only while it is
// drawn at random; otherwise the member keeps what the hook last set.
void StoreBlockRun(ZazuzodOrived& z, const BlockRun& run) {
  z.fFilterFreq = run.modulation;
  z.lfo_counter = run.lfoCount;
  z.env_level = run.envLevel;
  z.envelope = run.envelope;
  if (run.randomType) z.fFilterType = run.filterType;
  StoreStereoLanes(z.b0, run.filter.b0);
  StoreStereoLanes(z.b1, run.filter.b1);
  StoreStereoLanes(z.b2, run.filter.b2);
  StoreStereoLanes(z.b3, run.filter.b3);
  StoreStereoLanes(z.b4, run.filter.b4);
  z.bar_counter = run.barCounter;
  StoreGlitchState(z, run.glitchState);
}

}  // namespace

void ZazuzodOrived::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  TakeHostTiming(*this);
  update_glitch_buffers();  // the slicer follows the new timing, even in an empty block
  if (nFrames <= 0) return;

  BlockRun run = LoadBlockRun(*this);
  const SampleLoop sampleLoop = ChooseSampleLoop(*this, run.source);
  sampleLoop(run, inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
  StoreBlockRun(*this, run);
}
