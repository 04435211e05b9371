#pragma once
// An engine value that more than one thread touches: one whole scalar, read and written
// with relaxed atomic order (plain moves on x86-64), so that no access is a data race.

#include <atomic>

template <typename T>
class relaxed {
 public:
  constexpr relaxed(T v = T{}) noexcept : mValue(v) {}
  relaxed(const relaxed&) = delete;
  relaxed& operator=(const relaxed&) = delete;

  operator T() const noexcept { return mValue.load(std::memory_order_relaxed); }
  T load() const noexcept { return mValue.load(std::memory_order_relaxed); }
  relaxed& operator=(T v) noexcept {
    mValue.store(v, std::memory_order_relaxed);
    return *this;
  }

 private:
  std::atomic<T> mValue;
};
