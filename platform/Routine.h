// Timed routines: C++20 coroutines that the world resumes between frames, after a wait.
//
//   Routine Blink(float period) {
//     while (true) { Toggle(); co_await WaitForSeconds{period}; }
//   }
//   RoutineHandle h = StartCoroutine(Blink(0.5f));   // runs up to its first wait at once
//
// Calling a routine function only creates it; nothing runs until a component starts it.
// Awaiting another Routine runs it nested (the caller resumes when it ends; stopping the caller
// stops it too); awaiting a RoutineHandle waits for an independently started routine.
// A wait of 0 seconds still yields one frame. Scaled waits freeze at time scale 0; real-time
// waits do not. All routines of a component stop when it is disabled (also by deactivating its
// object) or destroyed, and when its scene unloads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Coroutine.h"
#include "platform/Ref.h"

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind {
  None,
  NextFrame,
  Seconds,
  Realtime,
  EndOfFrame,
  FixedUpdate,
  Other,
  Until,
  Worker,      // the next step runs on a worker thread
  MainThread,  // back from a worker: the next step runs on the main thread
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;   // the started routine this frame belongs to
    std::coroutine_handle<> parent;  // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Nested await: the child runs inside the caller's routine.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return {handle_}; }
  NestedAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// A started routine, seen from outside. Empty once the routine has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

  struct Awaiter {
    std::weak_ptr<RoutineState> other;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {state_}; }

 private:
  std::weak_ptr<RoutineState> state_;
};

// The waits. Each is `co_await`ed from inside a Routine.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {  // scaled game time
  float seconds;
  WaitAwaiter operator co_await() const { return {WaitKind::Seconds, seconds, {}}; }
};
struct WaitForSecondsRealtime {  // real time, runs while the game clock is stopped
  float seconds;
  WaitAwaiter operator co_await() const { return {WaitKind::Realtime, seconds, {}}; }
};
struct NextFrame {
  WaitAwaiter operator co_await() const { return {WaitKind::NextFrame, 0.0, {}}; }
};
struct WaitForEndOfFrame {
  WaitAwaiter operator co_await() const { return {WaitKind::EndOfFrame, 0.0, {}}; }
};
struct WaitForFixedUpdate {  // the next physics step
  WaitAwaiter operator co_await() const { return {WaitKind::FixedUpdate, 0.0, {}}; }
};
struct WaitUntil {  // checked once per frame, after the every-frame steps
  std::function<bool()> predicate;
  WaitAwaiter operator co_await() const { return {WaitKind::Until, 0.0, predicate}; }
};
// Thread hops: the steps after SwitchToWorker run on one of the world's worker threads, until
// SwitchToMainThread brings the routine back (with the frame's other routines, after Update).
// Work on a worker touches only data the routine owns; stopping the routine (or destroying its
// owner) while a step is on a worker waits for that step to come back before the routine ends.
struct SwitchToWorker {
  WaitAwaiter operator co_await() const { return {WaitKind::Worker, 0.0, {}}; }
};
struct SwitchToMainThread {
  WaitAwaiter operator co_await() const { return {WaitKind::MainThread, 0.0, {}}; }
};

// Engine-internal bookkeeping of one started routine.
struct RoutineState {
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost frame to resume
  Ref<Component> owner;
  WaitKind wait = WaitKind::None;
  double waitUntil = 0.0;
  int64_t waitFrame = 0;  // frame (or stage stamp) at which the wait began
  int64_t waitStamp = 0;
  std::weak_ptr<RoutineState> waitOther;
  std::function<bool()> waitPredicate;
  std::string ownerName;  // for log lines written from a worker
  bool running = false;
  std::atomic<bool> onWorker{false};
  std::atomic<bool> done{false};
  std::atomic<bool> stopRequested{false};
};

}  // namespace engine
