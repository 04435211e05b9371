// Creating and releasing instances, one after another and from several threads at once.
// Leaks show under LeakSanitizer in the sanitizer build.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Host.h"
#include "platform/iplug/MainQueue.h"

namespace {

using namespace testsupport;

TEST(Lifecycle, TwentyInstancesOneAfterAnother) {
  for (int i = 0; i < 20; ++i) {
    auto unit = NewUnit();
    ASSERT_EQ(unit->parameterTree().allParameters.size(), 51u) << "instance " << i;
    ASSERT_EQ(unit->factoryPresets().size(), 36u) << "instance " << i;
    EXPECT_EQ(unit->currentPreset().number, 0);
  }
}

TEST(Lifecycle, TwentyInstancesFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 4, kEach = 5;
  std::vector<std::thread> threads;
  std::vector<int> made(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &made] {
      for (int i = 0; i < kEach; ++i) {
        auto unit = CreateUnit();
        if (unit && unit->parameterTree().allParameters.size() == 51) ++made[t];
        // Released before the main thread has run what its creation queued.
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(made[t], kEach) << "thread " << t;
  // The queued timer starts and preset recalls of units already gone must do nothing.
  RunMainQueue();
  iplug::MainQueue::Get().Advance(0.1);
}

TEST(Lifecycle, InstancesLiveSideBySide) {
  std::vector<std::unique_ptr<au::AudioUnit>> units;
  for (int i = 0; i < 20; ++i) units.push_back(CreateUnit());
  RunMainQueue();
  iplug::MainQueue::Get().Advance(0.1);  // five idle ticks of each
  for (auto& u : units) EXPECT_EQ(u->currentPreset().number, 0);
  // Release in another order than creation.
  for (size_t i = 0; i < units.size(); i += 2) units[i].reset();
  iplug::MainQueue::Get().Advance(0.1);
  units.clear();
  iplug::MainQueue::Get().Advance(0.1);
}

}  // namespace
