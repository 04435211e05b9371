#pragma once
// PLACEHOLDER (editor): the hook's editor reactions (indices 5, 7 and 33), carried out on
// the main thread in hook order.

class ZazuzodOrived;

class EditorReactions {
 public:
  // Called by the hook after the index's members are written, with the value the reaction
  // uses: the mode m for index 5, the switch value v for 7, the seven-position step n for 33.
  // On the main thread the reaction runs at once (after any handed over earlier); on any
  // other thread it is handed to the main thread without locking or allocating.
  void React(ZazuzodOrived& plug, int paramIdx, float value) noexcept;
  // Main thread: carries out the reactions handed over so far.
  void RunPending(ZazuzodOrived& plug);
};
