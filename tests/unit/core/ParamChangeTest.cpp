// The parameter-change hook: what each index writes, and both quantisers at their edges.

#include <algorithm>
#include <functional>
#include <thread>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

// Each test gets a fresh unit from NewUnit(), so values applied by one test cannot reach the next.
class Hook : public ::testing::Test {
 protected:
  void SetUp() override { unit = NewUnit(); }
  // Stores the value as the framework would and runs the hook for it.
  void Apply(int idx, double value) {
    // The value is stored first because the hook is told only the index and has to read the value
    // from the parameter.
    plug().GetParam(idx)->Set(value);
    plug().OnParamChange(idx, iplug::kHost, -1);
  }
  ZazuzodOrived& plug() { return Plug(*unit); }
  // Every member the hook writes, widened to double.
  std::vector<double> Mirrors() {
    // Widening float to double is exact, so comparing two of these lists misses no change. The
    // integer members need the explicit cast, since a braced list refuses narrowing. A member left
    // out here would escape the "changes nothing" checks.
    ZazuzodOrived& p = plug();
    return {p.filter_amount,
            p.fFilterQ,
            p.Sensitivity,
            double(p.attack_ms),
            double(p.release_ms),
            p.fdecimator_value,
            p.fModType,
            double(p.mod_mode),
            p.fFilterType,
            p.button_sync,
            p.lfo_rate_mult_value,
            p.glitch_value,
            double(p.slices_per_bar),
            p.button_reverse,
            p.f_lfo_amp,
            p.f_lfo_rate,
            p.f_env_eff,
            p.button_glitch_dry_set,
            p.button_glitch_wet_set,
            p.dry_wet_mix_value,
            p.volume_value,
            p.lfo_type_value,
            double(p.lfo_shape),
            p.foffset,
            p.fglitch_random_silence,
            p.fglitch_offset_wet_value,
            p.glitch_reverse_state,
            p.ffilter_type_random_value,
            double(p.random_type_div)};
  }
  std::unique_ptr<au::AudioUnit> unit;
};

