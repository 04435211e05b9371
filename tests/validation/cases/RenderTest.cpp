// Rendering as hosts do it: every common rate, awkward block sizes, random sizes per call,
// in place and out of place, too many frames, and zero frames with events.
// Render itself checks every call: status, no NaN, infinity or unwritten sample in the
// frames asked for, nothing written past them, the host's input buffers unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "Host.h"
#include "engine/Parameters.h"
#include "platform/iplug/MainQueue.h"

namespace {

using namespace testsupport;

constexpr double kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000, 44100.5};
constexpr uint32_t kBlocks[] = {1, 10, 17, 64, 137, 512, 1024, 2027, 4096};

class RenderAtRate : public ::testing::TestWithParam<double> {};

Stereo RenderWith(double rate, int preset, const Stereo& in, const RenderOptions& opt) {
  std::srand(1);
  auto unit = NewUnit();
  Recall(*unit, preset);
  // Both glitch switches, so the slicer's record and playback are in the output.
  Param(*unit, kGlitchDry).setValue(1.f);
  Param(*unit, kGlitchWet).setValue(1.f);
  Allocate(*unit, rate, 4096);
  return Render(*unit, in, opt);
}

TEST_P(RenderAtRate, EveryBlockSizeInAndOutOfPlace) {
  const double rate = GetParam();
  const uint32_t seed = Seed(3);
  SCOPED_TRACE(SeedTrace(seed));
  const Stereo in = TestSignal(size_t(rate * 0.6), rate);
  std::vector<std::function<uint32_t(size_t, size_t)>> sizes;
  for (uint32_t b : kBlocks) sizes.push_back([b](size_t, size_t) { return b; });
  sizes.push_back([rng = std::mt19937(seed)](size_t, size_t) mutable { return uint32_t(1 + rng() % 4096); });
  int preset = 0;
  for (size_t s = 0; s < sizes.size(); ++s, preset = (preset + 7) % 36) {
    SCOPED_TRACE(s < std::size(kBlocks) ? "blocks of " + std::to_string(kBlocks[s])
                                        : std::string("random blocks"));
    SCOPED_TRACE("preset " + std::to_string(preset));
    RenderOptions opt;
    opt.blockSize = sizes[s];
    Stereo out = RenderWith(rate, preset, in, opt);
    ASSERT_EQ(out.frames(), in.frames());
    if (s == std::size(kBlocks)) {
      // Random sizes again, the same sequence, in place.
      opt.blockSize = [rng = std::mt19937(seed)](size_t, size_t) mutable {
        return uint32_t(1 + rng() % 4096);
      };
    }
    opt.inPlace = true;
    Stereo inPlace = RenderWith(rate, preset, in, opt);
    EXPECT_EQ(OutputHash(inPlace), OutputHash(out)) << "in place differs from out of place";
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, RenderAtRate, ::testing::ValuesIn(kRates), [](const auto& info) {
  std::string s = std::to_string(info.param);
  for (char& c : s)
    if (c == '.') c = '_';
  return s.substr(0, s.find('_') + 2) + "Hz";
});

TEST(Render, MoreFramesThanAllocatedIsAnErrorAndTouchesNothing) {
  auto unit = NewUnit();
  Allocate(*unit, 48000, 512);
  std::vector<float> inL(1024, 0.5f), inR(1024, -0.5f), outL(1024, 7.f), outR(1024, 7.f);
  const float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  au::RenderEvent ev;
  ev.parameterAddress = kVolume;
  ev.value = 1.f;
  float volume = Param(*unit, kVolume).value();
  EXPECT_EQ(unit->render(513, in, out, &ev, 1, nullptr, nullptr), au::kErrTooManyFramesToProcess);
  EXPECT_EQ(outL, std::vector<float>(1024, 7.f));
  EXPECT_EQ(outR, std::vector<float>(1024, 7.f));
  EXPECT_EQ(inL, std::vector<float>(1024, 0.5f));
  EXPECT_EQ(Param(*unit, kVolume).value(), volume) << "a refused call applies no event";
  EXPECT_EQ(unit->render(512, in, out, nullptr, 0, nullptr, nullptr), au::kNoErr);
}

TEST(Render, WithoutRenderResourcesIsAnError) {
  auto unit = NewUnit();
  std::vector<float> buf(64, 0.f);
  const float* in[2] = {buf.data(), buf.data()};
  float* out[2] = {buf.data(), buf.data()};
  EXPECT_EQ(unit->render(64, in, out, nullptr, 0, nullptr, nullptr), au::kErrUninitialized);
  Allocate(*unit, 44100, 64);
  unit->deallocateRenderResources();
  EXPECT_EQ(unit->render(64, in, out, nullptr, 0, nullptr, nullptr), au::kErrUninitialized);
}

TEST(Render, RenderResourcesThatCannotBeUsedAreRefused) {
  auto unit = NewUnit();
  std::string error;
  for (double rate : {0.0, -44100.0, std::nan(""), std::numeric_limits<double>::infinity(), 3e9}) {
    error.clear();
    EXPECT_FALSE(unit->allocateRenderResources(rate, 512, &error)) << rate;
    EXPECT_FALSE(error.empty()) << rate;
  }
  EXPECT_FALSE(unit->allocateRenderResources(48000, 0, &error));
  EXPECT_TRUE(unit->allocateRenderResources(48000, 512, &error)) << error;
}

TEST(Render, ZeroFramesWithEventsIsAcceptedAndTheEventsTakeEffect) {
  const Stereo in = TestSignal(4800, 48000);
  auto render = [&](bool withEvents) {
    std::srand(1);
    auto unit = NewUnit();
    Recall(*unit, 0);
    Allocate(*unit, 48000, 512);
    if (withEvents) {
      au::RenderEvent ev[2];
      ev[0].parameterAddress = kVolume;
      ev[0].value = 0.001f;
      ev[1].type = au::RenderEvent::Type::kParameterRamp;
      ev[1].parameterAddress = kDryMix;
      ev[1].rampDurationSampleFrames = 100;
      ev[1].value = 0.75f;
      float dummy = 0.f;
      const float* i[2] = {&dummy, &dummy};
      float* o[2] = {&dummy, &dummy};
      EXPECT_EQ(unit->render(0, i, o, ev, 2, nullptr, nullptr), au::kNoErr);
      EXPECT_EQ(Param(*unit, kVolume).value(), 0.001f);
      EXPECT_EQ(Param(*unit, kDryMix).value(), 0.75f) << "a ramp applies its end value";
    }
    RenderOptions opt;
    opt.blockSize = [](size_t, size_t) { return 512u; };
    return Render(*unit, in, opt);
  };
  Stereo loud = render(false), quiet = render(true);
  double peakLoud = 0, peakQuiet = 0;
  for (size_t i = 0; i < in.frames(); ++i) {
    peakLoud = std::max(peakLoud, double(std::fabs(loud.l[i])));
    peakQuiet = std::max(peakQuiet, double(std::fabs(quiet.l[i])));
  }
  EXPECT_GT(peakLoud, 0.01);
  EXPECT_LT(peakQuiet, peakLoud * 0.01) << "the volume event of the empty call took no effect";
}

}  // namespace

