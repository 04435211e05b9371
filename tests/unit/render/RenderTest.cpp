// The audio unit's render path: render resources, refusals, the time information handed to
// the engine, the parameter events, the conversions to and from float, and a frame count
// of 0.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ZazuzodOrived.h"
#include "host/HostSetup.h"

namespace {

// Outputs are filled with this before a render, so a sample that still holds it was not written.
// It lies far outside the test inputs, which stay within -0.5 to 0.5 except where a test sets its
// own.
constexpr float kUntouched = -12345.0f;

// Members initialise in declaration order, so unit must stay above plug, which refers into the
// object that unit owns. Tests set and render through the host side and read the engine's fields
// through plug.
struct RenderFixture : ::testing::Test {
  std::unique_ptr<au::AudioUnit> unit = CreateInstance();
  ZazuzodOrived& plug = static_cast<ZazuzodOrived&>(unit->plug());
  std::vector<float> in[2];
  std::vector<float> out[2];

  // Call this before Render, which hands out pointers into these vectors. It also wipes the
  // previous output, so a second render is judged on its own. The right channel climbs from -0.25
  // to 0.249 and drops back at frame 500.
  void Buffers(uint32_t frames) {
    for (int c = 0; c < 2; ++c) {
      in[c].assign(frames, 0.0f);
      out[c].assign(frames, kUntouched);
    }
    for (uint32_t i = 0; i < frames; ++i) {
      in[0][i] = 0.5f * std::sin(0.01f * float(i));
      in[1][i] = -0.25f + 0.001f * float(i % 500);
    }
  }
  // The count goes to the unit without a look at the vector sizes, so Buffers must have made room
  // for at least that many frames unless the call is sure to be refused.
  int Render(uint32_t frames, const au::RenderEvent* events = nullptr, size_t nEvents = 0,
             const au::MusicalContext* context = nullptr, const au::TransportState* transport = nullptr) {
    const float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    return unit->render(frames, ins, outs, events, nEvents, context, transport);
  }
  void Set(uint64_t address, float value) {
    unit->parameterTree().parameterWithAddress(address)->setValue(value);
  }
  // The dry signal alone at unity gain: the output is the input.
  void DryOnly() {
    Set(kGlitchDry, 0.0f);
    Set(kGlitchWet, 0.0f);
    Set(kDryMix, 1.0f);
    // The output is twice the volume times the dry signal, so 0.5 gives a gain of 1.
    Set(kVolume, 0.5f);
  }
  // The comparison is exact, and a NaN also differs from the mark, so it counts as written.
  bool Untouched() const {
    for (const auto& ch : out)
      for (float v : ch)
        if (v != kUntouched) return false;
    return true;
  }
};

}  // namespace

TEST_F(RenderFixture, AllocationRefusesUnusableRatesAndFrameCounts) {
  struct Case {
    double rate;
    uint32_t frames;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The limits are met from outside: 2147483648 is 2 to the power 31, one past the largest signed
  // 32-bit value, and it is refused both as a rate and as a frame count.
  const Case refused[] = {{std::nan(""), 512}, {inf, 512},      {-inf, 512},
                          {0.0, 512},          {-48000.0, 512}, {2147483648.0, 512},
                          {3e9, 512},          {48000.0, 0},    {48000.0, 2147483648u}};
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(unit->allocateRenderResources(c.rate, c.frames, &error)) << c.rate << " " << c.frames;
    EXPECT_FALSE(error.empty()) << c.rate << " " << c.frames;
    EXPECT_FALSE(unit->renderResourcesAllocated());
  }
  // Starting with text in the string shows that a successful allocation clears it.
  std::string error = "stale";
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 512, &error));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(unit->renderResourcesAllocated());
  EXPECT_EQ(unit->sampleRate(), 48000.0);
  EXPECT_EQ(unit->maximumFramesToRender(), 512u);
  // Allocated again with no deallocation between, and the new rate replaces 48000.
  EXPECT_TRUE(unit->allocateRenderResources(2147483647.0, 16, &error));  // the largest whole-hertz rate
  EXPECT_EQ(unit->sampleRate(), 2147483647.0);
}

TEST_F(RenderFixture, RenderNeedsResourcesAndAtMostTheMaximum) {
  // 600 frames leave room for the 513 asked for below, so even a render that went ahead would stay
  // inside the vectors.
  Buffers(600);
  EXPECT_EQ(Render(64), au::kErrUninitialized);
  EXPECT_TRUE(Untouched());
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 512, nullptr));
  // One frame over the maximum. The refusal leaves the resources allocated, as the 512-frame call
  // after it succeeds.
  EXPECT_EQ(Render(513), au::kErrTooManyFramesToProcess);
  EXPECT_TRUE(Untouched());
  EXPECT_EQ(Render(512), au::kNoErr);
  unit->deallocateRenderResources();
  // The successful render has overwritten the outputs, so they need the mark again before the last
  // check.
  Buffers(600);
  EXPECT_EQ(Render(64), au::kErrUninitialized);
  EXPECT_TRUE(Untouched());
}

