// The hand-over queue: order, a full queue, pushes from inside a drain, and many producers
// against one draining thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/iplug/HandOverQueue.h"

namespace {

// `producer` says which thread pushed the item and `seq` is its count there, so order can be
// checked per producer when threads interleave.
struct Item {
  int producer;
  int seq;
};

TEST(HandOverQueue, DrainsInPushOrderAndReportsADroppedPushOnce) {
  iplug::HandOverQueue<Item, 4> q;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.Push({0, i}));
  EXPECT_FALSE(q.Push({0, 4}));  // full

  std::vector<int> got;
  // True because a push was refused since the queue was made. This drain uses up that report, so
  // the next one returns false and calls nothing.
  EXPECT_TRUE(q.Drain([&](const Item& it) { got.push_back(it.seq); }));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(q.Drain([&](const Item&) { ADD_FAILURE(); }));

  // The cells are reused once drained, round the ring more than once.
  got.clear();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(q.Push({0, round * 3 + i}));
    EXPECT_FALSE(q.Drain([&](const Item& it) { got.push_back(it.seq); }));
  }
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(HandOverQueue, APushFromInsideTheDrainIsTakenInTheSameDrain) {
  iplug::HandOverQueue<Item, 8> q;
  q.Push({0, 0});
  std::vector<int> got;
  // Each item pushes its successor until `seq` is 3, which ends the chain; without that bound the
  // drain would keep feeding itself.
  q.Drain([&](const Item& it) {
    got.push_back(it.seq);
    if (it.seq < 3) q.Push({0, it.seq + 1});
  });
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HandOverQueue, ManyProducersKeepTheirOwnOrderAndLoseNothingUnreported) {
  constexpr int kProducers = 4, kEach = 20000;
  iplug::HandOverQueue<Item, 64> q;
  std::atomic<int> dropped{0};
  std::atomic<int> running{kProducers};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      // A refused item is counted and not retried, so a producer's numbers may arrive with gaps;
      // `take` therefore asks for a greater `seq`, not the next one.
      for (int i = 0; i < kEach; ++i)
        if (!q.Push({p, i})) dropped.fetch_add(1);
      running.fetch_sub(1);
    });

  std::vector<int> last(kProducers, -1);
  int taken = 0;
  bool everDropped = false;
  auto take = [&](const Item& it) {
    EXPECT_GT(it.seq, last[size_t(it.producer)]);
    last[size_t(it.producer)] = it.seq;
    ++taken;
  };
  while (running.load() > 0) everDropped |= q.Drain(take);
  for (auto& t : producers) t.join();
  // The loop can end with items still queued, pushed after its last drain. Once the threads are
  // joined, this drain takes the rest, and the sum below must come to 4 * 20000 = 80000.
  everDropped |= q.Drain(take);

  EXPECT_EQ(taken + dropped.load(), kProducers * kEach);
  EXPECT_EQ(everDropped, dropped.load() > 0);
}

}  // namespace
