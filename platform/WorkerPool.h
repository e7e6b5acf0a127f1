// WorkerPool: the few background threads that run routine steps handed off the main thread.
// Started on first use, joined when the pool is destroyed (queued jobs not yet begun are
// dropped; a job in progress is waited for). Where no thread can be started (a browser page
// that is not cross-origin isolated), a pool of 0 threads keeps the jobs until the owner runs
// them on its own thread with RunQueuedHere(), at the point where it would collect results.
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
  // 0 threads: jobs wait for RunQueuedHere().
  explicit WorkerPool(int threads = 2) : threadCount_(threads < 0 ? 0 : threads) {}
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> job);
  void Stop();  // joins every thread; later posts are dropped
  int threadCount() const { return threadCount_; }
  // Runs every job queued so far, and those they queue, on the calling thread. Does nothing
  // for a pool with threads (they took the jobs).
  void RunQueuedHere();

  // Whether this process can start threads: always on the desktop; in a browser only in a
  // build with threads whose page may share memory with workers.
  static bool ThreadsAvailable();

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
