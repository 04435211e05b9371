// The look at binary state files before libplist parses them: real states pass and restore;
// deep, cyclic, oversized, truncated and out-of-range files are refused.

#include <plist/plist.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "CoreTestSupport.h"
#include "host/BinaryPlistCheck.h"
#include "host/HostSetup.h"
#include "support/Command.h"

namespace {

using namespace testsupport;

void PutBigEndian(std::string& out, uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out += char(uint8_t(v >> (8 * i)));
}

// The last 32 bytes, for 4-byte offsets and 4-byte references.
std::string Trailer(uint64_t count, uint64_t top, uint64_t table) {
  std::string t = std::string(6, '\0') + "\x04\x04";
  PutBigEndian(t, count, 8);
  PutBigEndian(t, top, 8);
  PutBigEndian(t, table, 8);
  return t;
}

// Builds a binary property list object by object, with 4-byte offsets and 4-byte references.
class Writer {
 public:
  uint64_t Array(const std::vector<uint64_t>& refs) {
    std::string o = Marker(0xA, refs.size());
    for (uint64_t r : refs) PutBigEndian(o, r, 4);
    return Add(o);
  }
  uint64_t Data(size_t n) { return Add(Marker(0x4, n) + std::string(n, '\x5a')); }
  uint64_t Add(std::string object) {
    mObjects.push_back(std::move(object));
    return mObjects.size() - 1;
  }
  uint64_t Next() const { return mObjects.size(); }

  std::string Bytes(uint64_t top = 0) const {
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& o : mObjects) {
      offsets.push_back(out.size());
      out += o;
    }
    const uint64_t table = out.size();
    for (uint64_t at : offsets) PutBigEndian(out, at, 4);
    return out + Trailer(offsets.size(), top, table);
  }

 private:
  static std::string Marker(int type, uint64_t n) {
    if (n < 15) return std::string(1, char(type << 4 | int(n)));
    std::string m = {char(type << 4 | 0xF), '\x13'};
    PutBigEndian(m, n, 8);
    return m;
  }
  std::vector<std::string> mObjects;
};

// n arrays, each holding the next; the last one is empty.
std::string Chain(uint64_t n) {
  Writer w;
  for (uint64_t i = 0; i + 1 < n; ++i) w.Array({i + 1});
  w.Array({});
  return w.Bytes();
}

// A data object of 4 KiB, an array of it `inner` times, and the top array of that `outer` times.
std::string Repeated(int inner, int outer) {
  Writer w;
  const uint64_t data = w.Data(4096);
  const uint64_t mid = w.Array(std::vector<uint64_t>(size_t(inner), data));
  const uint64_t top = w.Array(std::vector<uint64_t>(size_t(outer), mid));
  return w.Bytes(top);
}