TEST_F(RenderFixture, FrameCountZeroRunsTheBlockAndWritesNothing) {
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 256, nullptr));
  // With empty vectors Untouched would hold trivially; 16 marked frames give it something to
  // check.
  Buffers(16);
  au::MusicalContext context;
  context.currentTempo = 133.0;
  context.timeSignatureNumerator = 7.0;
  EXPECT_EQ(Render(0, nullptr, 0, &context), au::kNoErr);
  EXPECT_TRUE(Untouched());
  EXPECT_EQ(plug.tempo, 133.0);  // the block's own steps ran
  EXPECT_EQ(plug.time_sig_num, 7);
  // 48000 * 60 / 133 is about 21654.14 frames a beat; seven beats make 151578.95, cut to 151578.
  EXPECT_EQ(plug.display_bar_len, int32_t(48000.0 * 60.0 / 133.0 * 7.0));
}

// Float to double and back is exact for the dry signal at unity gain; other gains round the
// double result to the nearest float.
TEST_F(RenderFixture, ConversionsAndRounding) {
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 512, nullptr));
  DryOnly();
  Buffers(512);
  ASSERT_EQ(Render(512), au::kNoErr);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);

  Set(kVolume, 0.3f);
  Buffers(512);
  ASSERT_EQ(Render(512), au::kNoErr);
  // The parameter is a float, so the expected gain is 0.3f widened to double. A plain 0.3 is a
  // slightly different number and could round some samples another way.
  const double gain = static_cast<double>(0.3f);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 512; ++i) {
      // The doubling happens in double, and the only rounding to float comes last.
      const double v = double(in[c][i]) * gain;
      ASSERT_EQ(out[c][i], float(v + v)) << c << " " << i;
    }

  // Past the float range the largest float, never an infinity.
  Set(kVolume, 1.0f);
  // Volume 1 is a gain of 2. Twice FLT_MAX has to be limited, while FLT_MAX / 4 becomes FLT_MAX /
  // 2 and passes unchanged. The four-sample vectors are put in place before Render takes their
  // pointers.
  Buffers(4);
  in[0] = {FLT_MAX, -FLT_MAX, 1.0f, 0.0f};
  in[1] = {FLT_MAX / 4, 0.0f, 0.0f, 0.0f};
  ASSERT_EQ(Render(4), au::kNoErr);
  EXPECT_EQ(out[0], (std::vector<float>{FLT_MAX, -FLT_MAX, 2.0f, 0.0f}));
  EXPECT_EQ(out[1][0], FLT_MAX / 2);
}

// Two instances with equal settings render the same input, one into separate buffers and one over
// its own input. Equal results show that no input sample is overwritten before it has been read.
TEST_F(RenderFixture, InputMayBeTheOutputBuffer) {
  auto other = CreateInstance();
  ASSERT_TRUE(unit->allocateRenderResources(44100.0, 300, nullptr));
  ASSERT_TRUE(other->allocateRenderResources(44100.0, 300, nullptr));
  Set(kFreq, 0.7f);
  other->parameterTree().parameterWithAddress(kFreq)->setValue(0.7f);
  Buffers(300);
  std::vector<float> shared[2] = {in[0], in[1]};
  // The rand sequence belongs to the whole process, so it is restarted before each render;
  // otherwise the second instance would draw different numbers from the first.
  std::srand(5);
  ASSERT_EQ(Render(300), au::kNoErr);
  const float* ins[2] = {shared[0].data(), shared[1].data()};
  float* outs[2] = {shared[0].data(), shared[1].data()};
  std::srand(5);
  ASSERT_EQ(other->render(300, ins, outs, nullptr, 0, nullptr, nullptr), au::kNoErr);
  EXPECT_EQ(shared[0], out[0]);
  EXPECT_EQ(shared[1], out[1]);
}

TEST_F(RenderFixture, UnconnectedInputIsSilence) {
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 64, nullptr));
  DryOnly();
  Buffers(64);
  float* outs[2] = {out[0].data(), out[1].data()};
  // Called directly because the Render helper always passes input pointers. With the dry signal at
  // unity gain, zeros in the output mean the input was taken as zeros.
  ASSERT_EQ(unit->render(64, nullptr, outs, nullptr, 0, nullptr, nullptr), au::kNoErr);
  EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
}

