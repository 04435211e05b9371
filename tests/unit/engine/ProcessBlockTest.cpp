// Block processing: the per-block values, a frame count of 0, and the block loop against the
// chain run member by member, sample by sample (outputs and every member, bit for bit).
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "EngineTestSupport.h"

using namespace testsupport;

// A block of 0 frames is enough here, because the timing values are set once per block and not by
// the sample loop. At 48 kHz and 120 bpm a beat is 24000 samples, so position 36000 is 1.5 beats:
// phase 0.5, 12000 samples into the beat, and a 4/4 bar of 96000.
TEST_F(EngineTest, PerBlockTimingValues) {
  StereoBlock none(0);
  SetTime(*z, 120.0, 36000.0);
  z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
  EXPECT_EQ(z->sample_rate, 48000);
  EXPECT_EQ(z->lfo_sample_rate, 48000);
  EXPECT_EQ(z->tempo, 120.0);
  EXPECT_EQ(z->time_sig_num, 4);
  EXPECT_EQ(z->beats_per_second, 2.0);
  EXPECT_EQ(z->beat_phase, 0.5f);
  EXPECT_EQ(z->bar_counter, 12000);  // the phase moved from 0
  EXPECT_EQ(z->display_bar_len, 96000);
  EXPECT_EQ(z->slices_latched, 4u);

  // The 777 is planted so that the 0 expected below must have been written by this block. Position
  // 48000 is two whole beats, which takes the phase from 0.5 back to 0.
  z->glitch_write_pos = 777;
  SetTime(*z, 120.0, 48000.0);
  z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
  EXPECT_EQ(z->beat_phase, 0.0f);
  EXPECT_EQ(z->bar_counter, 0);
  EXPECT_EQ(z->glitch_write_pos, 0);
}

// Position -1 is what the loop test further down sends when there is no transport. Three equal
// blocks must give the same phase, since it is computed afresh from the position and never
// accumulated. Positions before zero keep their sign: -6000 / 24000 = -0.25, not 0.75.
TEST_F(EngineTest, BeatPhaseWithoutTransportAndBeforeZero) {
  StereoBlock none(0);
  for (int block = 0; block < 3; ++block) {
    SetTime(*z, 120.0, -1.0);
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    EXPECT_EQ(z->beat_phase, static_cast<float>(-1.0 / 24000.0));
  }
  SetTime(*z, 120.0, -6000.0);
  z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
  EXPECT_EQ(z->beat_phase, -0.25f);
}

TEST_F(EngineTest, SmoothingAndFollowerCoefficients) {
  struct Case {
    int64_t attackMs, releaseMs;
    uint32_t attackBits, releaseBits;
  };
  // The coefficient leaves 1 % of the distance after the given time: 100 ms is 4800 samples and
  // 0.01^(1/4800) is about 0.99904, while 1 ms is 48 samples and gives about 0.90852. The row with
  // unequal times would expose attack and release being swapped.
  const Case cases[] = {
      {100, 100, 0x3f7fc127, 0x3f7fc127},  // 0.99904102
      {1, 1, 0x3f68949c, 0x3f68949c},      // 0.9085176
      {100, 1, 0x3f7fc127, 0x3f68949c},
      {0, 0, 0, 0},  // exp(-inf): each new value is taken at once
  };
  StereoBlock none(0);
  for (const auto& c : cases) {
    z->attack_ms = c.attackMs;
    z->release_ms = c.releaseMs;
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    // The smoothing and the follower have separate members but must get identical coefficients
    // from the same two times, down to the last bit.
    EXPECT_EQ(Bits(z->smooth_attack_coef), c.attackBits);
    EXPECT_EQ(Bits(z->env_attack_coef), c.attackBits);
    EXPECT_EQ(Bits(z->smooth_release_coef), c.releaseBits);
    EXPECT_EQ(Bits(z->env_release_coef), c.releaseBits);
  }
}