namespace {

// Rates no host uses: refused with a reason, or rendered like any other. Below a few kHz the
// smoothing no longer slows the cutoff's jumps and the filter can run away, but a channel
// that blows up restarts from rest: the output stays finite.
TEST(Render, ExtremeSampleRates) {
  for (double rate : {1.0, 2.0, 7.0, 100.0, 1000.0, 1e6, 2147483647.0}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz");
    std::srand(1);
    auto unit = NewUnit();
    Recall(*unit, 8);
    Param(*unit, kFilterTypeRandom).setValue(1.f);
    Param(*unit, kGlitchWet).setValue(1.f);
    std::string error;
    if (!unit->allocateRenderResources(rate, 512, &error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    for (double tempo : {120.0, 0.0, 1e6}) {
      RenderOptions opt;
      opt.blockSize = [](size_t, size_t) { return 512u; };
      opt.time.musical.currentTempo = tempo;
      EXPECT_EQ(Render(*unit, TestSignal(4096, 44100), opt).frames(), 4096u);
    }
  }
}

// A host that sends more events in one call than any queue to the editor holds.
TEST(Render, TwentyThousandEventsInOneCall) {
  auto unit = NewUnit();
  Allocate(*unit, 48000, 512);
  std::vector<au::RenderEvent> events(20000);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].parameterAddress = i % 50;
    events[i].value = float(i % 7) / 6.f;
  }
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t) { return 512u; };
  opt.plan = [&](size_t call, CallPlan& plan) {
    if (call == 0) plan.events = events;
  };
  Render(*unit, TestSignal(2048, 48000), opt);
  iplug::MainQueue::Get().Advance(0.1);
  for (size_t i = 0; i < 50; ++i) {
    const float expected = float((events.size() - 50 + i) % 7) / 6.f;  // the last event of each address
    au::Parameter& p = Param(*unit, int(i));
    if (!IsSwitch(int(i))) {
      EXPECT_EQ(p.value(), std::clamp(expected, p.minValue, p.maxValue)) << i;
    }
  }
}

}  // namespace

// A float host passes signals above full scale. +6 and +12 dBFS (a 220 Hz sine at amplitude
// 2 and 4) through every factory preset comes out finite and at a level of the same order,
// below 20 times the input's peak: the soft clip holds the resonant filter's fourth section
// within +-3.4641, so its feedback cannot run away.
TEST(Render, HotInputThroughEveryPresetStaysInProportion) {
  constexpr double kRate = 44100.0;
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t left) { return uint32_t(std::min<size_t>(left, 512)); };
  for (double amplitude : {2.0, 4.0}) {
    Stereo hot;
    for (size_t i = 0; i < 44100; ++i) {
      const float s = float(amplitude * std::sin(2.0 * 3.141592653589793 * 220.0 * double(i) / kRate));
      hot.l.push_back(s);
      hot.r.push_back(s);
    }
    for (int preset = 0; preset < 36; ++preset) {
      std::srand(1);
      auto unit = NewUnit();
      Recall(*unit, preset);
      Allocate(*unit, kRate, 512);
      const Stereo out = Render(*unit, hot, opt);  // checks every sample is finite
      float peak = 0.f;
      for (size_t i = 0; i < out.frames(); ++i)
        peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
      EXPECT_LT(peak, 20.0 * amplitude) << "preset " << preset << " at amplitude " << amplitude;
    }
  }
}
