// Real-time safety of the render path: this binary replaces the allocator (malloc and
// friends, operator new and delete) and the pthread lock functions, and counts every call
// made on a thread while that thread is inside the audio unit's render call. Over many
// blocks of every modulation mode, with both glitch switches, the random filter type and
// the silence draw on, and parameter events in every call, the counts must be zero from
// the first block on. Automating "save" writes the dump file, which may allocate, but it
// must not take a lock (the render thread must never wait).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "Host.h"
#include "engine/Parameters.h"
#include "platform/au/ViewController.h"
#include "platform/iplug/MainQueue.h"

namespace {

using namespace testsupport;

thread_local bool tInRender = false;
std::atomic<long> gAllocations{0};
std::atomic<long> gLocks{0};

inline void CountAllocation() {
  if (tInRender) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
inline void CountLock() {
  if (tInRender) gLocks.fetch_add(1, std::memory_order_relaxed);
}

template <typename Fn>
Fn Next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) std::abort();
  return reinterpret_cast<Fn>(f);
}

}  // namespace

// ---- The allocator: glibc's own entry points behind counting wrappers ----
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  CountAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  CountAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  CountAllocation();
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  CountAllocation();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  CountAllocation();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  CountAllocation();
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  CountAllocation();
  __libc_free(p);
}
}

