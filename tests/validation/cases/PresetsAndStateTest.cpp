// Factory presets, the full state round trip, and state a host or a broken project file
// may hand over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "Host.h"
#include "engine/Parameters.h"
#include "host/HostSetup.h"
#include "support/Files.h"

namespace {

using namespace testsupport;

// Returns a pointer into the dictionary's own entry, so it is valid only while that dictionary
// lives and the entry stays unchanged. Null means the key is absent or its value has another type.
const std::vector<uint8_t>* DataOf(const au::StateDictionary& state) {
  auto it = state.find("data");
  return it == state.end() ? nullptr : std::get_if<std::vector<uint8_t>>(&it->second);
}

// Takes one draw per parameter in tree order, so a seed fixes the whole set. Switches are handed
// fractions too, and slots without a name are written like the rest.
void SetRandomValues(au::AudioUnit& unit, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit01(0.f, 1.f);
  for (const auto& p : unit.parameterTree().allParameters)
    p->setValue(p->minValue + (p->maxValue - p->minValue) * unit01(rng));
}

Stereo RenderShort(au::AudioUnit& unit) {
  Allocate(unit, 44100, 256);
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t) { return 256u; };
  return Render(unit, TestSignal(44100, 44100), opt);
}

TEST(FactoryPresets, EveryRecallSetsItsValuesAndTheCurrentPresetAndRendersFinite) {
  const uint32_t seed = Seed(11);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  auto unit = NewUnit();
  const auto presets = unit->factoryPresets();
  ASSERT_EQ(presets.size(), 36u);
  std::vector<std::vector<float>> seen;
  for (int n = 0; n < 36; ++n) {
    SCOPED_TRACE("preset " + std::to_string(n) + " \"" + presets[size_t(n)].name + "\"");
    EXPECT_EQ(presets[size_t(n)].number, n);
    EXPECT_FALSE(presets[size_t(n)].name.empty());
    SetRandomValues(*unit, rng);
    Recall(*unit, n);
    EXPECT_EQ(unit->currentPreset().number, n);
    EXPECT_EQ(unit->currentPreset().name, presets[size_t(n)].name);
    au::StateDictionary state = unit->fullState();
    ASSERT_TRUE(std::holds_alternative<std::string>(state["name"]));
    EXPECT_EQ(std::get<std::string>(state["name"]), presets[size_t(n)].name);
    std::vector<float> values = TreeValues(*unit);
    for (int i = 0; i < 51; ++i) {
      const au::Parameter& p = Param(*unit, i);
      EXPECT_TRUE(values[size_t(i)] >= p.minValue && values[size_t(i)] <= p.maxValue) << i;
      // These slots were just given random values, so reading 0 shows that the recall writes them
      // as well, not only the named ones.
      if (p.name.empty() || i == kSave) {
        EXPECT_EQ(values[size_t(i)], 0.f) << "slot " << i << " after a recall";
      }
      if (IsSwitch(i)) {
        EXPECT_TRUE(values[size_t(i)] == 0.f || values[size_t(i)] == 1.f) << i;
      }
    }
    // Whatever the parameters held before, the recall gives the same values.
    SetRandomValues(*unit, rng);
    // The second recall starts from other random values and the third from a new instance; a slot
    // the recall skipped would differ in one of them.
    Recall(*unit, n);
    EXPECT_EQ(TreeValues(*unit), values);
    auto fresh = NewUnit();
    Recall(*fresh, n);
    EXPECT_EQ(TreeValues(*fresh), values);
    EXPECT_TRUE(AllFinite(RenderShort(*unit)));
    seen.push_back(values);
  }
  // Sorting puts equal value sets next to each other, which std::unique needs, as it compares
  // neighbours only. It returns the end just when no two are equal.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "two presets recall the same values";
}

