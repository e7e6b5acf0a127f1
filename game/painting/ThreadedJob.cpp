#include "game/painting/ThreadedJob.h"

#include "platform/Log.h"

namespace TintoryGame::Utilities {

ThreadedJob::~ThreadedJob() {
  Abort();
}

bool ThreadedJob::IsDone() const {
  std::lock_guard lock(m_Handle);
  return m_IsDone;
}

void ThreadedJob::SetIsDone(bool value) {
  std::lock_guard lock(m_Handle);
  m_IsDone = value;
}

void ThreadedJob::Start() {
  if (m_Thread.joinable()) {
    if (!IsDone()) {
      engine::Log::Error("ThreadedJob.Start: the job is still running and is not started again");
      return;
    }
    Join();
  }
  SetIsDone(false);
  m_AbortRequested = false;
  m_Thread = std::thread([this] { Run(); });
}

void ThreadedJob::Abort() {
  m_AbortRequested = true;
  Join();
}

void ThreadedJob::Join() {
  if (!m_Thread.joinable()) return;
  if (m_Thread.get_id() == std::this_thread::get_id()) {
    // Aborted from its own work: the flag is set, and the owner joins it later.
    return;
  }
  m_Thread.join();
}

bool ThreadedJob::Update() {
  if (!IsDone()) return false;
  Join();  // Run has nothing left to do once done is set; this only reaps the thread
  OnFinished();
  return true;
}

engine::Routine ThreadedJob::WaitFor() {
  while (!Update()) co_await engine::NextFrame{};
}

void ThreadedJob::Run() {
  ThreadFunction();
  if (!IsAbortRequested()) SetIsDone(true);
}

}  // namespace TintoryGame::Utilities
