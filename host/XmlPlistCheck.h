#pragma once
// A bounded look at an XML property list before libplist parses it. libplist's XML reader
// is not recursive, but freeing the tree it built is: a deeply nested file overflows the
// stack. It also unescapes character references with one move of the rest of the text
// each, which is quadratic, and refuses references to U+0000 itself. This scan
// follows the reader's own tokenising (Debian 12's libplist 2.2: processing instructions,
// comments, DOCTYPE, quoted attribute values, self-closing tags, CDATA and comments inside
// text) without recursion and without allocating, and stops where the reader stops.

#include <cstddef>
#include <cstdint>

#include "BinaryPlistCheck.h"

namespace xplist {

// Character references unescaped, times the length of the text each one moves; about a
// second of copying.
inline constexpr uint64_t kMaxUnescapeWork = uint64_t(1) << 31;
// Steps along libplist's hash chains for the keys of large dictionaries: one dictionary of
// about 90,000 keys, a third of a second.
inline constexpr uint64_t kMaxKeyLookups = uint64_t(1) << 21;

// The same bounds as a binary file: containers on one path (kMaxDepth, and as many <plist>
// elements again) and the decoded size (8 bytes an element, closing tags included, or a
// piece of text, plus the text of strings, keys and data); and the work of unescaping and of
// looking keys up. A file the reader would refuse comes back not parsable.
bplist::Verdict CheckXmlPlist(const uint8_t* bytes, size_t size);

}  // namespace xplist