TEST_F(Hook, EachIndexWritesItsMembers) {
  using Get = std::function<double(ZazuzodOrived&)>;
  // One row per member, not per index: kSensitivity has three rows because it writes three
  // members.
  struct Case {
    int idx;
    double value;
    Get member;
    double expected;
  };
  // The members are floats, so 0.3 is expected as double(0.3f), while 0.25 is exact and needs no
  // cast. Quantised rows follow the formulas further down: kBeat at 0.4 gives floor(2.4 + 0.5) =
  // 2, the third position, which stands for 4 slices.
  const Case cases[] = {
      {kFreq, 0.3, [](ZazuzodOrived& p) { return p.filter_amount.load(); }, double(0.3f)},
      {kQ, 0.7, [](ZazuzodOrived& p) { return p.fFilterQ.load(); }, double(0.7f)},
      {kSensitivity, 0.25, [](ZazuzodOrived& p) { return p.Sensitivity.load(); }, 0.25},
      {kSensitivity, 0.25, [](ZazuzodOrived& p) { return double(p.attack_ms.load()); }, 250},
      {kSensitivity, 0.25, [](ZazuzodOrived& p) { return double(p.release_ms.load()); }, 250},
      {kBitDecimator, 0.6, [](ZazuzodOrived& p) { return p.fdecimator_value.load(); }, double(0.6f)},
      {kFilterModMode, 0.6, [](ZazuzodOrived& p) { return p.fModType.load(); }, double(0.6f)},
      {kFilterModMode, 0.6, [](ZazuzodOrived& p) { return double(p.mod_mode.load()); }, 1},
      {kFilterType, 1.0, [](ZazuzodOrived& p) { return p.fFilterType.load(); }, 1.0},
      {kLfoSync, 1.0, [](ZazuzodOrived& p) { return p.button_sync.load(); }, 1.0},
      {kLfoMulti, 0.2, [](ZazuzodOrived& p) { return p.lfo_rate_mult_value.load(); }, 0.0},
      {kBeat, 0.4, [](ZazuzodOrived& p) { return p.glitch_value.load(); }, double(0.4f)},
      {kBeat, 0.4, [](ZazuzodOrived& p) { return double(p.slices_per_bar.load()); }, 4},
      {kReverse, 1.0, [](ZazuzodOrived& p) { return p.button_reverse.load(); }, 1.0},
      {kLfoDepth, 0.45, [](ZazuzodOrived& p) { return p.f_lfo_amp.load(); }, double(0.45f)},
      {kLfoRate, 0.55, [](ZazuzodOrived& p) { return p.f_lfo_rate.load(); }, double(0.55f)},
      {kEnvelope, 0.65, [](ZazuzodOrived& p) { return p.f_env_eff.load(); }, double(0.65f)},
      {kGlitchDry, 1.0, [](ZazuzodOrived& p) { return p.button_glitch_dry_set.load(); }, 1.0},
      {kGlitchWet, 1.0, [](ZazuzodOrived& p) { return p.button_glitch_wet_set.load(); }, 1.0},
      {kDryMix, 0.75, [](ZazuzodOrived& p) { return p.dry_wet_mix_value.load(); }, 0.75},
      {kVolume, 0.9, [](ZazuzodOrived& p) { return p.volume_value.load(); }, double(0.9f)},
      {kLfoType, 1.0, [](ZazuzodOrived& p) { return p.lfo_type_value.load(); }, 1.0},
      {kLfoType, 1.0, [](ZazuzodOrived& p) { return double(p.lfo_shape.load()); }, 2},
      {kLfoOffset, 0.35, [](ZazuzodOrived& p) { return p.foffset.load(); }, double(0.35f)},
      {kInsertSilence, 0.15, [](ZazuzodOrived& p) { return p.fglitch_random_silence.load(); }, double(0.15f)},
      {kGlitchOffset, 0.5, [](ZazuzodOrived& p) { return p.fglitch_offset_wet_value.load(); }, 0.5},
      {kGlitchReverse, 1.0, [](ZazuzodOrived& p) { return p.glitch_reverse_state.load(); }, 1.0},
      {kFilterTypeRandom, 0.5, [](ZazuzodOrived& p) { return p.ffilter_type_random_value.load(); }, 0.5},
      {kFilterTypeRandom, 0.5, [](ZazuzodOrived& p) { return double(p.random_type_div.load()); }, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idx) + " <- " + std::to_string(c.value));
    Apply(c.idx, c.value);
    EXPECT_EQ(c.member(plug()), c.expected);
    // Once more with the same value: nothing moves.
    const std::vector<double> once = Mirrors();
    // The hook must be repeatable: a write that toggled or accumulated would differ on the second
    // call.
    Apply(c.idx, c.value);
    EXPECT_EQ(Mirrors(), once);
  }
}

TEST_F(Hook, UndefinedSlotsAndIndicesOutsideTheSlotsChangeNothing) {
  const std::vector<double> before = Mirrors();
  // These are valid slots, so Apply can store a value in them; the hook must still leave the
  // mirrored members alone.
  for (int idx :
       {3, 11, 12, 13, 14, 15, 18, 20, 21, 22, 27, 34, 35, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}) {
    Apply(idx, 1.0);
    EXPECT_EQ(Mirrors(), before) << idx;
  }
  for (int idx : {-1, -1000, 51, 52, 1 << 30}) {
    // The hook is called directly here, because Apply would first ask GetParam for a parameter
    // that does not exist. -1 and 51 lie just outside 0 to 50, and the huge index would expose an
    // unchecked table access.
    plug().OnParamChange(idx);
    EXPECT_EQ(Mirrors(), before) << idx;
  }
}

