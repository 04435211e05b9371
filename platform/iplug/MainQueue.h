#pragma once
// The process-wide serial main queue: tasks and timers that run on the main thread.
// The clock is either virtual (advanced by the host, deterministic) or real.

#include <cstdint>
#include <functional>

namespace iplug {

class MainQueue {
 public:
  using Task = std::function<void()>;
  using TimerId = uint64_t;
  enum class Clock { kVirtual, kReal };

  static MainQueue& Get();

  // The main thread is the thread that binds itself (at first use: the first caller of Get()).
  void BindToCurrentThread();
  bool IsMainThread() const;

  void SetClock(Clock clock);
  Clock GetClock() const;
  double Now() const;  // seconds

  // Thread-safe, FIFO. Not for the render thread (it takes a lock).
  void Dispatch(Task task);
  // Main thread only. The first tick is one interval from now.
  TimerId AddTimer(double intervalSeconds, Task tick);
  void RemoveTimer(TimerId id);

  // Main thread: runs every queued task (including tasks queued meanwhile), without moving the clock.
  void RunPending();
  // Main thread, virtual clock: moves the clock forward, running tasks and due timer ticks in time order.
  // Real clock: runs tasks and ticks as they fall due for that long.
  void Advance(double seconds);

  // Drops every task and timer (tests and host shutdown).
  void Reset();

 private:
  MainQueue();
  struct Impl;
  Impl* mImpl;
};

}  // namespace iplug
