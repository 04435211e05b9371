// update_glitch_buffers: the glitch slicer's bookkeeping after the write position has moved.
#include "GlitchSlicer.h"

#include "../ZazuzodOrived.h"
#include "EngineState.h"

void ZazuzodOrived::update_glitch_buffers() {
  if (time_sig_num == 0) return;  // no bar to slice: everything keeps its last value
  const engine::GlitchBlock b = engine::GlitchBlockOf(*this);
  slice_len = b.sliceLength;
  engine::GlitchState s = engine::LoadGlitchState(*this);
  if (s.writePos < 0 || s.writePos >= b.barEnd) s.writePos = 0;
  s.slicePos = s.writePos % b.sliceLength;
  s.periodPos = static_cast<uint64_t>(s.writePos) % b.randomPeriod;
  engine::SetSliceBase(s, b);
  engine::UpdateGlitchPositions(s, b);
  engine::StoreGlitchState(*this, s);
}
