// The glitch slicer at 48 kHz, 120 beats per minute, 4/4 and four slices per bar (bar 96000
// samples, slice 24000): draw points, fades, read positions forwards and backwards with each
// offset, the switches, and the mends for bars longer than the buffers and slices shorter
// than a sample.
#include <cstdlib>
#include <cstring>

#include "EngineTestSupport.h"

using namespace testsupport;

namespace {

void SetSlicer(ZazuzodOrived& z, uint64_t slices, int64_t offset = 0, float reverse = 0.0f,
               uint64_t randomDivisions = 1) {
  // These are the values update_glitch_buffers works from, set directly so that a test can call it
  // for a single position without running a block. A bar is 48000 * 4 / 2.0 = 96000 samples.
  z.sample_rate = 48000;
  z.time_sig_num = 4;
  z.beats_per_second = 2.0;
  z.slices_latched = slices;
  z.glitch_offset_samples = offset;
  z.glitch_reverse_state = reverse;
  z.random_type_div = randomDivisions;
}

int64_t ReadIndex(const ZazuzodOrived& z) { return z.glitch_read_l - z.glitch_buffer_l.get(); }
int64_t WriteIndex(const ZazuzodOrived& z) { return z.glitch_write_l - z.glitch_buffer_l.get(); }

void Fill(ZazuzodOrived& z, double v) {
  for (int i = 0; i < ZazuzodOrived::kGlitchBufferSize; ++i) {
    z.glitch_buffer_l[i] = v;
    z.glitch_buffer_r[i] = v;
  }
}

// Every sample recorded and played is 1.0, so the output is the fade gain of each sample.
void PlayFadeGains(ZazuzodOrived& z, StereoBlock& block) {
  // Filled beforehand because a drawn slice may lie ahead of the recording and read elements not
  // yet written. With the mix at 1 the recorded value is 1 * 1.0 + 0 * wet = 1.0, and with both
  // switches on the output is just the element played times the gain.
  Fill(z, 1.0);
  z.button_glitch_dry_set = 1.0f;
  z.button_glitch_wet_set = 1.0f;
  z.dry_wet_mix_value = 1.0f;
  for (int c = 0; c < 2; ++c) std::fill(block.in[c].begin(), block.in[c].end(), 1.0);
  z.ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
}

}  // namespace

TEST_F(EngineTest, SlicesAreDrawnAtEachSliceStart) {
  SetSlicer(*z, 4);
  std::vector<int64_t> draws;
  for (int64_t p = 0; p <= 96000; ++p) {
    z->glitch_write_pos = p;
    // Cleared before each call, so that finding it set afterwards means this very position drew a
    // slice.
    z->fade_in_on = false;
    z->update_glitch_buffers();
    if (z->fade_in_on) {
      draws.push_back(p);
      EXPECT_EQ(z->fade_gain, 0.0f);
      EXPECT_LT(z->slice_index, 4u);
    }
  }
  EXPECT_EQ(z->slice_len, 24000);
  EXPECT_EQ(draws, (std::vector<int64_t>{0, 24000, 48000, 72000, 96000}));
  EXPECT_EQ(z->glitch_write_pos, 0);  // 96000 is past the bar: back to 0
  EXPECT_EQ(WriteIndex(*z), 0);
}

