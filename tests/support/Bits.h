#pragma once
// Bit patterns of floating-point values: the tests compare results to the bit, so that
// -0.0, NaN payloads and one-ulp differences all show.

#include <bit>
#include <cstdint>

namespace testsupport {

inline uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

}  // namespace testsupport
