// Parameter definitions, publication in the parameter tree, stepping and clamping, and the
// texts the host shows.

#include <cmath>
#include <limits>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected switches, kept apart from the table under test: a switch added there has to be
// added here too, or the publication test takes it for a generic slot without value strings.
bool IsSwitchIndex(int i) {
  return i == kLfoSync || i == kReverse || i == kGlitchDry || i == kGlitchWet || i == kGlitchReverse ||
         i == kSave;
}

TEST(Publication, FiftyOneSlotsWithIdentifiersNamesRangesUnitsAndFlags) {
  auto unit = CreateUnit();  // before the queued recall: the defaults
  const auto& params = unit->parameterTree().allParameters;
  ASSERT_EQ(params.size(), 51u);
  int defined = 0;
  for (int i = 0; i < 51; ++i) {
    SCOPED_TRACE(i);
    const au::Parameter& p = *params[size_t(i)];
    // Address and identifier both follow from the index, as a number and as its decimal text: slot
    // 7 has address 7 and identifier "7".
    EXPECT_EQ(p.address, uint64_t(i));
    EXPECT_EQ(p.identifier, std::to_string(i));
    const bool isSwitch = IsSwitchIndex(i);
    const uint32_t common =
        au::kParameterFlagIsReadable | au::kParameterFlagIsWritable | au::kParameterFlagIsHighResolution;
    EXPECT_EQ(p.flags, isSwitch ? common | au::kParameterFlagValuesHaveStrings : common);
    EXPECT_EQ(p.unit, isSwitch ? au::ParameterUnit::kBoolean : au::ParameterUnit::kGeneric);
    const std::vector<std::string> strings =
        isSwitch ? std::vector<std::string>{"off", "on"} : std::vector<std::string>{};
    EXPECT_EQ(p.valueStrings, strings);
    // Stays null for a slot the table does not define; the continue below then keeps row from
    // being dereferenced.
    const ParameterProperty* row = nullptr;
    for (const ParameterProperty& r : DefinedParameters())
      if (r.paramIdx == i) row = &r;
    if (!row) {
      EXPECT_EQ(p.name, "");
      EXPECT_EQ(p.minValue, 0.f);
      EXPECT_EQ(p.maxValue, 1.f);
      EXPECT_EQ(p.value(), 0.f);
      continue;
    }
    ++defined;
    EXPECT_EQ(p.name, row->name);
    // The table holds doubles and the tree floats, so the expected side is narrowed first: a
    // default of 0.1 has to match 0.1f, which is a different number.
    EXPECT_EQ(p.value(), float(row->defaultValue));
    EXPECT_EQ(p.minValue, float(row->minValue));
    // For kLfoMulti the table's maximum is not what gets published: the parameter's maximum is the
    // sum 0.001 + 1.0, which the tree shows as 1.001f.
    EXPECT_EQ(p.maxValue, i == kLfoMulti ? 1.001f : float(row->maxValue));
  }
  // With 24 defined slots, the branch for undefined ones has run 51 - 24 = 27 times. A parameter
  // added to the table changes this count.
  EXPECT_EQ(defined, 24);
}