TEST_F(EngineTest, FadeInAndFadeOutGains) {
  SetSlicer(*z, 4);
  z->SetSampleRate(48000.0);
  SetTime(*z, 120.0, 0.0);
  StereoBlock block(30000);
  PlayFadeGains(*z, block);
  const auto& out = block.out[0];
  EXPECT_EQ(out[0], static_cast<double>(0.01f));  // not after a fade-out: starts at 0.01
  // Sample 0 already holds the first step of 0.01, so sample 99 holds the 100th, still short of 1
  // by rounding, and sample 100 is held at 1.
  EXPECT_LT(out[99], 1.0);
  EXPECT_EQ(out[100], 1.0);
  EXPECT_EQ(out[23900], 1.0);
  EXPECT_EQ(out[23901], static_cast<double>(0.99f));  // the fade-out starts at L - 99
  EXPECT_NEAR(out[23999], 0.01, 1e-6);
  // The fade-out's last step falls on the new slice's first sample and cancels the fade-in's
  // first, so this fade-in runs one sample later than the one at 0: full at 24000 + 101.
  EXPECT_EQ(out[24000], 0.0);  // after a fade-out: the first sample is silent
  EXPECT_LT(out[24100], 1.0);
  EXPECT_EQ(out[24101], 1.0);
  EXPECT_EQ(block.out[1], block.out[0]);
}

TEST_F(EngineTest, ReadPositions) {
  struct Case {
    float reverse;
    int64_t offset;
    uint64_t slice;
    int64_t slicePos;
    int64_t expected;
  };
  // The position read is offset + slice * 24000 + slicePos, or + 24000 - slicePos in reverse;
  // outside 0 to 95999 it becomes 0. So slice 3 with offset 12000 at 11999 gives 12000 + 72000 +
  // 11999 = 95999, and one sample later 96000 gives 0.
  const Case cases[] = {
      {0.0f, 0, 1, 0, 24000},         {0.0f, 0, 1, 5, 24005},
      {1.0f, 0, 1, 0, 48000},         {1.0f, 0, 1, 1, 47999},
      {1.0f, 0, 1, 5, 47995},         {1.0f, 0, 3, 0, 0},  // 96000 is not below the bar: element 0
      {0.0f, -12000, 0, 0, 0},        {0.0f, -12000, 0, 12000, 0},
      {0.0f, -12000, 0, 12001, 1},    {0.0f, -12000, 0, 23999, 11999},
      {0.0f, 12000, 3, 11999, 95999}, {0.0f, 12000, 3, 12000, 0},
  };
  for (const auto& c : cases) {
    SetSlicer(*z, 4, c.offset, c.reverse);
    z->glitch_write_pos = c.slicePos;
    if (c.slicePos == 0) {
      // A slice start draws the slice: draw until it is the one wanted.
      for (int tries = 0; tries < 1000; ++tries) {
        z->update_glitch_buffers();
        if (z->slice_index == c.slice) break;
      }
    } else {
      // Off a slice start nothing is drawn, so the slice set here stands and one call is enough.
      z->slice_index = c.slice;
      z->update_glitch_buffers();
    }
    ASSERT_EQ(z->slice_index, c.slice);
    EXPECT_EQ(ReadIndex(*z), c.expected) << "reverse " << c.reverse << " offset " << c.offset << " slice "
                                         << c.slice << " position " << c.slicePos;
    EXPECT_EQ(z->glitch_read_r - z->glitch_buffer_r.get(), c.expected);
    EXPECT_EQ(z->display_read_pos, c.expected);
    // Not brought into the bar as the read position is: offset -12000 with slice 0 gives -12000
    // here.
    EXPECT_EQ(z->display_slice_start, c.offset + int64_t(c.slice) * 24000);
    EXPECT_EQ(z->slice_pos, c.slicePos);
  }
}

TEST_F(EngineTest, InsertSilenceAtOneLeavesOnlyTheDrySignal) {
  SetSlicer(*z, 4);
  z->fglitch_random_silence = 1.0f;
  z->dry_wet_mix_value = 0.3f;
  z->filter_amount = 0.9f;
  StereoBlock block(50000);
  for (int i = 0; i < block.Frames(); ++i) {
    block.in[0][i] = std::sin(i * 0.01);
    block.in[1][i] = std::cos(i * 0.013);
  }
  const StereoBlock input = block;
  z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
  EXPECT_TRUE(z->silence_on);
  const double m = static_cast<double>(0.3f);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < block.Frames(); ++i) ASSERT_EQ(block.out[c][i], m * input.in[c][i]) << c << " " << i;
}

