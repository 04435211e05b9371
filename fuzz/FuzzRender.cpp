// Rendering with arbitrary host time information, block sizes and parameter events, and
// preset recalls and idle ticks between the calls.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "FuzzTargets.h"
#include "platform/au/AudioUnit.h"
#include "platform/iplug/MainQueue.h"

namespace fuzz {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t kUntouched = 0x7fc5a5a5u;  // a NaN the plug-in never writes

// A pick of 255 takes eight raw bytes as the value; any other wraps round the table: with the 15
// rates, a pick of 17 gives entry 2, 8000. Spent input reads as 0 and so gives the first entry.
double Choose(Bytes& in, std::initializer_list<double> table) {
  uint8_t pick = in.U8();
  if (pick == 255) return in.F64();
  return table.begin()[pick % table.size()];
}

// Compares bits, because the marker is a NaN and a NaN is unequal even to itself.
bool Untouched(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b == kUntouched;
}

}  // namespace

void Render(const uint8_t* bytes, size_t size) {
  Bytes in(bytes, size);
  auto unit = au::AudioUnit::Create(iplug::MakePlug);
  iplug::MainQueue& queue = iplug::MainQueue::Get();
  queue.RunPending();

  const double rate = Choose(in, {44100, 48000, 8000, 11025, 22050, 96000, 192000, 44100.5, 1, 0, -1, kNaN,
                                  kInf, 3e9, 2147483647.0});
  const uint32_t maxFrames = in.U16() % 4097;
  std::string error;
  const bool allocated = unit->allocateRenderResources(rate, maxFrames, &error);
  if (!allocated && error.empty()) Fail("render resources refused without a reason");

  // The 64 extra frames serve two ends: a call may ask for more than maxFrames and must be
  // refused, and a write past the frames asked for lands in memory that can be checked.
  const uint32_t cap = maxFrames + 64;
  std::vector<float> input[2], output[2];
  for (int c = 0; c < 2; ++c) input[c].resize(cap), output[c].resize(cap);
  float untouched;
  std::memcpy(&untouched, &kUntouched, 4);

  au::MusicalContext musical;
  au::TransportState transport;
  double phase = 0;
  // One to 48 calls, fewer if the input runs out. The tempo, meter and position stay as the last
  // call left them unless a flag replaces them.
  for (int call = in.U8() % 48; call >= 0 && in.Left() > 0; --call) {
    const uint8_t flags = in.U8();
    if (flags & 1) musical.currentTempo = Choose(in, {120, 0, -60, kNaN, kInf, 1e-300, 5000, 1e300, 20, 333});
    if (flags & 2) musical.timeSignatureNumerator = Choose(in, {4, 0, -3, 1, 1000, kNaN, 7, 1e12});
    if (flags & 4)
      transport.currentSamplePosition = Choose(in, {0, -1, -1e6, 2147483648.0, 1e15, kNaN, -kInf});
    transport.moving = flags & 8;
    if (flags & 16) {
      au::Preset preset;
      preset.number = int64_t(in.U8() % 40) - 2;
      preset.name = "fuzz";
      unit->setCurrentPreset(&preset);
    }
    if (flags & 32) queue.Advance(double(in.U8()) * 0.001);

    std::vector<au::RenderEvent> events(in.U8() % 8);
    for (auto& ev : events) {
      ev.type = in.U8() & 1 ? au::RenderEvent::Type::kParameterRamp : au::RenderEvent::Type::kParameter;
      ev.parameterAddress = in.U8() % 64;
      // The signed cast lets an event fall before the block as well as far behind its end, from
      // -32768 to 32767.
      ev.eventSampleTime = int16_t(in.U16());
      ev.rampDurationSampleFrames = in.U16();
      // Either any bit pattern, NaN and infinity included, or 0 to 1.275, which passes just above
      // 1.
      ev.value = in.U8() & 1 ? in.F32() : float(in.U8()) / 200.f;
    }
    const uint32_t frames = in.U16() % (cap + 1);
    const float gain = float(in.U8()) / 255.f;
    for (uint32_t i = 0; i < cap; ++i) {
      // A sawtooth between -1 and 1 that runs on across calls. It keeps the inputs finite, so the
      // later comparison with their copies cannot fail on a NaN.
      phase += 0.0123;
      if (phase > 1) phase -= 2;
      input[0][i] = float(phase) * gain;
      input[1][i] = float(-phase * 0.5) * gain;
    }
    for (int c = 0; c < 2; ++c) std::fill(output[c].begin(), output[c].end(), untouched);
    const std::vector<float> before[2] = {input[0], input[1]};
    const float* inputs[2] = {input[0].data(), input[1].data()};
    float* outputs[2] = {output[0].data(), output[1].data()};
    // Without its flag the musical context or the transport goes in as null, though its values are
    // kept for later calls.
    const int status = unit->render(frames, inputs, outputs, events.data(), events.size(),
                                    flags & 64 ? &musical : nullptr, flags & 128 ? &transport : nullptr);
    if (input[0] != before[0] || input[1] != before[1]) Fail("the host's input buffers were changed");
    const bool refused = !allocated || frames > maxFrames;
    if (refused) {
      if (status == au::kNoErr) Fail("a render call that cannot be served returned no error");
      for (int c = 0; c < 2; ++c)
        for (float f : output[c])
          if (!Untouched(f)) Fail("a refused render call wrote its outputs");
      // A refused call leaves the position where it was.
      continue;
    }
    if (status != au::kNoErr) Fail("render returned " + std::to_string(status));
    for (int c = 0; c < 2; ++c) {
      for (uint32_t i = 0; i < frames; ++i)
        if (!std::isfinite(output[c][i]))
          Fail("channel " + std::to_string(c) + " frame " + std::to_string(i) + " is not finite");
      for (uint32_t i = frames; i < cap; ++i)
        if (!Untouched(output[c][i])) Fail("a sample past the frame count was written");
    }
    transport.currentSamplePosition += frames;
  }
  queue.RunPending();
  for (const auto& p : unit->parameterTree().allParameters) {
    float v = p->value();
    // Negated so that a NaN, which fails both comparisons, is reported as well.
    if (!(v >= p->minValue && v <= p->maxValue))
      Fail("parameter " + std::to_string(p->address) + " out of range");
  }
}

}  // namespace fuzz