// The number of digits goes with the step: 0.01 needs two, 1.0 none, and 1/6, which no finite
// decimal can express, gets six.
TEST(Definitions, StepKindAndDisplayPrecision) {
  auto unit = CreateUnit();
  struct Case {
    int idx;
    iplug::IParam::EParamType type;
    double step;
    int precision;
    // True for the switches alone. kLfoMulti has a step of 1.0 as well and still takes values in
    // between, so for a continuous parameter the step does not snap what is stored.
    bool stepped;
  };
  const Case cases[] = {
      {kFreq, iplug::IParam::kTypeDouble, 0.01, 2, false},
      {kVolume, iplug::IParam::kTypeDouble, 0.01, 2, false},
      {kFilterModMode, iplug::IParam::kTypeDouble, 1.0, 0, false},
      {kLfoMulti, iplug::IParam::kTypeDouble, 1.0, 0, false},
      {kBeat, iplug::IParam::kTypeDouble, 1.0 / 6.0, 6, false},
      {kFilterTypeRandom, iplug::IParam::kTypeDouble, 1.0 / 6.0, 6, false},
      {kLfoSync, iplug::IParam::kTypeBool, 1.0, 0, true},
      {kSave, iplug::IParam::kTypeBool, 1.0, 0, true},
      {3, iplug::IParam::kTypeNone, 1.0, 0, false},
      {kLowPassLed, iplug::IParam::kTypeNone, 1.0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idx);
    const iplug::IParam& p = *unit->plug().GetParam(c.idx);
    EXPECT_EQ(p.Type(), c.type);
    EXPECT_EQ(p.GetStep(), c.step);
    EXPECT_EQ(p.GetDisplayPrecision(), c.precision);
    EXPECT_EQ(p.GetStepped(), c.stepped);
  }
  EXPECT_EQ(unit->plug().GetParam(kLfoMulti)->GetMax(), 0.001 + 1.0);
}

TEST(Definitions, RowsThatAreNoParameterAreSkippedAndTheEndRowStops) {
  // Every slot the table does not define keeps the framework's empty definition.
  auto unit = CreateUnit();
  for (int i : {3, 11, 12, 13, 14, 15, 18, 20, 21, 22, 27, 34, 42, 43, 49}) {
    EXPECT_EQ(unit->plug().GetParam(i)->Type(), iplug::IParam::kTypeNone) << i;
    EXPECT_STREQ(unit->plug().GetParam(i)->GetName(), "") << i;
  }
  // The end row is recognised by kNumParams in place of an index. It follows 24 rows, so a row
  // inserted before it moves it and this position has to move along.
  EXPECT_EQ(parameterProperties[24].paramIdx, kNumParams);
  EXPECT_STREQ(parameterProperties[24].name, "");
}

// Stepping and clamping, the same on every road into a parameter.
struct StoreCase {
  int idx;
  double in;
  // What Value must return after Set, as a double; the tree test below cannot use it because its
  // input is a float.
  double stored;
};
// Switches snap at the half: 0.49 gives 0 and 0.5 gives 1. Continuous parameters are clamped and
// otherwise left alone, so 0.3 on kFilterType stays 0.3. NaN has no nearest end and becomes the
// default, such as 0.5 for kQ. Undefined slot 3 acts as a range of 0 to 1 with default 0.
const StoreCase kStoreCases[] = {
    {kLfoSync, 0.4, 0.0},    {kLfoSync, 0.5, 1.0},
    {kLfoSync, 0.49, 0.0},   {kLfoSync, -0.5, 0.0},
    {kLfoSync, 7.0, 1.0},    {kReverse, kInf, 1.0},
    {kReverse, -kInf, 0.0},  {kBitDecimator, 0.0, 0.001},
    {kVolume, 2.0, 1.0},     {kSensitivity, 0.0, 0.001},
    {kFilterType, 0.3, 0.3}, {kFilterType, 0.5, 0.5},
    {kBeat, 0.3, 0.3},       {kLfoMulti, 1.001, 1.001},
    {kLfoMulti, 5.0, 1.001}, {kQ, 0.0, 0.01},
    {kVolume, kInf, 1.0},    {kVolume, -kInf, 0.001},
    {kQ, kNaN, 0.5},         {kLfoSync, kNaN, 0.0},
    {kBeat, kNaN, 0.1},      {3, kNaN, 0.0},
    {3, 0.7, 0.7},           {3, -1.0, 0.0},
};

TEST(Stepping, SetStepsSwitchesClampsEverythingAndNaNBecomesTheDefault) {
  auto unit = CreateUnit();
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(std::to_string(c.idx) + " <- " + std::to_string(c.in));
    iplug::IParam& p = *unit->plug().GetParam(c.idx);
    p.Set(c.in);
    // Comparing bits tells 0.0 from -0.0, which compare equal as doubles; a switch set to -0.5 has
    // to end at plain 0.0.
    EXPECT_EQ(Bits(p.Value()), Bits(c.stored));
  }
}

