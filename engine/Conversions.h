#pragma once
// Conversions that are defined for every input. Inside the target's range each one is the
// plain truncating conversion; outside it (a host's odd tempo, position or numerator, a
// non-finite sample) it saturates at the nearest end, and NaN gives 0, where the plain
// conversion would be undefined.

#include <cstdint>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The stage kernels are forced inline: the block loop then keeps its state in registers.
#define ENGINE_INLINE inline __attribute__((always_inline))

namespace engine {

ENGINE_INLINE int64_t TruncToInt64(double v) noexcept {
#if defined(__SSE2__)
  // cvttsd2si answers 0x8000000000000000 for everything out of range; only then look closer.
  const int64_t r = _mm_cvttsd_si64(_mm_set_sd(v));
  if (__builtin_expect(r == std::numeric_limits<int64_t>::min(), 0)) {
    if (v != v) return 0;
    return v > 0.0 ? std::numeric_limits<int64_t>::max() : r;
  }
  return r;
#else
  if (v != v) return 0;
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
#endif
}

// The int32 the value truncates to, where it has one; NaN and values past either end have none.
inline std::optional<int32_t> TruncToInt32IfInRange(double v) noexcept {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::nullopt;
  return static_cast<int32_t>(v);
}

inline int32_t TruncToInt32(double v) noexcept {
  if (v != v) return 0;
  if (const std::optional<int32_t> r = TruncToInt32IfInRange(v)) return *r;
  return v > 0.0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// Two's-complement arithmetic on 64-bit values (wraps instead of overflowing).
inline int64_t WrapMul(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t WrapAdd(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrapSub(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace engine
