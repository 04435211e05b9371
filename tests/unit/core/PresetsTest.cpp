// Factory presets: names, stored records, recall through the current-preset property.

#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

// Indexed by preset number. In entry 1 the literal is split because a "c" directly after \xB1
// would be read as a further hex digit of the escape. Its text has four one-byte letters and four
// letters of two bytes each, which makes the 12 bytes checked below.
const char* const kNames[36] = {"-----------------",
                                "c\xC4\xB1v\xC4\xB1"
                                "c\xC4\xB1v\xC4\xB1",
                                "LFO Rhytmes Sync",
                                "Scr1",
                                "Funky",
                                "Auvva",
                                "Scram",
                                "Kwav",
                                "LFO Rhytmes",
                                "LFOla",
                                "Woaww",
                                "Distorted",
                                "Distorted2",
                                "LFOCrush",
                                "Plorn",
                                "viril",
                                "Bloody",
                                "Crush",
                                "Drastic",
                                "Stnth",
                                "Sweep",
                                "Junglize",
                                "ChaosReverse",
                                "Repeater",
                                "Jazzy Attacks",
                                "RAve",
                                "Lost",
                                "MiniMaximize",
                                "Orient",
                                "Drops",
                                "Reso",
                                "Session",
                                "A la Chorus",
                                "A la Echo",
                                "N-oying",
                                "Whistle"};

// Gives the values as stored in the slot, before any stepping or clamping, so they may lie below a
// parameter's minimum.
std::vector<double> SlotRecord(const au::AudioUnit& unit, int slot) {
  return ChunkValues(unit.plug().GetPreset(slot)->mChunk);
}

// True for indices whose stored value comes from the preset itself. kSave has a row in the table
// but counts as unnamed here, so its stored value is expected to be zero.
bool Named(int idx) {
  for (const ParameterProperty& r : DefinedParameters())
    if (r.paramIdx == idx) return idx != kSave;
  return false;
}

TEST(FactoryPresets, NamesAreByteExactAndNumbered) {
  auto unit = CreateUnit();
  const auto& presets = unit->factoryPresets();
  ASSERT_EQ(presets.size(), 36u);
  for (int n = 0; n < 36; ++n) {
    EXPECT_EQ(presets[size_t(n)].number, n);
    EXPECT_EQ(presets[size_t(n)].name, kNames[n]);
    EXPECT_STREQ(unit->plug().GetPresetName(n), kNames[n]);
    // The slots are already filled right after creation, before the main queue has run.
    EXPECT_TRUE(unit->plug().GetPreset(n)->mInitialized);
  }
  EXPECT_EQ(presets[0].name, std::string(17, '-'));
  EXPECT_EQ(presets[1].name.size(), 12u);
}

TEST(FactoryPresets, SlotsHoldTheFloatNearestValuesAndZeroForTheUnnamed) {
  auto unit = CreateUnit();
  for (int n = 0; n < 36; ++n) {
    const std::vector<double> r = SlotRecord(*unit, n);
    ASSERT_EQ(r.size(), 51u);
    for (int i = 0; i < 51; ++i) {
      // Widening a float and narrowing it again changes nothing, so the second check passes just
      // for doubles that a float can hold. The double 0.36 would fail it; 0.36000001430511475
      // passes.
      if (!Named(i))
        EXPECT_EQ(Bits(r[size_t(i)]), 0u) << n << " " << i;
      else
        EXPECT_EQ(double(float(r[size_t(i)])), r[size_t(i)]) << "not a float: preset " << n << " slot " << i;
    }
  }
  const std::vector<double> r0 = SlotRecord(*unit, 0);
  EXPECT_EQ(r0[kLfoDepth], double(0.726563f));
  // 0.7265625 is exact in a float, yet the slot holds the neighbouring value that the six-digit
  // decimal 0.726563 gives.
  EXPECT_NE(r0[kLfoDepth], 0.7265625);
  EXPECT_EQ(r0[kVolume], 0.36000001430511475);
  EXPECT_EQ(r0[kLfoSync], 1.0);
  // Below the parameter's minimum of 0.001: the slot keeps the raw value, and the clamp comes with
  // the recall.
  EXPECT_EQ(r0[kBitDecimator], 0.0);
  EXPECT_EQ(SlotRecord(*unit, 4)[kVolume], 0.800000011920929);
  EXPECT_EQ(SlotRecord(*unit, 17)[kQ], 0.009999999776482582);
  // Floats near 0.67 are about 0.00000006 apart, so the two decimals, 0.0000003 apart, are about
  // five floats from each other.
  EXPECT_NE(SlotRecord(*unit, 17)[kFilterType],
            SlotRecord(*unit, 34)[kFilterTypeRandom]);  // 0.666667 and 0.6666667
  EXPECT_EQ(SlotRecord(*unit, 17)[kFilterType], double(0.666667f));
  EXPECT_EQ(SlotRecord(*unit, 34)[kFilterTypeRandom], double(0.6666667f));
  EXPECT_NE(SlotRecord(*unit, 1)[kFilterType], double(1.f / 3));  // 0.333333 is no third
  // "Distorted" and "Distorted2" differ in "Freq" and "Reverse" only.
  const std::vector<double> d1 = SlotRecord(*unit, 11), d2 = SlotRecord(*unit, 12);
  // Going through all 51 indices also covers the unnamed slots, not just the named values.
  for (int i = 0; i < 51; ++i) {
    if (i != kFreq && i != kReverse) {
      EXPECT_EQ(d1[size_t(i)], d2[size_t(i)]) << i;
    }
  }
  EXPECT_EQ(d1[kFreq], double(0.065f));
  EXPECT_EQ(d2[kFreq], double(0.165f));
  EXPECT_EQ(d1[kReverse], 0.0);
  EXPECT_EQ(d2[kReverse], 1.0);
}

