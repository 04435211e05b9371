// The parameter-value record: writing, reading (short, long, odd values), preset slots
// filled from named values, and the audio unit's full-state dictionary.

#include <cmath>
#include <limits>
#include <random>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plug-in of three slots (a switch, a continuous parameter, an undefined slot) that
// records every run of its hook.
class RecordingPlug final : public iplug::IPlugAUv3 {
 public:
  // A static inside a function, so the reference is ready when the base constructor asks for it
  // and stays valid for all instances.
  static const iplug::Config& Configuration() {
    // The leading 3 is the number of slots, so a record of this plug-in is 3 * 8 = 24 bytes. The
    // fields are matched by position and must stay in the order of the struct.
    static const iplug::Config c = {3,
                                    2,
                                    "2-2",
                                    "Rec",
                                    "",
                                    "Test",
                                    0x10000,
                                    iplug::FourCC("Recd"),
                                    iplug::FourCC("Test"),
                                    0,
                                    false,
                                    false,
                                    false,
                                    false,
                                    0,
                                    false,
                                    100,
                                    100,
                                    100,
                                    100,
                                    100,
                                    100,
                                    false,
                                    ""};
    return c;
  }
  RecordingPlug() : iplug::IPlugAUv3(iplug::InstanceInfo{}, Configuration()) {
    // Index 2 gets no Init call, which makes it the undefined slot with the range 0 to 1.
    GetParam(0)->InitBool("switch", false);
    GetParam(1)->InitDouble("level", 0.5, 0.25, 1.0, 0.01);
  }
  void OnParamChange(int paramIdx) override { calls.push_back(paramIdx); }
  // Grows with each run of the hook and is never emptied by the class itself; a test that reuses
  // the plug-in has to clear it.
  std::vector<int> calls;
};

iplug::IByteChunk Chunk(const std::vector<uint8_t>& bytes) {
  iplug::IByteChunk c;
  c.PutBytes(bytes.data(), int(bytes.size()));
  return c;
}

// A successful read returns the position after the record, start plus 24. A record that is too
// short gives -1, and a negative start is handed back unchanged. Whichever it is, the hook runs
// for 0, 1 and 2 afterwards.
TEST(Record, ReadingRunsTheHookPassOnceInOrderWhateverWasRead) {
  RecordingPlug plug;
  const std::vector<int> pass = {0, 1, 2};
  struct Case {
    std::vector<uint8_t> bytes;
    int start;
    int result;
  };
  // The last case skips a first record of 24 bytes and reads the second one, ending at 48.
  const Case cases[] = {
      {Record({1.0, 0.75, 0.5}), 0, 24},
      {Record({1.0, 0.75, 0.5, 9.0}), 0, 24},  // bytes after the record are ignored
      {Record({0.0, 0.3}), 0, -1},             // short
      {{}, 0, -1},                             // empty
      {Record({1.0, 0.75, 0.5}), -5, -5},      // a negative start reads nothing
      {Record({7.0, 1.0, 0.0, 0.5, 0.5, 0.5}), 24, 48},
  };
  for (const Case& c : cases) {
    // Without this the runs of earlier cases would still be in the list.
    plug.calls.clear();
    EXPECT_EQ(plug.UnserializeState(Chunk(c.bytes), c.start), c.result);
    EXPECT_EQ(plug.calls, pass);
  }
}

TEST(Record, WritingAppendsTheValuesInIndexOrder) {
  RecordingPlug plug;
  plug.GetParam(0)->Set(1.0);
  plug.GetParam(1)->Set(0.3);
  plug.GetParam(2)->Set(0.125);
  iplug::IByteChunk chunk;
  const uint8_t before[3] = {1, 2, 3};
  // Bytes already in the chunk must survive: the record goes behind them and does not replace
  // them.
  chunk.PutBytes(before, 3);
  EXPECT_TRUE(plug.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 3 + 24);
  std::vector<uint8_t> expected = {1, 2, 3};
  for (uint8_t b : Record({1.0, 0.3, 0.125})) expected.push_back(b);
  EXPECT_EQ(std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + chunk.Size()), expected);
  // Little-endian: the lowest byte of 1.0 first.
  EXPECT_EQ(chunk.GetData()[3 + 7], 0x3F);
  // 1.0 has the bit pattern 0x3FF0000000000000, so its two top bytes, 3F and F0, come last in the
  // record, at offsets 7 and 6.
  EXPECT_EQ(chunk.GetData()[3 + 6], 0xF0);
}

