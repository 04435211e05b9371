// The free and the synchronised LFO: multipliers, shapes, values at chosen points, and a
// numerator of 0 or below.
#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Lfo.h"

using namespace testsupport;

namespace {

void SetLfo(ZazuzodOrived& z, int shape, float multiplier, float depth, float rate, float offset) {
  z.lfo_shape = shape;
  z.lfo_rate_mult_value = multiplier;
  z.f_lfo_amp = depth;
  z.f_lfo_rate = rate;
  z.foffset = offset;
  z.lfo_sample_rate = 48000;
  z.time_sig_num = 4;
  z.beats_per_second = 2.0;
  z.beat_phase = 0.0f;
  z.button_sync = 0.0f;
}

}  // namespace

// Multiplier 1, rate 1, 4/4 at 48 kHz: the free square runs at 2 Hz, its offset N * o =
// 0.004 moving the edges 48 samples early.
TEST_F(EngineTest, FreeSquareEdges) {
  SetLfo(*z, engine::kLfoSquare, 0.0f, 0.8f, 1.0f, 0.001f);
  struct Point {
    uint64_t n;
    float value;
  };
  const Point points[] = {{0, 0.8f},     {11951, 0.8f}, {11952, 0.0f},
                          {23951, 0.0f}, {23952, 0.8f}, {35952, 0.0f}};
  for (const auto& p : points) {
    z->lfo_counter = p.n;
    EXPECT_EQ(z->LFO_filter_modulation(), p.value) << p.n;
  }
}

TEST_F(EngineTest, FreeShapesStayInTheirRanges) {
  for (int shape : {0, 1, 2}) {
    SetLfo(*z, shape, 0.5f, 0.6f, 0.37f, 0.2f);
    for (uint64_t n = 0; n < 200000; n += 97) {
      z->lfo_counter = n;
      const float v = z->LFO_filter_modulation();
      const bool inRange = shape == 0   ? (v == 0.0f || v == 0.6f)
                           : shape == 1 ? (v > 0.0f && v <= 0.6f)
                                        : (v >= 0.5f - 0.3f && v <= 0.5f + 0.3f);
      EXPECT_TRUE(inRange) << "shape " << shape << " n " << n << " value " << v;
    }
  }
}

// A selector of exactly 0.25 gives multiplier 0: the LFO stands at its offset.
TEST_F(EngineTest, FreeLfoStandsStillAtMultiplierZero) {
  for (int shape : {0, 1, 2}) {
    SetLfo(*z, shape, 0.25f, 1.0f, 1.0f, 0.3f);
    z->lfo_counter = 0;
    const float first = z->LFO_filter_modulation();
    z->lfo_counter = 1234567;
    EXPECT_EQ(z->LFO_filter_modulation(), first) << shape;
  }
  SetLfo(*z, engine::kLfoSquare, 0.25f, 1.0f, 1.0f, 0.3f);  // floor(4 * 0.3) = 1, odd
  EXPECT_EQ(z->LFO_filter_modulation(), 0.0f);
  SetLfo(*z, engine::kLfoSquare, 0.25f, 1.0f, 1.0f, 0.6f);  // floor(2.4) = 2, even
  EXPECT_EQ(z->LFO_filter_modulation(), 1.0f);
}

TEST_F(EngineTest, FreeSineFirstSample) {
  SetLfo(*z, engine::kLfoSine, 0.0f, 1.0f, 1.0f, 0.0f);
  z->lfo_counter = 0;
  EXPECT_EQ(z->LFO_filter_modulation(), 0.5f);  // sin(0)
  // A quarter period of the sine at 4 * 3.14 rad/s: the peak.
  SetLfo(*z, engine::kLfoSine, 0.0f, 1.0f, 1.0f, 0.0f);
  z->lfo_counter = 6000;  // x = 6000 * 4 * 3.14 / 48000 = 1.57
  EXPECT_NEAR(z->LFO_filter_modulation(), 1.0f, 1e-6);
}