TEST(FactoryPresets, PresetZeroIsRecalledAfterCreation) {
  auto unit = CreateUnit();
  EXPECT_EQ(unit->plug().GetParam(kVolume)->Value(), 0.1);  // the default until the main thread runs
  RunMainQueue();
  const iplug::IPlugAUv3& plug = unit->plug();
  EXPECT_EQ(plug.GetParam(kLfoSync)->Value(), 1.0);
  EXPECT_EQ(plug.GetParam(kVolume)->Value(), 0.36000001430511475);
  // Clamped to 0.001 by the recall, then the float nearest 0.001 through the tree's echo.
  EXPECT_EQ(plug.GetParam(kBitDecimator)->Value(), 0.0010000000474974513);
  EXPECT_EQ(unit->currentPreset().number, 0);
  EXPECT_EQ(unit->currentPreset().name, kNames[0]);
  // The engine's own float copy has followed the recall as well.
  EXPECT_EQ(Plug(*unit).volume_value.load(), 0.36f);
}

// Stored values below the minimum, by slot: what the record read gives (step 5 of a recall)
// and what the tree's float echo leaves (step 7).
TEST(FactoryPresets, RecallClampsToTheMinimum) {
  // One stored value that lies below its minimum, with the slots that hold it.
  struct Case {
    int idx;
    std::vector<int> slots;
    double afterRead;
    // The echo narrows the minimum to a float and clamps once more. The float nearest 0.001 lies
    // above it and is kept, so the value moves. The float nearest 0.01 is 0.009999999776482582,
    // below the minimum, so kQ is clamped back to exactly 0.01 and both columns agree.
    double afterEcho;
  };
  const Case cases[] = {
      {kBitDecimator, {0}, 0.001, 0.0010000000474974513},
      {kLfoMulti, {3, 4, 6, 7, 9, 10, 13, 14, 20, 21, 23, 28, 29, 31, 32, 33}, 0.001, 0.0010000000474974513},
      {kQ, {31, 32, 17}, 0.01, 0.01},
      {kBeat, {14, 19, 20}, 0.001, 0.0010000000474974513},
      {kDryMix, {14, 19, 20, 31}, 0.001, 0.0010000000474974513},
      {kLfoOffset, {4, 6, 9, 14, 19, 20, 23}, 0.001, 0.0010000000474974513},
  };
  // One unit serves all cases: a recall replaces every value, so what an earlier case left behind
  // does not matter.
  auto unit = NewUnit();
  for (const Case& c : cases)
    for (int slot : c.slots) {
      SCOPED_TRACE("slot " + std::to_string(slot) + " index " + std::to_string(c.idx));
      // Called on the plug-in directly, this restores at once and without the echo, which leaves
      // the double minimum to be seen. Recall below takes the host's road and adds the echo.
      EXPECT_TRUE(unit->plug().RestorePreset(slot));
      EXPECT_EQ(unit->plug().GetParam(c.idx)->Value(), c.afterRead);
      Recall(*unit, slot);
      EXPECT_EQ(unit->plug().GetParam(c.idx)->Value(), c.afterEcho);
    }
  // The float nearest 0.001 lies above the minimum and is kept.
  Recall(*unit, 1);
  EXPECT_EQ(unit->plug().GetParam(kLfoOffset)->Value(), 0.0010000000474974513);
}

