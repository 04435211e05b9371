// The scan keeps the reader's state: the path of open <plist>, <dict> and <array> elements
// (closing tags are matched against it), the parent container the next value goes into
// (which an empty root container becomes without opening a path), and whether a dictionary
// key is waiting for its value. Positions and bounds are compared exactly as the reader
// compares them, so that both stop at the same byte.

#include "XmlPlistCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace xplist {
namespace {

using bplist::kMaxDecodedBytes;
using bplist::kMaxDepth;

enum class Kind : uint8_t { kPlist, kDict, kArray };

constexpr const char* kDeep = "nested deeper than 64";
constexpr const char* kLarge = "decoded size over 16 MiB";

class Scanner {
 public:
  Scanner(const uint8_t* bytes, size_t size) : mBytes(bytes), mEnd(size) {}

  // A 0 byte needs no rule of its own. In text the reader keeps it (the walk reads strings by
  // pointer and length, and a key is cut short at it); a tag name ends at it, as the reader's
  // strncpy copy of the name does.

  bplist::Verdict Run() {
    const Step step = Scan();
    if (step == Step::kRefused) return {mReason};
    if (step == Step::kBroken) return {nullptr, false};
    return {};
  }

 private:
  enum class Step { kGoOn, kDone, kBroken, kRefused };

  char At(size_t i) const { return char(mBytes[i]); }
  bool Is(size_t at, std::string_view s) const {
    return at <= mEnd && s.size() <= mEnd - at && std::memcmp(mBytes + at, s.data(), s.size()) == 0;
  }
  static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void SkipBlanks() {
    while (mPos < mEnd && Blank(At(mPos))) ++mPos;
  }
  // To the next c, or the end.
  void FindChar(char c) {
    while (mPos < mEnd && At(mPos) != c) ++mPos;
  }
  // Past a quoted part: from its opening quote to its closing one (or the end).
  bool SkipQuoted() {
    ++mPos;
    FindChar('"');
    return mPos < mEnd;
  }
  // To the start of s, stopping short of the last s.size() bytes as the reader does.
  void FindString(std::string_view s, bool quotes) {
    while (mPos + s.size() < mEnd) {
      if (Is(mPos, s)) break;
      if (quotes && At(mPos) == '"' && !SkipQuoted()) return;
      ++mPos;
    }
  }
  // To the first of `stops`, or the end.
  void FindAny(std::string_view stops, bool quotes) {
    while (mPos < mEnd) {
      if (quotes && At(mPos) == '"' && !SkipQuoted()) return;
      if (stops.find(At(mPos)) != std::string_view::npos) return;
      ++mPos;
    }
  }
  // Past the next s, or false when there is none.
  bool SkipPast(std::string_view s, bool quotes) {
    FindString(s, quotes);
    if (mPos + s.size() > mEnd || !Is(mPos, s)) return false;
    mPos += s.size();
    return true;
  }

  Step Refuse(const char* why) {
    mReason = why;
    return Step::kRefused;
  }
  Step Add(uint64_t bytes) {
    if (bytes > kMaxDecodedBytes - mDecoded) return Refuse(kLarge);
    mDecoded += bytes;
    return Step::kGoOn;
  }

  // One text piece of a value: its bytes, and for strings and keys the cost of unescaping it.
  Step Piece(size_t from, size_t to, bool cdata, bool escaped) {
    if (Step s = Add(8 + (mKeepText ? to - from : 0)); s != Step::kGoOn) return s;
    if (!escaped || cdata) return Step::kGoOn;
    const uint64_t refs = uint64_t(std::count(mBytes + from, mBytes + to, uint8_t('&')));
    if (refs != 0 && refs * (to - from) > kMaxUnescapeWork - mUnescapeWork)
      return Refuse("too many character references");
    mUnescapeWork += refs * (to - from);
    return Step::kGoOn;
  }

