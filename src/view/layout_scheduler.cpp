/*
 * Worker threads share one queue under FMutex and run jobs outside the lock. FWake tells them of
 * work or shutdown, and FIdle tells Join that the queue is empty and FRunning is 0.
 */
#include "view/layout_scheduler.h"

#include <algorithm>

TThreadPoolScheduler::TThreadPoolScheduler(int Threads) {
  for (int i = 0; i < std::max(1, Threads); ++i) FThreads.emplace_back([this] { Work(); });
}

TThreadPoolScheduler::~TThreadPoolScheduler() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
    FPending.clear();
  }
  FWake.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TThreadPoolScheduler::Submit(TJob Job) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FPending.push_back(std::move(Job));
  }
  FWake.notify_one();
}

void TThreadPoolScheduler::DropPending() {
  // Declared outside the locked block, so the dropped jobs are destroyed after the mutex is
  // released.
  std::deque<TJob> dropped;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    dropped.swap(FPending);
  }
  FIdle.notify_all();
}

void TThreadPoolScheduler::Join() {
  std::unique_lock<std::mutex> lock(FMutex);
  FIdle.wait(lock, [this] { return FRunning == 0 && FPending.empty(); });
}

void TThreadPoolScheduler::Work() {
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !FPending.empty(); });
    if (FStopping) return;
    TJob job = std::move(FPending.front());
    FPending.pop_front();
    ++FRunning;
    lock.unlock();
    job();
    // Frees what the job captured without holding the mutex, and before FRunning falls, so Join
    // cannot return while it is still held.
    job = nullptr;
    lock.lock();
    --FRunning;
    if (FRunning == 0 && FPending.empty()) FIdle.notify_all();
  }
}

int LayoutThreadsFor(int Setting) {
  constexpr int kMost = 8;
  if (Setting <= 0) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown processor count is reported as 0, which gives -1 here and 1 after the clamp.
    Setting = processors - 1;
  }
  return std::clamp(Setting, 1, kMost);
}
