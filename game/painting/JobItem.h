// JobItem: a job for JobQueue. DoWork runs on one of the queue's worker threads, OnFinished
// back on the owner's thread. The three flags are atomic (sequentially consistent), so either
// side sees the other's writes in order.
#pragma once

#include <atomic>

namespace TintoryGame::Utilities {

class JobItem {
 public:
  JobItem() = default;
  virtual ~JobItem() = default;
  JobItem(const JobItem&) = delete;
  JobItem& operator=(const JobItem&) = delete;

  bool IsAborted() const { return m_Abort.load(); }
  bool IsStarted() const { return m_Started.load(); }
  bool IsDataReady() const { return m_DataReady.load(); }

  void Execute();
  // Cooperative: long work polls IsAborted() and returns early.
  void AbortJob() { m_Abort = true; }
  void ResetJobState();

  virtual void DoWork() = 0;      // on a worker thread
  virtual void OnFinished() = 0;  // on the owner's thread, once the work is done

 private:
  std::atomic<bool> m_Abort{false};
  std::atomic<bool> m_Started{false};
  std::atomic<bool> m_DataReady{false};
};

}  // namespace TintoryGame::Utilities
