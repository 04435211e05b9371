// Block processing: the values fixed for the block from the sample rate and the host's time
// information, then the signal chain sample by sample.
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

enum class Modulation { kEnvelope, kFreeSquare, kFreeSaw, kFreeSine, kConstant };

// What the sample loop reads and carries: the values fixed for the block, then the running
// state, loaded from the members before the loop and stored back after it.
struct BlockRun {
  uint64_t decimatorMask;
  FollowerSettings follower;
  FreeLfo lfo;
  float constantModulation;  // mode "none" (0.5), the synchronised LFO, an unknown shape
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

  float modulation;  // fFilterFreq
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

ENGINE_INLINE DoubleLanes CutoffLanes(float envelope) noexcept {
  const auto e = static_cast<double>(envelope);
  return DoubleLanes{e, e};
}

template <Modulation K, bool Dry, bool Wet>
void RunSamples(BlockRun& run, double* in0, double* in1, double* out0, double* out1, int n) noexcept {
  constexpr bool kFreeLfo = K == Modulation::kFreeSquare || K == Modulation::kFreeSaw || K == Modulation::kFreeSine;
  const BlockRun c = run;
  float modulation = run.modulation;
  uint64_t lfoCount = run.lfoCount;
  float envLevel = run.envLevel;
  float envelope = run.envelope;
  float filterType = run.filterType;
  FilterOutput output = SelectFilterOutput(filterType);
  FilterStates<FloatLanes> filter = run.filter;
  GlitchState gs = run.glitchState;
  int64_t barCounter = run.barCounter;
  // The coefficients change only with the smoothed cutoff, which often stands still.
  float cutoffOfCoefficients = envelope;
  const FloatLanes resonance = {c.resonance, c.resonance, c.resonance, c.resonance};
  LaneCoefficients<FloatLanes> lanes = FilterCoefficients<FloatLanes>(CutoffLanes(envelope), resonance);
  // With a constant modulation the smoothing's inputs are the same in every sample: once a
  // step leaves the cutoff as it was, every later step does too.
  bool settled = false;
  float lfoValues[kLfoChunk];
  double pendingL[2] = {};
  double pendingR[2] = {};

  for (int chunk = 0; chunk < n; chunk += kLfoChunk) {
    const int chunkEnd = n - chunk < kLfoChunk ? n : chunk + kLfoChunk;
    if constexpr (kFreeLfo) {
      for (int j = 0; j < chunkEnd - chunk; ++j) {
        const uint64_t count = lfoCount + uint64_t(j);
        if constexpr (K == Modulation::kFreeSquare) lfoValues[j] = FreeLfoSquare(c.lfo, count);
        if constexpr (K == Modulation::kFreeSaw) lfoValues[j] = FreeLfoSaw(c.lfo, count);
        if constexpr (K == Modulation::kFreeSine) lfoValues[j] = FreeLfoSine(c.lfo, count);
      }
    }
    // Each sample's input is read before the previous sample's outputs are stored, so that
    // no store still waiting on the filter can hold the read up.
    double nextL = in0[chunk];
    double nextR = in1[chunk];
    float nextM = kFreeLfo ? lfoValues[0] : c.constantModulation;
    for (int i = chunk; i < chunkEnd; ++i) {
      const double xL = nextL;
      const double xR = nextR;
      float m = nextM;
      if (i + 1 < chunkEnd) {
        nextL = in0[i + 1];
        nextR = in1[i + 1];
        if constexpr (kFreeLfo) nextM = lfoValues[i + 1 - chunk];
      }
      if constexpr (!kFreeLfo) m = c.constantModulation;
      const double dL = DecimateSample(xL, c.decimatorMask);
      const double dR = DecimateSample(xR, c.decimatorMask);
      ++lfoCount;
      if constexpr (K == Modulation::kEnvelope) m = FollowEnvelope(envLevel, xL, c.follower);
      modulation = m;
      in0[i] = dL;
      in1[i] = dR;

      if (!settled) {
        const float before = envelope;
        SmoothCutoff(envelope, m, c.freq, c.smoothAttack, c.smoothRelease);
        if constexpr (K == Modulation::kConstant) settled = std::bit_cast<uint32_t>(envelope) == std::bit_cast<uint32_t>(before);
        if (envelope != cutoffOfCoefficients) {
          cutoffOfCoefficients = envelope;
          lanes = FilterCoefficients<FloatLanes>(CutoffLanes(envelope), resonance);
        }
      }
      if (c.randomType && std::bit_cast<uint32_t>(gs.randomType) != std::bit_cast<uint32_t>(filterType)) {
        filterType = gs.randomType;  // the drawn type changes only at a draw
        output = SelectFilterOutput(filterType);
      }
      const FloatLanes x = {static_cast<float>(dL), static_cast<float>(dR), 0.0f, 0.0f};
      const FloatLanes y = FilterSample(filter, x, lanes, output);
      double yL = static_cast<double>(y[0]);
      double yR = static_cast<double>(y[1]);

      GlitchSample<Dry, Wet>(gs, c.mix, c.bufferL, c.bufferR, xL, xR, yL, yR);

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

      const double vL = yL * c.volume;
      const double vR = yR * c.volume;
      // Stored two samples late: a store still waiting on the filter would otherwise hold up
      // every later read whose address the processor cannot yet tell apart from it (stack
      // reloads among them), and with them the work of the coming samples.
      if (i >= 2) {
        out0[i - 2] = pendingL[i & 1];
        out1[i - 2] = pendingR[i & 1];
      }
      pendingL[i & 1] = vL + vL;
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
  run.envelope = envelope;
  run.filterType = filterType;
  run.filter = filter;
  run.glitchState = gs;
  run.barCounter = barCounter;
}

using Runner = void (*)(BlockRun&, double*, double*, double*, double*, int) noexcept;

template <Modulation K>
Runner RunnerFor(bool dry, bool wet) {
  if (dry) return wet ? RunSamples<K, true, true> : RunSamples<K, true, false>;
  return wet ? RunSamples<K, false, true> : RunSamples<K, false, false>;
}

}  // namespace

void ZazuzodOrived::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  const iplug::ITimeInfo& time = GetTimeInfo();

  sample_rate = TruncToInt32(GetSampleRate());
  tempo = time.mTempo;
  time_sig_num = time.mNumerator;
  double spb = GetSamplesPerBeat();
  // A tempo that gives less than one sample per beat (0 or below, not finite, faster than
  // 60 beats per sample) or an infinite beat is taken as the framework's 120.
  if (!(spb >= 1.0) || !std::isfinite(spb)) {
    tempo = 120.0;
    spb = GetSampleRate() * 60.0 / 120.0;
  }
  const float previousPhase = beat_phase;
  lfo_sample_rate = sample_rate;

  // Position within the beat, in 64 bits so that late positions stay defined.
  const int64_t position = TruncToInt64(time.mSamplePos);
  int64_t beatSamples = TruncToInt64(spb);
  if (beatSamples < 1) beatSamples = 1;  // only below 2 Hz, where even 120 is under a sample
  const double phase = static_cast<double>(position % beatSamples) / spb;

  slices_latched = slices_per_bar;

  const int64_t rate = sample_rate;
  const auto attack =
      static_cast<float>(std::exp(-4.605170185988091 / (static_cast<double>(WrapMul(attack_ms, rate)) * 0.001)));
  const auto release =
      static_cast<float>(std::exp(-4.605170185988091 / (static_cast<double>(WrapMul(rate, release_ms)) * 0.001)));
  smooth_attack_coef = attack;
  smooth_release_coef = release;
  env_attack_coef = attack;
  env_release_coef = release;

  beat_phase = static_cast<float>(phase);
  beats_per_second = tempo / 60.0;

  const int64_t offsetStep = TruncToInt64(static_cast<double>(fglitch_offset_wet_value * 32.0f));
  glitch_offset_samples =
      TruncToInt64(((static_cast<double>(sample_rate) / beats_per_second) *
                    static_cast<double>(WrapSub(offsetStep, 16))) * 0.03125);

  if (!(beat_phase == previousPhase))
    bar_counter = TruncToInt64(
        static_cast<double>(static_cast<float>(sample_rate) * beat_phase) / beats_per_second);
  if (bar_counter == 0) glitch_write_pos = 0;

  display_bar_len = TruncToInt32(spb * static_cast<double>(time_sig_num));

  update_glitch_buffers();

  if (nFrames <= 0) return;

  BlockRun run{};
  run.decimatorMask = DecimatorMask(fdecimator_value);
  run.follower = FollowerSettingsOf(*this);
  run.freq = filter_amount;
  run.smoothAttack = smooth_attack_coef;
  run.smoothRelease = smooth_release_coef;
  run.resonance = fFilterQ;
  run.randomType = random_type_div != 1;
  run.glitch = GlitchBlockOf(*this);
  run.mix = MakeGlitchMix(dry_wet_mix_value);
  run.volume = static_cast<double>(volume_value);
  run.barLength = BarLength(sample_rate, time_sig_num, beats_per_second);
  run.bufferL = glitch_buffer_l.get();
  run.bufferR = glitch_buffer_r.get();
  run.modulation = fFilterFreq;
  run.lfoCount = lfo_counter;
  run.envLevel = env_level;
  run.envelope = envelope;
  run.filterType = fFilterType;
  run.filter = {FloatLanes{b0[0], b0[1], 0.0f, 0.0f}, FloatLanes{b1[0], b1[1], 0.0f, 0.0f},
                FloatLanes{b2[0], b2[1], 0.0f, 0.0f}, FloatLanes{b3[0], b3[1], 0.0f, 0.0f},
                FloatLanes{b4[0], b4[1], 0.0f, 0.0f}};
  run.glitchState = LoadGlitchState(*this);
  if (run.glitch.numerator != 0) {
    run.glitchState.periodPos = static_cast<uint64_t>(run.glitchState.writePos) % run.glitch.randomPeriod;
    SetSliceBase(run.glitchState, run.glitch);
  }
  run.barCounter = bar_counter;

  Modulation kind = Modulation::kConstant;
  run.constantModulation = 0.5f;
  if (mod_mode == 0) {
    kind = Modulation::kEnvelope;
  } else if (mod_mode == 1) {
    const LfoSettings lfo = LfoSettingsOf(*this);
    run.lfo = MakeFreeLfo(lfo);
    if (lfo.sync == 1.0f)
      run.constantModulation = SyncLfoValue(lfo);  // fixed for the whole block
    else if (lfo.shape == kLfoSquare)
      kind = Modulation::kFreeSquare;
    else if (lfo.shape == kLfoSaw)
      kind = Modulation::kFreeSaw;
    else if (lfo.shape == kLfoSine)
      kind = Modulation::kFreeSine;
    else
      run.constantModulation = 0.0f;
  }

  const bool dry = SwitchOn(button_glitch_dry_set);
  const bool wet = SwitchOn(button_glitch_wet_set);
  Runner runner = nullptr;
  switch (kind) {
    case Modulation::kEnvelope:
      runner = RunnerFor<Modulation::kEnvelope>(dry, wet);
      break;
    case Modulation::kFreeSquare:
      runner = RunnerFor<Modulation::kFreeSquare>(dry, wet);
      break;
    case Modulation::kFreeSaw:
      runner = RunnerFor<Modulation::kFreeSaw>(dry, wet);
      break;
    case Modulation::kFreeSine:
      runner = RunnerFor<Modulation::kFreeSine>(dry, wet);
      break;
    case Modulation::kConstant:
      runner = RunnerFor<Modulation::kConstant>(dry, wet);
      break;
  }
  runner(run, inputs[0], inputs[1], outputs[0], outputs[1], nFrames);

  fFilterFreq = run.modulation;
  lfo_counter = run.lfoCount;
  env_level = run.envLevel;
  envelope = run.envelope;
  if (run.randomType) fFilterType = run.filterType;
  relaxed<float>* const states[5][2] = {{&b0[0], &b0[1]}, {&b1[0], &b1[1]}, {&b2[0], &b2[1]},
                                        {&b3[0], &b3[1]}, {&b4[0], &b4[1]}};
  const FloatLanes* const lanes[5] = {&run.filter.b0, &run.filter.b1, &run.filter.b2, &run.filter.b3,
                                      &run.filter.b4};
  for (int s = 0; s < 5; ++s) {
    *states[s][0] = (*lanes[s])[0];
    *states[s][1] = (*lanes[s])[1];
  }
  bar_counter = run.barCounter;
  StoreGlitchState(*this, run.glitchState);
}