TEST_F(EngineTest, SwitchesChooseWhatIsRecorded) {
  struct Case {
    float dry, wet;
  };
  for (const auto& c : {Case{0.0f, 0.0f}, Case{1.0f, 0.0f}}) {
    ResetEngine(*z);
    SetSlicer(*z, 4);
    // A value that the input and mix below cannot produce, so elements written, even with 0,
    // differ from those left alone.
    Fill(*z, 7.0);
    z->button_glitch_dry_set = c.dry;
    z->button_glitch_wet_set = c.wet;
    z->dry_wet_mix_value = 0.25f;
    StereoBlock block(1000);
    for (int i = 0; i < 1000; ++i) block.in[0][i] = block.in[1][i] = 0.001 * i - 0.3;
    const StereoBlock input = block;
    z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
    for (int i = 0; i < 1000; ++i) {
      const double expected = c.dry == 1.0f ? static_cast<double>(0.25f) * input.in[0][i] : 0.0;
      ASSERT_EQ(z->glitch_buffer_l[i], expected) << i;
      ASSERT_EQ(z->glitch_buffer_r[i], expected) << i;
    }
    EXPECT_EQ(z->glitch_buffer_l[1000], 7.0);  // not reached yet
  }
}

TEST_F(EngineTest, RandomFilterTypeIsDrawnAtEachDivision) {
  // One slice per bar: choosing the slice then takes no random number, which the count of draws
  // below relies on. The filter type is drawn every 96000 / 4 = 24000 samples.
  SetSlicer(*z, 1, 0, 0.0f, 4);
  std::srand(1234);
  int sequence[5];
  // The same seed gives the same numbers again, so these are the ones the draws will take; the
  // fifth shows at the end that no more were taken.
  for (int& s : sequence) s = std::rand();
  std::srand(1234);
  int draws = 0;
  for (int64_t p = 0; p < 96000; ++p) {
    z->glitch_write_pos = p;
    z->update_glitch_buffers();
    if (p % 24000 == 0) {
      EXPECT_EQ(z->random_filter_type, static_cast<float>(static_cast<double>(sequence[draws] % 3) / 3.0))
          << p;
      ++draws;
    }
  }
  EXPECT_EQ(std::rand(), sequence[4]);  // exactly four draws were made
}

TEST_F(EngineTest, RandomFilterTypeFeedsTheFilterAndStaysWhenSwitchedOff) {
  SetSlicer(*z, 1, 0, 0.0f, 4);
  z->fFilterType = 1.0f;
  z->random_filter_type = 1.0f / 3.0f;
  StereoBlock block(100);
  z->glitch_write_pos = 5;  // no draw at the block start
  z->bar_counter = 5;
  SetTime(*z, 120.0, -1.0);
  z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
  EXPECT_EQ(z->fFilterType, 1.0f / 3.0f);
  // At 1 the random type is no longer copied to fFilterType, but nothing restores the 1.0 set
  // above, so the last random type remains.
  z->random_type_div = 1;
  z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
  EXPECT_EQ(z->fFilterType, 1.0f / 3.0f);
}

TEST_F(EngineTest, NumeratorZeroChangesNothing) {
  SetSlicer(*z, 4);
  z->glitch_write_pos = 30000;
  z->update_glitch_buffers();
  const auto readL = z->glitch_read_l;
  const auto writeL = z->glitch_write_l;
  const int64_t len = z->slice_len;
  const int32_t start = z->display_slice_start;
  // With no beats the bar has no length, so the pointers and slice values must stay as the call at
  // 30000 left them; working on at 50000 would give slice_pos 2000 in place of 6000.
  z->time_sig_num = 0;
  z->glitch_write_pos = 50000;
  z->update_glitch_buffers();
  EXPECT_EQ(z->glitch_read_l, readL);
  EXPECT_EQ(z->glitch_write_l, writeL);
  EXPECT_EQ(z->slice_len, len);
  EXPECT_EQ(z->slice_pos, 30000 % 24000);
  EXPECT_EQ(z->display_slice_start, start);
  EXPECT_EQ(z->glitch_write_pos, 50000);
}

