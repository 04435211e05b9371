#pragma once
// A small host for the validation suite: it drives the plug-in only through the audio
// unit's host-facing side, the way a DAW or a validator would.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/au/AudioUnit.h"
#include "support/Instances.h"

namespace testsupport {

// The seed of a randomised case: ZAZUZOD_SEED when set, else the case's own default.
// Print it with SCOPED_TRACE(SeedTrace(seed)) so every failure names it.
uint32_t Seed(uint32_t fallback);
std::string SeedTrace(uint32_t seed);

void Allocate(au::AudioUnit& unit, double sampleRate, uint32_t maxFrames);

std::vector<uint8_t> StateData(const au::AudioUnit& unit);
bool IsSwitch(int address);

// Stereo audio, deinterleaved.
struct Stereo {
  std::vector<float> l, r;
  size_t frames() const { return l.size(); }
};
// A test signal made without the math library, so it is the same bits everywhere:
// a saw on the left, a triangle on the right, both with a little noise and a pause.
Stereo TestSignal(size_t frames, double sampleRate, uint32_t seed = 1);
bool AllFinite(const Stereo& s);

// What the host tells the plug-in about time, per render call.
struct HostTime {
  bool hasMusicalContext = true;
  au::MusicalContext musical;
  bool hasTransport = true;
  au::TransportState transport;  // position of the call's first frame
};

// One render call's worth of host decisions; the callback may change the time and add events.
struct CallPlan {
  uint32_t frames = 0;
  HostTime time;
  std::vector<au::RenderEvent> events;
};

struct RenderOptions {
  std::function<uint32_t(size_t callIndex, size_t framesLeft)> blockSize;  // required
  HostTime time;  // first call; the position advances by each call
  bool advanceTransport = true;
  std::function<void(size_t callIndex, CallPlan&)> plan;  // may adjust each call
  bool inPlace = false;                                   // render with outputs on the input buffers
  // Run right before and right after each render call (the real-time safety counters).
  std::function<void()> beforeCall, afterCall;
};

// Renders the whole signal in calls of the chosen sizes; every status must be kNoErr.
Stereo Render(au::AudioUnit& unit, const Stereo& input, const RenderOptions& options);

// SHA-256 of the output as interleaved little-endian 32-bit floats, as hex.
std::string OutputHash(const Stereo& s);

}  // namespace testsupport
