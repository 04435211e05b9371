// The four-pole filter: first outputs of each type, the guard's decay to exact zero,
// self-oscillation, and the mend for infinite or NaN states.
#include <cmath>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/Filter.h"

using enginetest::EngineTest;

TEST_F(EngineTest, FilterFirstOutputsAtHalfCutoff) {
  struct Case {
    float type;
    double outputs[3];
  };
  const Case cases[] = {
      {1.0f, {0.23779311776161194, 0.7262850999832153, 0.893244206905365}},
      {0.5f, {0.31562063097953796, 0.7023446559906006, 0.5719072222709656}},
      {0.0f, {0.7622069120407104, 0.27371490001678467, 0.10675579309463501}},
  };
  for (const auto& c : cases) {
    enginetest::ResetEngine(*z);
    z->fFilterQ = 0.0f;
    z->fFilterType = c.type;
    for (double expected : c.outputs) {
      double inL = 1.0, inR = 1.0, outL = 0.0, outR = 0.0;
      z->filter_block(&inL, &inR, 0.5, &outL, &outR);
      EXPECT_EQ(outL, expected) << "type " << c.type;
      EXPECT_EQ(outR, expected) << "type " << c.type;
    }
  }
}

TEST_F(EngineTest, FilterLowestCutoffOppositeChannels) {
  z->fFilterQ = 1.0f;
  double inL = 1.0, inR = -1.0, outL = 0.0, outR = 0.0;
  z->filter_block(&inL, &inR, 0.0, &outL, &outR);
  EXPECT_EQ(z->b0[0], 1.0f);
  EXPECT_EQ(z->b0[1], -1.0f);
  EXPECT_EQ(z->b1[0], 0.00017999199917539954f);
  EXPECT_EQ(z->b1[1], -0.00017999199917539954f);
  EXPECT_EQ(outL, 1.049573453898499e-15);
  EXPECT_EQ(outR, -1.049573453898499e-15);
}

TEST_F(EngineTest, FilterGuardClearsTinyStatesOnly) {
  z->fFilterQ = 1.0f;
  double in = 0.0, outL = 0.0, outR = 0.0;
  z->b4[0] = 0.0000005f;
  z->filter_block(&in, &in, 0.5, &outL, &outR);
  EXPECT_EQ(outL, 0.0);
  EXPECT_EQ(z->b0[0], 0.0f);

  z->b4[0] = 0.0000011f;
  z->filter_block(&in, &in, 0.5, &outL, &outR);
  EXPECT_NE(z->b0[0], 0.0f);  // kept: the feedback acts on it
  EXPECT_NE(outL, 0.0);
  EXPECT_EQ(outR, 0.0);  // the silent channel with zero states stays exactly 0
}

TEST_F(EngineTest, FilterSilentChannelStaysZeroWhileOtherRings) {
  z->fFilterQ = 1.0f;
  for (int i = 0; i < 2000; ++i) {
    double inL = i == 0 ? 1.0 : 0.0, inR = 0.0, outL = 0.0, outR = 0.0;
    z->filter_block(&inL, &inR, 0.5, &outL, &outR);
    ASSERT_EQ(outR, 0.0) << i;
  }
  EXPECT_NE(z->b4[0], 0.0f);
}

TEST_F(EngineTest, FilterImpulseDecaysToExactZeroFromThe56thSilentCall) {
  z->fFilterQ = 0.5f;
  z->fFilterType = 1.0f;
  double inL = 1.0, inR = 1.0, outL = 0.0, outR = 0.0;
  z->filter_block(&inL, &inR, 0.5, &outL, &outR);
  for (int call = 1; call <= 200; ++call) {
    double silence = 0.0;
    z->filter_block(&silence, &silence, 0.5, &outL, &outR);
    const bool allZero = outL == 0.0 && outR == 0.0 && z->b0[0] == 0.0f && z->b1[0] == 0.0f &&
                         z->b2[0] == 0.0f && z->b3[0] == 0.0f && z->b4[0] == 0.0f && z->b4[1] == 0.0f;
    if (call < 56)
      EXPECT_FALSE(allZero) << "silent call " << call;
    else
      EXPECT_TRUE(allZero) << "silent call " << call;
  }
}