TEST(Record, PresetsFromNamedValues) {
  RecordingPlug plug;
  // A parameter that a preset does not name is stored with the value it has when the preset is
  // made, so these two show up in the records below.
  plug.GetParam(1)->Set(0.625);
  plug.GetParam(2)->Set(0.5);
  using iplug::NamedParam;
  // The switch reads its value as an int, the others as doubles, whatever was passed.
  plug.MakePresetFromNamedParams("first", 2, {NamedParam(0, 0.9), NamedParam(2, 1)});
  plug.MakePresetFromNamedParams("second", 3,
                                 {NamedParam(0, 1), NamedParam(1, 9.999e-8), NamedParam(2, 0.25)});
  // Both slots are taken by now. The records are read after this call, so they also show that it
  // overwrote neither of them.
  plug.MakePresetFromNamedParams("third: no slot left", 1, {NamedParam(0, 1)});
  auto record = [&](int slot) { return ChunkValues(plug.GetPreset(slot)->mChunk); };
  EXPECT_STREQ(plug.GetPresetName(0), "first");
  EXPECT_EQ(record(0), (std::vector<double>{0.0, 0.625, 1.0}));
  EXPECT_STREQ(plug.GetPresetName(1), "second");
  EXPECT_EQ(record(1), (std::vector<double>{1.0, 0.625, 0.25}));  // the marker means: not named

  // Only the first count pairs are taken; unknown indices are passed over; long names are cut.
  RecordingPlug other;
  const std::string longName(300, 'n');
  // The count of 1 ends the list after index 1, so index 2 keeps 0.0 and index 7 is not looked at.
  // The name of 300 characters is cut to 255.
  other.MakePresetFromNamedParams(longName.c_str(), 1,
                                  {NamedParam(1, 0.75), NamedParam(2, 0.5), NamedParam(7, 1.0)});
  other.MakePresetFromNamedParams("bad index", 1, {NamedParam(-3, 1.0)});
  EXPECT_EQ(std::string(other.GetPresetName(0)), longName.substr(0, 255));
  EXPECT_EQ(ChunkValues(other.GetPreset(0)->mChunk), (std::vector<double>{0.0, 0.75, 0.0}));
  // The slot still gets a complete record of three values although its one pair named no
  // parameter.
  EXPECT_EQ(other.GetPreset(1)->mChunk.Size(), 24);
}

TEST(Record, RecallOfAShortSlotIsRefusedAfterApplyingWhatItHeld) {
  RecordingPlug plug;  // its slots stay empty
  plug.GetParam(1)->Set(0.75);
  // The slot's chunk is empty, so the read fails at index 0 and leaves 0.0 there. The later
  // parameters keep their values, the hook still runs for all three, and the current preset index
  // stays at 0 instead of moving to 1.
  EXPECT_FALSE(plug.RestorePreset(1));
  EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.75);
  EXPECT_EQ(plug.calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
}

// The full state of the plug-in.

std::vector<double> Randomised(au::AudioUnit& unit, std::mt19937& rng) {
  // The range reaches past 0 and 1 on both sides, so some draws are clamped. The function
  // therefore returns what the parameters hold afterwards, not the numbers drawn.
  std::uniform_real_distribution<double> u(-0.2, 1.2);
  for (int i = 0; i < 51; ++i) unit.plug().GetParam(i)->Set(u(rng));
  return PlugValues(unit);
}