TEST_F(EngineTest, GlitchOffsetAndBarLength) {
  struct Case {
    double rate;
    int numerator;
    float offset;
    int64_t offsetSamples;
    int32_t barLength;
  };
  // The offset is the distance from the middle setting times 24000 samples, one beat at this rate:
  // (0.09375 - 0.5) * 24000 = -9750. The bar is numerator times beat, so 3 * 24000 = 72000, and at
  // 44.1 kHz 4 * 22050 = 88200.
  const Case cases[] = {
      {48000.0, 4, 0.0f, -12000, 96000},    {48000.0, 4, 0.5f, 0, 96000}, {48000.0, 4, 1.0f, 12000, 96000},
      {48000.0, 4, 0.09375f, -9750, 96000}, {48000.0, 3, 0.5f, 0, 72000}, {44100.0, 4, 0.5f, 0, 88200},
  };
  StereoBlock none(0);
  for (const auto& c : cases) {
    z->SetSampleRate(c.rate);
    z->fglitch_offset_wet_value = c.offset;
    SetTime(*z, 120.0, 0.0, c.numerator);
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    EXPECT_EQ(z->glitch_offset_samples, c.offsetSamples) << c.offset;
    EXPECT_EQ(z->display_bar_len, c.barLength);
    // The glitch bar has the same length: the write position wraps there.
    z->glitch_write_pos = c.barLength - 1;
    // The call itself does not advance the write position, so the last position of the bar must
    // survive it. Only a position equal to the bar length goes back to 0, which pins the limit to
    // the exact sample.
    z->update_glitch_buffers();
    EXPECT_EQ(z->glitch_write_pos, c.barLength - 1);
    z->glitch_write_pos = c.barLength;
    z->update_glitch_buffers();
    EXPECT_EQ(z->glitch_write_pos, 0);
  }
}

// The buffers hold 8 frames of marker values although 0 frames are requested, so a single stray
// read-modify-write or output would show up.
TEST_F(EngineTest, FrameCountZeroRunsTheBlockStepsOnly) {
  StereoBlock block(8);
  for (int c = 0; c < 2; ++c) {
    std::fill(block.in[c].begin(), block.in[c].end(), 0.123);
    std::fill(block.out[c].begin(), block.out[c].end(), -7.0);
  }
  // Counts the draws made inside ProcessBlock: three values are noted, the sequence is restarted,
  // and if the block takes exactly two, the next one is the third. An added or removed draw in the
  // slice start breaks this.
  std::srand(99);
  const int first = std::rand(), second = std::rand(), third = std::rand();
  (void)first;
  (void)second;
  std::srand(99);
  // Cleared so that the length seen afterwards must be fresh: 96000 samples per bar over 4 slices
  // is 24000.
  z->slice_len = 0;
  z->ProcessBlock(block.Inputs(), block.Outputs(), 0);
  EXPECT_EQ(z->slice_len, 24000);  // update_glitch_buffers ran ...
  EXPECT_TRUE(z->fade_in_on);      // ... once: the slice start at position 0 made its two draws
  EXPECT_EQ(std::rand(), third);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(block.in[c][i], 0.123);
      EXPECT_EQ(block.out[c][i], -7.0);
    }
  EXPECT_EQ(z->lfo_counter, 0u);
}

// ProcessBlock writes the decimated samples back into the caller's input buffers, so anyone who
// needs the original input has to copy it first.
TEST_F(EngineTest, InputChannelsHoldTheDecimatedInput) {
  z->fdecimator_value = 0.1f;
  StereoBlock block(3);
  block.in[0] = {0.5, -0.3, 0.0};
  block.in[1] = {-0.3, 0.5, 1.0};
  z->ProcessBlock(block.Inputs(), block.Outputs(), 3);
  EXPECT_EQ(block.in[0], (std::vector<double>{0.2500038147554742, -0.5000076295109483, 0.0}));
  // For 1.0 the grid value is 32767.5 truncated to 32767; clearing the low 13 bits leaves 24576,
  // and 24576 / 32767.5 equals 49152 / 65535. Clearing bits rounds downward, which is why -0.3
  // lands at about -0.5 while 0.5 drops to about 0.25.
  EXPECT_EQ(block.in[1], (std::vector<double>{-0.5000076295109483, 0.2500038147554742, 49152.0 / 65535.0}));
}

