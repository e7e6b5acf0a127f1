/*
 * Runs posted jobs from one locked queue, oldest first. The first Post starts the threads, which
 * loop in Run; with zero threads the jobs stay queued for RunQueuedHere. Jobs run with the lock
 * released, so a job may itself post more.
 */
#include "platform/WorkerPool.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

namespace engine {

bool WorkerPool::ThreadsAvailable() {
#if defined(__EMSCRIPTEN__) && defined(__EMSCRIPTEN_PTHREADS__)
  return emscripten_has_threading_support();
#elif defined(__EMSCRIPTEN__)
  return false;
#else
  return true;
#endif
}

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (threadCount_ == 0) return;
    if (threads_.empty())
      for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Run(); });
  }
  wake_.notify_one();
}

void WorkerPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // Joined outside the lock, because a worker needs it to wake and see stopping_. A second call
  // finds no threads, so the destructor may follow an explicit Stop.
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::RunQueuedHere() {
  if (threadCount_ != 0) return;
  while (true) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void WorkerPool::Run() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
