// What the engine does with host values and samples outside the ordinary: tempos that give
// less than a sample per beat, positions past the 32-bit range, numerators of 0 or below,
// non-finite input. Everything stays defined and finite, and the output comes back.
#include <cmath>
#include <limits>

#include "EngineTestSupport.h"

using namespace testsupport;

namespace {

// The filter states may hold an infinity between two calls after a blow-up; the next call's
// guard clears it, so they are checked only when asked for.
bool EngineStateFinite(const ZazuzodOrived& z, bool filterToo = true) {
  bool ok = std::isfinite(z.env_level) && std::isfinite(z.envelope.load()) && std::isfinite(z.fade_gain) &&
            std::isfinite(z.beat_phase) && std::isfinite(z.fFilterFreq.load()) &&
            std::isfinite(z.smooth_attack_coef) && std::isfinite(z.smooth_release_coef);
  for (int c = 0; c < 2 && filterToo; ++c)
    ok = ok && std::isfinite(z.b0[c].load()) && std::isfinite(z.b1[c].load()) &&
         std::isfinite(z.b2[c].load()) && std::isfinite(z.b3[c].load()) && std::isfinite(z.b4[c].load());
  return ok;
}

void AllGlitch(ZazuzodOrived& z) {
  z.button_glitch_dry_set = 1.0f;
  z.button_glitch_wet_set = 1.0f;
  z.slices_per_bar = 8;
  z.random_type_div = 4;
  z.fglitch_random_silence = 0.5f;
  z.dry_wet_mix_value = 0.5f;
}

}  // namespace

TEST_F(EngineTest, UnusableTempoIsTakenAs120) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tempos[] = {0.0, -30.0, std::nan(""), inf, -inf, 48000.0 * 60.0 * 2.0, 1e-320};
  StereoBlock none(0);
  for (double t : tempos) {
    SetTime(*z, t, 36000.0);
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    EXPECT_EQ(z->tempo, 120.0) << t;
    EXPECT_EQ(z->beats_per_second, 2.0) << t;
    EXPECT_EQ(z->display_bar_len, 96000) << t;
    EXPECT_EQ(z->beat_phase, 0.5f) << t;
  }
  // Exactly one sample per beat is still usable.
  SetTime(*z, 48000.0 * 60.0, 0.0);
  z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
  EXPECT_EQ(z->tempo, 48000.0 * 60.0);
}

TEST_F(EngineTest, PositionsPastThe32BitRange) {
  struct Case {
    double position;
    float phase;
  };
  const Case cases[] = {
      {36000.0, 0.5f},                                                  // inside: as before
      {3e9, 0.0f},                                                      // 125000 beats exactly
      {2147483648.0 + 12000.0, static_cast<float>(23648.0 / 24000.0)},  // 2^31 + 12000
      {-2147483649.0 - 6000.0, static_cast<float>(-(2147489649 % 24000) / 24000.0)},
  };
  StereoBlock none(0);
  for (const auto& c : cases) {
    SetTime(*z, 120.0, c.position);
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    EXPECT_EQ(z->beat_phase, c.phase) << c.position;
  }
  for (double odd : {1e30, -1e30, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SetTime(*z, 120.0, odd);
    z->ProcessBlock(none.Inputs(), none.Outputs(), 0);
    EXPECT_TRUE(std::isfinite(z->beat_phase)) << odd;
    EXPECT_GT(z->beat_phase, -1.0f);
    EXPECT_LT(z->beat_phase, 1.0f);
  }
}

TEST_F(EngineTest, OddNumeratorsAndTemposStayFinite) {
  struct Case {
    int numerator;
    double tempo;
    double rate;
  };
  const Case cases[] = {
      {0, 120.0, 48000.0},           {-1, 120.0, 48000.0}, {-2147483647 - 1, 120.0, 48000.0},
      {2147483647, 120.0, 192000.0}, {4, 1e-300, 48000.0}, {7, 1e-9, 44100.0},
      {4, 2880000.0, 48000.0},       {3, 120.0, 1.0},      {4, 120.0, 2147483647.0}};
  for (const auto& c : cases) {
    for (int mode : {0, 1, 2})
      for (int shape : {0, 1, 2})
        for (float sync : {0.0f, 1.0f}) {
          ResetEngine(*z, c.rate);
          AllGlitch(*z);
          z->mod_mode = mode;
          z->lfo_shape = shape;
          z->button_sync = sync;
          StereoBlock block(256);
          for (int b = 0; b < 3; ++b) {
            for (int i = 0; i < 256; ++i) block.in[0][i] = block.in[1][i] = std::sin(0.1 * (b * 256 + i));
            SetTime(*z, c.tempo, b * 256.0, c.numerator);
            z->ProcessBlock(block.Inputs(), block.Outputs(), 256);
            for (int i = 0; i < 256; ++i)
              ASSERT_TRUE(std::isfinite(block.out[0][i]) && std::isfinite(block.out[1][i]))
                  << "numerator " << c.numerator << " tempo " << c.tempo << " mode " << mode << " shape "
                  << shape;
            ASSERT_TRUE(EngineStateFinite(*z)) << "numerator " << c.numerator << " tempo " << c.tempo;
            ASSERT_GE(z->glitch_write_l - z->glitch_buffer_l.get(), 0);
            ASSERT_LT(z->glitch_write_l - z->glitch_buffer_l.get(), 440000);
            ASSERT_GE(z->glitch_read_l - z->glitch_buffer_l.get(), 0);
            ASSERT_LT(z->glitch_read_l - z->glitch_buffer_l.get(), 440000);
          }
        }
  }
}

// NaN, infinite and huge samples: the state stays finite and, once the input is ordinary
// again and the recorded bar has been overwritten, so does the output.
TEST_F(EngineTest, NonFiniteInputRecovers) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int mode : {0, 1, 2}) {
    ResetEngine(*z);
    AllGlitch(*z);
    z->mod_mode = mode;
    z->lfo_shape = 2;
    z->fFilterQ = 1.0f;
    StereoBlock block(512);
    double position = 0.0;
    for (int b = 0; b < 600; ++b) {
      for (int i = 0; i < 512; ++i) {
        double v = 0.3 * std::sin(0.02 * (position + i));
        if (b == 3) v = (i % 3 == 0) ? std::nan("") : (i % 3 == 1 ? inf : -1e300);
        block.in[0][i] = v;
        block.in[1][i] = -v;
      }
      SetTime(*z, 120.0, position);
      z->ProcessBlock(block.Inputs(), block.Outputs(), 512);
      ASSERT_TRUE(EngineStateFinite(*z, b != 3))
          << "mode " << mode << " block " << b << " env " << z->env_level << " envelope " << z->envelope
          << " fade " << z->fade_gain << " b4 " << z->b4[0] << " " << z->b3[0] << " " << z->b2[0] << " "
          << z->b1[0] << " " << z->b0[0] << " ff " << z->fFilterFreq;
      if (position > 3 * 96000.0) {
        for (int i = 0; i < 512; ++i)
          ASSERT_TRUE(std::isfinite(block.out[0][i]) && std::isfinite(block.out[1][i])) << "mode " << mode;
      }
      position += 512;
    }
  }
}
