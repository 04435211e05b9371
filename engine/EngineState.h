#pragma once
// Between the plug-in's members and the stage kernels: what a stage reads, taken once, and
// the glitch slicer's running values loaded from and stored back into the members.

#include <cstdint>

#include "../ZazuzodOrived.h"
#include "GlitchSlicer.h"
#include "Lfo.h"
#include "ModulationStages.h"

namespace engine {

inline FollowerSettings FollowerSettingsOf(const ZazuzodOrived& z) noexcept {
  return {z.env_attack_coef, z.env_release_coef, z.f_env_eff, z.button_reverse == 0.0f};
}

inline LfoSettings LfoSettingsOf(const ZazuzodOrived& z) noexcept {
  return {z.lfo_rate_mult_value, z.button_sync,  z.lfo_shape,  z.f_lfo_amp,       z.f_lfo_rate, z.foffset,
          z.lfo_sample_rate,     z.time_sig_num, z.beat_phase, z.beats_per_second};
}

inline GlitchBlock GlitchBlockOf(const ZazuzodOrived& z) noexcept {
  return MakeGlitchBlock(z.sample_rate, z.time_sig_num, z.beats_per_second, z.slices_latched,
                         z.random_type_div, z.glitch_offset_samples, z.glitch_reverse_state,
                         z.fglitch_random_silence);
}

// The element a record or playback pointer stands at (the pointers always point into the
// buffers: construction sets them to element 0).
inline int64_t BufferIndex(const double* pointer, const double* buffer) noexcept { return pointer - buffer; }

// periodPos is not a member: the caller derives it from the write position.
inline GlitchState LoadGlitchState(const ZazuzodOrived& z) noexcept {
  GlitchState s{};
  s.writePos = z.glitch_write_pos;
  s.writeIndex = BufferIndex(z.glitch_write_l, z.glitch_buffer_l.get());
  s.slicePos = z.slice_pos;
  s.periodPos = 0;
  s.sliceIndex = z.slice_index;
  s.readPos = BufferIndex(z.glitch_read_l, z.glitch_buffer_l.get());
  s.fadeGain = z.fade_gain;
  s.fadeIn = z.fade_in_on;
  s.fadeOut = z.fade_out_on;
  s.silence = z.silence_on;
  s.randomType = z.random_filter_type;
  s.displaySliceStart = z.display_slice_start;
  return s;
}

inline void StoreGlitchState(ZazuzodOrived& z, const GlitchState& s) noexcept {
  z.glitch_write_pos = s.writePos;
  z.glitch_write_l = z.glitch_buffer_l.get() + s.writeIndex;
  z.glitch_write_r = z.glitch_buffer_r.get() + s.writeIndex;
  z.slice_pos = s.slicePos;
  z.slice_index = s.sliceIndex;
  z.glitch_read_l = z.glitch_buffer_l.get() + s.readPos;
  z.glitch_read_r = z.glitch_buffer_r.get() + s.readPos;
  z.fade_gain = s.fadeGain;
  z.fade_in_on = s.fadeIn;
  z.fade_out_on = s.fadeOut;
  z.silence_on = s.silence;
  z.random_filter_type = s.randomType;
  z.display_slice_start = s.displaySliceStart;
  z.display_read_pos = static_cast<int32_t>(static_cast<uint32_t>(s.readPos));
}

}  // namespace engine