TEST(FactoryPresets, RecallsOutsideTheFactoryList) {
  auto unit = NewUnit();
  Recall(*unit, 7);
  std::vector<float> values = TreeValues(*unit);
  // 36 is the first number past the list, which runs from 0 to 35. Such a recall must leave both
  // preset 7 and its values in place.
  for (int n : {36, 37, 1000}) {
    Recall(*unit, n);
    EXPECT_EQ(unit->currentPreset().number, 7) << n;
    EXPECT_EQ(TreeValues(*unit), values) << n;
  }
  // A user preset with a negative number becomes the current one by number and name but moves no
  // parameter; the null further down leaves it current.
  au::Preset user{-3, "my sound", true};
  unit->setCurrentPreset(&user);
  RunMainQueue();
  EXPECT_EQ(unit->currentPreset().number, -3);
  EXPECT_EQ(unit->currentPreset().name, "my sound");
  EXPECT_EQ(TreeValues(*unit), values);
  unit->setCurrentPreset(nullptr);
  RunMainQueue();
  EXPECT_EQ(unit->currentPreset().number, -3);
}

TEST(FullState, SavedFromOneInstanceRestoresIntoANewOneBitForBit) {
  const uint32_t seed = Seed(23);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 10; ++round) {
    auto a = NewUnit();
    Recall(*a, int(rng() % 36));
    SetRandomValues(*a, rng);
    au::StateDictionary saved = a->fullState();
    const std::vector<uint8_t>* data = DataOf(saved);
    ASSERT_NE(data, nullptr);
    // 408 is 51 slots of 8 bytes, one double for each parameter.
    ASSERT_EQ(data->size(), 408u);
    for (const char* key : {"version", "type", "subtype", "manufacturer", "name", "data"})
      EXPECT_EQ(saved.count(key), 1u) << key;
    // With the six keys above each found once, a size of 6 means there is no other key.
    EXPECT_EQ(saved.size(), 6u);

    auto b = NewUnit();
    b->setFullState(saved);
    // Comparing bytes is stricter than comparing the tree's floats, where 0 and -0 count as equal.
    EXPECT_EQ(StateData(*b), *data) << "re-saved data differs";
    EXPECT_EQ(TreeValues(*b), TreeValues(*a));
    std::vector<uint8_t> again = StateData(*b);
    // Has to stop the test on a wrong size, because the memcmp below reads 408 bytes from both
    // buffers.
    ASSERT_EQ(again.size(), 408u);
    EXPECT_EQ(std::memcmp(again.data(), data->data(), 408), 0);
  }
}

// What a record of these bytes sets each slot to (slots it does not reach keep `before`).
std::vector<float> Expected(const au::AudioUnit& unit, const std::vector<uint8_t>& bytes,
                            const std::vector<float>& before) {
  std::vector<float> out = before;
  // Slot i needs bytes 8i to 8i+7. The first slot without all eight takes 0, clamped to its range,
  // and the loop ends there. With 100 bytes, slots 0 to 11 are read, slot 12 becomes 0 clamped,
  // and 13 onwards keep `before`. An empty record still changes slot 0. Bytes past 408 are
  // ignored.
  for (size_t i = 0; i < 51; ++i) {
    const au::Parameter& p = *unit.parameterTree().allParameters[i];
    double v = 0.0;
    bool whole = bytes.size() >= 8 * (i + 1);
    if (whole) std::memcpy(&v, bytes.data() + 8 * i, 8);
    if (std::isnan(v)) {
      out[i] = std::numeric_limits<float>::quiet_NaN();  // checked for range only
    } else {
      // Rounding comes before the clamp, and halves go away from zero: 0.5 gives 1, 0.4 gives 0.
      if (IsSwitch(int(i))) v = std::round(v);
      out[i] = std::clamp(float(v), p.minValue, p.maxValue);
    }
    if (!whole) break;
  }
  return out;
}

void ExpectValues(const au::AudioUnit& unit, const std::vector<float>& expected) {
  std::vector<float> got = TreeValues(unit);
  for (size_t i = 0; i < 51; ++i) {
    const au::Parameter& p = *unit.parameterTree().allParameters[i];
    // NaN never equals itself, so the marker left by Expected has to be caught before the equality
    // check.
    if (std::isnan(expected[i]))
      EXPECT_TRUE(got[i] >= p.minValue && got[i] <= p.maxValue) << "slot " << i << " from NaN: " << got[i];
    else
      EXPECT_EQ(got[i], expected[i]) << "slot " << i;
  }
}

