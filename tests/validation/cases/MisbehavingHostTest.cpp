// A host that misbehaves: parameters set to anything, by any road, between short blocks;
// host time information that makes no sense. The output stays finite, and in the
// sanitizer build no report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "Host.h"
#include "engine/Parameters.h"

namespace {

using namespace testsupport;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A value anywhere: inside the range, just outside, far outside, or not a number.
float AnyValue(std::mt19937& rng) {
  static const float kOdd[] = {-1e30f,
                               -1.f,
                               -0.f,
                               0.f,
                               0.001f,
                               0.25f,
                               0.5f,
                               0.75f,
                               1.f,
                               1.001f,
                               2.f,
                               1e30f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min()};
  switch (rng() % 4) {
    case 0:
      return kOdd[rng() % std::size(kOdd)];
    case 1:
      return std::uniform_real_distribution<float>(-2.f, 3.f)(rng);
    default:
      return std::uniform_real_distribution<float>(0.f, 1.f)(rng);
  }
}

TEST(MisbehavingHost, ParameterFuzzOverEveryPreset) {
  const uint32_t seed = Seed(101);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  const Stereo in = TestSignal(32 * 400, 44100, seed);
  for (int preset = 0; preset < 36; ++preset) {
    SCOPED_TRACE("preset " + std::to_string(preset));
    auto unit = NewUnit();
    Recall(*unit, preset);
    Allocate(*unit, 44100, 32);
    RenderOptions opt;
    opt.blockSize = [](size_t, size_t) { return 32u; };
    opt.plan = [&](size_t, CallPlan& plan) {
      // Between blocks: a few parameters through the tree, a few as render events,
      // every address 0-50 and some the tree does not have.
      for (int k = int(rng() % 4); k > 0; --k) {
        uint64_t address = rng() % 51;
        if (address == kSave) continue;  // each one writes the dump file; fuzzed in its own case below
        Param(*unit, int(address)).setValue(AnyValue(rng));
      }
      for (int k = int(rng() % 4); k > 0; --k) {
        au::RenderEvent ev;
        ev.type = rng() % 2 ? au::RenderEvent::Type::kParameter : au::RenderEvent::Type::kParameterRamp;
        ev.parameterAddress = rng() % 8 == 0 ? 51 + rng() % 100000 : rng() % 50;
        ev.eventSampleTime = int64_t(rng() % 64) - 16;
        ev.rampDurationSampleFrames = rng() % 1000;
        ev.value = AnyValue(rng);
        plan.events.push_back(ev);
      }
    };
    Stereo out = Render(*unit, in, opt);
    ASSERT_EQ(out.frames(), in.frames());
    RunMainQueue();
  }
}

TEST(MisbehavingHost, SaveAutomatedEveryBlock) {
  auto unit = NewUnit();
  Allocate(*unit, 48000, 64);
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t) { return 64u; };
  opt.plan = [](size_t call, CallPlan& plan) {
    au::RenderEvent ev;
    ev.parameterAddress = kSave;
    ev.value = float(call % 2);
    plan.events.push_back(ev);
  };
  Render(*unit, TestSignal(64 * 50, 48000), opt);
}

struct TimeChoice {
  std::vector<double> tempos{
      0.0,  -120.0, kNaN,  kInf,  -kInf,  1e-300, 1e-6,  0.5,
      20.0, 60.0,   120.0, 333.3, 3000.0, 1e6,    1e300, std::numeric_limits<double>::denorm_min()};
  std::vector<double> numerators{0.0, -3.0, 1.0, 1000.0, 4.0, 7.0, 3.0, kNaN, kInf, 1e12, -1e12, 2.5};
  std::vector<double> positions{-1e6,         -1.0,         -0.5,         0.0,  12345.0,
                                2147483647.0, 2147483648.0, 4294967296.5, 1e15, 9.3e18,
                                -9.3e18,      1e300,        kNaN,         kInf, -kInf};
};

TEST(MisbehavingHost, HostTimeFuzz) {
  const uint32_t seed = Seed(202);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  const TimeChoice choice;
  for (int preset : {0, 5, 13, 21, 30, 35}) {
    for (double rate : {8000.0, 44100.0, 192000.0}) {
      SCOPED_TRACE("preset " + std::to_string(preset) + " at " + std::to_string(rate) + " Hz");
      auto unit = NewUnit();
      Recall(*unit, preset);
      // The random filter type and the glitch on, so every draw point is reached.
      Param(*unit, kFilterTypeRandom).setValue(1.f);
      Param(*unit, kGlitchWet).setValue(1.f);
      Param(*unit, kInsertSilence).setValue(0.5f);
      Allocate(*unit, rate, 1024);
      RenderOptions opt;
      opt.blockSize = [&rng](size_t, size_t) { return uint32_t(rng() % 1025); };
      opt.advanceTransport = true;
      opt.plan = [&](size_t, CallPlan& plan) {
        // Changing every block: present or absent, sensible or not, running on or jumping.
        plan.time.hasMusicalContext = rng() % 4 != 0;
        plan.time.hasTransport = rng() % 4 != 0;
        if (rng() % 3 == 0) plan.time.musical.currentTempo = choice.tempos[rng() % choice.tempos.size()];
        if (rng() % 3 == 0)
          plan.time.musical.timeSignatureNumerator = choice.numerators[rng() % choice.numerators.size()];
        plan.time.musical.timeSignatureDenominator = int64_t(rng() % 3 == 0 ? rng() % 17 : 4);
        plan.time.transport.moving = rng() % 2;
        if (rng() % 4 == 0)
          plan.time.transport.currentSamplePosition = choice.positions[rng() % choice.positions.size()];
        else if (rng() % 8 == 0)
          plan.time.transport.currentSamplePosition -= double(rng() % 100000);  // backwards
      };
      Stereo in = TestSignal(size_t(rate), rate, seed);
      Stereo out = Render(*unit, in, opt);
      EXPECT_EQ(out.frames(), in.frames());
    }
  }
}

}  // namespace
