// `zazuzod info`: the JSON shape and values against an instance made in this process, state
// files, and the exit statuses of bad usage and failed writes.

#include <charconv>
#include <map>

#include "CoreTestSupport.h"
#include "host/HostSetup.h"
#include "support/Command.h"

namespace {

using namespace testsupport;

// A small JSON reader: objects keep their keys in order, numbers their text.
struct Json {
  // kNull is the default, so Read() sets no kind for a null and the other branches set their own.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  std::string text;  // number text or string value
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // A missing key throws instead of yielding a null value, so a misspelt or absent key ends the
  // test with the key's name. The search is linear and the first of two equal keys wins. The
  // reference points into this object, which must outlive its use.
  const Json& operator[](const std::string& key) const {
    for (const auto& [k, v] : members)
      if (k == key) return v;
    throw std::runtime_error("no key " + key);
  }
  // Document order is kept, so comparing this list checks the presence, the absence of extras and
  // the order of keys in one step.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& m : members) keys.push_back(m.first);
    return keys;
  }
  // The kind is checked as well as the text, so a JSON string "5" throws although its text would
  // parse. from_chars must also consume the whole text: "1-2" stops after the 1 and throws.
  double Number() const {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (kind != kNumber || r.ec != std::errc() || r.ptr != text.data() + text.size())
      throw std::runtime_error("not a number: " + text);
    return v;
  }
};