TEST(FullState, RoundTripIsBitForBitAndWritesTheDumpOnce) {
  ScratchWorkDir dir;
  const uint32_t seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  // A fixed seed repeats the same sequence from run to run with the same standard library. The
  // generator is carried across the rounds, so each round draws new values.
  std::mt19937 rng(seed);
  for (int round = 0; round < 5; ++round) {
    auto a = NewUnit();
    const std::vector<double> values = Randomised(*a, rng);
    const au::StateDictionary saved = a->fullState();
    auto b = NewUnit();
    // Deleted after b has been built, so that the check below speaks for setFullState alone.
    std::filesystem::remove(kDumpName);
    b->setFullState(saved);
    EXPECT_TRUE(std::filesystem::exists(kDumpName));
    const std::vector<double> restored = PlugValues(*b);
    // The record stores doubles and the restore has to keep them whole: a detour through the
    // tree's floats would change most of these bits.
    for (int i = 0; i < 51; ++i) EXPECT_EQ(Bits(restored[size_t(i)]), Bits(values[size_t(i)])) << i;
    // Saving the restored unit again has to give the same bytes.
    EXPECT_EQ(std::get<std::vector<uint8_t>>(b->fullState().at("data")),
              std::get<std::vector<uint8_t>>(saved.at("data")));
    // The engine follows.
    EXPECT_EQ(Plug(*b).volume_value.load(), float(values[kVolume]));
  }
}

TEST(FullState, SixKeys) {
  auto unit = NewUnit();
  au::StateDictionary s = unit->fullState();
  EXPECT_EQ(s.size(), 6u);
  EXPECT_EQ(std::get<int64_t>(s.at("version")), 65536);
  EXPECT_EQ(std::get<int64_t>(s.at("type")), 1635083896);
  EXPECT_EQ(std::get<int64_t>(s.at("subtype")), 1449753185);
  EXPECT_EQ(std::get<int64_t>(s.at("manufacturer")), 1449491041);
  EXPECT_EQ(std::get<std::string>(s.at("name")), std::string(17, '-'));
  const auto& data = std::get<std::vector<uint8_t>>(s.at("data"));
  EXPECT_EQ(data, Record(PlugValues(*unit)));
  // 51 values of 8 bytes each.
  EXPECT_EQ(data.size(), 408u);

  Recall(*unit, 5);
  EXPECT_EQ(std::get<std::string>(unit->fullState().at("name")), "Auvva");
  // A restore changes neither the name nor the current preset.
  auto other = NewUnit();
  Recall(*other, 12);
  // The dictionary brings the name "Distorted2" along, but the restore takes the values and leaves
  // this unit's own name and preset in place.
  unit->setFullState(other->fullState());
  EXPECT_EQ(std::get<std::string>(unit->fullState().at("name")), "Auvva");
  EXPECT_EQ(unit->currentPreset().number, 5);
  EXPECT_EQ(PlugValues(*unit), PlugValues(*other));
}

// Gives each test a fresh unit at preset 9 and keeps its values in before, the baseline for
// telling which slots a restore touched.
class Restore : public ::testing::Test {
 protected:
  void SetUp() override {
    unit = NewUnit();
    Recall(*unit, 9);
    before = PlugValues(*unit);
  }
  // Starts from the unit's own full state and replaces the one key, so the other five keys stay
  // valid and the outcome depends on the data alone.
  void RestoreData(const au::StateValue& data) {
    au::StateDictionary s = unit->fullState();
    s["data"] = data;
    unit->setFullState(s);
  }
  std::unique_ptr<au::AudioUnit> unit;
  std::vector<double> before;
};

TEST_F(Restore, NoEmptyOrWrongTypeDataSetsFreqToZeroAndKeepsTheRest) {
  // 408 and the string of 408 characters match a full record in size, so they can be turned down
  // just for their type.
  std::vector<au::StateValue> odd = {std::vector<uint8_t>{}, int64_t(408), std::string(408, 'x'), 1.5, true};
  // One round more than there are entries: the last one, with k equal to the size, removes the key
  // altogether.
  for (size_t k = 0; k <= odd.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(PlugValues(*unit), before);
    if (k == odd.size()) {
      au::StateDictionary s = unit->fullState();
      s.erase("data");
      unit->setFullState(s);
    } else {
      RestoreData(odd[k]);
    }
    std::vector<double> expected = before;
    // With no bytes to read, the record fails at its first slot, which is left at 0; the slots
    // after it are not reached.
    expected[kFreq] = 0.0;
    EXPECT_EQ(PlugValues(*unit), expected);
    // Puts the baseline back for the next round, which asserts it at its start. A dictionary
    // holding nothing but the data is enough for this.
    unit->setFullState({{"data", Record(before)}});
  }
}

