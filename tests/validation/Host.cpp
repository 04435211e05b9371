/*
 * Feeds a signal through an audio unit in host-sized calls and checks each call's status and
 * buffers. A seeded signal goes into Render, which splits it, lets the caller adjust each call and
 * joins the outputs; the result can then be tested for finite values or reduced to a hash.
 * Resources must be allocated before Render, because its buffers are sized from the unit's maximum
 * frame count. Faults are reported as test failures, and Render then returns only the frames
 * gathered before the failing call.
 */
#include "Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Sha256.h"
#include "engine/Parameters.h"
#include "support/Bits.h"

namespace testsupport {

// An unset or empty variable gives the fallback. Base 0 lets the text choose its base: 0x10 is 16
// and 010 is 8.
uint32_t Seed(uint32_t fallback) {
  const char* env = std::getenv("ZAZUZOD_SEED");
  return env && *env ? uint32_t(std::strtoul(env, nullptr, 0)) : fallback;
}

std::string SeedTrace(uint32_t seed) {
  return "seed " + std::to_string(seed) + " (rerun with ZAZUZOD_SEED=" + std::to_string(seed) + ")";
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this one: the caller runs on
// after a failure unless it checks for it.
void Allocate(au::AudioUnit& unit, double sampleRate, uint32_t maxFrames) {
  std::string error;
  ASSERT_TRUE(unit.allocateRenderResources(sampleRate, maxFrames, &error)) << sampleRate << " Hz: " << error;
}

// A missing entry and one of another type both come back as an empty vector.
std::vector<uint8_t> StateData(const au::AudioUnit& unit) {
  au::StateDictionary state = unit.fullState();
  auto it = state.find("data");
  if (it == state.end() || !std::holds_alternative<std::vector<uint8_t>>(it->second)) return {};
  return std::get<std::vector<uint8_t>>(it->second);
}

bool IsSwitch(int address) {
  switch (address) {
    case kLfoSync:
    case kReverse:
    case kGlitchDry:
    case kGlitchWet:
    case kGlitchReverse:
    case kSave:
      return true;
    default:
      return false;
  }
}

Stereo TestSignal(size_t frames, double sampleRate, uint32_t seed) {
  Stereo s;
  s.l.resize(frames);
  s.r.resize(frames);
  // Unsigned arithmetic wraps at 32 bits, so the noise sequence is the same on each run; seed 0
  // starts it at 1.
  uint32_t noise = seed * 2654435761u + 1;
  double sawPhase = 0, triPhase = 0;
  const double sawStep = 110.0 / sampleRate, triStep = 331.0 / sampleRate;
  // At 48000 Hz the cycle is 36000 frames and the pause its last 4800, so frames 31200 to 35999
  // are silent. At very low rates both can be 0, and testing cycle > pause first keeps the
  // remainder from dividing by zero.
  const size_t cycle = size_t(sampleRate * 0.75), pause = size_t(sampleRate * 0.1);
  for (size_t i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    // The top 24 bits give a value from 0 up to but not including 1, so the noise stays within
    // 0.05 of zero.
    double n = (double(noise >> 8) / double(1u << 24) - 0.5) * 0.1;
    double saw = sawPhase * 2.0 - 1.0;
    // Phase 0 gives -1, 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
    double tri = triPhase < 0.5 ? triPhase * 4.0 - 1.0 : 3.0 - triPhase * 4.0;
    bool silent = cycle > pause && i % cycle >= cycle - pause;
    s.l[i] = silent ? 0.f : float(saw * 0.6 + n);
    s.r[i] = silent ? 0.f : float(tri * 0.5 - n);
    sawPhase += sawStep;
    if (sawPhase >= 1.0) sawPhase -= 1.0;
    triPhase += triStep;
    if (triPhase >= 1.0) triPhase -= 1.0;
  }
  return s;
}

bool AllFinite(const Stereo& s) {
  for (size_t i = 0; i < s.frames(); ++i)
    if (!std::isfinite(s.l[i]) || !std::isfinite(s.r[i])) return false;
  return true;
}

namespace {

// A NaN that the plug-in never makes: outputs are pre-filled with it.
constexpr uint32_t kSentinelBits = 0x7fc5a5a5u;
float Sentinel() { return std::bit_cast<float>(kSentinelBits); }
// Compared by bits, because a NaN is not equal even to itself.
bool IsSentinel(float f) { return Bits(f) == kSentinelBits; }
// Extra frames beyond the unit's maximum, so that a write just past a full-sized block lands in
// checked memory.
constexpr uint32_t kGuardFrames = 64;

}  // namespace

Stereo Render(au::AudioUnit& unit, const Stereo& input, const RenderOptions& options) {
  Stereo out;
  out.l.reserve(input.frames());
  out.r.reserve(input.frames());
  const uint32_t cap = unit.maximumFramesToRender();
  // Kept between calls: the host's inputs hold 0.25 and its outputs the sentinel outside
  // the frames of the current call, so each call is checked in time proportional to the
  // buffers, not to the whole signal.
  std::vector<float> in[2], buf[2];
  for (int c = 0; c < 2; ++c)
    in[c].assign(cap + kGuardFrames, 0.25f), buf[c].assign(cap + kGuardFrames, Sentinel());
  HostTime time = options.time;
  size_t done = 0;
  for (size_t call = 0; done < input.frames(); ++call) {
    CallPlan plan;
    // The block size is cut to what is left: 1000 frames in blocks of 300 become 300, 300, 300 and
    // 100.
    plan.frames =
        std::min<uint32_t>(options.blockSize(call, input.frames() - done), uint32_t(input.frames() - done));
    plan.time = time;
    // Runs after the cut, so the plan has the last word on frames, time and events; the count is
    // then held against the allocated maximum.
    if (options.plan) options.plan(call, plan);
    if (plan.frames > cap) {
      ADD_FAILURE() << "call " << call << ": the plan asks for " << plan.frames
                    << " frames, more than allocated";
      break;
    }
    const float* src[2] = {input.l.data() + done, input.r.data() + done};
    // In place, the input is copied into the output buffer and both pointer arrays name the same
    // memory.
    for (int c = 0; c < 2; ++c) std::copy_n(src[c], plan.frames, (options.inPlace ? buf : in)[c].begin());
    const float* inputs[2] = {options.inPlace ? buf[0].data() : in[0].data(),
                              options.inPlace ? buf[1].data() : in[1].data()};
    float* outputs[2] = {buf[0].data(), buf[1].data()};
    // The hooks sit tight around the render call, so the copying and checking here stay out of
    // what they measure.
    if (options.beforeCall) options.beforeCall();
    int status = unit.render(plan.frames, inputs, outputs, plan.events.data(), plan.events.size(),
                             plan.time.hasMusicalContext ? &plan.time.musical : nullptr,
                             plan.time.hasTransport ? &plan.time.transport : nullptr);
    if (options.afterCall) options.afterCall();
    if (status != au::kNoErr) {
      ADD_FAILURE() << "call " << call << " (" << plan.frames << " frames) returned " << status;
      break;
    }
    bool ok = true;
    for (int c = 0; c < 2 && ok; ++c) {
      for (uint32_t i = 0; i < plan.frames && ok; ++i)
        if (IsSentinel(buf[c][i]) || !std::isfinite(buf[c][i])) {
          ADD_FAILURE() << "call " << call << ", channel " << c << ", frame " << i << " of " << plan.frames
                        << ": " << (IsSentinel(buf[c][i]) ? "not written" : "not finite") << " (" << buf[c][i]
                        << ")";
          ok = false;
        }
      // Covers the rest of the buffer with its guard: after 100 frames of a 512 maximum, frames
      // 100 to 575 must still hold the sentinel.
      for (size_t i = plan.frames; i < buf[c].size() && ok; ++i)
        if (!IsSentinel(buf[c][i])) {
          ADD_FAILURE() << "call " << call << ", channel " << c << ": frame " << i << " past the frame count "
                        << plan.frames << " was written";
          ok = false;
        }
      if (!options.inPlace && ok) {
        bool same = std::equal(src[c], src[c] + plan.frames, in[c].begin()) &&
                    std::all_of(in[c].begin() + plan.frames, in[c].end(), [](float f) { return f == 0.25f; });
        if (!same) {
          ADD_FAILURE() << "call " << call << ", channel " << c << ": the host's input buffer was changed";
          ok = false;
        }
      }
    }
    if (!ok) break;
    out.l.insert(out.l.end(), buf[0].begin(), buf[0].begin() + plan.frames);
    out.r.insert(out.r.end(), buf[1].begin(), buf[1].begin() + plan.frames);
    for (int c = 0; c < 2; ++c) {
      // Only these frames changed, as the checks above have shown, so refilling them restores both
      // buffers for the next call.
      std::fill_n(buf[c].begin(), plan.frames, Sentinel());
      if (!options.inPlace) std::fill_n(in[c].begin(), plan.frames, 0.25f);
    }
    done += plan.frames;
    // Taken from the plan, so a tempo change or a jump made there carries on into later calls. A
    // call at position 1000 with 256 frames leaves 1256.
    time = plan.time;
    if (options.advanceTransport) time.transport.currentSamplePosition += double(plan.frames);
    if (plan.frames == 0 && !options.plan) break;  // a block-size rule of 0 would never end
  }
  return out;
}

// Hashes exact bit patterns, so 0.0 and -0.0 give different digests. Interleaving by frame makes
// the result independent of how the signal was split into calls.
std::string OutputHash(const Stereo& s) {
  Sha256 sha;
  for (size_t i = 0; i < s.frames(); ++i) {
    float frame[2] = {s.l[i], s.r[i]};
    uint8_t bytes[8];
    std::memcpy(bytes, frame, 8);  // x86-64: little-endian already
    sha.Update(bytes, 8);
  }
  return sha.HexDigest();
}

}  // namespace testsupport
