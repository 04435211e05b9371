// The look at XML state files before libplist parses them: nesting, decoded size, NUL bytes
// and character references are bounded; markup that holds no elements (comments, CDATA,
// processing instructions, DOCTYPE, quoted attributes) is neither counted nor a way around
// the count; what our writer writes and ordinary .aupreset files always pass.

#include <plist/plist.h>

#include <random>

#include "CoreTestSupport.h"
#include "host/HostSetup.h"
#include "host/XmlPlistCheck.h"

namespace {

using namespace testsupport;
using namespace std::string_literals;

std::string Why(const std::string& xml) {
  const bplist::Verdict v = xplist::CheckXmlPlist(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
  if (!v.ok()) return v.reason;
  return v.parsable ? "ok" : "broken";
}

// The number of entries of the root dictionary libplist reads, -1 for none. Only for files
// the check passed: a deeper tree would overflow the stack when freed.
int LibplistEntries(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_memory(xml.data(), uint32_t(xml.size()), &root);
  const int n = root && plist_get_node_type(root) == PLIST_DICT ? int(plist_dict_get_size(root)) : -1;
  plist_free(root);
  return n;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// <plist><dict><key>k</key> then n arrays, one in the next, then the closing tags.
std::string Nested(size_t n, const std::string& innermost = "") {
  return "<plist><dict><key>k</key>" + Repeat("<array>", n) + innermost + Repeat("</array>", n) +
         "</dict></plist>";
}

constexpr const char* kDeep = "nested deeper than 64";

TEST(XmlPlistCheck, NestingIsBoundedAt64) {
  struct Case {
    std::string xml;
    const char* why;
  };
  const Case cases[] = {
      {Nested(63), "ok"},  // the root dictionary and 63 arrays
      {Nested(64), kDeep},
      {Nested(62, "<array/>"), "ok"},
      {Nested(63, "<dict/>"), kDeep},  // an empty container is on the path too
      {"<plist>" + Repeat("<array>", 64) + Repeat("</array>", 64) + "</plist>", "ok"},
      {"<plist>" + Repeat("<array>", 65) + Repeat("</array>", 65) + "</plist>", kDeep},
      {"<plist>" + Repeat("<dict><key>a</key>", 65), kDeep},  // unclosed: refused before the end
      {"<plist>" + Repeat("<array>", 175000), kDeep},
      // An empty root dictionary still takes what follows it, one level down.
      {"<dict/><key>k</key>" + Repeat("<array>", 63) + Repeat("</array>", 63), "ok"},
      {"<dict/><key>k</key>" + Repeat("<array>", 64), kDeep},
      // Nested <plist> elements open no container but are counted as levels of their own.
      {Repeat("<plist>", 128) + "<dict/>" + Repeat("</plist>", 128), "ok"},
      {Repeat("<plist>", 129) + "<dict/>", kDeep},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Why(cases[i].xml), cases[i].why);
  }
  EXPECT_EQ(LibplistEntries(Nested(63)), 1);
  EXPECT_EQ(LibplistEntries(cases[8].xml), 1);
}

// Markup that libplist reads as no element hides no nesting, and none of it hides elements
// libplist does read: each file below holds 100 <array> tags where the reader sees none, and
// after it the root dictionary has the entries `entries` says.
TEST(XmlPlistCheck, MarkupHoldingNoElementsIsFollowedAsTheReaderFollowsIt) {
  const std::string hidden = Repeat("<array>", 100);
  struct Case {
    std::string xml;
    int entries;
  };
  const Case cases[] = {
      {"<!--" + hidden + "--><plist><dict/></plist>", 0},
      {"<!-- -- " + hidden + " --><plist><dict><key>a</key><true/></dict></plist>", 1},
      {"<?xml version=\"1.0\"?><?pi \"?>" + hidden + "\" ?><plist><dict/></plist>", 0},
      {"<!DOCTYPE plist [ <!ENTITY e \"]>" + hidden + "\"> ]><plist><dict/></plist>", 0},
      {"<!DOCTYPE plist PUBLIC \"-//x//\" \"a>b" + hidden + "\"><plist><dict/></plist>", 0},
      {"<plist version=\"1.0\"><dict note=\"" + hidden + "/>\"><key>a</key><true/></dict></plist>", 1},
      {"<plist><dict><key>a</key><string><![CDATA[" + hidden + "]]></string></dict></plist>", 1},
      {"<plist><dict><key>a</key><string>x<!--" + hidden + "-->y</string></dict></plist>", 1},
      {"<plist><dict><key>a</key><string>" + Repeat("&lt;array&gt;", 100) + "</string></dict></plist>", 1},
      {"<plist><dict><key>a</key><data><!--" + hidden + "-->AAAA</data></dict></plist>", 1},
      {"<plist><dict><key>a</key><true><!--" + hidden + "--></true></dict></plist>", 1},
      {"<plist><dict><key>a</key><array /><key>b</key><dict/></dict></plist>", 2},
      // The reader stops once the root is closed: what follows it is never read.
      {"<plist><dict></dict></plist>" + hidden, 0},
      {"<dict></dict>" + hidden, 0},
      {"<dict/><plist>" + hidden, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Why(cases[i].xml), "ok");
    EXPECT_EQ(LibplistEntries(cases[i].xml), cases[i].entries);
  }
  // The same markup ahead of real nesting does not end the count.
  const std::string deep =
      "<key>k</key>" + Repeat("<array>", 64) + Repeat("</array>", 64) + "</dict></plist>";
  for (const std::string& xml :
       {"<!-- -- --><plist><dict>" + deep, "<?pi \"?>\"?><plist><dict>" + deep,
        "<!DOCTYPE x [ \"]>\" ]><plist><dict>" + deep, "<plist a=\"/>\"><plist><dict>" + deep,
        "<plist><dict><key>a</key><string><![CDATA[</dict>]]></string>" + deep,
        "<plist><dict note=\"</dict>\"><key>a</key><string><!--</dict>--></string>" + deep}) {
    SCOPED_TRACE(xml.substr(0, 60));
    EXPECT_EQ(Why(xml), kDeep);
  }
}

TEST(XmlPlistCheck, WhatTheReaderRefusesIsNotHandedToIt) {
  for (const std::string& xml :
       {"this is no property list"s, "<plist><dict>"s, "<plist><dict></array></plist>"s,
        "<plist><dict><true/></dict></plist>"s, "<plist><frob/></plist>"s,
        "<plist><dict a='>'></dict></plist>"s, "<![CDATA[x]]><dict/>"s, "<plist/>"s}) {
    SCOPED_TRACE(xml);
    EXPECT_EQ(Why(xml), "broken");
    EXPECT_EQ(LibplistEntries(xml), -1);
  }
}

TEST(XmlPlistCheck, NulBytesAreFollowedAsTheReaderFollowsThem) {
  struct Case {
    std::string xml;
    const char* why;
    int entries;
  };
  const Case cases[] = {
      {"<plist><dict><key>da\0ta</key><true/></dict></plist>"s, "ok", 1},  // libplist cuts the key short
      {"<plist><dict><key>name</key><string>a\0b</string></dict></plist>"s, "ok", 1},
      {"<plist><dict><key>name</key><string><![CDATA[a\0b]]></string></dict></plist>"s, "ok", 1},
      {"<plist><dict><!-- \0 --></dict></plist>"s, "ok", 0},
      {"<plist><dict></dict></plist>\0"s, "ok", 0},
      {"\0<plist><dict/></plist>"s, "broken", -1},
      // A name ends at a 0 byte: these are a dictionary, and a string whose closing tag matches.
      {"<plist><dict\0x><key>a</key><true/></dict></plist>"s, "ok", 1},
      {"<plist><dict><key>a</key><string\0x>b</string\0y></dict></plist>"s, "ok", 1},
      {"<plist><dict><key>a</key><string\0x>b</string\0></dict></plist>"s, "broken", -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Why(cases[i].xml), cases[i].why);
    EXPECT_EQ(LibplistEntries(cases[i].xml), cases[i].entries);
  }
  ScratchDir dir;
  std::ofstream(dir / "nul.plist", std::ios::binary) << cases[1].xml;
  // libplist copies text with strncpy: what follows the 0 byte reads as more 0 bytes.
  EXPECT_EQ(std::get<std::string>(ReadStateFile(dir / "nul.plist").at("name")), "a\0\0"s);
  // Character references to U+0000 are refused by libplist itself.
  for (const char* ref : {"&#0;", "&#x0;", "&#00;", "&#x00;"}) {
    SCOPED_TRACE(ref);
    const std::string xml =
        "<plist><dict><key>a" + std::string(ref) + "</key><string>b" + ref + "</string></dict></plist>";
    EXPECT_EQ(Why(xml), "ok");
    EXPECT_EQ(LibplistEntries(xml), -1);
    std::ofstream(dir / "ref.plist", std::ios::binary) << xml;
    EXPECT_THROW(
        try { ReadStateFile(dir / "ref.plist"); } catch (const UsageError& e) {
          EXPECT_EQ(e.what(), "state file " + (dir / "ref.plist") + " is not a property list dictionary");
          throw;
        },
        UsageError);
  }
}

TEST(XmlPlistCheck, DecodedSizeIsBoundedAt16MiB) {
  // Each element counts 8 bytes (libplist makes a node even for a closing tag), the open root
  // 8 more: these <true/> fill the bound exactly.
  const size_t fit = (bplist::kMaxDecodedBytes - 24) / 8;
  const std::string fits = "<array>" + Repeat("<true/>", fit) + "</array>";
  EXPECT_EQ(Why(fits), "ok");
  EXPECT_EQ(Why("<array>" + Repeat("<true/>", fit + 1) + "</array>"), "decoded size over 16 MiB");
  // Text counts byte for byte, and 8 for each piece of it.
  const std::string text =
      "<dict><key>k</key><string>" + std::string(bplist::kMaxDecodedBytes - 57, 'x') + "</string></dict>";
  EXPECT_EQ(Why(text), "ok");
  EXPECT_EQ(LibplistEntries(text), 1);
  EXPECT_EQ(
      Why("<dict><key>k</key><string>" + std::string(bplist::kMaxDecodedBytes, 'x') + "</string></dict>"),
      "decoded size over 16 MiB");
  // And every piece a comment splits a text into.
  EXPECT_EQ(Why("<dict><key>k</key><string>" + Repeat("<!---->", 1 << 21) + "</string></dict>"),
            "decoded size over 16 MiB");
}

TEST(XmlPlistCheck, CharacterReferencesAreBounded) {
  // libplist moves the rest of the text once for each reference it unescapes.
  const std::string many = "<dict><key>k</key><string>" + Repeat("&amp;", 100000) + "</string></dict>";
  EXPECT_EQ(Why(many), "too many character references");
  const std::string some = "<dict><key>k</key><string>" + Repeat("&amp;", 1000) + "</string></dict>";
  ASSERT_EQ(Why(some), "ok");
  ScratchDir dir;
  std::ofstream(dir / "some.plist", std::ios::binary) << some;
  EXPECT_EQ(std::get<std::string>(ReadStateFile(dir / "some.plist").at("k")), std::string(1000, '&'));
}

TEST(XmlPlistCheck, LargeDictionariesAreBounded) {
  // libplist's key look-up costs the square of a dictionary's size past 500 entries.
  auto keys = [](size_t n) {
    std::string xml = "<dict>";
    for (size_t i = 0; i < n; ++i) xml += "<key>" + std::to_string(i) + "</key><true/>";
    return xml + "</dict>";
  };
  const std::string fits = keys(65536);
  ASSERT_EQ(Why(fits), "ok");
  EXPECT_EQ(LibplistEntries(fits), 65536);
  EXPECT_EQ(Why(keys(131072)), "too many dictionary keys");
  // Many small ones cost nothing of it.
  std::string small = "<dict>";
  for (int d = 0; d < 400; ++d) small += "<key>" + std::to_string(d) + "</key>" + keys(500);
  EXPECT_EQ(Why(small + "</dict>"), "ok");
}

TEST(XmlPlistCheck, WhatOurWriterWritesAndOrdinaryPresetsPass) {
  ScratchDir dir;
  const uint32_t seed = 20261231;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 20; ++round) {
    au::StateDictionary state = NewUnit()->fullState();
    std::string name;
    for (int n = int(rng() % 40); n > 0; --n) name += char(1 + rng() % 255);  // any byte but NUL
    state["name"] = name;
    state[name.empty() ? "empty" : name] = int64_t(rng());
    std::vector<uint8_t> data(rng() % 2000);
    for (auto& b : data) b = uint8_t(rng());
    state["data"] = data;
    state["real"] = double(rng()) / 7.0;
    state["flag"] = bool(rng() & 1);
    WriteStateFile(dir / "state.aupreset", state);
    const std::string xml = ReadFile(dir / "state.aupreset");
    EXPECT_EQ(Why(xml), "ok") << xml;
    EXPECT_EQ(ReadStateFile(dir / "state.aupreset"), state);
  }
  const std::string preset = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- saved by a host -->
<plist version="1.0">
<dict>
	<key>data</key>
	<data>
	AAAAAAAA8D8=
	</data>
	<key>manufacturer</key>
	<integer>1449491041</integer>
	<key>name</key>
	<string>Rock &amp; Roll</string>
	<key>ParametersByIndex</key>
	<array>
		<dict><key>0</key><real>0.5</real></dict>
	</array>
	<key>subtype</key>
	<integer>1449753185</integer>
	<key>type</key>
	<integer>1635083896</integer>
	<key>version</key>
	<integer>0</integer>
</dict>
</plist>
)";
  EXPECT_EQ(Why(preset), "ok");
  std::ofstream(dir / "ordinary.aupreset", std::ios::binary) << preset;
  const au::StateDictionary read = ReadStateFile(dir / "ordinary.aupreset");
  EXPECT_EQ(std::get<std::string>(read.at("name")), "Rock & Roll");
  EXPECT_EQ(std::get<std::vector<uint8_t>>(read.at("data")), Record({1.0}));
}

}  // namespace
