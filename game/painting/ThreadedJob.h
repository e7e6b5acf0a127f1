// ThreadedJob: a piece of work that runs once on a thread of its own, polled from the main
// thread until it is done.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/Routine.h"

namespace TintoryGame::Utilities {

class ThreadedJob {
 public:
  ThreadedJob() = default;
  // Stops and joins the thread. A derived job whose ThreadFunction uses its own members must
  // call Abort() in its own destructor: by the time this one runs, those members are gone.
  virtual ~ThreadedJob();
  ThreadedJob(const ThreadedJob&) = delete;
  ThreadedJob& operator=(const ThreadedJob&) = delete;

  bool IsDone() const;
  void SetIsDone(bool value);

  // Runs the work on a new thread. A job still running is not started twice (logged); a
  // finished one is joined first and starts again from not done.
  void Start();
  // Threads cannot be killed: this asks the work to stop (IsAbortRequested) and waits for the
  // thread to end. An aborted run never becomes done, so OnFinished never sees partial results.
  void Abort();

  // Main thread: calls OnFinished() and returns true once the work is done. Every call after
  // that calls OnFinished() again, so pollers stop at the first true (WaitFor does).
  bool Update();
  // Calls Update() once per frame, from the frame it is started in, until it returns true. The
  // job must outlive the routine.
  engine::Routine WaitFor();

 protected:
  virtual void ThreadFunction() {}  // the work, on the job's thread
  virtual void OnFinished() {}      // on the main thread, once the work is done
  // Long work polls this and returns early once it is set.
  bool IsAbortRequested() const { return m_AbortRequested.load(); }

 private:
  void Run();
  void Join();

  bool m_IsDone = false;
  mutable std::mutex m_Handle;  // guards m_IsDone
  std::thread m_Thread;
  std::atomic<bool> m_AbortRequested{false};
};

}  // namespace TintoryGame::Utilities
