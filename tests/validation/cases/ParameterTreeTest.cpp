// The parameter tree as a validator checks it: identity, ranges, value strings, the text
// round trips, and that what a host sets reads back as stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "Host.h"
#include "engine/Parameters.h"

namespace {

using namespace testsupport;

// Points across (and, for the setters, beyond) a parameter's range.
std::vector<float> PointsIn(const au::Parameter& p, int n) {
  std::vector<float> points;
  for (int i = 0; i <= n; ++i) points.push_back(p.minValue + (p.maxValue - p.minValue) * float(i) / float(n));
  return points;
}

TEST(ParameterTree, AddressesIdentifiersRangesAndInitialValues) {
  auto unit = CreateUnit();  // before the recall of preset 0: the initial values
  std::set<uint64_t> addresses;
  std::set<std::string> identifiers;
  const auto& all = unit->parameterTree().allParameters;
  ASSERT_EQ(all.size(), 51u);
  for (const auto& p : all) {
    SCOPED_TRACE("address " + std::to_string(p->address));
    EXPECT_TRUE(addresses.insert(p->address).second) << "address repeated";
    EXPECT_TRUE(identifiers.insert(p->identifier).second) << "identifier repeated";
    EXPECT_EQ(p->identifier, std::to_string(p->address));
    EXPECT_EQ(unit->parameterTree().parameterWithAddress(p->address), p.get());
    EXPECT_LT(p->minValue, p->maxValue);
    float v = p->value();
    EXPECT_TRUE(v >= p->minValue && v <= p->maxValue) << v;
    EXPECT_TRUE(p->flags & au::kParameterFlagIsReadable);
    EXPECT_TRUE(p->flags & au::kParameterFlagIsWritable);
    if (IsSwitch(int(p->address))) {
      EXPECT_EQ(p->valueStrings, (std::vector<std::string>{"off", "on"}));
      EXPECT_TRUE(p->flags & au::kParameterFlagValuesHaveStrings);
      EXPECT_EQ(p->unit, au::ParameterUnit::kBoolean);
    } else {
      EXPECT_TRUE(p->valueStrings.empty());
      EXPECT_FALSE(p->flags & au::kParameterFlagValuesHaveStrings);
    }
  }
  EXPECT_EQ(*addresses.rbegin(), 50u);
  RunMainQueue();
}

TEST(ParameterTree, TextRoundTrips) {
  auto unit = NewUnit();
  for (const auto& p : unit->parameterTree().allParameters) {
    SCOPED_TRACE("address " + std::to_string(p->address) + " \"" + p->name + "\"");
    for (float point : PointsIn(*p, 200)) {
      p->setValue(point);
      float stored = p->value();
      // text -> value -> text: the same text.
      std::string text = p->stringFromValue(&stored);
      ASSERT_FALSE(text.empty());
      float back = p->valueFromString(text);
      EXPECT_EQ(p->stringFromValue(&back), text) << "value " << stored;
      EXPECT_TRUE(back >= p->minValue && back <= p->maxValue) << text << " -> " << back;
      // value -> text -> value: stable after one round.
      float again = p->valueFromString(p->stringFromValue(&back));
      EXPECT_EQ(again, back) << "text " << text;
      // The current value's text is the text of the value.
      EXPECT_EQ(p->stringFromValue(nullptr), text);
    }
  }
}

// What the tree stores for a value a host sets: stepped for the switches, then clamped.
float Stored(const au::Parameter& p, float v) {
  if (IsSwitch(int(p.address))) v = std::round(v);
  return std::clamp(v, p.minValue, p.maxValue);
}

TEST(ParameterTree, EverySetValueReadsBackAsStored) {
  const uint32_t seed = Seed(5);
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 rng(seed);
  auto unit = NewUnit();
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& p : unit->parameterTree().allParameters) {
    SCOPED_TRACE("address " + std::to_string(p->address));
    std::vector<float> values = PointsIn(*p, 50);
    for (float edge :
         {-inf, -1e30f, -1.f, -0.f, 0.f, 0.4f, 0.5f, 0.5001f, 1.f, 1.001f, 1.0011f, 2.f, 1e30f, inf})
      values.push_back(edge);
    std::uniform_real_distribution<float> wide(-3.f, 3.f);
    for (int i = 0; i < 50; ++i) values.push_back(wide(rng));
    for (float v : values) {
      p->setValue(v);
      EXPECT_EQ(p->value(), Stored(*p, v)) << "set " << v;
    }
    // NaN from a host: a documented safe value, inside the range.
    p->setValue(std::numeric_limits<float>::quiet_NaN());
    float v = p->value();
    EXPECT_TRUE(v >= p->minValue && v <= p->maxValue) << v;
  }
}

// Two instances with the same history render the same bits (no draw of rand differs:
// each run starts from the same seed of the C library's generator).
Stereo RenderAt(au::AudioUnit& unit, double rate, const Stereo& in) {
  std::srand(1);
  Allocate(unit, rate, 512);
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t) { return 512u; };
  return Render(unit, in, opt);
}

TEST(ParameterTree, ReallocatingAtAnotherRateChangesNoValueAndNoEngineState) {
  auto a = NewUnit(), b = NewUnit();
  Recall(*a, 24);
  Recall(*b, 24);
  const Stereo in = TestSignal(48000, 48000);
  Stereo firstA = RenderAt(*a, 48000, in), firstB = RenderAt(*b, 48000, in);
  ASSERT_EQ(OutputHash(firstA), OutputHash(firstB));

  std::vector<float> values = TreeValues(*a);
  std::vector<uint8_t> data = StateData(*a);
  for (double rate : {96000.0, 22050.0, 44100.5}) {
    std::string error;
    ASSERT_TRUE(a->allocateRenderResources(rate, 2048, &error)) << error;
    EXPECT_EQ(TreeValues(*a), values) << rate;
    EXPECT_EQ(StateData(*a), data) << rate;
  }
  a->deallocateRenderResources();
  // Back at 48 kHz, the engine carries on exactly as the twin that never reallocated.
  EXPECT_EQ(OutputHash(RenderAt(*a, 48000, in)), OutputHash(RenderAt(*b, 48000, in)));
}

}  // namespace
