// Bit decimator, envelope follower and cutoff smoothing: worked numbers and the mends for
// non-finite values.
#include <cmath>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/ModulationStages.h"

using namespace testsupport;

namespace {

struct DecimatorCase {
  float d;
  double x;
  double expected;
};

const DecimatorCase kDecimatorCases[] = {
    // d = 1: n = 14, nothing cleared, a grid of 1/32767.5 truncated toward zero
    {1.0f, 0.5, 0.49997711146715496},
    {1.0f, -1.0, -0.9999847409781033},
    {1.0f, 1.5, 1.4999923704890517},
    {1.0f, 0.00001, 0.0},
    {1.0f, -0.00001, 0.0},
    // d = 0.1 (the default): n = 1, 13 bits cleared
    {0.1f, 0.5, 0.2500038147554742},
    {0.1f, -0.3, -0.5000076295109483},
    // d = 0.001 (the minimum): n = 0, 14 bits cleared; negative values go away from zero
    {0.001f, 0.3, 0.0},
    {0.001f, 0.6, 0.5000076295109483},
    {0.001f, -0.0001, -0.5000076295109483},
    {0.001f, 0.00001, 0.0},
    {0.001f, -0.00001, 0.0},
    {0.001f, 1.0, 0.5000076295109483},
    {0.001f, -1.0, -1.0000152590218967},
    {0.001f, 1.5, 1.0000152590218967},
};

}  // namespace

TEST_F(EngineTest, DecimatorWorkedNumbers) {
  for (const auto& c : kDecimatorCases) {
    z->fdecimator_value = c.d;
    double left = c.x;
    double right = c.x;
    z->bit_decimator_function(&left, &right);
    EXPECT_EQ(left, c.expected) << "d " << c.d << " x " << c.x;
    EXPECT_EQ(right, c.expected) << "d " << c.d << " x " << c.x;
  }
}

// Samples the 64-bit conversion cannot hold get a defined, finite result.
TEST_F(EngineTest, DecimatorNonFiniteAndHugeInputs) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {std::nan(""), inf, -inf, 1e300, -1e300, 3e14, -3e14};
  for (float d : {1.0f, 0.1f, 0.001f}) {
    z->fdecimator_value = d;
    for (double x : cases) {
      double l = x;
      double r = x;
      z->bit_decimator_function(&l, &r);
      EXPECT_TRUE(std::isfinite(l)) << "x " << x << " d " << d;
      EXPECT_EQ(l, r);
    }
    double nanL = std::nan("");
    double nanR = std::nan("");
    z->bit_decimator_function(&nanL, &nanR);
    EXPECT_EQ(nanL, 0.0);
    double big = inf;
    double small = -inf;
    z->bit_decimator_function(&big, &small);
    EXPECT_GT(big, 1e14);
    EXPECT_LT(small, -1e14);
  }
}

TEST_F(EngineTest, FollowerSequence) {
  z->env_attack_coef = 0.5f;
  z->env_release_coef = 0.25f;
  z->f_env_eff = 1.0f;
  z->button_reverse = 0.0f;
  z->env_level = 0.0f;
  struct Step {
    double x;
    float level;
    float result;
  };
  const Step steps[] = {
      {0.5, 0.25f, 0.6499999761581421f},
      {0.5, 0.375f, 0.7749999761581421f},
      {0.0, 0.09375f, 0.4937500059604645f},
      {-2.0, 1.0f, 1.0f},  // the sign plays no part; the level is held at 1
  };
  for (const auto& s : steps) {
    const float m = z->filter_envelop_function(s.x);
    EXPECT_EQ(z->env_level, s.level) << "x " << s.x;
    EXPECT_EQ(m, s.result) << "x " << s.x;
    EXPECT_EQ(z->fFilterFreq, s.result);
  }
}