void* operator new(size_t n) {
  CountAllocation();
  if (void* p = __libc_malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  CountAllocation();
  return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(size_t n, std::align_val_t a) {
  CountAllocation();
  if (void* p = __libc_memalign(size_t(a), n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept {
  CountAllocation();
  __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { operator delete(p); }

// ---- Locks: counted, then passed on to the C library's own ----
// Each wrapper's next definition (the C library's) is found while the binary loads, so
// that finding it never counts; a call made even earlier finds it then.
#define ZAZUZOD_COUNTED_LOCK(name, params, args)                                         \
  namespace {                                                                            \
  using name##_fn = int(*) params;                                                       \
  std::atomic<name##_fn> gReal_##name{nullptr};                                          \
  name##_fn Real_##name() {                                                              \
    name##_fn f = gReal_##name.load(std::memory_order_relaxed);                          \
    if (!f) gReal_##name.store(f = Next<name##_fn>(#name), std::memory_order_relaxed);   \
    return f;                                                                            \
  }                                                                                      \
  [[maybe_unused]] __attribute__((constructor)) void Resolve_##name() { Real_##name(); } \
  }                                                                                      \
  extern "C" int name params {                                                           \
    CountLock();                                                                         \
    return Real_##name() args;                                                           \
  }

ZAZUZOD_COUNTED_LOCK(pthread_mutex_lock, (pthread_mutex_t * m), (m))
ZAZUZOD_COUNTED_LOCK(pthread_mutex_trylock, (pthread_mutex_t * m), (m))
ZAZUZOD_COUNTED_LOCK(pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
ZAZUZOD_COUNTED_LOCK(pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
ZAZUZOD_COUNTED_LOCK(pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
ZAZUZOD_COUNTED_LOCK(pthread_spin_lock, (pthread_spinlock_t * l), (l))
ZAZUZOD_COUNTED_LOCK(pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
ZAZUZOD_COUNTED_LOCK(pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t),
                     (c, m, t))
ZAZUZOD_COUNTED_LOCK(sem_wait, (sem_t * s), (s))

namespace {

struct Mode {
  const char* name;
  float modMode;  // "Filter Mod Mode": 0 envelope, 0.5 LFO, 1 none
  float sync;     // "LFO Sync"
  float shape;    // "LFO TYPE": 0 square, 0.5 saw, 1 sine
};
const Mode kModes[] = {
    {"envelope", 0.f, 0.f, 0.f},           {"free LFO square", 0.5f, 0.f, 0.f},
    {"free LFO saw", 0.5f, 0.f, 0.5f},     {"free LFO sine", 0.5f, 0.f, 1.f},
    {"synced LFO square", 0.5f, 1.f, 0.f}, {"synced LFO saw", 0.5f, 1.f, 0.5f},
    {"synced LFO sine", 0.5f, 1.f, 1.f},   {"none", 1.f, 0.f, 0.f},
};

struct Counts {
  long allocations, locks;
};

// Renders about four bars in blocks of 256 with the glitch, the random filter type and
// the silence draw on and events in every call, counting inside every render call. The
// editor is open, as when a user watches it, and the main thread runs its idle ticks and
// redraws between the calls.
Counts RenderCounted(const Mode& mode, bool automateSave, uint32_t seed) {
  auto unit = NewUnit();
  au::ViewController controller(*unit);
  EXPECT_NE(controller.viewWillAppear(), nullptr);
  Recall(*unit, 0);
  for (auto [address, value] : {std::pair{kFilterModMode, mode.modMode},
                                {kLfoSync, mode.sync},
                                {kLfoType, mode.shape},
                                {kGlitchDry, 1.f},
                                {kGlitchWet, 1.f},
                                {kFilterTypeRandom, 1.f},
                                {kBeat, 1.f},
                                {kInsertSilence, 0.5f},
                                {kLfoDepth, 1.f},
                                {kLfoRate, 0.7f}})
    Param(*unit, address).setValue(value);
  Allocate(*unit, 48000, 256);
  std::mt19937 rng(seed);
  RenderOptions opt;
  opt.blockSize = [](size_t, size_t) { return 256u; };
  opt.time.musical.currentTempo = 150;
  opt.plan = [&](size_t call, CallPlan& plan) {
    iplug::MainQueue::Get().Advance(256.0 / 48000.0);
    // Events that keep the mode, and ones whose hook hands an editor reaction to the
    // main thread (modulation mode, sync, random type): set to the values they have.
    plan.events.push_back({au::RenderEvent::Type::kParameter, 0, 0, kFreq, float(rng() % 100) / 100.f});
    plan.events.push_back({au::RenderEvent::Type::kParameterRamp, 3, 64, kQ, float(rng() % 100) / 100.f});
    plan.events.push_back({au::RenderEvent::Type::kParameter, 5, 0, kFilterModMode, mode.modMode});
    plan.events.push_back({au::RenderEvent::Type::kParameter, 6, 0, kLfoSync, mode.sync});
    plan.events.push_back({au::RenderEvent::Type::kParameter, 7, 0, kFilterTypeRandom, 1.f});
    plan.events.push_back(
        {au::RenderEvent::Type::kParameter, 8, 0, kGlitchOffset, float(rng() % 100) / 100.f});
    if (automateSave && call % 16 == 0)
      plan.events.push_back({au::RenderEvent::Type::kParameter, 9, 0, kSave, float(call % 2)});
  };
  gAllocations = 0;
  gLocks = 0;
  opt.beforeCall = [] { tInRender = true; };
  opt.afterCall = [] { tInRender = false; };
  const Stereo in = TestSignal(48000 * 6, 48000, seed);  // four bars at 150 bpm and more
  Stereo out = Render(*unit, in, opt);
  EXPECT_EQ(out.frames(), in.frames());
  // What the render calls handed to the main thread runs there, outside the count.
  RunMainQueue();
  controller.viewDidDisappear();
  return {gAllocations.load(), gLocks.load()};
}

TEST(RealTimeSafety, TheCountersSeeAllocationsAndLocks) {
  tInRender = true;
  void* p = std::malloc(16);
  std::free(p);
  delete new int(1);
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&m);
  pthread_mutex_unlock(&m);
  tInRender = false;
  EXPECT_EQ(gAllocations.exchange(0), 4);
  EXPECT_EQ(gLocks.exchange(0), 1);
}

TEST(RealTimeSafety, NoAllocationOrLockInAnyModulationMode) {
  const uint32_t seed = Seed(7);
  SCOPED_TRACE(SeedTrace(seed));
  for (const Mode& mode : kModes) {
    Counts c = RenderCounted(mode, false, seed);
    EXPECT_EQ(c.allocations, 0) << mode.name;
    EXPECT_EQ(c.locks, 0) << mode.name;
  }
}

TEST(RealTimeSafety, AutomatedSaveWritesTheDumpWithoutTakingALock) {
  const uint32_t seed = Seed(8);
  SCOPED_TRACE(SeedTrace(seed));
  Counts c = RenderCounted(kModes[3], true, seed);
  EXPECT_EQ(c.locks, 0);
}

}  // namespace
