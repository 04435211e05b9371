#pragma once
// A main queue on the virtual clock, bound to the test's thread and emptied before and after.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/MainQueue.h"

namespace testsupport {

class Queue : public ::testing::Test {
 protected:
  using MainQueue = iplug::MainQueue;
  void SetUp() override {
    q.Reset();
    q.SetClock(MainQueue::Clock::kVirtual);
    q.BindToCurrentThread();
    start = q.Now();
  }
  void TearDown() override {
    q.Reset();
    q.SetClock(MainQueue::Clock::kVirtual);
  }
  double Since() const { return q.Now() - start; }
  MainQueue& q = MainQueue::Get();
  double start = 0;
  std::vector<std::string> log;
};

}  // namespace testsupport
