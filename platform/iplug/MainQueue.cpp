// PLACEHOLDER (core): minimal bodies so the tree links.
#include "MainQueue.h"
#include <deque>
#include <mutex>
#include <thread>
namespace iplug {
struct MainQueue::Impl { std::mutex m; std::deque<Task> tasks; std::thread::id main = std::this_thread::get_id(); Clock clock = Clock::kVirtual; double now = 0; };
MainQueue::MainQueue() : mImpl(new Impl) {}
MainQueue& MainQueue::Get() { static MainQueue q; return q; }
void MainQueue::BindToCurrentThread() { mImpl->main = std::this_thread::get_id(); }
bool MainQueue::IsMainThread() const { return std::this_thread::get_id() == mImpl->main; }
void MainQueue::SetClock(Clock c) { mImpl->clock = c; }
MainQueue::Clock MainQueue::GetClock() const { return mImpl->clock; }
double MainQueue::Now() const { return mImpl->now; }
void MainQueue::Dispatch(Task t) { std::lock_guard<std::mutex> l(mImpl->m); mImpl->tasks.push_back(std::move(t)); }
MainQueue::TimerId MainQueue::AddTimer(double, Task) { return 1; }
void MainQueue::RemoveTimer(TimerId) {}
void MainQueue::RunPending() {
  for (;;) { Task t; { std::lock_guard<std::mutex> l(mImpl->m); if (mImpl->tasks.empty()) return; t = std::move(mImpl->tasks.front()); mImpl->tasks.pop_front(); } t(); }
}
void MainQueue::Advance(double s) { RunPending(); mImpl->now += s; }
void MainQueue::Reset() { std::lock_guard<std::mutex> l(mImpl->m); mImpl->tasks.clear(); }
}  // namespace iplug
