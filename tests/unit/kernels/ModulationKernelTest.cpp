// The bit decimator's mask for each amount.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ModulationStages.h"

TEST(Decimator, MaskFromAmount) {
  EXPECT_EQ(engine::DecimatorMask(0.5f), ~uint64_t{0} << 7);      // n = 7
  EXPECT_EQ(engine::DecimatorMask(0.0714f), ~uint64_t{0} << 14);  // n = 0, like the minimum
  EXPECT_EQ(engine::DecimatorMask(1.0f), ~uint64_t{0});
  EXPECT_EQ(engine::DecimatorMask(0.1f), ~uint64_t{0} << 13);
}