TEST(FactoryPresets, EveryRecallRestoresAllValuesWhateverTheyWere) {
  auto unit = NewUnit();
  for (int n = 0; n < 36; ++n) {
    SCOPED_TRACE(n);
    Recall(*unit, n);
    const std::vector<double> recalled = PlugValues(*unit);
    for (int i = 0; i < 51; ++i) {
      const std::vector<double> r = SlotRecord(*unit, n);
      // First half of the expectation: the record's double, stepped and clamped. The next line
      // narrows that result to a float and constrains it again. A stored 0 on kBitDecimator goes
      // to 0.001 and then to 0.0010000000474974513.
      const double read = unit->plug().GetParam(i)->Constrain(r[size_t(i)]);
      EXPECT_EQ(recalled[size_t(i)], unit->plug().GetParam(i)->Constrain(double(float(read)))) << i;
      if (!Named(i)) {
        EXPECT_EQ(recalled[size_t(i)], 0.0) << i;
      }
    }
    // Pushes all slots to their maximum, the undefined ones too, so a value the second recall
    // passed over would stand out against the first result.
    for (const auto& p : unit->parameterTree().allParameters) p->setValue(p->maxValue);
    Recall(*unit, n);
    EXPECT_EQ(PlugValues(*unit), recalled);
    EXPECT_EQ(unit->currentPreset().number, n);
    EXPECT_EQ(unit->currentPreset().name, kNames[n]);
  }
}

TEST(FactoryPresets, EachRecallWritesTheDump) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  // Removed after the unit is built, so that the check below can be met just by a file the recall
  // wrote.
  std::filesystem::remove(kDumpName);
  Recall(*unit, 7);
  EXPECT_TRUE(std::filesystem::exists(kDumpName));
}

TEST(CurrentPreset, NullNegativeAndUnknownNumbers) {
  auto unit = NewUnit();
  // Preset 5 is the state that the refused requests below have to leave alone, in number as well
  // as in values.
  Recall(*unit, 5);
  const std::vector<double> values = PlugValues(*unit);

  testing::internal::CaptureStderr();
  // Null is answered with one line on stderr and changes nothing, even after the queue has run.
  unit->setCurrentPreset(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "nil passed to setCurrentPreset!\n");
  RunMainQueue();
  EXPECT_EQ(unit->currentPreset().number, 5);

  // The slots end at 35, so 36 is the first number refused; the name that comes with it does not
  // help.
  for (int64_t n : {36, 37, 1000}) {
    au::Preset p{n, "x", true};
    unit->setCurrentPreset(&p);
    RunMainQueue();
    EXPECT_EQ(unit->currentPreset().number, 5) << n;
    EXPECT_EQ(PlugValues(*unit), values) << n;
  }

  // A negative number needs a name to count as a user preset; without one the request is dropped.
  au::Preset nameless{-2, "", false};
  unit->setCurrentPreset(&nameless);
  RunMainQueue();
  EXPECT_EQ(unit->currentPreset().number, 5);

  // A named user preset has no slot to read: its number and name become current while the
  // parameter values stay as they were.
  au::Preset user{-7, "my own", true};
  unit->setCurrentPreset(&user);
  EXPECT_EQ(unit->currentPreset().number, 5) << "the recall runs later, on the main thread";
  RunMainQueue();
  EXPECT_EQ(unit->currentPreset().number, -7);
  EXPECT_EQ(unit->currentPreset().name, "my own");
  EXPECT_EQ(PlugValues(*unit), values);

  Recall(*unit, 9);
  EXPECT_EQ(unit->currentPreset().number, 9);
  EXPECT_EQ(unit->currentPreset().name, kNames[9]);
}

TEST(CurrentPreset, RestorePresetOutsideTheSlotsIsRefused) {
  auto unit = NewUnit();
  const std::vector<double> values = PlugValues(*unit);
  // The refusal comes before anything is applied, unlike the recall of a slot whose record is too
  // short, which still runs the hook.
  for (int n : {-1, 36, 1 << 20}) {
    EXPECT_FALSE(unit->plug().RestorePreset(n)) << n;
    EXPECT_EQ(PlugValues(*unit), values) << n;
  }
}

}  // namespace
