// The main queue: FIFO tasks, timers on the virtual and the real clock, and removal from
// inside a tick.

#include <chrono>
#include <thread>

#include "MainQueueFixture.h"

namespace {

using iplug::MainQueue;
using namespace testsupport;

TEST_F(Queue, TasksRunInOrderIncludingThoseQueuedMeanwhile) {
  // "b" is already waiting when "a" runs and queues "c", so "c" goes behind it, and one RunPending
  // call takes all three.
  q.Dispatch([&] {
    log.push_back("a");
    q.Dispatch([&] { log.push_back("c"); });
  });
  q.Dispatch([&] { log.push_back("b"); });
  EXPECT_TRUE(log.empty());
  q.RunPending();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Since(), 0.0);
}

TEST_F(Queue, TasksFromOtherThreadsArriveInTheirOrder) {
  std::vector<int> seen;
  std::thread t([&] {
    EXPECT_FALSE(q.IsMainThread());
    // The tasks run later, in RunPending on the test's thread, so `seen` needs no lock; `i` is
    // copied because the loop is over by then.
    for (int i = 0; i < 100; ++i) q.Dispatch([&seen, i] { seen.push_back(i); });
  });
  t.join();
  EXPECT_TRUE(q.IsMainThread());
  q.RunPending();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[size_t(i)], i);
}

TEST_F(Queue, VirtualClockRunsTicksAndTasksInTimeOrder) {
  std::vector<double> fast, slow;
  q.AddTimer(0.02, [&] {
    fast.push_back(Since());
    log.push_back("fast");
    q.Dispatch([&] { log.push_back("task"); });
  });
  q.AddTimer(0.05, [&] {
    slow.push_back(Since());
    log.push_back("slow");
  });
  // Only the tick at 0.02 is due, yet the clock stops at the full 0.03, not at the last tick.
  q.Advance(0.03);
  EXPECT_EQ(fast.size(), 1u);
  EXPECT_NEAR(Since(), 0.03, 1e-12);
  q.Advance(0.071);  // up to 0.101: ticks at 0.04, 0.05, 0.06, 0.08, 0.1, 0.1
  ASSERT_EQ(fast.size(), 5u);
  ASSERT_EQ(slow.size(), 2u);
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_NEAR(fast[i], 0.02 * double(i + 1), 1e-12);
  EXPECT_NEAR(slow[0], 0.05, 1e-12);
  EXPECT_NEAR(slow[1], 0.1, 1e-12);
  // Tasks run after the tick that queued them and before the next tick, even one due at the same
  // time: at 0.1 the order is fast, task, slow.
  const std::vector<std::string> expected = {"fast", "task", "fast", "task", "slow", "fast",
                                             "task", "fast", "task", "fast", "task", "slow"};
  EXPECT_EQ(log, expected);
  EXPECT_NEAR(Since(), 0.101, 1e-12);
}

TEST_F(Queue, ATimerRemovedInsideATickOrATaskStops) {
  int ownTicks = 0, otherTicks = 0;
  MainQueue::TimerId other = q.AddTimer(0.01, [&] { ++otherTicks; });
  MainQueue::TimerId own = 0;
  // `own` is captured by reference, since its id is known only once AddTimer returns. At 0.03
  // `other`, added first, has its third tick before `own` removes itself and queues the second
  // removal; that task runs before the ticks due at 0.04, so both counts stop at 3.
  own = q.AddTimer(0.01, [&] {
    if (++ownTicks == 3) {
      q.RemoveTimer(own);
      q.Dispatch([&] { q.RemoveTimer(other); });
    }
  });
  q.Advance(0.1);
  EXPECT_EQ(ownTicks, 3);
  EXPECT_EQ(otherTicks, 3);
  q.RemoveTimer(own);  // already gone
  q.RemoveTimer(12345);
}

TEST_F(Queue, RealClockSleepsUntilEachTickIsDue) {
  q.SetClock(MainQueue::Clock::kReal);
  int ticks = 0;
  q.AddTimer(0.01, [&] { ++ticks; });
  bool ran = false;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    q.Dispatch([&] { ran = true; });
  });
  const auto t0 = std::chrono::steady_clock::now();
  q.Advance(0.05);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The task may arrive after Advance has returned, so the thread is joined and the queue run once
  // more before `ran` is read.
  late.join();
  q.RunPending();
  EXPECT_GE(elapsed, 0.05);
  // At most five ticks of 0.01 fit into 0.05 seconds; only one is demanded, so a slow machine does
  // not fail the test.
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 5);
  EXPECT_TRUE(ran);
  // Back on the virtual clock the time goes on from where the real one stood.
  const double now = q.Now();
  q.SetClock(MainQueue::Clock::kVirtual);
  EXPECT_GE(q.Now(), now);
}

TEST_F(Queue, ResetDropsTasksAndTimers) {
  int runs = 0;
  q.Dispatch([&] { ++runs; });
  q.AddTimer(0.02, [&] { ++runs; });
  q.Reset();
  // Long enough for the queued task and some fifty ticks, had either survived Reset.
  q.Advance(1.0);
  EXPECT_EQ(runs, 0);
}

TEST_F(Queue, TheMainThreadIsWhoeverBoundItselfLast) {
  std::thread other([&] {
    q.BindToCurrentThread();
    EXPECT_TRUE(q.IsMainThread());
  });
  other.join();
  EXPECT_FALSE(q.IsMainThread());
  // The other thread's binding outlives the thread itself, so the test's thread has to claim the
  // queue back.
  q.BindToCurrentThread();
  EXPECT_TRUE(q.IsMainThread());
}

}  // namespace
