// The binary property list layout: the "bplist00" magic, the objects, an offset table of
// big-endian offsets (one per object), and a 32-byte trailer: 6 unused bytes, the offset
// width, the reference width, then the object count, the top object and the offset table's
// position as 64-bit big-endian numbers. Each object starts with a marker byte: the type in
// the high nibble, a small count or width in the low one (0xF: the count follows as an
// integer object).

#include "BinaryPlistCheck.h"

#include <array>
#include <cstring>

namespace bplist {
namespace {

constexpr size_t kTrailerBytes = 32;
constexpr size_t kMagicBytes = 8;

uint64_t BigEndian(const uint8_t* p, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

bool ValidWidth(uint64_t w) { return w == 1 || w == 2 || w == 4 || w == 8; }

// What one object is, as far as the walk needs it.
struct Object {
  uint64_t payload = 0;  // bytes it adds to the decoded size beyond the node itself
  uint64_t refs = 0;     // references it holds (a dictionary: keys and values)
  uint64_t refsAt = 0;   // where they start
  bool container = false;
};

class Walker {
 public:
  Walker(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

  const char* Run() {
    if (const char* why = ReadTrailer()) return why;
    return Walk();
  }

 private:
  const char* ReadTrailer() {
    if (mSize < kMagicBytes + kTrailerBytes) return "truncated trailer";
    const uint8_t* t = mBytes + mSize - kTrailerBytes;
    mOffsetWidth = t[6];
    mRefWidth = t[7];
    const uint64_t count = BigEndian(t + 8, 8);
    const uint64_t top = BigEndian(t + 16, 8);
    const uint64_t table = BigEndian(t + 24, 8);
    if (!ValidWidth(mOffsetWidth) || !ValidWidth(mRefWidth)) return "bad integer width in the trailer";
    const uint64_t trailerAt = mSize - kTrailerBytes;
    if (table <= kMagicBytes || table > trailerAt) return "offset table out of range";
    // Every object takes at least its marker byte and one offset table entry.
    if (count == 0 || count > table - kMagicBytes || count > (trailerAt - table) / mOffsetWidth)
      return "more objects than the file could hold";
    if (top >= count) return "top object out of range";
    mCount = count;
    mTop = top;
    mTable = table;
    return nullptr;
  }

  // Reads n bytes at pos as a number, when they lie in the object area.
  bool Read(uint64_t pos, uint64_t n, uint64_t* out) const {
    if (pos > mTable || n > mTable - pos) return false;
    *out = BigEndian(mBytes + pos, size_t(n));
    return true;
  }

  const char* Parse(uint64_t index, Object* o) const {
    const uint64_t at = BigEndian(mBytes + mTable + index * mOffsetWidth, mOffsetWidth);
    if (at < kMagicBytes || at >= mTable) return "object offset out of range";
    const uint8_t marker = mBytes[at];
    const unsigned type = marker >> 4, info = marker & 0xF;
    uint64_t pos = at + 1;
    uint64_t n = info;  // the count of a sized object
    const bool sized = type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD;
    if (sized && info == 0xF) {
      uint64_t intMarker = 0;
      if (!Read(pos, 1, &intMarker)) return "object out of range";
      if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) return "bad object length";
      const uint64_t width = uint64_t(1) << (intMarker & 0xF);
      if (!Read(pos + 1, width, &n)) return "object out of range";
      pos += 1 + width;
    }
    uint64_t bytes = 0;  // the object's body after its marker and length
    switch (type) {
      case 0x0:
        if (info != 0x0 && info != 0x8 && info != 0x9 && info != 0xF) return "unknown object type";
        break;
      case 0x1:
        if (info > 4) return "bad integer width";
        bytes = uint64_t(1) << info;
        break;
      case 0x2:
        if (info > 3) return "bad real width";
        bytes = uint64_t(1) << info;
        break;
      case 0x3:
        if (info != 3) return "bad date width";
        bytes = 8;
        break;
      case 0x4:
        bytes = n;
        o->payload = n;
        break;
      case 0x5:
        if (pos > mTable || n > mTable - pos) return "object out of range";
        if (std::memchr(mBytes + pos, 0, size_t(n))) return kNulInString;
        bytes = n;
        o->payload = n;
        break;
      case 0x6:
        if (pos > mTable || n > (mTable - pos) / 2) return "object out of range";
        for (uint64_t i = 0; i < n; ++i)
          if (BigEndian(mBytes + pos + 2 * i, 2) == 0) return kNulInString;
        bytes = 2 * n;
        o->payload = 3 * n;  // UTF-16 units as UTF-8: at most three bytes each
        break;
      case 0x8:
        bytes = uint64_t(info) + 1;
        break;
      case 0xA:
      case 0xC:
      case 0xD: {
        const uint64_t perEntry = type == 0xD ? 2 * mRefWidth : mRefWidth;
        if (pos > mTable || n > (mTable - pos) / perEntry) return "object out of range";
        o->container = true;
        o->refs = type == 0xD ? 2 * n : n;
        o->refsAt = pos;
        bytes = n * perEntry;
        break;
      }
      default:
        return "unknown object type";
    }
    if (pos > mTable || bytes > mTable - pos) return "object out of range";
    return nullptr;
  }

  // DecodedSize: every node of the tree libplist would build, each reference counted as a
  // node of its own (the reader copies a shared object once per reference), counts 8 bytes
  // (a scalar's value, or its slot among its container's elements) plus its text or data
  // bytes. The walk therefore visits at most kMaxDecodedBytes / 8 nodes, whatever the sharing.
  const char* Visit(uint64_t index) {
    Object o;
    if (const char* why = Parse(index, &o)) return why;
    if (o.payload > kMaxDecodedBytes) return "decoded size over 16 MiB";
    mDecoded += 8 + o.payload;
    if (mDecoded > kMaxDecodedBytes) return "decoded size over 16 MiB";
    if (!o.container) return nullptr;
    for (int i = 0; i < mDepth; ++i)
      if (mStack[size_t(i)].index == index) return "reference cycle";
    if (mDepth == kMaxDepth) return "nested deeper than 64";
    mStack[size_t(mDepth++)] = {index, o.refsAt, o.refs};
    return nullptr;
  }

  const char* Walk() {
    if (const char* why = Visit(mTop)) return why;
    while (mDepth > 0) {
      Frame& f = mStack[size_t(mDepth - 1)];
      if (f.left == 0) {
        --mDepth;
        continue;
      }
      const uint64_t ref = BigEndian(mBytes + f.next, mRefWidth);
      f.next += mRefWidth;
      --f.left;
      if (ref >= mCount) return "object reference out of range";
      if (const char* why = Visit(ref)) return why;
    }
    return nullptr;
  }

  struct Frame {
    uint64_t index;  // the container
    uint64_t next;   // position of its next reference
    uint64_t left;   // references still to visit
  };

  const uint8_t* mBytes;
  size_t mSize;
  uint64_t mOffsetWidth = 0, mRefWidth = 0, mCount = 0, mTop = 0, mTable = 0;
  uint64_t mDecoded = 0;
  std::array<Frame, kMaxDepth> mStack{};
  int mDepth = 0;
};

}  // namespace

Verdict CheckBinaryPlist(const uint8_t* bytes, size_t size) {
  if (size < kMagicBytes || std::memcmp(bytes, "bplist00", kMagicBytes) != 0) return {};
  return {Walker(bytes, size).Run()};
}

}  // namespace bplist
