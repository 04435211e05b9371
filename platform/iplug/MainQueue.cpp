// The main queue: FIFO tasks and interval timers, run by whoever plays the main thread,
// on a virtual clock (moved only by Advance, deterministic) or on the real one.

#include "MainQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace iplug {

namespace {
using SteadyClock = std::chrono::steady_clock;
// An interval of zero would make a virtual Advance spin for ever.
constexpr double kMinInterval = 0.001;
}  // namespace

struct MainQueue::Impl {
  struct Timer {
    double start;  // when it was added
    double interval;
    uint64_t ticks;  // ticks run so far; the next is due at start + (ticks + 1) * interval
    std::shared_ptr<Task> tick;
    double Due() const { return start + double(ticks + 1) * interval; }
  };

  mutable std::mutex mutex;
  std::condition_variable wake;      // a task arrived (real-clock Advance sleeps on it)
  std::condition_variable tickDone;  // a tick returned (RemoveTimer from another thread waits on it)
  std::deque<Task> tasks;
  std::map<TimerId, Timer> timers;
  TimerId nextId = 1;
  TimerId running = 0;  // the timer whose tick is running now
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
  Clock clock = Clock::kVirtual;
  double virtualNow = 0.0;
  SteadyClock::time_point realEpoch = SteadyClock::now();
  double realBase = 0.0;  // Now() at realEpoch

  double NowLocked() const {
    if (clock == Clock::kVirtual) return virtualNow;
    return realBase + std::chrono::duration<double>(SteadyClock::now() - realEpoch).count();
  }
  SteadyClock::time_point RealTimePoint(double t) const {
    return realEpoch +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(t - realBase));
  }
  // The timer due first (ties: the one added first), or timers.end().
  std::map<TimerId, Timer>::iterator Earliest() {
    auto best = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it)
      if (best == timers.end() || it->second.Due() < best->second.Due()) best = it;
    return best;
  }
  // Runs the front task with the lock released; false when there is none.
  bool RunOneTask(std::unique_lock<std::mutex>& lock) {
    if (tasks.empty()) return false;
    Task task = std::move(tasks.front());
    tasks.pop_front();
    lock.unlock();
    if (task) task();
    task = nullptr;  // whatever it captured goes before the lock is taken again
    lock.lock();
    return true;
  }
  // Runs one tick of the timer with the lock released, then schedules the next one unless the
  // tick (or anyone) removed the timer meanwhile.
  void RunTick(std::unique_lock<std::mutex>& lock, std::map<TimerId, Timer>::iterator it) {
    const TimerId id = it->first;
    std::shared_ptr<Task> tick = it->second.tick;
    running = id;
    lock.unlock();
    (*tick)();
    lock.lock();
    running = 0;
    tickDone.notify_all();
    auto again = timers.find(id);
    if (again == timers.end()) return;
    Timer& t = again->second;
    ++t.ticks;
    // On the real clock ticks that fell behind are skipped, not run in a burst.
    if (clock == Clock::kReal)
      while (t.Due() <= NowLocked()) ++t.ticks;
  }
};

MainQueue::MainQueue() : mImpl(new Impl) {}

MainQueue& MainQueue::Get() {
  // Never destroyed: plug-ins released during exit still remove their timers.
  static MainQueue* queue = new MainQueue;
  return *queue;
}

void MainQueue::BindToCurrentThread() { mImpl->mainThread.store(std::this_thread::get_id()); }

bool MainQueue::IsMainThread() const { return mImpl->mainThread.load() == std::this_thread::get_id(); }

void MainQueue::SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  if (clock == mImpl->clock) return;
  // The time goes on from where the other clock stood.
  const double now = mImpl->NowLocked();
  mImpl->clock = clock;
  if (clock == Clock::kVirtual) {
    mImpl->virtualNow = now;
  } else {
    mImpl->realEpoch = SteadyClock::now();
    mImpl->realBase = now;
  }
}

MainQueue::Clock MainQueue::GetClock() const {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  return mImpl->clock;
}

double MainQueue::Now() const {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  return mImpl->NowLocked();
}

void MainQueue::Dispatch(Task task) {
  {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->tasks.push_back(std::move(task));
  }
  mImpl->wake.notify_all();
}

MainQueue::TimerId MainQueue::AddTimer(double intervalSeconds, Task tick) {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  const double interval = intervalSeconds >= kMinInterval ? intervalSeconds : kMinInterval;
  const TimerId id = mImpl->nextId++;
  mImpl->timers.emplace(
      id, Impl::Timer{mImpl->NowLocked(), interval, 0, std::make_shared<Task>(std::move(tick))});
  mImpl->wake.notify_all();
  return id;
}

void MainQueue::RemoveTimer(TimerId id) {
  std::unique_lock<std::mutex> lock(mImpl->mutex);
  mImpl->timers.erase(id);
  // From another thread, wait for a tick under way: what it uses may be about to go.
  if (!IsMainThread()) mImpl->tickDone.wait(lock, [&] { return mImpl->running != id; });
}

void MainQueue::RunPending() {
  std::unique_lock<std::mutex> lock(mImpl->mutex);
  while (mImpl->RunOneTask(lock)) {
  }
}

void MainQueue::Advance(double seconds) {
  if (!(seconds > 0.0)) seconds = 0.0;
  std::unique_lock<std::mutex> lock(mImpl->mutex);
  Impl& q = *mImpl;
  const double end = q.NowLocked() + seconds;
  if (q.clock == Clock::kVirtual) {
    for (;;) {
      if (q.RunOneTask(lock)) continue;
      auto next = q.Earliest();
      if (next == q.timers.end() || next->second.Due() > end) break;
      q.virtualNow = std::max(q.virtualNow, next->second.Due());
      q.RunTick(lock, next);
    }
    if (q.clock == Clock::kVirtual) q.virtualNow = std::max(q.virtualNow, end);
    return;
  }
  for (;;) {
    if (q.RunOneTask(lock)) continue;
    const double now = q.NowLocked();
    auto next = q.Earliest();
    if (next != q.timers.end() && next->second.Due() <= now && next->second.Due() <= end) {
      q.RunTick(lock, next);
      continue;
    }
    if (now >= end) break;
    const double until = next != q.timers.end() ? std::min(end, next->second.Due()) : end;
    q.wake.wait_until(lock, q.RealTimePoint(until));
  }
}

void MainQueue::Reset() {
  std::deque<Task> tasks;
  std::map<TimerId, Impl::Timer> timers;
  {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    tasks.swap(mImpl->tasks);
    timers.swap(mImpl->timers);
  }
  // What they captured is released without the lock held.
}

}  // namespace iplug
