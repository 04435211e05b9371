// The member functions of the two LFOs.
#include "Lfo.h"

#include "../ZazuzodOrived.h"
#include "EngineState.h"

// Reads lfo_counter without advancing it, so repeated calls with unchanged members give the same
// value.
float ZazuzodOrived::LFO_filter_modulation() {
  const engine::LfoSettings s = engine::LfoSettingsOf(*this);
  if (s.sync == 1.0f) return lfo_sync_type_calc_func();
  return engine::FreeLfoValue(engine::MakeFreeLfo(s), lfo_counter);
}

// The position comes from beat_phase; lfo_counter has no effect here.
float ZazuzodOrived::lfo_sync_type_calc_func() { return engine::SyncLfoValue(engine::LfoSettingsOf(*this)); }
