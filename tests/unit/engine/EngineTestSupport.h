/*
 * Brings an engine to a fixed state and runs audio through it, either by ProcessBlock or by a
 * plain model of the same chain. Each test starts from a new instance set by ResetEngine, changes
 * single members, gives the transport with SetTime and hands a StereoBlock to either run. Both
 * runs keep their state in the engine's members, so a block continues where the last one ended
 * until ResetEngine is called again. To compare the two, give each its own engine and its own
 * block, since ReferenceBlock changes both.
 */
#pragma once
// Shared by the engine tests: a plug-in object with every engine member set to a known
// value, stereo blocks, and a literal sample-by-sample run of the chain built from the
// member functions, to check the block loop against.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ZazuzodOrived.h"
#include "support/Bits.h"
#include "support/Instances.h"

namespace testsupport {

// Parameter mirrors at plain settings (no modulation, low-pass, glitch switches off, dry
// mix 0, unity volume) and every running value at its construction value.
inline void ResetEngine(ZazuzodOrived& z, double sampleRate = 48000.0) {
  z.SetSampleRate(sampleRate);
  iplug::ITimeInfo ti;
  ti.mTempo = 120.0;
  ti.mSamplePos = 0.0;
  z.SetTimeInfo(ti);
  z.filter_amount = 0.4f;
  z.fFilterQ = 0.0f;
  z.Sensitivity = 0.1f;
  z.attack_ms = 100;
  z.release_ms = 100;
  z.fdecimator_value = 1.0f;
  z.fModType = 1.0f;
  // Neither 0 (envelope) nor 1 (LFO), so ReferenceBlock leaves the modulation at its middle value
  // 0.5.
  z.mod_mode = 2;
  z.fFilterType = 1.0f;
  z.button_sync = 0.0f;
  z.lfo_rate_mult_value = 0.0f;
  z.glitch_value = 0.25f;
  z.slices_per_bar = 4;
  z.button_reverse = 0.0f;
  z.f_lfo_amp = 1.0f;
  z.f_lfo_rate = 1.0f;
  z.f_env_eff = 1.0f;
  z.button_glitch_dry_set = 0.0f;
  z.button_glitch_wet_set = 0.0f;
  z.dry_wet_mix_value = 0.0f;
  z.volume_value = 0.5f;
  z.lfo_type_value = 0.0f;
  z.lfo_shape = 0;
  z.foffset = 0.0f;
  z.fglitch_random_silence = 0.0f;
  z.fglitch_offset_wet_value = 0.5f;
  z.glitch_reverse_state = 0.0f;
  z.ffilter_type_random_value = 0.0f;
  z.random_type_div = 1;

  z.beat_phase = 0.0f;
  z.bar_counter = 0;
  z.fFilterFreq = 0.0f;
  z.lfo_counter = 0;
  z.env_level = 0.0f;
  z.envelope = 0.0f;
  for (int c = 0; c < 2; ++c) {
    z.b0[c] = 0.0f;
    z.b1[c] = 0.0f;
    z.b2[c] = 0.0f;
    z.b3[c] = 0.0f;
    z.b4[c] = 0.0f;
  }
  std::memset(z.glitch_buffer_l.get(), 0, sizeof(double) * ZazuzodOrived::kGlitchBufferSize);
  std::memset(z.glitch_buffer_r.get(), 0, sizeof(double) * ZazuzodOrived::kGlitchBufferSize);
  z.glitch_write_pos = 0;
  // In each sample ReferenceBlock records and plays through these pointers and only then calls
  // update_glitch_buffers, so they must go back to element 0 together with glitch_write_pos.
  z.glitch_write_l = z.glitch_buffer_l.get();
  z.glitch_write_r = z.glitch_buffer_r.get();
  z.glitch_read_l = z.glitch_buffer_l.get();
  z.glitch_read_r = z.glitch_buffer_r.get();
  z.slice_len = 1;
  z.slice_pos = 0;
  z.slice_index = 0;
  z.fade_gain = 1.0f;
  z.fade_in_on = false;
  z.fade_out_on = false;
  z.random_filter_type = 0.0f;
  z.silence_on = false;
  z.display_slice_start = 0;
  z.display_read_pos = 0;
  z.display_bar_len = 0;
}

struct EngineTest : ::testing::Test {
  std::unique_ptr<ZazuzodOrived> z = NewPlug();
  void SetUp() override { ResetEngine(*z); }
};

// Two input and two output channels of one block.
struct StereoBlock {
  explicit StereoBlock(int frames)
      : in{std::vector<double>(frames), std::vector<double>(frames)},
        out{std::vector<double>(frames), std::vector<double>(frames)} {}
  std::vector<double> in[2];
  std::vector<double> out[2];
  double* ins[2] = {};
  double* outs[2] = {};
  double** Inputs() {
    // Taken anew at each call, so a copied StereoBlock points at its own samples and not at those
    // of the block it was copied from.
    ins[0] = in[0].data();
    ins[1] = in[1].data();
    return ins;
  }
  double** Outputs() {
    outs[0] = out[0].data();
    outs[1] = out[1].data();
    return outs;
  }
  int Frames() const { return int(in[0].size()); }
};

inline void SetTime(ZazuzodOrived& z, double tempo, double position, int numerator = 4) {
  iplug::ITimeInfo ti;
  ti.mTempo = tempo;
  ti.mSamplePos = position;
  ti.mNumerator = numerator;
  z.SetTimeInfo(ti);
}

// The block processing written out step by step through the member functions, each stage
// reading and writing the members in every sample.
inline void ReferenceBlock(ZazuzodOrived& z, double** in, double** out, int n) {
  z.ProcessBlock(in, out, 0);  // the per-block steps alone
  for (int i = 0; i < n; ++i) {
    // Kept before the decimator's result overwrites the block: the dry mix and the envelope use
    // the untouched input, while the filter gets the decimated one.
    const double xL = in[0][i];
    const double xR = in[1][i];
    z.fFilterFreq = 0.5f;
    float m = 0.5f;
    if (z.mod_mode == 1) {
      m = z.LFO_filter_modulation();
      z.fFilterFreq = m;
    }
    double dL = xL;
    double dR = xR;
    z.bit_decimator_function(&dL, &dR);
    z.lfo_counter = z.lfo_counter + 1;
    if (z.mod_mode == 0) m = z.filter_envelop_function(xL);
    in[0][i] = dL;
    in[1][i] = dR;
    z.filter_sensitivity_function(m, z.filter_amount);
    if (z.random_type_div != 1) z.fFilterType = z.random_filter_type;
    z.filter_block(&in[0][i], &in[1][i], static_cast<double>(z.envelope), &out[0][i], &out[1][i]);

    // Glitch steps: silence, record, fades, play, mix.
    const double m64 = static_cast<double>(z.dry_wet_mix_value);
    const double n64 = static_cast<double>(1.0f - z.dry_wet_mix_value);
    const bool dry = z.button_glitch_dry_set == 1.0f;
    const bool wet = z.button_glitch_wet_set == 1.0f;
    const double x[2] = {xL, xR};
    double* const writes[2] = {z.glitch_write_l, z.glitch_write_r};
    double* const reads[2] = {z.glitch_read_l, z.glitch_read_r};
    // Silence comes after the filter, whose states therefore run on, and before recording, so a
    // silenced wet signal is recorded as 0 too.
    if (z.silence_on) {
      out[0][i] = 0.0;
      out[1][i] = 0.0;
    }
    // Recording comes before playback: when both pointers meet on one element, the sample just
    // recorded is the one played.
    for (int c = 0; c < 2; ++c) *writes[c] = (dry ? m64 * x[c] : 0.0) + (wet ? n64 * out[c][i] : 0.0);
    if (z.fade_in_on) {
      // Summed in double and narrowed to float at each step, which fixes the exact gains that a
      // faster loop has to match.
      z.fade_gain = static_cast<float>(static_cast<double>(z.fade_gain) + 0.01);
      if (z.fade_gain > 1.0) {
        z.fade_gain = 1.0f;
        z.fade_in_on = false;
      }
    }
    // Both fades can be on in one sample: 0 + 0.01 becomes 0.01f, just under 0.01, and taking 0.01
    // off again gives a value below 0, so the gain is held at 0 and the fade-out ends.
    if (z.fade_out_on) {
      z.fade_gain = static_cast<float>(static_cast<double>(z.fade_gain) - 0.01);
      if (z.fade_gain < 0.0) {
        z.fade_gain = 0.0f;
        z.fade_out_on = false;
      }
    }
    for (int c = 0; c < 2; ++c) {
      const double g = *reads[c] * static_cast<double>(z.fade_gain);
      const double y = out[c][i];
      if (!dry && !wet) out[c][i] = m64 * x[c] + n64 * y;
      if (dry && !wet) out[c][i] = m64 * g + n64 * y;
      if (!dry && wet) out[c][i] = m64 * x[c] + n64 * g;
      if (dry && wet) out[c][i] = g;
    }

    z.glitch_write_pos = z.glitch_write_pos + 1;
    z.bar_counter = z.bar_counter + 1;
    // Samples in a bar: 48000 * 4 / 2.0 beats per second = 96000. The count is compared after it
    // is raised, so the bar's last sample, number 95999, already sends both counters to 0.
    const double bar = static_cast<double>(int64_t{z.sample_rate} * z.time_sig_num) / z.beats_per_second;
    if (static_cast<double>(z.bar_counter) >= bar) {
      z.glitch_write_pos = 0;
      z.bar_counter = 0;
    }
    z.update_glitch_buffers();
    for (int c = 0; c < 2; ++c) {
      const double v = out[c][i] * static_cast<double>(z.volume_value);
      out[c][i] = v + v;
    }
  }
}

}  // namespace testsupport