TEST(Stepping, TheParameterTreeRoadStepsAndClampsTheFloatValue) {
  auto unit = NewUnit();
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(std::to_string(c.idx) + " <- " + std::to_string(c.in));
    Param(*unit, c.idx).setValue(float(c.in));
    // The expectation is worked out from the narrowed input: 0.3 arrives as 0.30000001192092896,
    // and the 0.001 range ends behave differently once the input has passed through a float.
    const double expected = unit->plug().GetParam(c.idx)->Constrain(double(float(c.in)));
    EXPECT_EQ(Bits(unit->plug().GetParam(c.idx)->Value()), Bits(expected));
    // Reading back gives the stored value as a float, after stepping and clamping, and not the
    // number that was sent.
    EXPECT_EQ(Param(*unit, c.idx).value(), float(expected));
  }
  // The float nearest 1.001 lies above the maximum: it is stored as the maximum.
  Param(*unit, kLfoMulti).setValue(1.001f);
  EXPECT_EQ(unit->plug().GetParam(kLfoMulti)->Value(), 1.001);
}

TEST(Stepping, TheEditorRoadStepsTheValueAndInformsTheHost) {
  auto unit = NewUnit();
  ZazuzodOrived& plug = Plug(*unit);
  // The editor passes a position within the range from 0 to 1, not a plain value; 0.6 on a switch
  // steps up to 1.
  plug.SetParameterValue(kLfoSync, 0.6);
  EXPECT_EQ(plug.GetParam(kLfoSync)->Value(), 1.0);
  EXPECT_EQ(plug.button_sync.load(), 1.f);
  // The host's echo of the change comes back through the tree as a float.
  plug.SetParameterValue(kLfoMulti, 0.5);
  // Halfway along the range 0.001 to 1.001 is 0.001 + 0.5 * 1.0 = 0.501.
  const double multi = 0.001 + 0.5 * (plug.GetParam(kLfoMulti)->GetMax() - 0.001);
  // The parameter ends up with the float nearest 0.501, since the echo overwrites the double the
  // editor set.
  EXPECT_EQ(plug.GetParam(kLfoMulti)->Value(), double(float(multi)));
  EXPECT_EQ(Param(*unit, kLfoMulti).value(), float(plug.GetParam(kLfoMulti)->Value()));
  // A position past 1 lands on the maximum.
  plug.SetParameterValue(kVolume, 1.5);
  EXPECT_EQ(plug.GetParam(kVolume)->Value(), 1.0);
}