// Recursive descent over one text: Read() looks at the next character, picks a branch and calls
// itself for nested values. mPos only moves forward, and malformed input ends in an exception that
// carries the position.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : mS(s) {}
  Json ReadDocument() {
    Json v = Read();
    Blank();
    // Anything but blanks after the value is an error, so a command that prints a second document
    // or a stray message to its output fails here.
    if (mPos != mS.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why + " at " + std::to_string(mPos));
  }
  void Blank() {
    while (mPos < mS.size() && (mS[mPos] == ' ' || mS[mPos] == '\n' || mS[mPos] == '\t' || mS[mPos] == '\r'))
      ++mPos;
  }
  void Expect(char c) {
    Blank();
    if (mPos >= mS.size() || mS[mPos] != c) Fail(std::string("expected ") + c);
    ++mPos;
  }
  // Consumes the character only if it is there, which lets the callers use it both for an empty
  // "{}" or "[]" and as the loop condition on commas.
  bool Next(char c) {
    Blank();
    if (mPos < mS.size() && mS[mPos] == c) {
      ++mPos;
      return true;
    }
    return false;
  }
  std::string String() {
    // Blanks are skipped before the opening quote only. From there the loop reads raw characters,
    // so spaces at the start of a string are kept.
    Expect('"');
    std::string out;
    while (mPos < mS.size() && mS[mPos] != '"') {
      char c = mS[mPos++];
      if (c == '\\') {
        // at() throws if the text ends right after the backslash, where operator[] would hand back
        // the terminator.
        const char e = mS.at(mPos++);
        if (e == 'u') {
          out += char(std::stoi(mS.substr(mPos, 4), nullptr, 16));
          mPos += 4;
        } else {
          out += e == 'n' ? '\n' : e;
        }
      } else {
        out += c;
      }
    }
    // The loop also stops at the end of the text, so this is where an unterminated string is
    // reported.
    Expect('"');
    return out;
  }
  Json Read() {
    Json v;
    Blank();
    if (mPos >= mS.size()) Fail("end of text");
    const char c = mS[mPos];
    if (c == '{') {
      ++mPos;
      v.kind = Json::kObject;
      // The empty object must return here, because the loop below demands a key first. For the
      // same reason a trailing comma fails: after it, String() finds "}" instead of a quote.
      if (Next('}')) return v;
      do {
        std::string key = String();
        Expect(':');
        v.members.emplace_back(key, Read());
      } while (Next(','));
      Expect('}');
    } else if (c == '[') {
      ++mPos;
      v.kind = Json::kArray;
      if (Next(']')) return v;
      do v.items.push_back(Read());
      while (Next(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = Json::kString;
      // compare() clamps its length to what is left of the text, so a short remainder is simply
      // unequal and needs no bounds check.
      v.text = String();
    } else if (mS.compare(mPos, 4, "true") == 0 || mS.compare(mPos, 5, "false") == 0) {
      v.kind = Json::kBool;
      v.boolean = c == 't';
      mPos += v.boolean ? 4 : 5;
    } else if (mS.compare(mPos, 4, "null") == 0) {
      mPos += 4;
    } else {
      v.kind = Json::kNumber;
      const size_t end = mS.find_first_not_of("0123456789+-.eE", mPos);
      // The spelling is kept as written, which lets tests compare "1.001" exactly and leaves the
      // conversion to Number().
      v.text = mS.substr(mPos, end - mPos);
      // Whatever starts none of the known values arrives here with an empty match, such as the "]"
      // in "[1,]".
      if (v.text.empty()) Fail("unexpected character");
      mPos = end;
    }
    return v;
  }
  // A reference, not a copy: the text given to the constructor has to live as long as the reader.
  const std::string& mS;
  size_t mPos = 0;
};

// Compares a whole document with a live instance, so the expected values come from the unit and
// not from a second table. The ASSERT lines leave only this function; the calling test goes on.
void ExpectMatchesUnit(const Json& doc, au::AudioUnit& unit) {
  EXPECT_EQ(doc.Keys(), (std::vector<std::string>{"component", "parameters", "presets", "currentPreset"}));
  const auto& params = unit.parameterTree().allParameters;
  const Json& list = doc["parameters"];
  // Has to stop here on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(list.items.size(), params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    SCOPED_TRACE("parameter " + std::to_string(i));
    const Json& j = list.items[i];
    const au::Parameter& p = *params[i];
    EXPECT_EQ(j.Keys(), (std::vector<std::string>{"address", "identifier", "name", "min", "max", "unit",
                                                  "flags", "valueStrings", "value", "text"}));
    EXPECT_EQ(j["address"].Number(), double(i));
    EXPECT_EQ(j["identifier"].text, std::to_string(i));
    EXPECT_EQ(j["name"].text, p.name);
    // The limits are compared after narrowing to float, because the JSON may spell 1.001 where the
    // tree holds the nearest float.
    EXPECT_EQ(float(j["min"].Number()), p.minValue);
    EXPECT_EQ(float(j["max"].Number()), p.maxValue);
    const bool isSwitch = p.unit == au::ParameterUnit::kBoolean;
    EXPECT_EQ(j["unit"].text, isSwitch ? "boolean" : "generic");
    std::vector<std::string> flags;
    for (const Json& f : j["flags"].items) flags.push_back(f.text);
    std::vector<std::string> expectedFlags = {"readable", "writable", "highResolution"};
    // A switch has one flag more than the other parameters, and it comes last; the comparison
    // below includes the order.
    if (isSwitch) expectedFlags.push_back("valuesHaveStrings");
    EXPECT_EQ(flags, expectedFlags);
    std::vector<std::string> strings;
    for (const Json& s : j["valueStrings"].items) strings.push_back(s.text);
    EXPECT_EQ(strings, p.valueStrings);
    // Compared as bit patterns, so the printed number must read back to the very same double and
    // even 0 and -0 differ.
    EXPECT_EQ(Bits(j["value"].Number()), Bits(unit.plug().GetParam(int(i))->Value())) << j["value"].text;
    EXPECT_EQ(j["text"].text, p.stringFromValue(nullptr));
  }
  const Json& presets = doc["presets"];
  ASSERT_EQ(presets.items.size(), 36u);
  for (size_t n = 0; n < 36; ++n) {
    EXPECT_EQ(presets.items[n].Keys(), (std::vector<std::string>{"number", "name"}));
    EXPECT_EQ(presets.items[n]["number"].Number(), double(n));
    EXPECT_EQ(presets.items[n]["name"].text, unit.factoryPresets()[n].name);
  }
  EXPECT_EQ(doc["currentPreset"]["number"].Number(), double(unit.currentPreset().number));
  EXPECT_EQ(doc["currentPreset"]["name"].text, unit.currentPreset().name);
}

