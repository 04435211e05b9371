// The LFO rate multiplier's three positions and the values between them.
#include <gtest/gtest.h>

#include "engine/Lfo.h"

TEST(Lfo, RateMultiplier) {
  EXPECT_EQ(engine::RateMultiplier(0.0f), 1.0f);
  EXPECT_EQ(engine::RateMultiplier(0.5f), 10.0f);
  EXPECT_EQ(engine::RateMultiplier(1.0f), 100.0f);
  EXPECT_EQ(engine::RateMultiplier(0.25f), 0.0f);
  EXPECT_EQ(engine::RateMultiplier(0.75f), 0.0f);
}
