// zazuzod demo [OUTPUT]: a few bars of a test loop made here (kick, hat and a bass line at
// 120 beats per minute) rendered through factory preset 0.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "AudioFile.h"
#include "Commands.h"
#include "HostSetup.h"
#include "OfflineRender.h"
#include "Options.h"
#include "OutputTarget.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kTempo = 120.0;
constexpr int kBars = 4;

// A small generator of our own for the hat's noise (the plug-in alone uses rand).
class Noise {
 public:
  float Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return float(mState) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t mState = 0x9e3779b9u;
};

StereoAudio TestLoop() {
  const double beat = 60.0 / kTempo;
  const auto frames = size_t(kBars * 4 * beat * kRate);
  StereoAudio loop;
  loop.sampleRate = kRate;
  loop.left.assign(frames, 0.f);
  loop.right.assign(frames, 0.f);
  const double twoPi = 2.0 * std::numbers::pi;

  // Kick on every beat: a falling sine.
  for (int b = 0; b < kBars * 4; ++b) {
    const auto start = size_t(b * beat * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < size_t(0.35 * kRate) && start + i < frames; ++i) {
      const double t = double(i) / kRate;
      phase += twoPi * (50.0 + 100.0 * std::exp(-t * 30.0)) / kRate;
      const auto v = float(0.9 * std::sin(phase) * std::exp(-t * 8.0));
      loop.left[start + i] += v;
      loop.right[start + i] += v;
    }
  }
  // Hat on every off-beat: a short burst of bright noise, a little to the right.
  Noise noise;
  for (int b = 0; b < kBars * 4; ++b) {
    const auto start = size_t((b + 0.5) * beat * kRate);
    float previous = 0.f;
    for (size_t i = 0; i < size_t(0.06 * kRate) && start + i < frames; ++i) {
      const float n = noise.Next();
      const float v = (n - previous) * 0.2f * float(std::exp(-double(i) / kRate * 60.0));
      previous = n;
      loop.left[start + i] += 0.7f * v;
      loop.right[start + i] += v;
    }
  }
  // Bass line in eighth notes: a softened saw.
  const int notes[8] = {0, 0, 12, 0, 3, 0, 7, 5};  // semitones above A1
  for (int e = 0; e < kBars * 8; ++e) {
    const auto start = size_t(e * beat / 2.0 * kRate);
    const double freq = 55.0 * std::pow(2.0, notes[e % 8] / 12.0);
    double phase = 0.0;
    double smooth = 0.0;
    for (size_t i = 0; i < size_t(beat / 2.0 * kRate) && start + i < frames; ++i) {
      const double t = double(i) / kRate;
      phase += freq / kRate;
      const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
      smooth += 0.08 * (saw - smooth);
      const auto v = float(0.35 * smooth * std::min(1.0, t * 200.0) * std::exp(-t * 6.0));
      loop.left[start + i] += v;
      loop.right[start + i] += v;
    }
  }
  return loop;
}

}  // namespace

int RunDemo(int argc, char** argv) {
  AudioOutputOptions out;
  CommandLine line{"zazuzod demo [OUTPUT] [options]   (OUTPUT: demo.wav; - for standard output)", {}};
  AddAudioOutputOptions(line.options, out, "no clipping report (off)");
  std::vector<std::string> files;
  if (!ReadCommandLine(line, argc, argv, files)) return 0;
  if (files.size() > 1) throw UsageError("only one OUTPUT file is taken (zazuzod demo [OUTPUT])");
  const std::string output = files.empty() ? "demo.wav" : files[0];
  CheckDistinctFiles({{"OUTPUT", output}});
  const int fileFormat = ChooseOutputFormat(output, out, int(kRate));

  auto unit = CreateInstance();  // recalls preset 0, as a host does after creation
  RenderOptions options;
  options.tempo = kTempo;
  const StereoAudio rendered = RenderOffline(*unit, TestLoop(), options);
  AudioFileWriter writer(output, kRate, fileFormat, int64_t(rendered.Frames()));
  writer.Write(rendered.left.data(), rendered.right.data(), rendered.Frames());
  writer.Commit();
  if (!out.quiet && writer.Clipped()) Note(writer.ClipReport());
  const std::string said = "wrote " + output + ": " + std::to_string(kBars) + " bars of a test loop at " +
                           NumberText(kTempo) + " beats per minute through preset 0 \"" +
                           (unit->factoryPresets().empty() ? "" : unit->factoryPresets()[0].name) + "\"\n";
  PrintForReader(said, output == "-");
  return 0;
}
