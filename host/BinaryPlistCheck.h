#pragma once
// A bounded look at a binary property list before libplist parses it. libplist's binary
// reader recurses once per nesting level and builds a fresh node for every reference, so a
// small file can exhaust the stack or expand to gigabytes; this walk refuses such files
// first, without recursion and without allocating.

#include <cstddef>
#include <cstdint>

namespace bplist {

inline constexpr int kMaxDepth = 64;                     // containers on one path, the top one included
inline constexpr uint64_t kMaxDecodedBytes = 16u << 20;  // see DecodedSize in the source

struct Verdict {
  const char* reason = nullptr;  // null: fit to hand to libplist
  bool ok() const { return reason == nullptr; }
};

// Bytes that do not begin with the "bplist00" magic are not binary property lists and pass
// unchecked. Otherwise the trailer, the offset table and every object reachable from the top
// object are checked; the reason names the first fault found.
Verdict CheckBinaryPlist(const uint8_t* bytes, size_t size);

}  // namespace bplist
