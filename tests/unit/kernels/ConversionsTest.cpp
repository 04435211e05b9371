// The saturating conversions: truncation inside the range, the nearest end outside it, and
// NaN as 0 (or as no value, where the caller supplies its own).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Conversions.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

// One input with the results of both conversions: saturated is the clamped one, inRange is empty
// where clamping or the NaN rule had to supply the value.
struct Int32Case {
  double v;
  int32_t saturated;
  std::optional<int32_t> inRange;
};

// The range is judged after truncation: 2147483647.9 becomes kMax32 and still has a value, while
// 2147483648.0 is the first whole number past the end and has none. The low end mirrors this at
// -2147483648.9 and -2147483649.0.
const Int32Case kInt32Cases[] = {
    {1.9, 1, 1},
    {-1.9, -1, -1},
    {2147483647.9, kMax32, kMax32},
    {2147483648.0, kMax32, std::nullopt},
    {-2147483648.9, kMin32, kMin32},
    {-2147483649.0, kMin32, std::nullopt},
    {kInf, kMax32, std::nullopt},
    {-kInf, kMin32, std::nullopt},
    {kNaN, 0, std::nullopt},
};

TEST(Conversions, Int32SaturatesOrReportsNoValue) {
  for (const Int32Case& c : kInt32Cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(engine::TruncToInt32(c.v), c.saturated);
    EXPECT_EQ(engine::TruncToInt32IfInRange(c.v), c.inRange);
  }
}

TEST(Conversions, Int64Saturates) {
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
  // 2^53 + 1 has no double, so the literal is already 9007199254740992 before the call. 2^63 is
  // one past kMax64 and saturates, whereas -2^63 is exactly kMin64.
  const std::pair<double, int64_t> cases[] = {
      {-2.5, -2},      {9007199254740993.0, 9007199254740992}, {9223372036854775808.0, kMax64},
      {1e300, kMax64}, {-9223372036854775808.0, kMin64},       {-kInf, kMin64},
      {kNaN, 0},
  };
  for (const auto& [v, expected] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(engine::TruncToInt64(v), expected);
  }
}

}  // namespace
