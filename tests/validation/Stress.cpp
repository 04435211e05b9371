// Concurrency stress: one instance used from every side at once, as a busy host would.
//   render thread:     render calls with parameter events and changing host time
//   host thread:       parameter-tree writes and reads, value texts
//   main-queue thread: preset recalls, idle ticks, the editor opening and closing (the
//                      main queue bound to it)
//   state thread:      full-state reads and writes
// CI runs it under ThreadSanitizer, which must report nothing; a race it finds is fixed in
// the code under test, not here. ZAZUZOD_STRESS_SECONDS sets how long it runs (2 s).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "Host.h"
#include "engine/Parameters.h"
#include "platform/au/ViewController.h"
#include "platform/iplug/MainQueue.h"
#include "support/Files.h"

namespace {

using namespace testsupport;

using Clock = std::chrono::steady_clock;

double StressSeconds() {
  const char* env = std::getenv("ZAZUZOD_STRESS_SECONDS");
  return env && *env ? std::atof(env) : 2.0;
}

float AnyValue(std::mt19937& rng) { return std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng); }

TEST(Stress, RenderAutomationTreeWritesRecallsIdleTicksAndStateAtOnce) {
  const uint32_t seed = Seed(1234);
  SCOPED_TRACE(SeedTrace(seed));
  ScratchWorkDir dir;  // the dump file it reads at the end is its own
  auto unit = NewUnit();
  Allocate(*unit, 48000, 512);
  const au::StateDictionary firstState = unit->fullState();

  std::atomic<bool> stop{false};
  std::atomic<long> renders{0}, treeWrites{0}, recalls{0}, ticks{0}, restores{0}, editorOpenings{0};
  const auto deadline = Clock::now() + std::chrono::duration<double>(StressSeconds());

  std::thread render([&] {
    std::mt19937 rng(seed);
    const Stereo in = TestSignal(48000, 48000, seed);
    RenderOptions opt;
    opt.blockSize = [&](size_t, size_t) { return uint32_t(1 + rng() % 512); };
    opt.time.musical.currentTempo = 140;
    opt.plan = [&](size_t, CallPlan& plan) {
      for (int k = int(rng() % 4); k > 0; --k) {
        au::RenderEvent ev;
        ev.parameterAddress = rng() % 51;
        ev.value = AnyValue(rng);
        plan.events.push_back(ev);
      }
      if (rng() % 50 == 0) plan.time.transport.currentSamplePosition = double(rng() % 1000000);
      renders.fetch_add(1, std::memory_order_relaxed);
    };
    while (!stop.load()) Render(*unit, in, opt);
  });

  std::thread host([&] {
    std::mt19937 rng(seed + 1);
    while (!stop.load()) {
      au::Parameter& p = Param(*unit, int(rng() % 51));
      p.setValue(AnyValue(rng));
      float v = p.value();
      (void)p.stringFromValue(&v);
      treeWrites.fetch_add(1, std::memory_order_relaxed);
    }
  });

  std::thread state([&] {
    std::mt19937 rng(seed + 2);
    au::StateDictionary last = firstState;
    while (!stop.load()) {
      if (rng() % 2) {
        last = unit->fullState();
      } else {
        unit->setFullState(last);
        restores.fetch_add(1, std::memory_order_relaxed);
      }
      (void)unit->currentPreset();
    }
  });

  std::thread mainQueue([&] {
    iplug::MainQueue::Get().BindToCurrentThread();
    std::mt19937 rng(seed + 3);
    au::ViewController controller(*unit, 1 + rng() % 2);
    // At least 60 rounds however slow the machine (sanitizers), so every road is taken.
    for (int round = 0; round < 60 || Clock::now() < deadline; ++round) {
      if (rng() % 10 == 0) {
        if (controller.editorIsOpen()) {
          controller.viewDidDisappear();
        } else if (controller.viewWillAppear()) {
          editorOpenings.fetch_add(1, std::memory_order_relaxed);
        }
      }
      if (rng() % 4 == 0) {
        au::Preset preset = unit->factoryPresets()[rng() % 36];
        unit->setCurrentPreset(&preset);
        recalls.fetch_add(1, std::memory_order_relaxed);
      }
      iplug::MainQueue::Get().Advance(0.02);  // one idle tick, and the queued recall
      ticks.fetch_add(1, std::memory_order_relaxed);
    }
    if (controller.editorIsOpen()) controller.viewDidDisappear();
    stop = true;
  });

  for (std::thread* t : {&mainQueue, &render, &host, &state}) t->join();
  iplug::MainQueue::Get().BindToCurrentThread();
  RunMainQueue();

  std::printf(
      "render calls %ld, tree writes %ld, recalls %ld, idle ticks %ld, restores %ld, editor openings %ld\n",
      renders.load(), treeWrites.load(), recalls.load(), ticks.load(), restores.load(),
      editorOpenings.load());
  EXPECT_GT(renders.load(), 10);
  EXPECT_GT(treeWrites.load(), 10);
  EXPECT_GT(recalls.load(), 0);
  EXPECT_GE(ticks.load(), 60);
  EXPECT_GT(restores.load(), 0);
  EXPECT_GT(editorOpenings.load(), 0);
  // Every value is still in range, and the dump file holds one whole dump.
  for (const auto& p : unit->parameterTree().allParameters) {
    float v = p->value();
    EXPECT_TRUE(v >= p->minValue && v <= p->maxValue) << p->address << ": " << v;
  }
  std::ifstream dump(kDumpName);
  std::string line;
  int lines = 0;
  while (std::getline(dump, line)) {
    ++lines;
    EXPECT_EQ(line.back(), ';') << line;
  }
  EXPECT_EQ(lines, 29);
}

}  // namespace