// Three positions: floor(double(v + v) + 0.5).
TEST_F(Hook, ThreePositionQuantiserAtItsEdges) {
  struct Case {
    double v;
    int32_t mode;    // "Filter Mod Mode"
    float position;  // "Filter Type", "LFO Multi" and "LFO TYPE": k * 0.5
  };
  // The steps lie at 0.25 and 0.75, and the edge belongs to the upper position: 0.25 gives
  // floor(0.5 + 0.5) = 1, while 0.2499999 gives floor(0.9999998) = 0. In the same way 0.75 gives
  // floor(1.5 + 0.5) = 2.
  const Case cases[] = {
      {0.0, 0, 0.f},  {0.24, 0, 0.f},  {0.2499999, 0, 0.f},  {0.25, 1, 0.5f}, {0.3, 1, 0.5f},
      {0.5, 1, 0.5f}, {0.74, 1, 0.5f}, {0.7499999, 1, 0.5f}, {0.75, 2, 1.f},  {1.0, 2, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Apply(kFilterModMode, c.v);
    EXPECT_EQ(plug().mod_mode.load(), c.mode);
    // The mode is quantised but fModType keeps the raw value, unlike "Filter Type" below, whose
    // member holds the position itself.
    EXPECT_EQ(plug().fModType.load(), float(c.v));
    Apply(kFilterType, c.v);
    EXPECT_EQ(plug().fFilterType.load(), c.position);
    Apply(kLfoType, c.v);
    EXPECT_EQ(plug().lfo_type_value.load(), c.position);
    EXPECT_EQ(plug().lfo_shape.load(), c.mode);
    Apply(kLfoMulti, c.v);
    EXPECT_EQ(plug().lfo_rate_mult_value.load(), c.v < 0.001 ? 0.f : c.position);
  }
  // This parameter reaches up to 1.001, and the top must still be the last position: floor(2.002 +
  // 0.5) = 2, hence 1.0.
  Apply(kLfoMulti, 1.001);
  EXPECT_EQ(plug().lfo_rate_mult_value.load(), 1.f);
  Apply(kLfoMulti, 0.001);
  EXPECT_EQ(plug().lfo_rate_mult_value.load(), 0.f);
}

// Seven positions: floor(double(6 * v) + 0.5), the product in float.
TEST_F(Hook, SevenPositionQuantiserAtItsEdges) {
  struct Case {
    double v;
    uint64_t slices;     // "BEAT"
    uint64_t divisions;  // "Filter Type random"
  };
  // Position k stands for 2 to the power k: 0.25 gives floor(1.5 + 0.5) = 2, hence 4. The float
  // product matters at 7/12: the nearest float lies slightly below, and 6 times it rounds back to
  // 3.5 in float, giving 4 and so 16. In double the product would stay under 3.5 and give 8.
  const Case cases[] = {
      {0.0, 1, 1},
      {0.001, 1, 1},
      {1.0 / 12 - 1e-7, 1, 1},
      {1.0 / 12, 2, 2},
      {0.1, 2, 2},
      {1.0 / 6, 2, 2},
      {0.25, 4, 4},
      {3.0 / 12 - 1e-7, 2, 2},
      {5.0 / 12, 8, 8},
      {0.5, 8, 8},
      {7.0 / 12, 16, 16},
      {0.75, 32, 32},
      {9.0 / 12, 32, 32},
      {11.0 / 12 - 1e-7, 32, 32},
      {11.0 / 12, 64, 64},
      {1.0, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Apply(kBeat, c.v);
    EXPECT_EQ(plug().slices_per_bar.load(), c.slices);
    // The mirrored value never falls below 0.001, which matters only for the 0.0 row. The random
    // type below keeps its 0.0.
    EXPECT_EQ(plug().glitch_value.load(), float(std::max(c.v, 0.001)));
    Apply(kFilterTypeRandom, c.v);
    EXPECT_EQ(plug().random_type_div.load(), c.divisions);
    EXPECT_EQ(plug().ffilter_type_random_value.load(), float(c.v));
  }
}

TEST_F(Hook, SensitivityAndGlitchOffsetTruncate) {
  struct Case {
    double v;
    int64_t ms;
  };
  // Milliseconds are the value times 1000 with the fraction dropped: 0.0585938 gives 58.5938 and
  // so 58, where rounding would give 59. Attack and release get the same number.
  for (const Case& c :
       {Case{0.1, 100}, Case{0.001, 1}, Case{0.0585938, 58}, Case{1.0, 1000}, Case{0.0019, 1}}) {
    Apply(kSensitivity, c.v);
    EXPECT_EQ(plug().attack_ms.load(), c.ms) << c.v;
    EXPECT_EQ(plug().release_ms.load(), c.ms) << c.v;
  }
  struct Offset {
    double v;
    float steps;
  };
  // The offset is cut down to steps of 1/32: 0.1 * 32 = 3.2 becomes 3, hence 0.09375. 0.03125 is
  // exactly one step, and 0.0312 just misses it and gives 0.
  for (const Offset& c : {Offset{0.1, 0.09375f}, Offset{0.999, 0.96875f}, Offset{1.0, 1.f},
                          Offset{0.001, 0.f}, Offset{0.03125, 0.03125f}, Offset{0.0312, 0.f}}) {
    Apply(kGlitchOffset, c.v);
    EXPECT_EQ(plug().fglitch_offset_wet_value.load(), c.steps) << c.v;
  }
}

TEST_F(Hook, RandomTypeOffKeepsTheTypeDrawnLast) {
  Apply(kFilterTypeRandom, 0.5);
  // A third is none of the positions 0, 0.5 and 1 that kFilterType can produce, so a hook that
  // wrote the type again when the random control is turned off would be noticed.
  plug().fFilterType = 1.f / 3;  // as the block processing draws it
  Apply(kFilterTypeRandom, 0.0);
  EXPECT_EQ(plug().random_type_div.load(), 1u);
  EXPECT_EQ(plug().fFilterType.load(), 1.f / 3);
  // Only the type's own parameter replaces the drawn value.
  Apply(kFilterType, 0.0);
  EXPECT_EQ(plug().fFilterType.load(), 0.f);
}

TEST_F(Hook, SaveWritesTheDumpWhateverItsValue) {
  ScratchWorkDir dir;
  for (double v : {0.0, 1.0, 0.0}) {
    // Removed before each round, so that a dump from an earlier write cannot satisfy the check.
    std::filesystem::remove(kDumpName);
    Apply(kSave, v);
    EXPECT_TRUE(std::filesystem::exists(kDumpName)) << v;
  }
}

TEST(Construction, MembersBeforePresetZeroAreTheConstructionValues) {
  // CreateUnit is used instead of NewUnit because the recall would overwrite these members through
  // the hook.
  auto unit = CreateUnit();  // the recall of preset 0 has not run yet
  ZazuzodOrived& p = Plug(*unit);
  EXPECT_EQ(p.filter_amount.load(), 0.4f);
  EXPECT_EQ(p.fFilterQ.load(), 0.f);
  EXPECT_EQ(p.mod_mode.load(), 2);
  EXPECT_EQ(p.fFilterType.load(), 1.f);
  // No position of the "BEAT" quantiser yields 3, as they are all powers of two, so this value can
  // only come from construction.
  EXPECT_EQ(p.slices_per_bar.load(), 3u);
  EXPECT_EQ(p.volume_value.load(), 0.5f);
  EXPECT_EQ(p.glitch_value.load(), 0.6f);
  EXPECT_EQ(p.random_type_div.load(), 1u);
  EXPECT_EQ(p.fade_gain, 1.f);
  EXPECT_EQ(p.lfo_counter, 0u);
  // Members the tables leave open have defined values.
  EXPECT_EQ(p.attack_ms.load(), 100);
  EXPECT_EQ(p.release_ms.load(), 100);
  EXPECT_EQ(p.button_glitch_dry_set.load(), 0.f);
  EXPECT_EQ(p.lfo_shape.load(), 0);
  EXPECT_EQ(p.display_bar_len.load(), 0);
  // Reading starts at the first sample of the buffer the instance owns.
  EXPECT_EQ(p.glitch_read_l, p.glitch_buffer_l.get());
  // The glitch buffers start silent.
  auto silent = [](const std::unique_ptr<double[]>& b) {
    // Comparing the bits accepts only +0.0; x == 0 would let -0.0 pass as well.
    return std::all_of(b.get(), b.get() + ZazuzodOrived::kGlitchBufferSize,
                       [](double x) { return Bits(x) == 0; });
  };
  EXPECT_TRUE(silent(p.glitch_buffer_l));
  EXPECT_TRUE(silent(p.glitch_buffer_r));
}

TEST(Construction, InstancesCreatedFromSeveralThreadsAtOnce) {
  // The queue is bound to this thread before any unit exists, because the units are made on other
  // threads and their tasks are run from here at the end.
  iplug::MainQueue::Get().BindToCurrentThread();
  std::vector<std::unique_ptr<au::AudioUnit>> units(8);
  std::vector<std::thread> threads;
  // The vector already has its final size and each thread writes only its own element, so no lock
  // is needed. t is captured by value, since the loop variable changes while the threads start.
  for (size_t t = 0; t < units.size(); ++t) threads.emplace_back([&, t] { units[t] = CreateUnit(); });
  // The joins have to come before the checks: they guarantee that the elements are written and
  // visible to this thread.
  for (auto& t : threads) t.join();
  for (auto& u : units) {
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->parameterTree().allParameters.size(), 51u);
    EXPECT_EQ(u->factoryPresets().size(), 36u);
  }
  // The units are destroyed before the queue runs on purpose: the tasks they left behind must cope
  // with a unit that no longer exists.
  units.clear();
  RunMainQueue();  // their queued tasks find them gone
}

}  // namespace
