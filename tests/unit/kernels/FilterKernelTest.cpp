// The four-pole filter's coefficient table, the choice of its output by type, and the soft clip.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Filter.h"
#include "support/Bits.h"

using testsupport::Bits;

TEST(FilterCoefficients, Table) {
  struct Row {
    double cutoff;
    float q, p, f, k;
  };
  const Row rows[] = {
      {0.0, 0.9998999834060669f, 0.00017999199917539954f, -0.9996399879455566f, 3.7992100715637207f},
      {0.00005, 0.9998999834060669f, 0.00017999199917539954f, -0.9996399879455566f, 3.7992100715637207f},
      {0.0001, 0.9998999834060669f, 0.00017999199917539954f, -0.9996399879455566f, 3.7992100715637207f},
      {-1.0, 0.9998999834060669f, 0.00017999199917539954f, -0.9996399879455566f, 3.7992100715637207f},
      {0.25, 0.75f, 0.4000000059604645f, -0.19999998807907104f, 2.2750000953674316f},
      {0.5, 0.5f, 0.699999988079071f, 0.3999999761581421f, 1.475000023841858f},
      {0.75, 0.25f, 0.8999999761581421f, 0.7999999523162842f, 1.1375000476837158f},
      {1.0, 0.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const auto& r : rows) {
    const auto c = engine::FilterCoefficients<float>(r.cutoff, 1.0f);
    EXPECT_EQ(c.q, r.q) << r.cutoff;
    EXPECT_EQ(c.p, r.p) << r.cutoff;
    EXPECT_EQ(c.f, r.f) << r.cutoff;
    EXPECT_EQ(c.k, r.k) << r.cutoff;
  }
  EXPECT_EQ(engine::FilterCoefficients<float>(0.5, 0.0f).k, 0.0f);  // no feedback at Q 0
}

TEST(FilterOutputSelection, Types) {
  using engine::FilterOutput;
  EXPECT_EQ(engine::SelectFilterOutput(1.0f), FilterOutput::kLowPass);
  EXPECT_EQ(engine::SelectFilterOutput(2.0f / 3.0f), FilterOutput::kLowPass);
  EXPECT_EQ(engine::SelectFilterOutput(0.5f), FilterOutput::kBandPass);
  EXPECT_EQ(engine::SelectFilterOutput(1.0f / 3.0f), FilterOutput::kBandPass);
  EXPECT_EQ(engine::SelectFilterOutput(0.0f), FilterOutput::kHighPass);
}

// Every argument up to the limit gets the cubic exactly and comes out no larger in magnitude
// (below 1 that holds trivially); every argument past it, infinities included, comes out as
// the cubic at the limit with the sign it gives; NaN passes. The lanes give the same bits.
TEST(SoftClip, TheCubicUpToTheLimitHeldPastIt) {
  using engine::FloatLanes;
  uint32_t firstWrong = 0;  // the bits of the first argument that breaks the rule
  for (uint32_t u = std::bit_cast<uint32_t>(1.0f);
       u <= std::bit_cast<uint32_t>(engine::kClipLimit) && !firstWrong; ++u) {
    const float v = std::bit_cast<float>(u);
    const float c = engine::SoftClip(v);
    const FloatLanes lanes = engine::SoftClip(FloatLanes{v, -v, v, -v});
    if (Bits(c) != Bits(engine::SoftClipCubic(v)) || !(std::fabs(c) <= v) || Bits(lanes[0]) != Bits(c) ||
        Bits(lanes[1]) != Bits(-c))
      firstWrong = u;
  }
  EXPECT_EQ(firstWrong, 0u);
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {engine::kPastClipLimit, 3.5f, 4.0f, 1e30f, std::numeric_limits<float>::max(), inf}) {
    EXPECT_EQ(Bits(engine::SoftClip(v)), Bits(-engine::kClipLimit)) << v;
    EXPECT_EQ(Bits(engine::SoftClip(-v)), Bits(engine::kClipLimit)) << v;
    const FloatLanes lanes = engine::SoftClip(FloatLanes{v, -v, v, -v});
    EXPECT_EQ(Bits(lanes[0]), Bits(-engine::kClipLimit)) << v;
    EXPECT_EQ(Bits(lanes[1]), Bits(engine::kClipLimit)) << v;
  }
  EXPECT_TRUE(std::isnan(engine::SoftClip(std::nanf(""))));
  EXPECT_TRUE(std::isnan(engine::SoftClip(FloatLanes{std::nanf("")})[0]));
}
