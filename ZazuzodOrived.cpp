// The plug-in's configuration record, construction and destruction, and the factory the
// audio unit creates it through.

#include "ZazuzodOrived.h"

namespace {

const iplug::Config kConfig = {
    kNumParams,                     // parameters
    36,                             // presets
    "2-2",                          // one stereo input bus, one stereo output bus
    "ZazuzodOrived",                // plug-in name
    "",                             // product name
    "Vexla",                        // manufacturer name
    0x00010000,                     // version 1.0.0
    iplug::FourCC("Viza"),          // unique identifier
    iplug::FourCC("Veza"),          // manufacturer identifier
    0,                              // latency
    false,                          // MIDI input
    false,                          // MIDI output
    false,                          // MPE
    false,                          // state chunks: the parameter-value record is the state
    0,                              // an effect
    true,                           // has an editor
    600,                            // editor width
    600,                            // editor height
    300,                            // minimum width
    1200,                           // maximum width
    300,                            // minimum height
    1200,                           // maximum height
    false,                          // host may resize the editor
    "com.vexla.ZazuzodOrived.AUv3"  // the app extension's bundle identifier
};

}  // namespace

ZazuzodOrived::ZazuzodOrived(const iplug::InstanceInfo& info) : iplug::IPlugAUv3(info, kConfig) {
  lfoRateKnob = nullptr;
  lfoRateSyncKnob = nullptr;
  InitializeAll();
  CreateParams();
  CreatePlugGraphics();
  CreatePresets();
}

// The glitch buffers go with their unique pointers, the framework parts with the bases.
ZazuzodOrived::~ZazuzodOrived() = default;

void ZazuzodOrived::InitializeAll() {
  // Time and tempo: set at the start of every block; zero until the first one.
  sample_rate = 0;
  time_sig_num = 0;
  tempo = 0.0;
  beats_per_second = 0.0;
  beat_phase = 0.f;
  lfo_sample_rate = 0;
  slices_latched = 0;
  glitch_offset_samples = 0;
  bar_counter = 0;
  env_attack_coef = 0.f;
  env_release_coef = 0.f;
  smooth_attack_coef = 0.f;
  smooth_release_coef = 0.f;

  // Parameter mirrors: the construction values, which are not the parameter defaults.
  // Those without one take what the parameter's default gives, so that a block rendered
  // before preset 0 is recalled is deterministic.
  filter_amount = 0.4f;
  fFilterQ = 0.f;
  Sensitivity = 0.1f;
  attack_ms = 100;  // what "Sensitivity" at its default 0.1 gives
  release_ms = 100;
  fdecimator_value = 1.0f;
  fModType = 0.f;  // "Filter Mod Mode" default
  mod_mode = 2;
  fFilterType = 1.0f;
  button_sync = 0.f;
  lfo_rate_mult_value = 0.5f;
  glitch_value = 0.6f;
  slices_per_bar = 3;
  button_reverse = 0.f;  // "Reverse" default: off
  f_lfo_amp = 1.0f;
  f_lfo_rate = 1.0f;
  f_env_eff = 1.0f;
  button_glitch_dry_set = 0.f;  // "Glitch Dry" default: off
  button_glitch_wet_set = 0.f;  // "Glitch Wet" default: off
  dry_wet_mix_value = 0.f;
  volume_value = 0.5f;
  lfo_type_value = 0.f;
  lfo_shape = 0;  // "LFO TYPE" default 0: square
  foffset = 0.f;
  fglitch_random_silence = 0.f;
  fglitch_offset_wet_value = 0.5f;
  glitch_reverse_state = 0.f;
  ffilter_type_random_value = 0.f;
  random_type_div = 1;

  // Modulation and filter state.
  fFilterFreq = 0.f;
  lfo_counter = 0;
  env_level = 0.f;
  envelope = 0.f;
  for (int c = 0; c < 2; ++c) {
    b0[c] = 0.f;
    b1[c] = 0.f;
    b2[c] = 0.f;
    b3[c] = 0.f;
    b4[c] = 0.f;
  }

  // Glitch state. The buffers start silent: a slice may be played before the bar has
  // been recorded once. Positions without a construction value start at zero.
  glitch_buffer_l = std::make_unique<double[]>(kGlitchBufferSize);  // value-initialised: zeros
  glitch_buffer_r = std::make_unique<double[]>(kGlitchBufferSize);
  glitch_write_pos = 0;
  glitch_write_l = glitch_buffer_l.get();
  glitch_write_r = glitch_buffer_r.get();
  glitch_read_l = glitch_buffer_l.get();
  glitch_read_r = glitch_buffer_r.get();
  slice_len = 0;
  slice_pos = 0;
  slice_index = 0;
  fade_gain = 1.0f;
  fade_in_on = false;
  fade_out_on = false;
  random_filter_type = 0.f;
  silence_on = false;

  // Glitch display values: zero until the first block.
  display_slice_start = 0;
  display_read_pos = 0;
  display_bar_len = 0;
}

void ZazuzodOrived::OnActivate(bool) {}

// Everything that depends on the sample rate or the tempo is recomputed every block.
void ZazuzodOrived::OnReset() {}

iplug::IPlugAUv3* iplug::MakePlug(const iplug::InstanceInfo& info) {
  std::lock_guard<std::recursive_mutex> lock(PlugCreationMutex());
  return new ZazuzodOrived(info);
}
