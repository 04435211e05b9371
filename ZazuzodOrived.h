#pragma once
// The plug-in class: engine state, parameter mirrors and the editor's control pointers.

#include <cstdint>
#include <memory>

#include "editor/EditorReactions.h"
#include "engine/GlitchSlicer.h"
#include "engine/Parameters.h"
#include "engine/relaxed.h"
#include "platform/iplug/IPlugAUv3.h"

namespace iplug::igraphics {
class IControl;
class IGraphics;
}  // namespace iplug::igraphics
class IDrawRect;

class ZazuzodOrived final : public iplug::IPlugAUv3 {
 public:
  // The factory preset record: raw parameter values, 18 floats then 5 bools.
  struct prog {
    float f_lfo_amp;
    float f_lfo_rate;
    float f_env_eff;
    float fModType;
    float fdecimator_value;
    float lfo_rate_mult_value;
    float filter_amount;
    float fFilterQ;
    float fFilterType;
    float Sensitivity;
    float glitch_value;
    float dry_wet_mix_value;
    float volume_value;
    float fglitch_random_silence;
    float foffset;
    float fglitch_offset_wet_value;
    float ffilter_type_random_value;
    float lfo_type_value;
    bool button_glitch_dry_set;
    bool button_glitch_wet_set;
    bool button_reverse;
    bool glitch_reverse_state;
    bool button_sync;
  };

  static constexpr int kGlitchBufferSize = int(engine::kGlitchBufferLength);

  explicit ZazuzodOrived(const iplug::InstanceInfo& info);
  ~ZazuzodOrived() override;

  void OnParamChange(int paramIdx) override;
  void OnIdle() override;
  void OnActivate(bool active) override;
  void OnReset() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  using iplug::IEditorDelegate::OnParamChange;

  void InitializeAll();
  void CreateParams();
  void CreatePlugGraphics();
  void CreatePresets();
  void MakePresetug(char* name, prog* p);

  void bit_decimator_function(double* left, double* right);
  float filter_envelop_function(double x);
  float filter_sensitivity_function(float mod, float freq);
  void filter_block(double* inL, double* inR, double cutoff, double* outL, double* outR);
  float LFO_filter_modulation();
  float lfo_sync_type_calc_func();
  void update_glitch_buffers();
  void save_param_to_file();
  void setDisabledWindow(int window, bool disabled);

  // Editor functions installed by CreatePlugGraphics.
  iplug::igraphics::IGraphics* MakeEditorGraphics();
  void LayoutEditor(iplug::igraphics::IGraphics* pGraphics);

  // ---- Control pointers (main thread; valid only while an editor exists) ----
  iplug::igraphics::IControl* paramControls[kNumParams] = {};
  iplug::igraphics::IControl* lfoRateKnob = nullptr;
  iplug::igraphics::IControl* lfoRateSyncKnob = nullptr;
  IDrawRect* glitchDisplay = nullptr;
  iplug::igraphics::IControl* fractionsLabel = nullptr;
  iplug::igraphics::IControl* filterTypeLeds[3] = {};
  iplug::igraphics::IControl* silenceLed = nullptr;

  // ---- Time and tempo (render thread, every block) ----
  int32_t sample_rate;
  int32_t time_sig_num;
  double tempo;
  double beats_per_second;
  float beat_phase;
  int64_t lfo_sample_rate;
  uint64_t slices_latched;
  int64_t glitch_offset_samples;
  int64_t bar_counter;
  float env_attack_coef;
  float env_release_coef;
  float smooth_attack_coef;
  float smooth_release_coef;

  // ---- Parameter mirrors (written by the hook on any thread) ----
  relaxed<float> filter_amount;
  relaxed<float> fFilterQ;
  relaxed<float> Sensitivity;
  relaxed<int64_t> attack_ms;
  relaxed<int64_t> release_ms;
  relaxed<float> fdecimator_value;
  relaxed<float> fModType;
  relaxed<int32_t> mod_mode;
  relaxed<float> fFilterType;  // also written by the block while the type is drawn at random
  relaxed<float> button_sync;
  relaxed<float> lfo_rate_mult_value;
  relaxed<float> glitch_value;
  relaxed<uint64_t> slices_per_bar;
  relaxed<float> button_reverse;
  relaxed<float> f_lfo_amp;
  relaxed<float> f_lfo_rate;
  relaxed<float> f_env_eff;
  relaxed<float> button_glitch_dry_set;
  relaxed<float> button_glitch_wet_set;
  relaxed<float> dry_wet_mix_value;
  relaxed<float> volume_value;
  relaxed<float> lfo_type_value;
  relaxed<int32_t> lfo_shape;
  relaxed<float> foffset;
  relaxed<float> fglitch_random_silence;
  relaxed<float> fglitch_offset_wet_value;
  relaxed<float> glitch_reverse_state;
  relaxed<float> ffilter_type_random_value;
  relaxed<uint64_t> random_type_div;

  // ---- Modulation and filter state (render thread; the dump reads some of it) ----
  relaxed<float> fFilterFreq;
  uint64_t lfo_counter;
  float env_level;
  relaxed<float> envelope;
  relaxed<float> b0[2];
  relaxed<float> b1[2];
  relaxed<float> b2[2];
  relaxed<float> b3[2];
  relaxed<float> b4[2];

  // ---- Glitch state (render thread) ----
  std::unique_ptr<double[]> glitch_buffer_l;
  std::unique_ptr<double[]> glitch_buffer_r;
  int64_t glitch_write_pos;
  double* glitch_write_l;
  double* glitch_write_r;
  double* glitch_read_l;
  double* glitch_read_r;
  int64_t slice_len;
  int64_t slice_pos;
  uint64_t slice_index;
  float fade_gain;
  bool fade_in_on;
  bool fade_out_on;
  float random_filter_type;
  relaxed<bool> silence_on;

  // ---- Glitch display values (render thread writes, idle update reads) ----
  relaxed<int32_t> display_slice_start;
  relaxed<int32_t> display_read_pos;
  relaxed<int32_t> display_bar_len;

  // Editor reactions of the hook handed from other threads to the main thread.
  EditorReactions editorReactions;
};