TEST_F(EngineTest, FreeLfoCountGrowsCoarseAfter2Pow24) {
  SetLfo(*z, engine::kLfoSaw, 1.0f, 1.0f, 0.9f, 0.0f);
  z->lfo_counter = uint64_t{1} << 24;
  const float a = z->LFO_filter_modulation();
  z->lfo_counter = (uint64_t{1} << 24) + 1;
  EXPECT_EQ(z->LFO_filter_modulation(), a);
}

TEST_F(EngineTest, UnknownShapeGivesZero) {
  SetLfo(*z, 3, 0.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(z->LFO_filter_modulation(), 0.0f);
  z->button_sync = 1.0f;
  EXPECT_EQ(z->LFO_filter_modulation(), 0.0f);
}

// On a beat (phase 0) each synchronised shape starts from its offset term o * bps.
TEST_F(EngineTest, SyncOnTheBeat) {
  struct Case {
    int shape;
    float offset;
    float expected;
  };
  const Case cases[] = {
      {engine::kLfoSquare, 0.5f, 0.7f},   // floor(2 * 0.5 * 2) = 2, even: depth
      {engine::kLfoSquare, 0.25f, 0.0f},  // floor(1) odd: 0
      {engine::kLfoSaw, 0.5f, 0.35f},     // tf = 2 / 4 = 0.5: (0 - 0.5 + 1) * 0.7
      {engine::kLfoSaw, 0.0f, 0.7f},     {engine::kLfoSine, 0.0f, 0.5f},
  };
  for (const auto& c : cases) {
    SetLfo(*z, c.shape, 0.0f, 0.7f, 1.0f, c.offset);
    z->button_sync = 1.0f;
    EXPECT_EQ(z->LFO_filter_modulation(), c.expected) << c.shape << " " << c.offset;
    EXPECT_EQ(z->lfo_sync_type_calc_func(), c.expected);
  }
  // The sine from o * 3.14 * bps: o = 0.25 at 120 bpm gives sin(1.57).
  SetLfo(*z, engine::kLfoSine, 0.0f, 1.0f, 1.0f, 0.25f);
  z->button_sync = 1.0f;
  EXPECT_EQ(z->LFO_filter_modulation(), static_cast<float>(std::sin((0.25 * 3.14) * 2.0) * 1.0 * 0.5 + 0.5));
}

TEST_F(EngineTest, SyncSquareWithinTheBeat) {
  // r = 0.25: t = 4 * ph * 0.5 = 2 ph, one full period per beat.
  SetLfo(*z, engine::kLfoSquare, 0.0f, 1.0f, 0.25f, 0.0f);
  z->button_sync = 1.0f;
  const struct {
    float phase;
    float expected;
  } points[] = {{0.0f, 1.0f}, {0.49f, 1.0f}, {0.5f, 0.0f}, {0.99f, 0.0f}, {-0.25f, 1.0f}, {-0.75f, 0.0f}};
  for (const auto& p : points) {
    z->beat_phase = p.phase;
    EXPECT_EQ(z->LFO_filter_modulation(), p.expected) << p.phase;
  }
}

// The synchronised saw divides by the numerator; 0 or below still gives finite values.
TEST_F(EngineTest, SyncSawWithOddNumerators) {
  for (int numerator : {0, -1, -7, 1, 2147483647}) {
    for (float phase : {0.0f, 0.3f, -0.6f}) {
      SetLfo(*z, engine::kLfoSaw, 0.0f, 1.0f, 1.0f, 0.4f);
      z->button_sync = 1.0f;
      z->time_sig_num = numerator;
      z->beat_phase = phase;
      EXPECT_TRUE(std::isfinite(z->LFO_filter_modulation())) << numerator << " " << phase;
      z->button_sync = 0.0f;
      z->lfo_counter = 987654;
      for (int shape : {0, 1, 2}) {
        z->lfo_shape = shape;
        EXPECT_TRUE(std::isfinite(z->LFO_filter_modulation())) << numerator << " shape " << shape;
      }
    }
  }
}
