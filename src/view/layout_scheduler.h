#pragma once
// Where the parallel layout's chunk jobs run. The viewer hands jobs over in text order and never waits
// for one, except in Join; a job checks for itself whether it is still wanted. The thread pool is the
// program's scheduler; tests put in one of their own (running jobs in any order).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TLayoutScheduler {
 public:
  using TJob = std::function<void()>;
  virtual ~TLayoutScheduler() = default;
  // Runs Job some time later on some thread. A job never raises (it keeps its errors).
  virtual void Submit(TJob Job) = 0;
  // Jobs not started yet are dropped.
  virtual void DropPending() = 0;
  // Returns when no job runs and none is pending that will ever run on its own.
  virtual void Join() = 0;
};

// Threads threads (at least 1) taking jobs in the order submitted; they end with the pool.
class TThreadPoolScheduler : public TLayoutScheduler {
 public:
  explicit TThreadPoolScheduler(int Threads);
  ~TThreadPoolScheduler() override;
  void Submit(TJob Job) override;
  void DropPending() override;
  void Join() override;

 private:
  void Work();

  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<TJob> FPending;
  int FRunning = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

// The number of layout threads for a LayoutThreads setting: 0 = one less than the processors, at
// least 1; any value at most 8.
int LayoutThreadsFor(int Setting);
