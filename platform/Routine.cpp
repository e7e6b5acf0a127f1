/*
 * Passes control between nested coroutine frames and records what a suspended routine waits for.
 * The frames of one started routine share a RoutineState, whose leaf is the frame to resume next:
 * awaiting a child moves it down, and the child's end moves it back up. The wait awaiters only
 * fill in the state's wait fields and leave the resuming to others.
 */
#include "platform/Routine.h"

#include <exception>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineState* s = p.state;
  // After a stop request the parent is not resumed; the whole chain ends here and is marked done.
  if (p.parent && s && !s->stopRequested) {
    s->leaf = p.parent;  // a nested routine hands control back to its caller
    return p.parent;
  }
  if (s) s->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  const char* what = "unknown exception";
  std::string text;
  try {
    throw;
  } catch (const std::exception& e) {
    text = e.what();
    what = text.c_str();
  } catch (...) {
  }
  Log::Error("A timed routine of ", state ? state->ownerName : std::string("?"),
             " failed and was stopped: ", what);
  // This runs before the final suspend, so FinalAwaiter sees the flag and a failure in a nested
  // routine ends its callers too.
  if (state) state->stopRequested = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  RoutineState* s = parent.promise().state;
  child.promise().state = s;
  child.promise().parent = parent;
  if (s) s->leaf = child;
  return child;  // runs the child at once, up to its first wait
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->done;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
  auto s = other.lock();
  // A target that has ended or been freed causes no suspension at all.
  return !s || s->done;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  World& w = World::Current();
  s->wait = WaitKind::Other;
  s->waitOther = other;
  s->waitFrame = w.time().frameCount;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
  RoutineState* s = h.promise().state;
  if (kind == WaitKind::Worker || kind == WaitKind::MainThread) {
    s->wait = kind;  // may run on a worker: touch nothing of the world's
    return;
  }
  World& w = World::Current();
  const TimeState& t = w.time();
  s->wait = kind;
  s->waitFrame = t.frameCount;
  s->waitStamp = w.currentStamp();  // on a worker only Worker/MainThread are awaited
  s->waitPredicate = until;
  // The deadline is absolute: 0.5 seconds awaited at time 10 gives 10.5.
  if (kind == WaitKind::Seconds) s->waitUntil = t.time + seconds;
  if (kind == WaitKind::Realtime) s->waitUntil = t.realtimeSinceStartup + seconds;
}

}  // namespace engine