TEST_F(EngineTest, VolumeAndDryMix) {
  z->dry_wet_mix_value = 1.0f;  // the dry signal alone
  StereoBlock block(4);
  block.in[0] = {0.25, -0.5, 0.125, 0.0};
  block.in[1] = {0.1, 0.2, 0.3, 0.4};
  // The copy is taken before the call because the block's own input is overwritten. Comparing with
  // it also shows that the dry path carries the signal from before the decimator.
  const StereoBlock input = block;
  z->volume_value = 0.5f;
  z->ProcessBlock(block.Inputs(), block.Outputs(), 4);
  EXPECT_EQ(block.out[0], input.in[0]);
  EXPECT_EQ(block.out[1], input.in[1]);
  StereoBlock twice = input;
  // The output gain is twice the volume value: 0.5 passes the dry signal unchanged and 1.0 doubles
  // it.
  z->volume_value = 1.0f;
  z->ProcessBlock(twice.Inputs(), twice.Outputs(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(twice.out[0][i], 2.0 * input.in[0][i]);
}

// Mode 2 holds the modulation at the neutral 0.5, so the smoothing target is 0.5 + 0.7 - 0.5 =
// 0.7. After 20 samples at 100 ms the value has covered about 2 % of the way, roughly 0.013. The
// follower does not run in this mode, so its level stays 0.
TEST_F(EngineTest, NoModulationFollowsFreqThroughTheSmoothing) {
  z->mod_mode = 2;
  z->filter_amount = 0.7f;
  StereoBlock block(20);
  z->ProcessBlock(block.Inputs(), block.Outputs(), 20);
  EXPECT_EQ(z->fFilterFreq, 0.5f);
  EXPECT_GT(z->envelope, 0.0f);  // on its way, 100 ms to 99 %
  EXPECT_LT(z->envelope, 0.1f);
  // Clearing the attack time alone suffices, because the value is still rising towards 0.7 and the
  // release coefficient plays no part.
  z->attack_ms = 0;  // coefficient 0: the target at once
  z->ProcessBlock(block.Inputs(), block.Outputs(), 20);
  EXPECT_EQ(z->envelope, 0.7f);
  EXPECT_EQ(z->env_level, 0.0f);
}

// The follower hears the left input before the decimator: a level the decimator maps to 0
// still moves the cutoff.
TEST_F(EngineTest, EnvelopeFollowsTheUndecimatedLeftInput) {
  z->mod_mode = 0;
  // At this setting 14 bits are cleared: 0.3 becomes 9830 on the grid, which is below 16384 and so
  // turns into 0.
  z->fdecimator_value = 0.001f;
  StereoBlock quiet(100);
  std::fill(quiet.in[0].begin(), quiet.in[0].end(), 0.3);
  z->ProcessBlock(quiet.Inputs(), quiet.Outputs(), 100);
  EXPECT_EQ(quiet.in[0][99], 0.0);  // decimated to 0 ...
  EXPECT_GT(z->env_level, 0.0f);    // ... but followed
  EXPECT_GT(z->fFilterFreq, 0.4f);

  // A fresh engine is needed, as the level left by the first run would hide the result. With
  // signal on the right only, the follower stays at 0 and the cutoff at its resting value of 0.4.
  auto other = NewPlug();
  ResetEngine(*other);
  other->mod_mode = 0;
  other->fdecimator_value = 0.001f;
  StereoBlock rightOnly(100);
  std::fill(rightOnly.in[1].begin(), rightOnly.in[1].end(), 0.3);
  other->ProcessBlock(rightOnly.Inputs(), rightOnly.Outputs(), 100);
  EXPECT_EQ(other->env_level, 0.0f);
  EXPECT_EQ(other->fFilterFreq, 0.4f);
}

namespace {

// The settings chosen by hand for each case; Apply draws the others at random. The table below
// fills the fields by position, so a new or moved field means changing each row.
struct Scenario {
  int modMode;
  int shape;
  float sync;
  float dry, wet;
  uint64_t slices;
  uint64_t randomDivisions;
  float reverse;
  float offset;
  float silence;
  double tempo;
  int numerator;
  bool transport;
  double rate;
};

// Two engines get equal settings only if their generators start from the same seed and this
// function makes the same draws in the same order. A draw that depended on the engine's state
// would break the comparison.
void Apply(ZazuzodOrived& z, const Scenario& s, std::mt19937& g) {
  std::uniform_real_distribution<float> unit(0.001f, 1.0f);
  ResetEngine(z, s.rate);
  z.mod_mode = s.modMode;
  z.lfo_shape = s.shape;
  z.button_sync = s.sync;
  z.button_glitch_dry_set = s.dry;
  z.button_glitch_wet_set = s.wet;
  z.slices_per_bar = s.slices;
  z.random_type_div = s.randomDivisions;
  z.glitch_reverse_state = s.reverse;
  z.fglitch_offset_wet_value = s.offset;
  z.fglitch_random_silence = s.silence;
  z.filter_amount = unit(g);
  z.fFilterQ = unit(g);
  // Gives whole milliseconds from 1 up, for example 151 for a draw of 0.5, so the zero-time case
  // is not reached here. Release copies attack, so the two times are equal in each scenario.
  z.attack_ms = 1 + int64_t(unit(g) * 300.0f);
  z.release_ms = z.attack_ms.load();
  z.fdecimator_value = unit(g);
  // The three-way selectors take the values 0, 0.5 or 1.
  z.fFilterType = 0.5f * float(g() % 3);
  z.lfo_rate_mult_value = 0.5f * float(g() % 3);
  z.button_reverse = float(g() % 2);
  z.f_lfo_amp = unit(g);
  z.f_lfo_rate = unit(g);
  z.f_env_eff = unit(g);
  z.dry_wet_mix_value = unit(g);
  z.volume_value = unit(g);
  z.foffset = unit(g);
}

// Floating-point members are compared by bit pattern, so 0.0 and -0.0 count as different and equal
// NaNs as the same. EXPECT lets one run list all the members that differ.
void ExpectSameState(const ZazuzodOrived& a, const ZazuzodOrived& b) {
  EXPECT_EQ(Bits(a.fFilterFreq.load()), Bits(b.fFilterFreq.load()));
  EXPECT_EQ(a.lfo_counter, b.lfo_counter);
  EXPECT_EQ(Bits(a.env_level), Bits(b.env_level));
  EXPECT_EQ(Bits(a.envelope.load()), Bits(b.envelope.load()));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(Bits(a.b0[c].load()), Bits(b.b0[c].load()));
    EXPECT_EQ(Bits(a.b1[c].load()), Bits(b.b1[c].load()));
    EXPECT_EQ(Bits(a.b2[c].load()), Bits(b.b2[c].load()));
    EXPECT_EQ(Bits(a.b3[c].load()), Bits(b.b3[c].load()));
    EXPECT_EQ(Bits(a.b4[c].load()), Bits(b.b4[c].load()));
  }
  EXPECT_EQ(Bits(a.fFilterType.load()), Bits(b.fFilterType.load()));
  EXPECT_EQ(a.bar_counter, b.bar_counter);
  EXPECT_EQ(a.glitch_write_pos, b.glitch_write_pos);
  // Each engine owns its own buffers, so the raw pointers can never match; only their distance
  // from the start of the buffer is comparable.
  EXPECT_EQ(a.glitch_write_l - a.glitch_buffer_l.get(), b.glitch_write_l - b.glitch_buffer_l.get());
  EXPECT_EQ(a.glitch_write_r - a.glitch_buffer_r.get(), b.glitch_write_r - b.glitch_buffer_r.get());
  EXPECT_EQ(a.glitch_read_l - a.glitch_buffer_l.get(), b.glitch_read_l - b.glitch_buffer_l.get());
  EXPECT_EQ(a.glitch_read_r - a.glitch_buffer_r.get(), b.glitch_read_r - b.glitch_buffer_r.get());
  EXPECT_EQ(a.slice_len, b.slice_len);
  EXPECT_EQ(a.slice_pos, b.slice_pos);
  EXPECT_EQ(a.slice_index, b.slice_index);
  EXPECT_EQ(Bits(a.fade_gain), Bits(b.fade_gain));
  EXPECT_EQ(a.fade_in_on, b.fade_in_on);
  EXPECT_EQ(a.fade_out_on, b.fade_out_on);
  EXPECT_EQ(a.silence_on.load(), b.silence_on.load());
  EXPECT_EQ(Bits(a.random_filter_type), Bits(b.random_filter_type));
  EXPECT_EQ(a.display_slice_start.load(), b.display_slice_start.load());
  EXPECT_EQ(a.display_read_pos.load(), b.display_read_pos.load());
  EXPECT_EQ(a.display_bar_len.load(), b.display_bar_len.load());
  EXPECT_EQ(Bits(a.beat_phase), Bits(b.beat_phase));
  // The whole recorded audio is compared, which also catches a wrong write that has not yet been
  // played back.
  EXPECT_EQ(std::memcmp(a.glitch_buffer_l.get(), b.glitch_buffer_l.get(), sizeof(double) * 440000), 0);
  EXPECT_EQ(std::memcmp(a.glitch_buffer_r.get(), b.glitch_buffer_r.get(), sizeof(double) * 440000), 0);
}

// The row index feeds the seeds, so new rows belong at the end; inserting one earlier changes the
// random settings of those after it. At 20 bpm and 44.1 kHz the bar is 4 * 132300 = 529200
// samples, more than the 440000 in a buffer. At 288000 bpm the bar is 10 samples, shared by 64
// slices.
const Scenario kScenarios[] = {
    // mode shape sync dry wet S D reverse offset silence tempo N transport rate
    {2, 0, 0.0f, 0.0f, 0.0f, 4, 1, 0.0f, 0.5f, 0.0f, 120.0, 4, true, 48000.0},       // lightest
    {0, 0, 0.0f, 1.0f, 1.0f, 8, 4, 0.0f, 0.5f, 0.2f, 120.0, 4, true, 48000.0},       // envelope
    {1, 0, 0.0f, 1.0f, 0.0f, 16, 2, 1.0f, 0.25f, 0.5f, 97.0, 3, true, 44100.0},      // free square
    {1, 1, 0.0f, 0.0f, 1.0f, 2, 8, 0.0f, 0.75f, 0.1f, 133.3, 7, false, 96000.0},     // free saw
    {1, 2, 0.0f, 1.0f, 1.0f, 64, 64, 1.0f, 0.0f, 0.3f, 174.0, 4, true, 48000.0},     // free sine
    {1, 2, 1.0f, 1.0f, 1.0f, 4, 16, 0.0f, 1.0f, 0.5f, 120.0, 4, true, 48000.0},      // synchronised sine
    {1, 1, 1.0f, 0.0f, 0.0f, 32, 1, 1.0f, 0.5f, 0.0f, 60.0, 5, true, 48000.0},       // synchronised saw
    {1, 0, 1.0f, 1.0f, 0.0f, 1, 2, 0.0f, 0.5f, 1.0f, 140.0, 1, true, 48000.0},       // synchronised square
    {0, 0, 0.0f, 1.0f, 1.0f, 4, 4, 0.0f, 0.5f, 0.5f, 20.0, 4, true, 44100.0},        // bar past the buffers
    {1, 1, 1.0f, 1.0f, 1.0f, 4, 4, 0.0f, 0.5f, 0.5f, 120.0, 0, true, 48000.0},       // numerator 0
    {1, 2, 0.0f, 1.0f, 1.0f, 4, 4, 1.0f, 0.5f, 0.5f, 120.0, -3, true, 48000.0},      // numerator below 0
    {0, 0, 0.0f, 1.0f, 1.0f, 64, 64, 0.0f, 0.5f, 0.5f, 0.0, 4, true, 48000.0},       // tempo 0: taken as 120
    {2, 0, 0.0f, 1.0f, 1.0f, 64, 64, 0.0f, 0.5f, 0.5f, 288000.0, 1, true, 48000.0},  // slices under a sample
};

}  // namespace

// The block loop against the chain run member by member: every output bit and every member
// value at the end of each block.
TEST(ProcessBlockLoop, MatchesTheStageByStageChain) {
  for (size_t si = 0; si < std::size(kScenarios); ++si) {
    const Scenario& s = kScenarios[si];
    const unsigned seed = 1000u + unsigned(si);
    SCOPED_TRACE("scenario " + std::to_string(si) + " seed " + std::to_string(seed));
    std::mt19937 gA(seed), gB(seed);
    auto fast = NewPlug();
    auto slow = NewPlug();
    Apply(*fast, s, gA);
    Apply(*slow, s, gB);
    std::mt19937 signal(seed);
    std::normal_distribution<double> noise(0.0, 0.3);
    // Lengths from 1 to 3000, odd ones included, move the block edges around relative to slices
    // and fades. The 24 rounds go through the list three times, 23499 samples in all.
    const int sizes[] = {512, 1, 37, 1024, 3000, 511, 2048, 700};
    double position = 1000.0;
    const unsigned randSeed = seed * 7u;
    for (int round = 0; round < 24; ++round) {
      const int n = sizes[round % 8];
      StereoBlock a(n);
      for (int i = 0; i < n; ++i) {
        a.in[0][i] = noise(signal) + 0.5 * std::sin((position + i) * 0.003);
        a.in[1][i] = noise(signal);
      }
      // Set before the copy below, so both engines receive the click. The 18 rounds that follow
      // compare how they recover from it.
      if (round == 5) a.in[0][n / 2] = 1e12;  // a loud click: the filter must come back
      StereoBlock b = a;
      // Without transport the engine is told -1 each time, while the local position goes on
      // advancing to keep the test sine continuous.
      SetTime(*fast, s.tempo, s.transport ? position : -1.0, s.numerator);
      SetTime(*slow, s.tempo, s.transport ? position : -1.0, s.numerator);
      // The same draws for both: each run starts from the same point of rand's sequence.
      std::srand(randSeed + unsigned(round));
      fast->ProcessBlock(a.Inputs(), a.Outputs(), n);
      std::srand(randSeed + unsigned(round));
      ReferenceBlock(*slow, b.Inputs(), b.Outputs(), n);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i) {
          // ASSERT ends the test at the first differing bit, since the samples after it would
          // mostly repeat the same error. The inputs are compared too because both paths decimate
          // them in place.
          ASSERT_EQ(Bits(a.out[c][i]), Bits(b.out[c][i]))
              << "round " << round << " channel " << c << " i " << i;
          ASSERT_EQ(Bits(a.in[c][i]), Bits(b.in[c][i]))
              << "round " << round << " channel " << c << " i " << i;
        }
      position += n;
    }
    // Runs once per scenario, after the last round. A member that differs for a while and then
    // agrees again is noticed only if it reached the samples.
    ExpectSameState(*fast, *slow);
  }
}