TEST_F(EngineTest, FollowerMappings) {
  struct Case {
    float reverse;
    float amount;
    float level;
    float coefficient;
    double x;
    float expectedLevel;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f, 0.5f, 0.0, 0.0f, 0.4000000059604645f},       // normal, silence: 0.4
      {1.0f, 0.5f, 0.0f, 0.5f, 0.0, 0.0f, 0.25f},                     // reversed, silence: 0.5 * amount
      {1.0f, 1.0f, 0.25f, 1.0f, 0.25, 0.25f, 0.25f},                  // reversed, steady 0.25
      {1.0f, 1.0f, 0.6f, 1.0f, 0.25, 0.6f, 0.0f},                     // reversed, level 0.6: negative, so 0
      {0.0f, 1.0f, 0.000002f, 0.4f, 0.0, 0.0f, 0.4000000059604645f},  // decays to 0.000001 or below: 0
      {std::nanf(""), 1.0f, 0.0f, 0.5f, 0.0, 0.0f, 0.5f},             // NaN counts as reversed
  };
  for (const auto& c : cases) {
    z->button_reverse = c.reverse;
    z->f_env_eff = c.amount;
    z->env_level = c.level;
    z->env_attack_coef = c.coefficient;
    z->env_release_coef = c.coefficient;
    const float m = z->filter_envelop_function(c.x);
    EXPECT_EQ(z->env_level, c.expectedLevel) << "level " << c.level;
    EXPECT_EQ(m, c.expected) << "level " << c.level << " reverse " << c.reverse;
  }
}

// A NaN or infinite sample never leaves NaN in the level.
TEST_F(EngineTest, FollowerBadInputDoesNotStick) {
  z->env_attack_coef = 0.5f;
  z->env_release_coef = 0.5f;
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {std::nan(""), inf, -inf}) {
    z->env_level = 0.5f;
    const float m = z->filter_envelop_function(bad);
    EXPECT_FALSE(std::isnan(z->env_level)) << bad;
    EXPECT_FALSE(std::isnan(m)) << bad;
    EXPECT_GE(m, 0.0f);
    EXPECT_LE(m, 1.0f);
    z->filter_envelop_function(0.5);
    EXPECT_GT(z->env_level, 0.0f);
  }
}

TEST_F(EngineTest, SmoothingSequence) {
  z->smooth_attack_coef = 0.5f;
  z->smooth_release_coef = 0.25f;
  z->envelope = 0.0f;
  struct Step {
    float mod;
    float freq;
    float expected;
  };
  const Step steps[] = {
      {0.5f, 0.4f, 0.2f}, {0.5f, 0.4f, 0.3f}, {0.5f, 0.1f, 0.15f},  // falling: the release coefficient
  };
  for (const auto& s : steps) {
    EXPECT_EQ(z->filter_sensitivity_function(s.mod, s.freq), s.expected);
    EXPECT_EQ(z->envelope, s.expected);
  }
}

// With coefficients 0 the smoothed cutoff is the limited target itself.
TEST_F(EngineTest, SmoothingTargets) {
  struct Case {
    float mod;
    float freq;
    float target;
  };
  const Case cases[] = {
      {1.0f, 0.9f, 1.0f},   // 1.4, limited to 1
      {0.4f, 0.01f, 0.0f},  // -0.09, limited to 0
      {0.0f, 1.0f, 0.5f},
      {0.5f, 0.4f, 0.4f},
  };
  z->smooth_attack_coef = 0.0f;
  z->smooth_release_coef = 0.0f;
  for (const auto& c : cases) {
    z->envelope = 0.3f;
    EXPECT_EQ(z->filter_sensitivity_function(c.mod, c.freq), c.target) << c.mod << " " << c.freq;
  }
  // The target equal to the value: that value, whichever coefficient applies.
  z->smooth_attack_coef = 0.9f;
  z->smooth_release_coef = 0.1f;
  z->envelope = 0.4f;
  EXPECT_EQ(z->filter_sensitivity_function(0.5f, 0.4f), 0.4f);
}

TEST_F(EngineTest, SmoothingNanModulationDoesNotStick) {
  z->smooth_attack_coef = 0.5f;
  z->smooth_release_coef = 0.5f;
  z->envelope = 0.6f;
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {std::nanf(""), inf, -inf}) {
    const float e = z->filter_sensitivity_function(bad, 0.4f);
    EXPECT_FALSE(std::isnan(e));
    EXPECT_GE(e, 0.0f);
    EXPECT_LE(e, 1.0f);
  }
  z->smooth_attack_coef = 0.0f;
  z->smooth_release_coef = 0.0f;
  EXPECT_EQ(z->filter_sensitivity_function(0.5f, 0.4f), 0.4f);
}
