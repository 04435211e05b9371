#pragma once
// Values handed from any thread, the render thread included, to the one thread that drains
// them: a bounded queue with a sequence number per cell, so a push neither locks nor
// allocates. Items come out in push order. A push into a full queue is dropped and the queue
// remembers it, so that the drain can rebuild what was lost from current values instead.

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace iplug {

template <typename T, uint32_t Capacity>
class HandOverQueue {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  HandOverQueue() noexcept {
    for (uint32_t i = 0; i < Capacity; ++i) mCells[i].seq.store(i, std::memory_order_relaxed);
  }
  HandOverQueue(const HandOverQueue&) = delete;
  HandOverQueue& operator=(const HandOverQueue&) = delete;

  static constexpr uint32_t kCapacity = Capacity;

  // Any thread. False when the queue is full and the item was dropped.
  bool Push(const T& item) noexcept {
    uint32_t pos = mEnqueuePos.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = mCells[pos & (Capacity - 1)];
      const uint32_t seq = cell.seq.load(std::memory_order_acquire);
      const int32_t lead = int32_t(seq - pos);
      if (lead == 0) {
        if (mEnqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          cell.item = item;
          cell.seq.store(pos + 1, std::memory_order_release);
          return true;
        }
      } else if (lead < 0) {
        mDropped.store(true, std::memory_order_release);
        return false;
      } else {
        pos = mEnqueuePos.load(std::memory_order_relaxed);
      }
    }
  }

  // The draining thread: calls take(item) for each item pushed so far, in push order, and
  // answers whether any push was dropped since the last drain. An item is taken out before
  // take runs, so take may push (or drain) again. A cell claimed but not yet filled stops the
  // drain, and what follows it waits for the next one.
  template <typename Take>
  bool Drain(Take&& take) {
    for (;;) {
      const uint32_t pos = mDequeuePos.load(std::memory_order_relaxed);
      Cell& cell = mCells[pos & (Capacity - 1)];
      if (cell.seq.load(std::memory_order_acquire) != pos + 1) break;
      const T item = cell.item;
      mDequeuePos.store(pos + 1, std::memory_order_relaxed);
      cell.seq.store(pos + Capacity, std::memory_order_release);
      take(item);
    }
    return mDropped.exchange(false, std::memory_order_acq_rel);
  }

 private:
  struct Cell {
    std::atomic<uint32_t> seq;
    T item{};
  };
  Cell mCells[Capacity];
  std::atomic<uint32_t> mEnqueuePos{0};
  std::atomic<uint32_t> mDequeuePos{0};
  std::atomic<bool> mDropped{false};
};

}  // namespace iplug