TEST(InfoCommand, DefaultJson) {
  ScratchWorkDir dir;
  const CommandResult r = RunZazuzod({"info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = JsonReader(r.out).ReadDocument();
  const Json& c = doc["component"];
  EXPECT_EQ(c.Keys(), (std::vector<std::string>{"type", "subtype", "manufacturer", "name", "manufacturerName",
                                                "version", "inputChannels", "outputChannels", "latency",
                                                "midiInput", "midiOutput", "preferredViewSize"}));
  EXPECT_EQ(c["type"].text, "aufx");
  EXPECT_EQ(c["subtype"].text, "Viza");
  EXPECT_EQ(c["manufacturer"].text, "Veza");
  EXPECT_EQ(c["name"].text, "ZazuzodOrived");
  EXPECT_EQ(c["manufacturerName"].text, "Vexla");
  EXPECT_EQ(c["version"].Number(), 65536);
  EXPECT_EQ(c["inputChannels"].Number(), 2);
  EXPECT_EQ(c["outputChannels"].Number(), 2);
  EXPECT_EQ(c["latency"].Number(), 0);
  // The kind is checked first because boolean defaults to false: EXPECT_FALSE alone would also
  // pass for a null or a string.
  EXPECT_EQ(c["midiInput"].kind, Json::kBool);
  EXPECT_FALSE(c["midiInput"].boolean);
  EXPECT_FALSE(c["midiOutput"].boolean);
  ASSERT_EQ(c["preferredViewSize"].items.size(), 2u);
  EXPECT_EQ(c["preferredViewSize"].items[0].Number(), 600);
  EXPECT_EQ(c["preferredViewSize"].items[1].Number(), 600);
  auto unit = NewUnit();
  ExpectMatchesUnit(doc, *unit);
  // The value is a float widened to double, so 0.36 prints with the digits of the nearest float.
  // The text check pins that spelling, which a numeric comparison would not.
  EXPECT_EQ(doc["parameters"].items[kVolume]["value"].text, "0.36000001430511475");
  EXPECT_EQ(doc["parameters"].items[kLfoMulti]["max"].text, "1.001");
  EXPECT_EQ(doc["currentPreset"]["number"].Number(), 0);
}

TEST(InfoCommand, EveryPresetByNumber) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  for (int n = 0; n < 36; ++n) {
    SCOPED_TRACE("preset " + std::to_string(n));
    const CommandResult r = RunZazuzod({"info", "--json", "--preset", std::to_string(n)});
    ASSERT_EQ(r.status, 0) << r.err;
    // One unit is reused for all the presets while each command starts anew, so a value that a
    // recall left behind from the preset before would show as a difference.
    Recall(*unit, n);
    ExpectMatchesUnit(JsonReader(r.out).ReadDocument(), *unit);
  }
  const CommandResult byName = RunZazuzod({"info", "--json", "--preset", "Funky"});
  ASSERT_EQ(byName.status, 0) << byName.err;
  EXPECT_EQ(JsonReader(byName.out).ReadDocument()["parameters"].items[kVolume]["value"].text,
            "0.800000011920929");
}

TEST(InfoCommand, StateFilesAndSets) {
  ScratchWorkDir dir;
  CommandResult r = RunZazuzod({"info", "--preset", "17", "--set", "VOLUME=0.75", "--set", "7=1", "--set",
                                "Filter Type=0.3", "--save-state", "saved.aupreset"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("VOLUME"), std::string::npos);  // the readable table
  EXPECT_NE(r.out.find("Crush"), std::string::npos);
  const au::StateDictionary saved = ReadStateFile("saved.aupreset");
  // rfind with position 0 can match only at the start, so this asks whether the file begins with
  // the XML declaration.
  EXPECT_EQ(ReadFile("saved.aupreset").rfind("<?xml", 0), 0u);
  EXPECT_EQ(std::get<std::string>(saved.at("name")), "Crush");
  // The subtype "Viza" as one integer, first character in the highest byte: 0x56697A61.
  EXPECT_EQ(std::get<int64_t>(saved.at("subtype")), 1449753185);

  auto unit = NewUnit();
  // The recall goes before the three values, as it would otherwise overwrite them. Index 7 on the
  // command line is kLfoSync here.
  Recall(*unit, 17);
  Param(*unit, kVolume).setValue(0.75f);
  Param(*unit, kLfoSync).setValue(1.f);
  Param(*unit, kFilterType).setValue(0.3f);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(saved.at("data")),
            std::get<std::vector<uint8_t>>(unit->fullState().at("data")));

  // Restored into a new instance: the same values; the current preset stays preset 0.
  r = RunZazuzod({"info", "--json", "--state", "saved.aupreset"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = JsonReader(r.out).ReadDocument();
  auto fresh = NewUnit();
  fresh->setFullState(saved);
  ExpectMatchesUnit(doc, *fresh);
  // The saved name is "Crush", yet restoring a state selects no preset.
  EXPECT_EQ(doc["currentPreset"]["number"].Number(), 0);

  // A written state file reads back to the same dictionary.
  WriteStateFile("again.aupreset", saved);
  EXPECT_EQ(ReadStateFile("again.aupreset"), saved);
}

TEST(InfoCommand, BadUsageExitsWithTwoAndOneLine) {
  ScratchWorkDir dir;
  {
    std::ofstream("not-a-plist.aupreset") << "this is no property list";
    std::ofstream("array.aupreset") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  }
  // The numbers sit just outside their ranges: parameters run from 0 to 50 and presets from 0 to
  // 35. The array file is a property list whose root is no dictionary.
  const std::vector<std::string> cases[] = {
      {"info", "--frobnicate"},
      {"info", "--set", "Nope=1"},
      {"info", "--set", "51=0.5"},
      {"info", "--set", "-1=0.5"},
      {"info", "--set", "VOLUME=loud"},
      {"info", "--set", "VOLUME"},
      {"info", "--preset", "36"},
      {"info", "--preset", "-1"},
      {"info", "--preset", "No Such Preset"},
      {"info", "--preset"},
      {"info", "--state", "missing.aupreset"},
      {"info", "--state", "not-a-plist.aupreset"},
      {"info", "--state", "array.aupreset"},
      {"info", "stray"},
      {"frobnicate"},
      {},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testsupport::CommandLine(args));
    const CommandResult r = RunZazuzod(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The emptiness test must come first, as the last case has no args[0]. Without the info
    // command only the status and the empty output are checked.
    if (!args.empty() && args[0] == "info") {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.err.rfind("zazuzod info: ", 0), 0u) << r.err;
    }
  }
}

TEST(InfoCommand, AFailedWriteExitsWithOneAndLeavesNoFile) {
  ScratchWorkDir dir;
  const CommandResult r = RunZazuzod({"info", "--save-state", "no-such-dir/state.aupreset"});
  // Status 1 separates a failed write from the bad usage that gives 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists("no-such-dir"));
  // A failed save must also clean up its temporary file, recognised by this part of its name.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".zazuzod-"), std::string::npos) << e.path();
}

TEST(HostSetup, ParameterNamesIndicesAndValues) {
  auto unit = CreateUnit();
  EXPECT_EQ(ResolveParameter(*unit, "Glitch Rerverse"), kGlitchReverse);
  EXPECT_EQ(ResolveParameter(*unit, "0"), 0);
  EXPECT_EQ(ResolveParameter(*unit, "50"), 50);
  EXPECT_EQ(ResolveParameter(*unit, "volume"), kVolume);  // no exact match: the one ignoring case
  // The whole text has to be an index or a name: a lenient conversion such as stoi would take " 5"
  // as 5 and "1.5" as 1.
  for (const char* bad : {"", "51", "-1", "1.5", " 5", "Glitch Reverse"})
    EXPECT_THROW(ResolveParameter(*unit, bad), UsageError) << bad;
}

}  // namespace