TEST(FullState, BadStateGivesTheReadingRulesOutcome) {
  const uint32_t seed = Seed(31);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  // Shares the test's generator by reference, so successive calls give different bytes while the
  // seed still reproduces them all.
  auto bytes = [&](size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
  };
  struct Case {
    std::string what;
    au::StateDictionary state;
    // Left empty when "data" is absent or of another type: the outcome is then that of zero bytes.
    std::vector<uint8_t> record;  // what the restore reads as the record
  };
  au::StateDictionary good = NewUnit()->fullState();
  std::vector<Case> cases;
  {
    au::StateDictionary s = good;
    s.erase("data");
    cases.push_back({"no data", s, {}});
  }
  {
    au::StateDictionary s = good;
    s["data"] = std::vector<uint8_t>{};
    cases.push_back({"empty data", s, {}});
  }
  // 7 ends inside slot 0 and 100 inside slot 12; 409 and 500 run past the full 408.
  for (size_t n : {7u, 100u, 409u, 500u}) {
    au::StateDictionary s = good;
    auto b = bytes(n);
    s["data"] = b;
    cases.push_back({std::to_string(n) + " bytes", s, b});
  }
  // The string has 408 characters, so a matching length must not make up for the wrong type.
  for (au::StateValue wrong : {au::StateValue(int64_t(408)), au::StateValue(std::string(408, 'x')),
                               au::StateValue(1.5), au::StateValue(true)}) {
    au::StateDictionary s = good;
    s["data"] = wrong;
    cases.push_back({"data of the wrong type " + std::to_string(wrong.index()), s, {}});
  }
  cases.push_back({"a dictionary missing every key", {}, {}});
  {
    au::StateDictionary s;
    s["version"] = std::string("garbage");
    s["type"] = std::vector<uint8_t>(3, 0);
    s["unknown"] = 1.0;
    cases.push_back({"every key of the wrong type but data", s, {}});
  }
  for (int i = 0; i < 3; ++i) {
    au::StateDictionary s = good;
    auto b = bytes(1 << 20);
    s["data"] = b;
    cases.push_back({"1 MB of random bytes #" + std::to_string(i), s, b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto unit = NewUnit();
    Recall(*unit, 9);
    // Taken after the recall, so slots the record does not reach are compared with preset 9's
    // values.
    std::vector<float> before = TreeValues(*unit);
    unit->setFullState(c.state);
    ExpectValues(*unit, Expected(*unit, c.record, before));
    EXPECT_EQ(unit->currentPreset().number, 9) << "a restore changes no current preset";
    EXPECT_EQ(StateData(*unit).size(), 408u);
    EXPECT_TRUE(AllFinite(RenderShort(*unit)));
  }
}

// A state file as a host keeps it, whose preset name has a NUL byte in it (a file broken
// on disk): it reads, and its data restores.
TEST(FullState, StateFileWithANulByteInAString) {
  auto a = NewUnit();
  Recall(*a, 22);
  ScratchDir dir;
  const std::string path = dir / "state-with-nul.aupreset";
  WriteStateFile(path, a->fullState());
  std::string text = ReadFile(path);
  size_t name = text.find("<string>");
  ASSERT_NE(name, std::string::npos);
  // 8 is the length of "<string>"; the further 2 put the NUL after the second character of the
  // text.
  text.insert(name + 8 + 2, 1, '\0');
  // Streaming a std::string writes its full size, NUL included. The temporary stream closes at the
  // end of this statement, so the file is complete before it is read back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  au::StateDictionary read = ReadStateFile(path);
  auto b = NewUnit();
  b->setFullState(read);
  EXPECT_EQ(StateData(*b), StateData(*a));
}

}  // namespace
