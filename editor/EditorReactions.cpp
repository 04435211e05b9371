// Handing the hook's editor reactions to the main thread, drained there in hook order.

#include "EditorReactions.h"

#include "../ZazuzodOrived.h"
#include "../platform/iplug/MainQueue.h"

void EditorReactions::React(ZazuzodOrived& plug, int paramIdx, float value) noexcept {
  if (iplug::MainQueue::Get().IsMainThread()) {
    RunPending(plug);
    Apply(plug, paramIdx, value);
    return;
  }
  mPending.Push({paramIdx, value});
}

void EditorReactions::RunPending(ZazuzodOrived& plug) {
  const bool dropped =
      mPending.Drain([&](const Reaction& reaction) { Apply(plug, reaction.paramIdx, reaction.value); });
  if (dropped) {
    Apply(plug, kFilterModMode, float(plug.mod_mode.load()));
    Apply(plug, kLfoSync, plug.button_sync.load());
    // That reaction only asks whether the random type is on; a divider of 1 means it is off.
    Apply(plug, kFilterTypeRandom, plug.random_type_div.load() != 1 ? 1.f : 0.f);
  }
}