std::string Why(const std::string& bytes) {
  const bplist::Verdict v =
      bplist::CheckBinaryPlist(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return v.ok() ? "ok" : v.reason;
}

bool LibplistParses(const std::string& bytes) {
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
  plist_free(root);
  return root != nullptr;
}

// Trailer fields, counted from the end of the file.
constexpr size_t kOffsetWidthAt = 26, kRefWidthAt = 25, kCountAt = 24, kTopAt = 16, kTableAt = 8;

std::string Patched(std::string bytes, size_t fromEnd, uint64_t value, int width) {
  std::string v;
  PutBigEndian(v, value, width);
  std::copy(v.begin(), v.end(), bytes.end() - std::ptrdiff_t(fromEnd));
  return bytes;
}

TEST(BinaryPlistCheck, AStateWrittenAsBinaryPassesAndRestores) {
  ScratchDir dir;
  auto unit = NewUnit();
  Recall(*unit, 17);
  const au::StateDictionary state = unit->fullState();
  WriteStateFile("state.aupreset", state);
  const std::string xml = ReadFile("state.aupreset");
  EXPECT_EQ(Why(xml), "ok");  // not binary: left to the XML reader

  plist_t root = nullptr;
  plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
  ASSERT_NE(root, nullptr);
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  plist_free(root);
  ASSERT_NE(bin, nullptr);
  const std::string binary(bin, length);
  std::free(bin);
  ASSERT_EQ(binary.rfind("bplist00", 0), 0u);
  EXPECT_EQ(Why(binary), "ok");
  std::ofstream("binary.aupreset", std::ios::binary) << binary;
  EXPECT_EQ(ReadStateFile("binary.aupreset"), state);
}

TEST(BinaryPlistCheck, NestingIsBoundedAt64) {
  EXPECT_EQ(Why(Chain(64)), "ok");
  EXPECT_TRUE(LibplistParses(Chain(64)));
  EXPECT_EQ(Why(Chain(65)), "nested deeper than 64");
  EXPECT_EQ(Why(Chain(100000)), "nested deeper than 64");
}

TEST(BinaryPlistCheck, DecodedSizeCountsEveryReference) {
  // 63 x 64 references to 4 KiB decode to 16,547,840 bytes by the measure; 64 x 64 to 16,810,504.
  EXPECT_EQ(Why(Repeated(64, 63)), "ok");
  EXPECT_TRUE(LibplistParses(Repeated(64, 63)));
  EXPECT_EQ(Why(Repeated(64, 64)), "decoded size over 16 MiB");
  EXPECT_EQ(Why(Repeated(4096, 4096)), "decoded size over 16 MiB");
}

TEST(BinaryPlistCheck, ReferenceCyclesAreRefused) {
  Writer self;
  self.Array({0});
  EXPECT_EQ(Why(self.Bytes()), "reference cycle");
  Writer loop;  // top -> a -> b -> a
  loop.Array({1});
  loop.Array({2});
  loop.Array({1});
  EXPECT_EQ(Why(loop.Bytes()), "reference cycle");
  // Shared, not cyclic: one array referenced twice from the same parent.
  Writer shared;
  shared.Array({1, 1});
  shared.Array({});
  EXPECT_EQ(Why(shared.Bytes()), "ok");
}

TEST(BinaryPlistCheck, TrailerAndOffsetsAreBoundsChecked) {
  Writer w;  // top: [data, "abc"]
  w.Array({1, 2});
  w.Data(20);
  w.Add(
      "\x53"
      "abc");
  const std::string good = w.Bytes();
  ASSERT_EQ(Why(good), "ok");
  ASSERT_TRUE(LibplistParses(good));
  // Layout: magic 0-7, the array 8-16, the data 17-46 (its 8-byte length at 19), the string
  // 47-50, the offset table from 51, the trailer in the last 32 bytes.
  const uint64_t table = 51;
  ASSERT_EQ(good.size(), table + 3 * 4 + 32);
  auto at = [&](uint64_t pos) { return good.size() - pos; };  // as counted from the end
  const uint64_t max = ~uint64_t(0);
  struct Case {
    std::string bytes;
    const char* why;
  };
  // Three offsets sharing the one byte of the object area.
  const std::string crowded = std::string("bplist00\x08") + std::string("\0\0\0\x08", 4) +
                              std::string("\0\0\0\x08", 4) + std::string("\0\0\0\x08", 4) + Trailer(3, 0, 9);
  const Case cases[] = {
      {good.substr(0, 39), "truncated trailer"},
      {crowded, "more objects than the file could hold"},
      {Patched(crowded, kCountAt, 1, 8), "ok"},
      {"bplist00", "truncated trailer"},
      {Patched(good, kOffsetWidthAt, 3, 1), "bad integer width in the trailer"},
      {Patched(good, kOffsetWidthAt, 0, 1), "bad integer width in the trailer"},
      {Patched(good, kRefWidthAt, 16, 1), "bad integer width in the trailer"},
      {Patched(good, kCountAt, 0, 8), "more objects than the file could hold"},
      {Patched(good, kCountAt, 4, 8), "more objects than the file could hold"},  // one past the table
      {Patched(good, kCountAt, max, 8), "more objects than the file could hold"},
      {Patched(good, kCountAt, max / 4 + 1, 8),
       "more objects than the file could hold"},  // wraps when multiplied
      {Patched(good, kTopAt, 3, 8), "top object out of range"},
      {Patched(good, kTopAt, max, 8), "top object out of range"},
      {Patched(good, kTableAt, 8, 8), "offset table out of range"},
      {Patched(good, kTableAt, good.size() - 31, 8), "offset table out of range"},
      {Patched(good, kTableAt, max, 8), "offset table out of range"},
      {Patched(good, at(table), 0, 4), "object offset out of range"},  // into the magic
      {Patched(good, at(table + 4), table, 4), "object offset out of range"},
      {Patched(good, at(table + 8), 0xFFFFFFFF, 4), "object offset out of range"},
      {Patched(good, at(9), 3, 4), "object reference out of range"},
      {Patched(good, at(19), max, 8), "object out of range"},
      {Patched(good, at(19), table - 27 + 1, 8), "object out of range"},  // one byte past the objects
      {Patched(good, at(47), 0x5E, 1), "object out of range"},
      {Patched(good, at(47), 0x6F, 1), "bad object length"},
      {Patched(good, at(47), 0x7F, 1), "unknown object type"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Why(cases[i].bytes), cases[i].why);
  }
  // Whatever prefix is left of a file cut short, it is refused.
  for (size_t n = 8; n < good.size(); ++n) EXPECT_NE(Why(good.substr(0, n)), "ok") << n;
}

// A dictionary of one key and one value, each an ASCII (0x5) or UTF-16 (0x6) string object.
std::string OneEntry(const std::string& keyObject, const std::string& valueObject) {
  Writer w;
  std::string dict = "\xD1";
  PutBigEndian(dict, 1, 4);
  PutBigEndian(dict, 2, 4);
  w.Add(dict);
  w.Add(keyObject);
  w.Add(valueObject);
  return w.Bytes();
}
std::string Ascii(const std::string& text) { return char(0x50 | int(text.size())) + text; }
std::string Utf16(const std::u16string& text) {
  std::string o(1, char(0x60 | int(text.size())));
  for (char16_t c : text) PutBigEndian(o, c, 2);
  return o;
}

TEST(BinaryPlistCheck, StringsAndKeysHoldingNulAreRefused) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {OneEntry(Ascii("name"), Utf16(u"Ä✓")), "ok"},
      {OneEntry(Utf16(u"name"), Ascii("x")), "ok"},
      {OneEntry(Utf16(u"\0A"s), Ascii("x")), bplist::kNulInString},  // libplist's key getter aborts
      {OneEntry(Utf16(u"A\0"s), Ascii("x")), bplist::kNulInString},
      {OneEntry(Ascii("na\0me"s), Ascii("x")), bplist::kNulInString},
      {OneEntry(Ascii("name"), Utf16(u"a\0"s)), bplist::kNulInString},
      {OneEntry(Ascii("name"), Ascii("\0"s)), bplist::kNulInString},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Why(cases[i].bytes), cases[i].why);
  }
  // Deeper in the tree too: [["a\0"]].
  Writer nested;
  nested.Array({1});
  nested.Array({2});
  nested.Add(Utf16(u"a\0"s));
  EXPECT_EQ(Why(nested.Bytes()), bplist::kNulInString);
  // What passes reads back as UTF-8.
  ScratchDir dir;
  std::ofstream(dir / "utf16.bplist", std::ios::binary) << cases[0].bytes;
  const au::StateDictionary state = ReadStateFile(dir / "utf16.bplist");
  EXPECT_EQ(std::get<std::string>(state.at("name")), "\xC3\x84\xE2\x9C\x93");
}

TEST(BinaryPlistCheck, TheHostRefusesADeepStateFile) {
  ScratchWorkDir dir;
  std::ofstream("deep.bplist", std::ios::binary) << Chain(100000);
  const CommandResult run = RunZazuzod({"info", "--state", "deep.bplist"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zazuzod info: state file deep.bplist is not a state file (nested deeper than 64)\n");
}

}  // namespace