TEST_F(EngineTest, OneSlicePerBarPlaysOnlyTheBarsLast99Samples) {
  SetSlicer(*z, 1);
  z->slices_per_bar = 1;
  z->slice_index = 0;
  StereoBlock block(3 * 96000);
  PlayFadeGains(*z, block);
  const auto& out = block.out[0];
  EXPECT_EQ(out[0], 1.0);  // the construction gain, until the first fade-out
  EXPECT_EQ(out[95900], 1.0);
  EXPECT_EQ(out[95901], static_cast<double>(0.99f));
  // A hundred float steps of 0.01 down from 1 need not land on exactly 0, so a tiny rest is
  // allowed here; the next step goes below 0 and is held at 0.
  EXPECT_LT(out[96000], 1e-6);
  // A single slice starts no fade-in, so the gain stays 0 until the next fade-out sets it up again
  // 99 samples before the bar ends.
  for (int i = 96001; i < 3 * 96000; ++i) {
    if (i % 96000 >= 95901)
      ASSERT_GT(out[i], 0.0) << i;
    else if (i % 96000 == 0)
      ASSERT_LT(out[i], 1e-6) << i;
    else
      ASSERT_EQ(out[i], 0.0) << i;
  }
  EXPECT_EQ(z->slice_index, 0u);
}

// 4/4 at 20 beats per minute and 44.1 kHz is a bar of 529200 samples, longer than the
// buffers: recording and playback stay inside them.
TEST_F(EngineTest, BarLongerThanTheBuffersStaysInside) {
  ResetEngine(*z, 44100.0);
  z->slices_per_bar = 2;
  z->button_glitch_dry_set = 1.0f;
  z->button_glitch_wet_set = 1.0f;
  z->fglitch_offset_wet_value = 1.0f;
  z->glitch_reverse_state = 1.0f;
  StereoBlock block(4096);
  for (int i = 0; i < 4096; ++i) block.in[0][i] = block.in[1][i] = std::sin(i * 0.05);
  int64_t maxWrite = 0;
  for (int b = 0; b < 300; ++b) {
    SetTime(*z, 20.0, b * 4096.0);
    z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
    ASSERT_GE(WriteIndex(*z), 0);
    ASSERT_LT(WriteIndex(*z), 440000);
    ASSERT_GE(ReadIndex(*z), 0);
    ASSERT_LT(ReadIndex(*z), 440000);
    // Seen only at block ends: the last one below 440000 is 107 * 4096 = 438272, so passing 430000
    // shows that recording came near the buffer's end.
    maxWrite = std::max(maxWrite, WriteIndex(*z));
  }
  EXPECT_EQ(z->display_bar_len, 529200);
  EXPECT_GT(maxWrite, 430000);
}

// At 288000 beats per minute (10 samples a beat) a 4/4 bar in 64 slices would be under a
// sample a slice: slice and random period are held at 1.
TEST_F(EngineTest, SliceAndRandomPeriodAtLeastOneSample) {
  z->slices_per_bar = 64;
  z->random_type_div = 64;
  z->button_glitch_dry_set = 1.0f;
  StereoBlock block(512);
  for (int b = 0; b < 4; ++b) {
    SetTime(*z, 288000.0, b * 512.0, 1);
    z->ProcessBlock(block.Inputs(), block.Outputs(), block.Frames());
    // slice_pos is the position modulo slice_len, so a quotient below 1 cut to 0 would mean a
    // division by zero.
    EXPECT_EQ(z->slice_len, 1);
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(std::isfinite(block.out[0][i]));
  }
}