  // The content of <tag>...</tag> up to and past its closing tag: text, comments and CDATA.
  // `pieces`: whether the reader keeps the pieces (it does not for <true> and <false>).
  Step Text(std::string_view tag, bool blanks, bool pieces, bool escaped) {
    if (blanks) SkipBlanks();
    size_t from = 0, to = 0;
    for (;;) {
      from = mPos;
      FindChar('<');
      if (mPos >= mEnd) return Step::kBroken;
      to = mPos++;
      if (mPos >= mEnd) return Step::kBroken;
      if (At(mPos) == '/') break;
      if (At(mPos) != '!') return Step::kBroken;
      ++mPos;
      if (mPos + 1 >= mEnd) return Step::kBroken;
      if (At(mPos) == '-' && At(mPos + 1) == '-') {
        if (pieces)
          if (Step s = Piece(from, to, false, escaped); s != Step::kGoOn) return s;
        mPos += 2;
        if (!SkipPast("-->", false)) return Step::kBroken;
      } else if (At(mPos) == '[') {
        ++mPos;
        if (mPos + 8 >= mEnd || !Is(mPos, "CDATA[")) return Step::kBroken;
        if (pieces && to > from)
          if (Step s = Piece(from, to, false, escaped); s != Step::kGoOn) return s;
        mPos += 6;
        from = mPos;
        if (!SkipPast("]]>", false)) return Step::kBroken;
        if (pieces)
          if (Step s = Piece(from, mPos - 3, true, escaped); s != Step::kGoOn) return s;
      } else {
        return Step::kBroken;
      }
    }
    ++mPos;
    // The reader's strncmp of its copy of the name: up to and with a 0 byte the name holds.
    const size_t nul = tag.find('\0');
    if (mPos + tag.size() >= mEnd || !Is(mPos, tag.substr(0, nul == tag.npos ? tag.size() : nul + 1)))
      return Step::kBroken;
    mPos += tag.size();
    SkipBlanks();
    if (mPos >= mEnd || At(mPos) != '>') return Step::kBroken;
    ++mPos;
    if (pieces && to > from)
      if (Step s = Piece(from, to, false, escaped); s != Step::kGoOn) return s;
    return Step::kGoOn;
  }

  // libplist looks every new key up first: along the entries up to 500 of them, then in a
  // hash table of 4096 chains that never grows, so a large dictionary costs its square.
  Step AddEntry(uint64_t& entries) {
    if (++entries <= 500) return Step::kGoOn;
    const uint64_t steps = entries / 2048 + 1;  // two chains of entries / 4096
    if (steps > kMaxKeyLookups - mLookups) return Refuse("too many dictionary keys");
    mLookups += steps;
    return Step::kGoOn;
  }

  Step Push(Kind kind) {
    if (mPathDepth == mPath.size()) return Refuse(kDeep);
    mPath[mPathDepth++] = kind;
    return Add(8);
  }

  // <?...?>, <!--...-->, <!DOCTYPE ...>; the reader is past the '<'.
  Step Special() {
    if (At(mPos) == '?') return SkipPast("?>", true) ? Step::kGoOn : Step::kBroken;
    if (mEnd - mPos > 3 && Is(mPos, "!--")) {
      mPos += 3;
      return SkipPast("-->", false) ? Step::kGoOn : Step::kBroken;
    }
    if (mEnd - mPos > 8 && Is(mPos, "!DOCTYPE")) {
      mPos += 8;
      bool embedded = false;
      while (mPos < mEnd) {
        FindAny(" \t\r\n[>", true);
        if (mPos >= mEnd) return Step::kBroken;
        if (At(mPos) == '[') {
          embedded = true;
          break;
        }
        if (At(mPos) == '>') {
          ++mPos;
          break;
        }
        SkipBlanks();
      }
      return !embedded || SkipPast("]>", true) ? Step::kGoOn : Step::kBroken;
    }
    return Step::kBroken;
  }

