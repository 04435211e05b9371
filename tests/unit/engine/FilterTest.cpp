// The four-pole filter: first outputs of each type, the guard's decay to exact zero,
// self-oscillation, the plain cubic past its root, and the mend for infinite or NaN states.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Filter.h"

using namespace testsupport;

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
    ResetEngine(*z);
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

namespace {

// The largest float whose cubic is not negative.
constexpr float kLastBeforeRoot = std::bit_cast<float>(uint32_t{0x401cc466});  // 2.4494872

// One channel of the four-pole filter with the cubic clip applied to every argument as it
// stands, step by step; notes where the argument passed the cubic's root.
struct PlainCubicFilter {
  float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  float widest = 0;
  std::vector<int> pastRoot;
  float Step(float x, double cutoff, float resonance, int i) {
    for (float* b : {&b0, &b1, &b2, &b3, &b4})
      if (std::fabs(double(*b)) < 1e-6) *b = 0.0f;
    const auto c = engine::FilterCoefficients<float>(cutoff, resonance);
    const float in = x - (c.k * b4);
    const float n1 = ((b0 + in) * c.p) - (c.f * b1);
    const float n2 = ((n1 + b1) * c.p) - (c.f * b2);
    const float n3 = ((n2 + b2) * c.p) - (c.f * b3);
    float n4 = ((b3 + n3) * c.p) - (b4 * c.f);
    widest = std::max(widest, std::fabs(n4));
    if (std::fabs(n4) > kLastBeforeRoot) pastRoot.push_back(i);
    n4 = (((n4 * n4) * n4) * (-0.166667f)) + n4;
    b0 = in, b1 = n1, b2 = n2, b3 = n3, b4 = n4;
    return n4;
  }
};

}  // namespace

// Near full scale at high resonance the fourth section's argument passes the cubic's root
// but not the limit: the chain gives the plain cubic's output to the bit. A 12 kHz sine at
// 0.977 at 48 kHz, "Freq" 0.85, "Q" 0.95, the envelope moving the cutoff.
TEST_F(EngineTest, FilterPastTheCubicsRootIsThePlainCubic) {
  z->mod_mode = 0;
  z->filter_amount = 0.85f;
  z->fFilterQ = 0.95f;
  PlainCubicFilter plain;
  std::vector<double> out;
  for (int i = 0; i < 48000; ++i) {
    StereoBlock block(1);  // a frame at a time, so that each frame's cutoff can be read
    block.in[0][0] = block.in[1][0] = 0.977 * std::sin(2.0 * 3.141592653589793 * 12000.0 * i / 48000.0);
    z->ProcessBlock(block.Inputs(), block.Outputs(), 1);
    const double expected = plain.Step(float(block.in[0][0]), double(z->envelope.load()), 0.95f, i);
    ASSERT_EQ(Bits(block.out[0][0]), Bits(expected)) << i;
    ASSERT_EQ(Bits(block.out[1][0]), Bits(expected)) << i;
    out.push_back(block.out[0][0]);
  }
  ASSERT_FALSE(plain.pastRoot.empty());
  EXPECT_EQ(plain.widest, 3.02478743f);  // inside the limit
  // Three of the samples past the root, as the plain cubic gives them.
  struct Pin {
    int i;
    double out;
  };
  for (const Pin& p :
       {Pin{1467, 0.13173031806945801}, Pin{1515, 0.29561734199523926}, Pin{1525, 0.40179443359375}}) {
    EXPECT_NE(std::find(plain.pastRoot.begin(), plain.pastRoot.end(), p.i), plain.pastRoot.end()) << p.i;
    EXPECT_EQ(out[size_t(p.i)], p.out) << p.i;
  }
}

// A channel whose states have become infinite or NaN (a blow-up reaches b4 in the same
// sample) starts again from rest; the other channel runs on.
TEST_F(EngineTest, FilterClearsNonFiniteStates) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {inf, -inf, std::nanf("")}) {
    ResetEngine(*z);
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
    auto fresh = NewPlug();
    ResetEngine(*fresh);
    fresh->fFilterQ = 1.0f;
    fresh->b3[1] = 0.5f;
    double fL = 0.0, fR = 0.0;
    fresh->filter_block(&in, &in, 0.5, &fL, &fR);
    EXPECT_EQ(outL, fL) << bad;
    EXPECT_EQ(outR, fR) << bad;
    EXPECT_EQ(z->b2[0], fresh->b2[0]);
  }
}

// Inputs near the float range's end drive the fourth section past the clip's limit or
// overflow the sections; either way the channel restarts from rest and, once the input is
// ordinary again, the output comes back.
TEST_F(EngineTest, FilterRecoversFromBlownUpStates) {
  for (double cutoff : {0.5, 0.1}) {  // f above and below 0: inf - inf gives NaN, or inf stays
    ResetEngine(*z);
    z->fFilterQ = 1.0f;
    double huge = 3e38, outL = 0.0, outR = 0.0;
    z->filter_block(&huge, &huge, cutoff, &outL, &outR);
    z->filter_block(&huge, &huge, cutoff, &outL, &outR);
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

// A hot input (a sustained sine well above full scale) drives the fourth section's argument
// past the clip's limit, where it is held and the channel restarts: |b4| stays within
// kClipLimit, the output grows no more than the input does, and once the input is ordinary
// again so is the output.
TEST_F(EngineTest, FilterRecoversAfterAHotInput) {
  struct Case {
    double cutoff;
    float q;
    float amplitude;
  };
  const Case cases[] = {{0.5, 0.01f, 3.0f}, {0.8, 1.0f, 4.0f}, {0.2, 0.6f, 10.0f}, {0.99, 0.3f, 2.5f}};
  for (const auto& c : cases) {
    ResetEngine(*z);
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
    EXPECT_LE(held, engine::kClipLimit) << c.cutoff;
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
