// Block processing: the values fixed for the block from the sample rate and the host's time
// information, then the signal chain sample by sample.
//
// The sample loop runs the stage kernels on block-local copies of the engine state: the
// parameter mirrors are taken once per block and the running state is stored back at the
// end, so the render thread works in registers. Outputs and members come out bit for bit as
// when each stage reads and writes the members sample by sample.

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

struct BlockRun {
  // Fixed for the block.
  uint64_t decimatorMask;
  FollowerSettings follower;
  FreeLfo lfo;
  float constantModulation;  // mode "none" (0.5), the synchronised LFO, an unknown shape
  float freq;
  float smoothAttack;
  float smoothRelease;
  float resonance;
  uint64_t randomDivisions;
  GlitchBlock glitch;
  GlitchMix mix;
  double volume;
  double barLength;
  double* bufferL;
  double* bufferR;
  // Running.
  float modulation;  // fFilterFreq
  uint64_t lfoCount;
  float envLevel;
  float envelope;
  float filterType;
  FilterOutput output;
  FilterStates<FloatLanes> filter;
  GlitchState glitchState;
  int64_t barCounter;
};

inline FloatLanes Splat(float v) noexcept { return FloatLanes{v, v, v, v}; }

template <Modulation K>
void RunSamples(BlockRun& run, double* in0, double* in1, double* out0, double* out1, int n) noexcept {
  BlockRun r = run;
  for (int i = 0; i < n; ++i) {
    const double xL = in0[i];
    const double xR = in1[i];

    float m = r.constantModulation;
    if constexpr (K == Modulation::kFreeSquare) m = FreeLfoSquare(r.lfo, r.lfoCount);
    if constexpr (K == Modulation::kFreeSaw) m = FreeLfoSaw(r.lfo, r.lfoCount);
    if constexpr (K == Modulation::kFreeSine) m = FreeLfoSine(r.lfo, r.lfoCount);
    const double dL = DecimateSample(xL, r.decimatorMask);
    const double dR = DecimateSample(xR, r.decimatorMask);
    ++r.lfoCount;
    if constexpr (K == Modulation::kEnvelope) m = FollowEnvelope(r.envLevel, xL, r.follower);
    r.modulation = m;
    in0[i] = dL;
    in1[i] = dR;

    SmoothCutoff(r.envelope, m, r.freq, r.smoothAttack, r.smoothRelease);
    if (r.randomDivisions != 1) {
      r.filterType = r.glitchState.randomType;
      r.output = SelectFilterOutput(r.filterType);
    }

    GuardStates(r.filter);
    const FilterCoefficients c = ComputeFilterCoefficients(static_cast<double>(r.envelope), r.resonance);
    const FloatLanes x = {static_cast<float>(dL), static_cast<float>(dR), 0.0f, 0.0f};
    const FloatLanes y = FilterStep(r.filter, x, Splat(c.p), Splat(c.f), Splat(c.k), r.output);
    double yL = static_cast<double>(y[0]);
    double yR = static_cast<double>(y[1]);

    GlitchSample(r.glitchState, r.mix, r.bufferL, r.bufferR, xL, xR, yL, yR);

    r.glitchState.writePos += 1;
    r.barCounter += 1;
    if (static_cast<double>(r.barCounter) >= r.barLength) {
      r.glitchState.writePos = 0;
      r.barCounter = 0;
    }
    if (r.glitch.numerator != 0) {
      AdvanceGlitchRemainders(r.glitchState, r.glitch);
      UpdateGlitchPositions(r.glitchState, r.glitch);
    }

    const double vL = yL * r.volume;
    const double vR = yR * r.volume;
    out0[i] = vL + vL;
    out1[i] = vR + vR;
  }
  run = r;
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
  run.randomDivisions = random_type_div;
  run.glitch = GlitchBlockOf(*this);
  run.mix = MakeGlitchMix(button_glitch_dry_set, button_glitch_wet_set, dry_wet_mix_value);
  run.volume = static_cast<double>(volume_value);
  run.barLength = BarLength(sample_rate, time_sig_num, beats_per_second);
  run.bufferL = glitch_buffer_l.get();
  run.bufferR = glitch_buffer_r.get();
  run.lfoCount = lfo_counter;
  run.envLevel = env_level;
  run.envelope = envelope;
  run.filterType = fFilterType;
  run.output = SelectFilterOutput(run.filterType);
  run.filter = {FloatLanes{b0[0], b0[1], 0.0f, 0.0f}, FloatLanes{b1[0], b1[1], 0.0f, 0.0f},
                FloatLanes{b2[0], b2[1], 0.0f, 0.0f}, FloatLanes{b3[0], b3[1], 0.0f, 0.0f},
                FloatLanes{b4[0], b4[1], 0.0f, 0.0f}};
  run.glitchState = LoadGlitchState(*this);
  if (run.glitch.numerator != 0)
    run.glitchState.periodPos = static_cast<uint64_t>(run.glitchState.writePos) % run.glitch.randomPeriod;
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

  double* in0 = inputs[0];
  double* in1 = inputs[1];
  double* out0 = outputs[0];
  double* out1 = outputs[1];
  switch (kind) {
    case Modulation::kEnvelope:
      RunSamples<Modulation::kEnvelope>(run, in0, in1, out0, out1, nFrames);
      break;
    case Modulation::kFreeSquare:
      RunSamples<Modulation::kFreeSquare>(run, in0, in1, out0, out1, nFrames);
      break;
    case Modulation::kFreeSaw:
      RunSamples<Modulation::kFreeSaw>(run, in0, in1, out0, out1, nFrames);
      break;
    case Modulation::kFreeSine:
      RunSamples<Modulation::kFreeSine>(run, in0, in1, out0, out1, nFrames);
      break;
    case Modulation::kConstant:
      RunSamples<Modulation::kConstant>(run, in0, in1, out0, out1, nFrames);
      break;
  }

  fFilterFreq = run.modulation;
  lfo_counter = run.lfoCount;
  env_level = run.envLevel;
  envelope = run.envelope;
  if (run.randomDivisions != 1) fFilterType = run.filterType;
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
