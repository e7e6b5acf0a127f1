// JobQueue: a fixed pool of worker threads fed from a queue of JobItems. The owner calls
// Update() once per frame from its own (main) thread; finished jobs get OnFinished() and raise
// OnJobFinished there. Jobs may also be handed in from other threads (AddJobFromOtherThreads).
//
// Shutting down (ShutdownQueue, Dispose or the destructor) aborts every job, wakes every worker
// and joins it: a job in the middle of DoWork is waited for, so long work should poll
// IsAborted(). After that, adding a job is refused with kJobQueueShutdownMessage in the log.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/painting/JobItem.h"
#include "platform/Event.h"
#include "platform/Log.h"

namespace TintoryGame::Utilities {

inline constexpr const char* kJobQueueShutdownMessage =
    "AddJob not allowed. JobQueue has already been shutdown";

template <class T>
class JobQueue {
  static_assert(std::is_base_of_v<JobItem, T>, "JobQueue runs JobItems");

 public:
  using JobPtr = std::shared_ptr<T>;

  explicit JobQueue(int aThreadCount) {
    const int count = std::max(1, aThreadCount);
    for (int i = 0; i < count; ++i) {
      m_AllThreads.push_back(std::make_unique<ThreadItem>());
      m_Threads.push_back(m_AllThreads.back().get());
    }
  }
  ~JobQueue() { ShutdownQueue(); }
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // Owner's thread. False when nothing was queued (no job, or the queue is shut down).
  bool AddJob(JobPtr aJob) {
    if (m_Shutdown) {
      engine::Log::Error(kJobQueueShutdownMessage);
      return false;
    }
    if (!aJob) return false;
    m_Jobs.push(std::move(aJob));
    ProcessJobQueue();
    return true;
  }

  // Any thread. The job is started by the owner's next Update().
  bool AddJobFromOtherThreads(JobPtr aJob) {
    std::lock_guard lock(m_NewJobsLock);
    if (m_Shutdown) {
      engine::Log::Error(kJobQueueShutdownMessage);
      return false;
    }
    if (!aJob) return false;
    m_NewJobs.push(std::move(aJob));
    m_NewJobsAdded = true;
    return true;
  }

  void Update() {
    if (m_Shutdown) return;
    CheckActiveJobs();
    ProcessJobQueue();
  }

  int CountActiveJobs() const {
    int n = 0;
    for (const ThreadItem* item = m_Active; item; item = item->NextActive) ++n;
    return n;
  }

  void ShutdownQueue() {
    if (m_Shutdown) return;
    std::queue<JobPtr> fromOtherThreads;
    {
      std::lock_guard lock(m_NewJobsLock);
      m_Shutdown = true;
      std::swap(fromOtherThreads, m_NewJobs);
      m_NewJobsAdded = false;
    }
    for (ThreadItem* item = m_Active; item; item = item->NextActive) item->Abort();
    while (!m_Threads.empty()) {
      m_Threads.back()->Abort();
      m_Threads.pop_back();
    }
    for (std::queue<JobPtr>* pending : {&m_Jobs, &fromOtherThreads}) {
      for (; !pending->empty(); pending->pop()) pending->front()->AbortJob();
    }
    m_Active = nullptr;
    m_AllThreads.clear();  // joins every worker
  }
  void Dispose() { ShutdownQueue(); }

  engine::Event<JobPtr> OnJobFinished;

 private:
  // One worker thread with the job it runs.
  class ThreadItem {
   public:
    ThreadItem() : m_Thread([this] { ThreadMainLoop(); }) {}
    ~ThreadItem() {
      Abort();
      m_Thread.join();
    }
    ThreadItem(const ThreadItem&) = delete;
    ThreadItem& operator=(const ThreadItem&) = delete;

    void StartJob(JobPtr job) {
      job->ResetJobState();
      {
        std::lock_guard lock(m_Mutex);
        m_Data = std::move(job);
        m_Signaled = true;
      }
      m_Event.notify_one();
    }
    void Abort() {
      m_Abort = true;
      JobPtr current;
      {
        std::lock_guard lock(m_Mutex);
        current = m_Data;
        m_Signaled = true;
      }
      if (current) current->AbortJob();
      m_Event.notify_one();
    }
    void Reset() {
      std::lock_guard lock(m_Mutex);
      m_Data.reset();
    }
    // Owner's thread only: it is the only writer of the job.
    const JobPtr& Data() const { return m_Data; }

    ThreadItem* NextActive = nullptr;

   private:
    void ThreadMainLoop() {
      while (true) {
        if (m_Abort) return;
        JobPtr job;  // held while it runs, whatever the owner does with the item meanwhile
        {
          std::unique_lock lock(m_Mutex);
          m_Event.wait(lock, [this] { return m_Signaled; });
          m_Signaled = false;  // an auto-reset event
          job = m_Data;
        }
        if (m_Abort) return;
        if (job) job->Execute();
      }
    }

    std::atomic<bool> m_Abort{false};
    std::mutex m_Mutex;  // guards m_Data and m_Signaled
    std::condition_variable m_Event;
    bool m_Signaled = false;
    JobPtr m_Data;
    std::thread m_Thread;  // last: it starts once everything above exists
  };

  void ProcessJobQueue() {
    if (m_NewJobsAdded) {
      std::queue<JobPtr> added;
      {
        std::lock_guard lock(m_NewJobsLock);
        std::swap(added, m_NewJobs);
        m_NewJobsAdded = false;
      }
      for (; !added.empty(); added.pop()) m_Jobs.push(std::move(added.front()));
    }
    while (!m_Jobs.empty() && !m_Threads.empty()) {
      JobPtr job = std::move(m_Jobs.front());
      m_Jobs.pop();
      if (job->IsAborted()) continue;  // dropped without taking a thread
      ThreadItem* item = m_Threads.back();
      m_Threads.pop_back();
      item->StartJob(std::move(job));
      item->NextActive = m_Active;
      m_Active = item;
    }
  }

  void CheckActiveJobs() {
    // The list is settled before any job's OnFinished runs, so a handler may add jobs (and
    // reuse the threads just freed) without disturbing the walk.
    std::vector<JobPtr> finished;
    ThreadItem* previous = nullptr;
    for (ThreadItem* item = m_Active; item;) {
      ThreadItem* next = item->NextActive;
      const JobPtr& job = item->Data();
      if (job && !job->IsAborted() && !job->IsDataReady()) {
        previous = item;
        item = next;
        continue;
      }
      if (job && !job->IsAborted()) finished.push_back(job);
      (previous ? previous->NextActive : m_Active) = next;
      item->NextActive = nullptr;
      item->Reset();
      m_Threads.push_back(item);
      item = next;
    }
    for (const JobPtr& job : finished) {
      job->OnFinished();
      OnJobFinished(job);
    }
  }

  std::vector<std::unique_ptr<ThreadItem>> m_AllThreads;  // owns every worker, busy or idle
  std::vector<ThreadItem*> m_Threads;                     // the idle ones, used as a stack
  std::mutex m_NewJobsLock;                               // guards m_NewJobs and m_Shutdown
  std::queue<JobPtr> m_NewJobs;
  std::atomic<bool> m_NewJobsAdded{false};
  std::queue<JobPtr> m_Jobs;
  ThreadItem* m_Active = nullptr;  // busy workers, newest first, linked through NextActive
  bool m_Shutdown = false;         // written by the owner under m_NewJobsLock
};

}  // namespace TintoryGame::Utilities
