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

// libplist keeps a string's length apart from its bytes, and its key and string getters
// abort when a NUL makes the two disagree (a UTF-16 U+0000 does; an ASCII 0 byte may, with
// another version of the library).
inline constexpr const char* kNulInString = "a string or key holding a NUL character";

struct Verdict {
  const char* reason = nullptr;  // null: nothing found that libplist cannot take
  // False: libplist would refuse the bytes too, so they need not be handed to it.
  bool parsable = true;
  bool ok() const { return reason == nullptr; }
};

// Bytes that do not begin with the "bplist00" magic are not binary property lists and pass
// unchecked. Otherwise the trailer, the offset table and every object reachable from the top
// object are checked (bounds, nesting, decoded size, NUL characters in strings and keys); the
// reason names the first fault found.
Verdict CheckBinaryPlist(const uint8_t* bytes, size_t size);

}  // namespace bplist
