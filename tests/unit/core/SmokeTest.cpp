/*
 * Checks that an audio unit can be created with 51 parameters.
 */
#include <gtest/gtest.h>

#include "platform/au/AudioUnit.h"

TEST(Smoke, CreatesAnInstance) {
  auto unit = au::AudioUnit::Create();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->plug().NParams(), 51);
}
