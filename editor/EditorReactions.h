#pragma once
// The hook's editor reactions to "Filter Mod Mode", "LFO Sync" and "Filter Type random",
// carried out on the main thread in hook order.

#include <cstdint>

#include "../platform/iplug/HandOverQueue.h"

class ZazuzodOrived;

class EditorReactions {
 public:
  // Called by the hook after the index's members are written, with the value the reaction
  // uses: the mode step for "Filter Mod Mode", the switch value for "LFO Sync", the
  // seven-position step for "Filter Type random".
  // On the main thread the reaction runs at once (after any handed over earlier); on any
  // other thread it is handed to the main thread without locking or allocating.
  void React(ZazuzodOrived& plug, int paramIdx, float value) noexcept;
  // Main thread: carries out the reactions handed over so far.
  void RunPending(ZazuzodOrived& plug);

  // Reactions that can wait at once. When more arrive before the main thread drains them,
  // the newest are dropped and the drain instead applies all three reactions from the
  // engine's current values, in the hook's order: mode, sync, random type.
  static constexpr uint32_t kCapacity = 1024;

 private:
  // Carries one reaction out (main thread); each tests that an editor exists.
  static void Apply(ZazuzodOrived& plug, int paramIdx, float value);

  struct Reaction {
    int paramIdx;
    float value;
  };
  iplug::HandOverQueue<Reaction, kCapacity> mPending;
};
