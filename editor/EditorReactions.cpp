// Handing the hook's editor reactions to the main thread: a bounded multi-producer queue
// with one sequence number per cell (no lock, no allocation), drained on the main thread.

#include "EditorReactions.h"

#include "../ZazuzodOrived.h"
#include "../platform/iplug/MainQueue.h"

static_assert((EditorReactions::kCapacity & (EditorReactions::kCapacity - 1)) == 0, "capacity is a power of two");

EditorReactions::EditorReactions() noexcept {
  for (uint32_t i = 0; i < kCapacity; ++i) {
    mCells[i].seq.store(i, std::memory_order_relaxed);
    mCells[i].paramIdx = 0;
    mCells[i].value = 0.f;
  }
}

void EditorReactions::React(ZazuzodOrived& plug, int paramIdx, float value) noexcept {
  if (iplug::MainQueue::Get().IsMainThread()) {
    RunPending(plug);
    Apply(plug, paramIdx, value);
    return;
  }
  if (!Push(paramIdx, value)) mOverflowed.store(true, std::memory_order_release);
}

bool EditorReactions::Push(int paramIdx, float value) noexcept {
  uint32_t pos = mEnqueuePos.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = mCells[pos & (kCapacity - 1)];
    const uint32_t seq = cell.seq.load(std::memory_order_acquire);
    const int32_t diff = int32_t(seq - pos);
    if (diff == 0) {
      if (mEnqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        cell.paramIdx = paramIdx;
        cell.value = value;
        cell.seq.store(pos + 1, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;  // full
    } else {
      pos = mEnqueuePos.load(std::memory_order_relaxed);
    }
  }
}

void EditorReactions::RunPending(ZazuzodOrived& plug) {
  for (;;) {
    const uint32_t pos = mDequeuePos.load(std::memory_order_relaxed);
    Cell& cell = mCells[pos & (kCapacity - 1)];
    // A cell claimed but not yet filled stops the drain: order is kept, the rest waits.
    if (cell.seq.load(std::memory_order_acquire) != pos + 1) break;
    const int paramIdx = cell.paramIdx;
    const float value = cell.value;
    mDequeuePos.store(pos + 1, std::memory_order_relaxed);
    cell.seq.store(pos + kCapacity, std::memory_order_release);
    Apply(plug, paramIdx, value);
  }
  if (mOverflowed.exchange(false, std::memory_order_acq_rel)) {
    Apply(plug, kFilterModMode, float(plug.mod_mode.load()));
    Apply(plug, kLfoSync, plug.button_sync.load());
    Apply(plug, kFilterTypeRandom, plug.random_type_div.load() != 1 ? 1.f : 0.f);
  }
}