TEST(ValueTexts, HostTextsOfValues) {
  auto unit = NewUnit();
  struct Case {
    int idx;
    float value;
    const char* text;
  };
  // Without decimals, halves go away from zero: 0.5 gives 1 and -1.5 gives -2. With two decimals
  // the exact tie 0.125 goes to the even digit, 0.12, while 0.135f lies slightly above its tie and
  // gives 0.14. A result that rounds to zero loses its minus sign. A switch shows off or on just
  // for exactly 0 and 1; 0.5 falls back to a number.
  const Case cases[] = {
      {kFilterType, 0.3f, "0"},
      {kFilterType, 0.5f, "1"},
      {kFilterType, 0.7f, "1"},
      {kFilterType, -0.4f, "0"},
      {kFilterType, 1.5f, "2"},
      {kFilterType, -1.5f, "-2"},
      {kBeat, 0.1f, "0.100000"},
      {kBeat, 1.0f / 3, "0.333333"},
      {kFreq, 0.01f, "0.01"},
      {kFreq, 0.125f, "0.12"},
      {kFreq, 0.135f, "0.14"},
      {kFreq, -0.001f, "0.00"},
      {kFreq, -0.0f, "0.00"},
      {kFreq, -0.25f, "-0.25"},
      {kLfoSync, 0.f, "off"},
      {kLfoSync, 1.f, "on"},
      {kLfoSync, 0.5f, "1"},
      {kSave, 1.f, "on"},
      {3, 0.6f, "1"},
      {kLowPassLed, 0.f, "0"},
      {kVolume, 0.36f, "0.36"},
      {kLfoMulti, 1.001f, "1"},
      {kQ, 1e6f, "1000000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idx) + " " + std::to_string(c.value));
    // The text is made from the value passed in, without clamping: 1e6 on kQ prints in full
    // although its maximum is 1.
    EXPECT_EQ(Param(*unit, c.idx).stringFromValue(&c.value), c.text);
  }
  // Without a value: the text of the current value.
  Param(*unit, kFreq).setValue(0.5f);
  EXPECT_EQ(Param(*unit, kFreq).stringFromValue(nullptr), "0.50");
  Param(*unit, kLfoSync).setValue(0.f);
  EXPECT_EQ(Param(*unit, kLfoSync).stringFromValue(nullptr), "off");
}

TEST(ValueTexts, ValuesOfHostTexts) {
  auto unit = NewUnit();
  struct Case {
    int idx;
    const char* text;
    float value;
  };
  // Numbers are read from the longest valid prefix after leading blanks, so the comma in "0,5"
  // ends the number at 0. Text without a number counts as 0. The result is then clamped, which
  // turns "abc" on kQ into its minimum 0.01, and NaN becomes the default. A switch goes by its two
  // words alone: "1" is neither, so it gives 0.
  const Case cases[] = {
      {kLfoSync, "on", 1.f},
      {kLfoSync, "off", 0.f},
      {kLfoSync, "1", 0.f},
      {kLfoSync, "yes", 0.f},
      {kFreq, "0.25", 0.25f},
      {kFreq, "2", 1.f},
      {kQ, "0", 0.01f},
      {kQ, "abc", 0.01f},
      {kFreq, " 0.5", 0.5f},
      {kFreq, "+0.5", 0.5f},
      {kFreq, "0,5", 0.f},
      {kFreq, "0.5 Hz", 0.5f},
      {kFreq, "1e-3", 0.001f},
      {kVolume, "-inf", 0.001f},
      {kQ, "nan", 0.5f},
      {kFreq, "", 0.f},
      {kLfoMulti, "1.001", 1.001f},
      {3, "0.5", 0.5f},
      {3, "on", 0.f},
      {kBeat, "0.333333", 0.333333f},
      // Beyond the double range: an infinity, so the nearest end; below it: 0 or a subnormal.
      {kFreq, "1e999", 1.f},
      {kFreq, "-1e999", 0.f},
      {kQ, "1e-999", 0.01f},
      {kFreq, "-1e-999", 0.f},
      {kVolume, "1e400 dB", 1.f},
      {kQ, "infinity", 1.f},
      {kQ, "nan(1)", 0.5f},
      {kFreq, "\t\n 1e999", 1.f},
      // Hexadecimal, with a sign, either case, trailing text ignored.
      {kFreq, "0x1p-2", 0.25f},
      {kFreq, "+0X.8P1", 1.f},
      {kFreq, "0x1.8p-1x", 0.75f},
      {kFreq, " -0x1p-2", 0.f},
      {kQ, "0x1p-1", 0.5f},
      {kFreq, "0x", 0.f},
      {kQ, "0xg", 0.01f},
      {kFreq, "0x1p99999", 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idx) + " '" + c.text + "'");
    EXPECT_EQ(Param(*unit, c.idx).valueFromString(c.text), c.value);
  }
}

TEST(ValueTexts, NormalisedValuesRoundTripTheRange) {
  auto unit = CreateUnit();
  const iplug::IParam& multi = *unit->plug().GetParam(kLfoMulti);
  // Both ends must map exactly, with no rounding residue, although 1.001 has no exact double.
  EXPECT_EQ(multi.ToNormalized(0.001), 0.0);
  EXPECT_EQ(multi.ToNormalized(1.001), 1.0);
  // A value outside the range is clamped before it is scaled, so the result stays within 0 to 1.
  EXPECT_EQ(multi.ToNormalized(7.0), 1.0);
  const iplug::IParam& sync = *unit->plug().GetParam(kLfoSync);
  EXPECT_EQ(sync.ToNormalized(0.6), 1.0);  // stepped first
}

}  // namespace