TEST_F(EngineTest, FilterSelfOscillatesAtFullResonance) {
  z->fFilterQ = 1.0f;
  double inL = 1.0, inR = 1.0, outL = 0.0, outR = 0.0;
  z->filter_block(&inL, &inR, 0.5, &outL, &outR);
  double peak = 0.0;
  for (int call = 0; call < 20000; ++call) {
    double silence = 0.0;
    z->filter_block(&silence, &silence, 0.5, &outL, &outR);
    if (call >= 19000) peak = std::max(peak, std::fabs(outL));
  }
  EXPECT_GT(peak, 0.1);
}

// A channel whose states have become infinite or NaN (a blow-up reaches b4 in the same
// sample) starts again from rest; the other channel runs on.
TEST_F(EngineTest, FilterClearsNonFiniteStates) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {inf, -inf, std::nanf("")}) {
    enginetest::ResetEngine(*z);
    z->fFilterQ = 1.0f;
    z->b0[0] = 3e38f;
    z->b1[0] = -bad;
    z->b2[0] = bad;
    z->b3[0] = 1.0f;
    z->b4[0] = bad;
    z->b3[1] = 0.5f;
    double in = 0.25, outL = 0.0, outR = 0.0;
    z->filter_block(&in, &in, 0.5, &outL, &outR);
    // Like starting from zero states.
    auto fresh = enginetest::MakeEngine();
    enginetest::ResetEngine(*fresh);
    fresh->fFilterQ = 1.0f;
    fresh->b3[1] = 0.5f;
    double fL = 0.0, fR = 0.0;
    fresh->filter_block(&in, &in, 0.5, &fL, &fR);
    EXPECT_EQ(outL, fL) << bad;
    EXPECT_EQ(outR, fR) << bad;
    EXPECT_EQ(z->b2[0], fresh->b2[0]);
  }
}

// Inputs near the float range's end overflow the sections; once the input is ordinary again
// the channel restarts from rest and the output comes back.
TEST_F(EngineTest, FilterRecoversFromBlownUpStates) {
  for (double cutoff : {0.5, 0.1}) {  // f above and below 0: inf - inf gives NaN, or inf stays
    enginetest::ResetEngine(*z);
    z->fFilterQ = 1.0f;
    double huge = 3e38, outL = 0.0, outR = 0.0;
    z->filter_block(&huge, &huge, cutoff, &outL, &outR);
    z->filter_block(&huge, &huge, cutoff, &outL, &outR);
    EXPECT_FALSE(std::isfinite(z->b3[0].load()));
    EXPECT_TRUE(std::isfinite(outR));  // the low-pass output is the held fourth section
    int finiteRun = 0;
    for (int call = 0; call < 400; ++call) {
      double in = 0.1;
      z->filter_block(&in, &in, 0.5, &outL, &outR);
      finiteRun = std::isfinite(outL) && std::isfinite(outR) ? finiteRun + 1 : 0;
    }
    EXPECT_GE(finiteRun, 200) << cutoff;
  }
}

// A hot input (a sustained sine well above full scale) drives the fourth section past the
// cubic clip's roots, where it is held: the states stay bounded, the output grows no more
// than the input does, and once the input is ordinary again so is the output.
TEST_F(EngineTest, FilterRecoversAfterAHotInput) {
  struct Case {
    double cutoff;
    float q;
    float amplitude;
  };
  const Case cases[] = {{0.5, 0.01f, 3.0f}, {0.8, 1.0f, 4.0f}, {0.2, 0.6f, 10.0f}, {0.99, 0.3f, 2.5f}};
  for (const auto& c : cases) {
    enginetest::ResetEngine(*z);
    z->fFilterQ = c.q;
    double outL = 0.0, outR = 0.0;
    float held = 0.0f;
    double peak = 0.0;
    for (int i = 0; i < 10000; ++i) {
      double in = c.amplitude * std::sin(i * 0.05);
      z->filter_block(&in, &in, c.cutoff, &outL, &outR);
      held = std::max(held, std::fabs(z->b4[0].load()));
      peak = std::max({peak, std::fabs(outL), std::fabs(outR)});
    }
    EXPECT_LE(held, 0.943f) << c.cutoff;  // the clip's peak at sqrt(2)
    EXPECT_LT(peak, 8.0 * c.amplitude) << c.cutoff;
    int bad = 0;
    for (int i = 0; i < 20000; ++i) {
      double in = 0.1 * std::sin(i * 0.01);
      z->filter_block(&in, &in, c.cutoff, &outL, &outR);
      if (i >= 1000 && !(std::fabs(outL) < 1.0 && std::fabs(outR) < 1.0)) ++bad;
    }
    EXPECT_EQ(bad, 0) << "cutoff " << c.cutoff << " Q " << c.q;
  }
}