TEST_F(RenderFixture, TimeInformationWithAndWithoutTheHostsContext) {
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 64, nullptr));
  Buffers(64);
  ASSERT_EQ(Render(64), au::kNoErr);  // nothing offered: 120, 4/4, position -1
  EXPECT_EQ(plug.tempo, 120.0);
  EXPECT_EQ(plug.time_sig_num, 4);
  // At 120 beats a minute and 48000 Hz a beat is 24000 frames. Position -1 gives a small negative
  // phase that is not wrapped into 0 to 1.
  EXPECT_EQ(plug.beat_phase, float(-1.0 / 24000.0));

  au::MusicalContext context;
  context.currentTempo = 90.0;
  context.timeSignatureNumerator = 3.0;
  au::TransportState transport;
  transport.currentSamplePosition = 12345.0;
  ASSERT_EQ(Render(64, nullptr, 0, &context, &transport), au::kNoErr);
  EXPECT_EQ(plug.tempo, 90.0);
  EXPECT_EQ(plug.time_sig_num, 3);
  // At 90 beats a minute a beat is 32000 frames, so the phase is about 0.386.
  EXPECT_EQ(plug.beat_phase, float(12345.0 / 32000.0));

  // A numerator the framework's 32-bit field cannot hold counts as 4; a fraction is cut.
  struct Case {
    double numerator;
    int expected;
  };
  // The cut goes toward zero, so -2.5 becomes -2. A numerator of 0 fits the field and is passed on
  // as 0, not replaced by 4.
  const Case cases[] = {{std::nan(""), 4}, {std::numeric_limits<double>::infinity(), 4},
                        {1e12, 4},         {-1e12, 4},
                        {2147483648.0, 4}, {3.7, 3},
                        {-2.5, -2},        {0.0, 0}};
  for (const auto& c : cases) {
    context.timeSignatureNumerator = c.numerator;
    ASSERT_EQ(Render(64, nullptr, 0, &context, &transport), au::kNoErr);
    EXPECT_EQ(plug.time_sig_num, c.expected) << c.numerator;
  }
}

TEST_F(RenderFixture, ParameterEventsApplyInOrderBeforeTheBlock) {
  ASSERT_TRUE(unit->allocateRenderResources(48000.0, 128, nullptr));
  DryOnly();
  Buffers(128);
  std::vector<au::RenderEvent> events(6);
  events[0].parameterAddress = kFreq;
  events[0].value = 5.0f;  // clamped to 1
  events[0].eventSampleTime = 100;
  events[1].parameterAddress = kGlitchReverse;
  events[1].value = 0.7f;  // a switch: stepped to 1
  events[2].type = au::RenderEvent::Type::kParameterRamp;
  events[2].parameterAddress = kQ;
  events[2].value = 0.25f;  // a ramp applies its end value
  events[2].rampDurationSampleFrames = 64;
  events[3].parameterAddress = 51;  // no such parameter: ignored
  events[3].value = 1.0f;
  // The low 32 bits of this address are all zero, so cutting it to 32 bits would turn it into
  // address 0.
  events[4].parameterAddress = uint64_t(1) << 40;
  events[4].value = 1.0f;
  events[5].parameterAddress = kQ;  // a later event for the same parameter wins
  events[5].value = 0.5f;
  events[5].eventSampleTime = 127;
  ASSERT_EQ(Render(128, events.data(), events.size()), au::kNoErr);
  // Both sides are checked: the engine's fields here and the values the host reads from the
  // parameter tree below.
  EXPECT_EQ(plug.filter_amount, 1.0f);
  EXPECT_EQ(plug.glitch_reverse_state, 1.0f);
  EXPECT_EQ(plug.fFilterQ, 0.5f);
  EXPECT_EQ(unit->parameterTree().parameterWithAddress(kFreq)->value(), 1.0f);
  EXPECT_EQ(unit->parameterTree().parameterWithAddress(kGlitchReverse)->value(), 1.0f);
  // The events took effect from the first sample: the dry output is untouched by them.
  EXPECT_EQ(out[0], in[0]);

  // An event changes the mix for the whole block, whatever its offset.
  au::RenderEvent half;
  half.parameterAddress = kVolume;
  half.value = 0.25f;
  half.eventSampleTime = 120;
  Buffers(128);
  ASSERT_EQ(Render(128, &half, 1), au::kNoErr);
  // Volume 0.25 is a gain of 0.5. The check starts at frame 0, so the 120 frames ahead of the
  // event's offset must be scaled too.
  for (int i = 0; i < 128; ++i) ASSERT_EQ(out[0][i], float(double(in[0][i]) * 0.25 * 2.0)) << i;
}