TEST_F(Restore, ShortAndLongRecords) {
  std::vector<double> record(51);
  // The remaining switches get 0.5 as well and step to 1.0, which is why the expectations below go
  // through Constrain.
  for (int i = 0; i < 51; ++i) record[size_t(i)] = i == kLfoSync || i == kReverse ? 1.0 : 0.5;
  std::vector<uint8_t> bytes = Record(record);

  // 100 bytes hold 12 whole values, 96 bytes, and 4 bytes of the next. Slots 0 to 11 are read,
  // slot 12 ends at 0 and the slots from 13 on keep the baseline.
  std::vector<uint8_t> shortRecord(bytes.begin(), bytes.begin() + 100);
  RestoreData(shortRecord);
  std::vector<double> expected = before;
  for (int i = 0; i < 12; ++i) expected[size_t(i)] = unit->plug().GetParam(i)->Constrain(record[size_t(i)]);
  expected[12] = 0.0;  // the slot the record could not fill
  EXPECT_EQ(PlugValues(*unit), expected);

  std::vector<uint8_t> longRecord = bytes;
  // Adds 92 bytes past the 408 of the record. Read as doubles they would be NaN, so they must be
  // ignored rather than land in a parameter.
  longRecord.resize(500, 0xFF);
  RestoreData(longRecord);
  for (int i = 0; i < 51; ++i) expected[size_t(i)] = unit->plug().GetParam(i)->Constrain(record[size_t(i)]);
  EXPECT_EQ(PlugValues(*unit), expected);
}

TEST_F(Restore, StoredValuesAreSteppedClampedAndNaNBecomesTheDefault) {
  struct Case {
    int idx;
    double stored;
    double read;
  };
  // The same rules as for Set, here on the way in from a stored record. On kFreq, -0.0 is not less
  // than the minimum 0, so the clamp lets it through with its sign. 1.0005 on kLfoMulti lies below
  // the maximum 1.001 and is kept.
  const Case cases[] = {
      {kLfoSync, 0.5, 1.0},
      {kReverse, 0.49, 0.0},
      {kFilterType, 0.5, 0.5},
      {kSensitivity, 0.0, 0.001},
      {kVolume, 2.0, 1.0},
      {kDryMix, kInf, 1.0},
      {kEnvelope, -kInf, 0.001},
      {kQ, kNaN, 0.5},
      {kBeat, kNaN, 0.1},
      {kGlitchDry, kNaN, 0.0},
      {3, kNaN, 0.0},
      {kLfoMulti, 1.0005, 1.0005},
      {kFreq, -0.0, -0.0},
      {kFilterTypeRandom, kNaN, 0.1},
  };
  std::vector<double> record = before;
  for (const Case& c : cases) {
    // Fails when an earlier case has already changed this slot. A second case for the same slot
    // would overwrite the first, whose expectation would then be checked against the wrong input.
    ASSERT_EQ(Bits(record[size_t(c.idx)]), Bits(before[size_t(c.idx)])) << "one case per slot: " << c.idx;
    record[size_t(c.idx)] = c.stored;
  }
  RestoreData(Record(record));
  // Compared by bits so that -0.0 and 0.0 count as different.
  for (const Case& c : cases) EXPECT_EQ(Bits(unit->plug().GetParam(c.idx)->Value()), Bits(c.read)) << c.idx;
  // A NaN never reaches the engine.
  EXPECT_EQ(Plug(*unit).fFilterQ.load(), 0.5f);
}

}  // namespace
