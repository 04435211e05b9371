// ProcessBlock per modulation mode, with the glitch switches off and on, in 512-frame
// blocks at 48 kHz; beside it the floor: the bare four-pole recurrence of both channels.
// Each reports the time per stereo frame (per_frame, in seconds with SI prefix) and the real-time factor
// (x_realtime: seconds of audio per second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "ZazuzodOrived.h"
#include "engine/Filter.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int kSourceBlocks = 64;

struct Source {
  std::vector<double> samples[2];
  Source() {
    std::mt19937 g(7);
    std::normal_distribution<double> noise(0.0, 0.25);
    for (auto& s : samples) {
      s.resize(size_t(kBlock) * kSourceBlocks);
      for (double& v : s) v = noise(g);
    }
  }
};

const Source& Input() {
  static const Source source;
  return source;
}

void Report(benchmark::State& state) {
  const double frames = double(state.iterations()) * kBlock;
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

using Settings = std::vector<std::pair<int, double>>;

// Every defined parameter at its default (the hidden "save" aside), then the setting's own
// values, each through the parameter-change hook as a host's change would arrive.
std::unique_ptr<ZazuzodOrived> MakePlugin(const Settings& settings) {
  std::unique_ptr<ZazuzodOrived> plug(static_cast<ZazuzodOrived*>(iplug::MakePlug(iplug::InstanceInfo{})));
  plug->SetSampleRate(kRate);
  auto set = [&](int idx, double value) {
    if (iplug::IParam* p = plug->GetParam(idx)) p->Set(value);
    plug->OnParamChange(idx);
  };
  for (const ParameterProperty& row : DefinedParameters())
    if (row.paramIdx != kSave) set(row.paramIdx, row.defaultValue);
  for (const auto& [idx, value] : settings) set(idx, value);
  return plug;
}

void ProcessBlocks(benchmark::State& state, Settings settings, bool glitch) {
  if (glitch) {
    settings.insert(settings.end(), {{kGlitchDry, 1.0},
                                     {kGlitchWet, 1.0},
                                     {kFilterTypeRandom, 0.5},
                                     {kBeat, 0.5},
                                     {kInsertSilence, 0.2}});
  } else {
    settings.insert(settings.end(), {{kGlitchDry, 0.0}, {kGlitchWet, 0.0}, {kFilterTypeRandom, 0.0}});
  }
  auto plug = MakePlugin(settings);
  // The channels as the framework hands them over: one allocation, two inputs then two
  // outputs, a block apart. (Separately allocated vectors sit 4 KiB plus a malloc header
  // apart; a load of a coming sample then looks to the processor like the pending store of
  // the current output, and the block loop loses its look-ahead.)
  const size_t stride = kBlock;
  std::vector<double> buffers(4 * stride);
  double* ins[2] = {buffers.data(), buffers.data() + stride};
  double* outs[2] = {buffers.data() + 2 * stride, buffers.data() + 3 * stride};
  iplug::ITimeInfo time;
  time.mTempo = 120.0;
  time.mSamplePos = 0.0;
  int block = 0;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c)
      std::memcpy(ins[c], Input().samples[c].data() + size_t(block % kSourceBlocks) * kBlock,
                  sizeof(double) * kBlock);
    plug->SetTimeInfo(time);
    plug->ProcessBlock(ins, outs, kBlock);
    benchmark::DoNotOptimize(outs[0][kBlock - 1]);
    time.mSamplePos += kBlock;
    ++block;
  }
  Report(state);
}

const Settings kNoModulation = {{kFilterModMode, 1.0}};
const Settings kEnvelopeMode = {{kFilterModMode, 0.0}};
const Settings kFreeSineMode = {{kFilterModMode, 0.5}, {kLfoSync, 0.0}, {kLfoType, 1.0}};
const Settings kSyncSineMode = {{kFilterModMode, 0.5}, {kLfoSync, 1.0}, {kLfoType, 1.0}};

// The floor: the filter's recurrence on both channels at a fixed cutoff, read from and
// written to the framework's double buffers; bare, and with the small-value guard as the
// block loop runs it.
template <bool Guard>
void Recurrence(benchmark::State& state) {
  using engine::FloatLanes;
  const auto c = engine::FilterCoefficients<FloatLanes>(engine::DoubleLanes{0.5, 0.5},
                                                        FloatLanes{0.5f, 0.5f, 0.5f, 0.5f});
  engine::FilterStates<FloatLanes> s{};
  std::vector<double> out[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  int block = 0;
  for (auto _ : state) {
    const double* in0 = Input().samples[0].data() + size_t(block % kSourceBlocks) * kBlock;
    const double* in1 = Input().samples[1].data() + size_t(block % kSourceBlocks) * kBlock;
    for (int i = 0; i < kBlock; ++i) {
      const FloatLanes x = {float(in0[i]), float(in1[i]), 0.0f, 0.0f};
      FloatLanes y;
      if constexpr (Guard)
        y = engine::FilterSample(s, x, c, engine::FilterOutput::kLowPass);
      else
        y = engine::FilterRecurrence(s, x - (c.k * s.b4), s.b0, s.b1, s.b2, s.b3, s.b4, c,
                                     engine::FilterOutput::kLowPass);
      out[0][i] = double(y[0]);
      out[1][i] = double(y[1]);
    }
    benchmark::DoNotOptimize(out[0][kBlock - 1]);
    ++block;
  }
  Report(state);
}

}  // namespace

BENCHMARK_CAPTURE(ProcessBlocks, None, kNoModulation, false);
BENCHMARK_CAPTURE(ProcessBlocks, Envelope, kEnvelopeMode, false);
BENCHMARK_CAPTURE(ProcessBlocks, FreeLfoSine, kFreeSineMode, false);
BENCHMARK_CAPTURE(ProcessBlocks, SyncLfo, kSyncSineMode, false);
BENCHMARK_CAPTURE(ProcessBlocks, None_Glitch, kNoModulation, true);
BENCHMARK_CAPTURE(ProcessBlocks, Envelope_Glitch, kEnvelopeMode, true);
BENCHMARK_CAPTURE(ProcessBlocks, FreeLfoSine_Glitch, kFreeSineMode, true);
BENCHMARK_CAPTURE(ProcessBlocks, SyncLfo_Glitch, kSyncSineMode, true);
BENCHMARK_TEMPLATE(Recurrence, false)->Name("Floor/FourPoleRecurrence");
BENCHMARK_TEMPLATE(Recurrence, true)->Name("Floor/FourPoleRecurrenceWithGuard");

BENCHMARK_MAIN();