  // One element tag; the reader is past the '<'.
  Step Element() {
    const size_t nameAt = mPos;
    FindAny(" \r\n\t<>", false);
    if (mPos >= mEnd) return Step::kBroken;
    const size_t nameLength = mPos - nameAt;
    std::string_view name(reinterpret_cast<const char*>(mBytes) + nameAt, nameLength);
    if (At(mPos) != '>') FindAny("<>", true);
    if (mPos >= mEnd || At(mPos) != '>') return Step::kBroken;
    bool empty = false;
    if (At(mPos - 1) == '/') {
      const size_t cut = mPos - nameAt - 1;
      if (cut < nameLength) name = name.substr(0, cut);
      empty = true;
    }
    ++mPos;
    const std::string_view fullName(reinterpret_cast<const char*>(mBytes) + nameAt, nameLength);
    name = name.substr(0, name.find('\0'));

    if (name == "plist") {
      mHasContent = false;
      if (mPathDepth == 0 && mRoot) return Step::kDone;
      if (empty) return Step::kBroken;
      return Push(Kind::kPlist);
    }
    if (name == "/plist") {
      if (!mHasContent || mPathDepth == 0 || mPath[mPathDepth - 1] != Kind::kPlist) return Step::kBroken;
      --mPathDepth;
      return Step::kGoOn;
    }
    mHasContent = true;
    if (Step s = Add(8); s != Step::kGoOn) return s;

    bool container = false;
    Kind kind = Kind::kDict;
    if (name == "dict" || name == "array") {
      container = true;
      kind = name == "dict" ? Kind::kDict : Kind::kArray;
    } else if (name == "true" || name == "false") {
      if (!empty)
        if (Step s = Text(fullName, true, false, false); s != Step::kGoOn) return s;
    } else if (name == "string" || name == "key") {
      if (!empty) {
        mKeepText = true;
        const Step s = Text(fullName, false, true, true);
        mKeepText = false;
        if (s != Step::kGoOn) return s;
        if (name == "key" && !mKeyWaiting && mLevel > 0 && mLevels[mLevel - 1] == Kind::kDict) {
          mKeyWaiting = true;
          return Step::kGoOn;
        }
      }
    } else if (name == "integer" || name == "real" || name == "data" || name == "date") {
      if (!empty) {
        mKeepText = name == "data";
        const Step s = Text(fullName, true, true, false);
        mKeepText = false;
        if (s != Step::kGoOn) return s;
      }
    } else if (!name.empty() && name[0] == '/') {
      return Close(name.substr(1));
    } else {
      return Step::kBroken;
    }

    if (!mRoot) {
      mRoot = true;
      if (!container) return Step::kDone;
    } else if (mLevel > 0 && mLevels[mLevel - 1] == Kind::kDict) {
      if (!mKeyWaiting) return Step::kBroken;
      if (Step s = AddEntry(mEntries[mLevel - 1]); s != Step::kGoOn) return s;
    }
    mKeyWaiting = false;
    if (!container) return Step::kGoOn;
    if (mLevel == size_t(kMaxDepth)) return Refuse(kDeep);
    if (mRoot && mLevel == 0) {
      mEntries[mLevel] = 0;
      mLevels[mLevel++] = kind;  // the root becomes the parent even when empty
      return empty ? Step::kGoOn : Push(kind);
    }
    if (empty) return Step::kGoOn;
    mEntries[mLevel] = 0;
    mLevels[mLevel++] = kind;
    return Push(kind);
  }

  Step Close(std::string_view name) {
    mKeyWaiting = false;
    if (mPathDepth == 0) return Step::kBroken;
    const Kind top = mPath[mPathDepth - 1];
    if (top == Kind::kPlist || name != (top == Kind::kDict ? "dict" : "array")) return Step::kBroken;
    --mPathDepth;
    return --mLevel == 0 ? Step::kDone : Step::kGoOn;
  }

  Step Scan() {
    while (mPos < mEnd) {
      SkipBlanks();
      if (mPos >= mEnd) break;
      if (At(mPos) != '<') return Step::kBroken;
      ++mPos;
      if (mPos >= mEnd) return Step::kBroken;
      const Step s = At(mPos) == '?' || At(mPos) == '!' ? Special() : Element();
      if (s != Step::kGoOn) return s;
    }
    return mPathDepth == 0 ? Step::kDone : Step::kBroken;
  }

  const uint8_t* mBytes;
  size_t mEnd;
  size_t mPos = 0;
  const char* mReason = nullptr;
  uint64_t mDecoded = 0, mUnescapeWork = 0, mLookups = 0;
  bool mRoot = false, mHasContent = false, mKeyWaiting = false, mKeepText = false;
  std::array<Kind, 2 * size_t(kMaxDepth)> mPath{};  // open elements, <plist> included
  size_t mPathDepth = 0;
  std::array<Kind, size_t(kMaxDepth)> mLevels{};       // the parent chain, root first
  std::array<uint64_t, size_t(kMaxDepth)> mEntries{};  // and the entries of each
  size_t mLevel = 0;
};

}  // namespace

bplist::Verdict CheckXmlPlist(const uint8_t* bytes, size_t size) { return Scanner(bytes, size).Run(); }

}  // namespace xplist
