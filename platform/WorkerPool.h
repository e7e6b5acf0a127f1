// WorkerPool: the few background threads that run routine steps handed off the main thread.
// Started on first use, joined when the pool is destroyed (queued jobs not yet begun are
// dropped; a job in progress is waited for).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  explicit WorkerPool(int threads = 2) : threadCount_(threads < 1 ? 1 : threads) {}
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> job);
  void Stop();  // joins every thread; later posts are dropped
  int threadCount() const { return threadCount_; }

 private:
  void Run();

  int threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace engine
