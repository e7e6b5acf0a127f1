/*
 * Owns the game objects, routines, delayed calls and scenes, and drives them from Frame, which
 * advances the clock and then runs the numbered stages in a fixed order. Hooks may create or
 * destroy objects in the middle of a pass, so the main loops go by index up to a size taken at the
 * start. Destruction has three steps: a request is queued, FlushDestroys runs the hooks and marks
 * the target dead, and the memory is freed later, when the graveyards are cleared. This belongs to
 * one thread; routine steps handed to the WorkerPool run elsewhere until CollectFromWorkers takes
 * the routines back.
 */
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/Memory.h"

namespace engine {
namespace {
World* g_current = nullptr;
}  // namespace

World::World() {
  Memory::UseOwnPagesForLargeBlocks();  // before content fills the heap with textures
  if (g_current) Log::Warning("A second World was created; it replaces the current one");
  g_current = this;
}

World::~World() {
  quitting_ = true;
  if (workers_) workers_->Stop();  // no routine step may still run on a worker below
  // Stop dropped the queued jobs, so their routines will not come back by themselves; with the
  // flag cleared, FinishRoutine destroys their frames instead of postponing it.
  for (auto& st : routines_) st->onWorker = false;
  UnloadScene(true);
  for (auto& s : routines_) {
    if (s->root) s->root.destroy();
    s->root = {};
    s->done = true;
  }
  routines_.clear();
  prototypes_.clear();
  prototypeObjects_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
  // A newer World may have taken over the pointer, and it must stay current.
  if (g_current == this) g_current = nullptr;
}

World& World::Current() {
  if (!g_current) {
    std::fprintf(stderr, "fatal: engine used with no World\n");
    std::abort();
  }
  return *g_current;
}
World* World::CurrentOrNull() {
  return g_current;
}

// ------------------------------------------------------------------ the frame

void World::Frame(float unscaledDeltaTime) {
  TimeState& t = time_;
  const float raw = std::max(0.0f, unscaledDeltaTime);
  t.realtimeSinceStartup += raw;
  // Real time takes the whole frame, the game clocks only the clamped one: after a stall of 2 s
  // with the default maximum of 1/3 s, realtimeSinceStartup grows by 2 and unscaledTime by about
  // 0.333.
  t.unscaledDeltaTime = std::min(raw, t.maximumDeltaTime);
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.unscaledTime += t.unscaledDeltaTime;
  t.time += t.deltaTime;
  ++t.frameCount;

  RunStarts();                   // 1
  RunFixedSteps();               // 2
  input_.BeginFrame();           // 3
  RunUpdates(&World::DoUpdate);  // 4
  FlushDestroys();
  CollectFromWorkers();  // 5
  ResumeWaiting(WaitKind::NextFrame);
  RunInvokes();
  FlushDestroys();
  RunUpdates(&World::DoLateUpdate);  // 6
  RunSystems(FrameStage::Animation);
  FlushDestroys();
  RunSystems(FrameStage::Particles);  // 7
  FlushDestroys();
  RunSystems(FrameStage::Render);       // 8
  ResumeWaiting(WaitKind::EndOfFrame);  // 9
  FlushDestroys();
  if (!pendingScene_.empty()) {  // 10
    std::string name;
    // Emptied before the load, so a LoadScene call made by a hook of the new scene stays pending
    // for the next frame.
    name.swap(pendingScene_);
    PerformSceneLoad(name);
  }
  CompactObjects();
  // Freed this late because a hook or loop earlier in the frame may still have been running inside
  // a dead object.
  graveyard_.clear();
  componentGraveyard_.clear();
}

void World::RunStarts() {
  while (!startQueue_.empty()) {
    std::vector<Ref<Component>> batch;
    // Start may enable further components; they land in the emptied queue and are started by the
    // next turn of the outer loop, still before the first update.
    batch.swap(startQueue_);
    for (Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->onEnableCalled_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunFixedSteps() {
  TimeState& t = time_;
  fixedAccumulator_ += t.deltaTime;
  const double step = t.fixedDeltaTime;
  // Enough steps to fill the longest unscaled frame: ceil(0.333 / 0.02) = 17 by default. Time left
  // over is carried on, so 0.05 s in the accumulator runs two steps and keeps 0.01 s.
  const int maxSteps = std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / step)));
  int steps = 0;
  while (step > 0 && fixedAccumulator_ + 1e-7 >= step && steps < maxSteps) {
    fixedAccumulator_ -= step;
    t.fixedTime += step;
    // While this is set, Time::deltaTime() and Time::time() answer with the step length and the
    // fixed time, for the physics systems and resumed routines as well as for FixedUpdate.
    t.inFixedStep = true;
    RunUpdates(&World::DoFixedUpdate);
    RunSystems(FrameStage::Physics);
    ++fixedStepCount_;
    ResumeWaiting(WaitKind::FixedUpdate);
    t.inFixedStep = false;
    FlushDestroys();
    ++steps;
  }
  // At a time scale of 2 the longest frame adds 0.667 s; after 17 steps about 0.327 s is left and
  // is cut to one step, so the backlog cannot grow from frame to frame.
  if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, step);  // no spiral
}

void World::RunUpdates(void (World::*call)(Component*)) {
  // Objects created during the pass lie beyond n and wait for the next one. Indexing is needed
  // because push_back can move the vector's storage.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = objects_[i].get();
    if (!go->IsAlive() || !go->activeInHierarchy()) continue;
    for (size_t j = 1; j < go->components_.size(); ++j) {
      Component* c = go->components_[j].get();
      if (!c->IsAlive() || !c->started_ || !c->onEnableCalled_ || !c->enabled_) continue;
      (this->*call)(c);
      if (!go->IsAlive() || !go->activeInHierarchy()) break;
    }
  }
}

void World::RunSystems(FrameStage stage) {
  // Index loop without copying: a system removed during the pass is only marked (see
  // RemoveSystem) and dropped once no pass is running.
  ++systemsRunning_;
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].stage == stage && systems_[i].fn) systems_[i].fn();
  // A count and not a flag, so that a pass nested inside another leaves the list alone; the
  // outermost one drops removed systems and appends new ones.
  if (--systemsRunning_ == 0) {
    std::erase_if(systems_, [](const System& s) { return !s.fn; });
    for (System& s : addedSystems_) systems_.push_back(std::move(s));
    addedSystems_.clear();
  }
}

// A system added during a pass waits for the pass to end, so the running one never moves.
uint64_t World::AddSystem(FrameStage stage, std::function<void()> fn) {
  (systemsRunning_ > 0 ? addedSystems_ : systems_)
      .push_back({++nextSystemId_, stage, std::move(fn)});
  return nextSystemId_;
}

void World::RemoveSystem(uint64_t id) {
  // During a pass the entry is only emptied, which keeps the running loop's indexes valid. A
  // system still waiting in addedSystems_ can be erased at once, since no pass walks that list.
  for (System& s : systems_)
    if (s.id == id) s.fn = nullptr;
  std::erase_if(addedSystems_, [id](const System& s) { return s.id == id; });
  if (systemsRunning_ == 0) std::erase_if(systems_, [](const System& s) { return !s.fn; });
}

// ------------------------------------------------------------------ routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner || !owner->IsAlive() || !owner->isActiveAndEnabled()) {
    Log::Error("A timed routine could not be started because ",
               owner ? owner->TypeName() + " on '" + owner->name() + "'" : std::string("its owner"),
               " is inactive or disabled");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->root = routine.Release();
  state->root.promise().state = state.get();
  state->leaf = state->root;
  state->owner = owner;
  state->ownerName = owner->TypeName();
  // Listed before the first step runs, so that a stop made during that step can find it. That step
  // runs before StartRoutine returns, so the handle may already refer to a finished routine.
  routines_.push_back(state);
  ResumeRoutine(state);
  return RoutineHandle(state);
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& state) {
  // While this is set a stop only leaves a request, because destroying a coroutine that is
  // executing is undefined behaviour; the request is honoured once resume returns.
  state->running = true;
  state->wait = WaitKind::None;
  state->waitPredicate = nullptr;
  state->waitOther.reset();
  state->leaf.resume();
  state->running = false;
  if (state->done || state->stopRequested)
    FinishRoutine(*state);
  else if (state->wait == WaitKind::Worker)
    SendToWorker(state);
}

void World::SendToWorker(const std::shared_ptr<RoutineState>& state) {
  if (!workers_) workers_ = std::make_unique<WorkerPool>(WorkerPool::ThreadsAvailable() ? 2 : 0);
  state->onWorker = true;
  {
    std::lock_guard lock(backFromWorkersMutex_);
    ++onWorkers_;
  }
  workers_->Post([this, state] {
    // Steps run here until the routine asks for the main thread again, or ends.
    while (!state->done && !state->stopRequested && state->wait == WaitKind::Worker) {
      state->wait = WaitKind::None;
      state->leaf.resume();
    }
    {
      std::lock_guard lock(backFromWorkersMutex_);
      backFromWorkers_.push_back(state);
      --onWorkers_;
    }
    workerReturned_.notify_all();
  });
}

void World::CollectFromWorkers() {
  // Without threads the steps handed off since the last frame run here, before collecting.
  if (workers_) workers_->RunQueuedHere();
  std::vector<std::shared_ptr<RoutineState>> back;
  {
    std::unique_lock lock(backFromWorkersMutex_);
    if (synchronousWorkers) workerReturned_.wait(lock, [this] { return onWorkers_ == 0; });
    back.swap(backFromWorkers_);
  }
  for (const std::shared_ptr<RoutineState>& s : back) {
    s->onWorker = false;
    // A stop made while the routine was away could only be noted; its frame is destroyed now, on
    // this thread. A routine that came back with a timed wait is left for ResumeWaiting.
    if (s->done || s->stopRequested || !s->owner)
      FinishRoutine(*s);
    else if (s->wait == WaitKind::MainThread)
      ResumeRoutine(s);
  }
}

void World::FinishRoutine(RoutineState& state) {
  if (state.running || state.onWorker) {  // it ends when it next comes back to us
    state.stopRequested = true;
    return;
  }
  state.done = true;
  if (state.root) {
    // With done set and the handle cleared before destroy, a destructor in the frame that stops
    // this routine again cannot destroy it twice.
    Routine::Handle root = state.root;
    state.root = {};
    root.destroy();  // also destroys nested routines it was awaiting
  }
}

void World::StopRoutine(const RoutineHandle& handle) {
  if (auto s = handle.state().lock(); s && !s->done) FinishRoutine(*s);
}

void World::StopRoutinesOf(const Component* owner) {
  // The size is read anew each turn and the state is held by a copy, because destructors run by
  // FinishRoutine may start routines and move the list.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (!s->done && s->owner.Get() == owner) FinishRoutine(*s);
  }
}

size_t World::routineCount() const {
  size_t n = 0;
  for (const auto& s : routines_) n += s->done ? 0 : 1;
  return n;
}

void World::ResumeWaiting(WaitKind stage) {
  const int64_t stamp = ++stamp_;
  const int64_t frame = time_.frameCount;
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->running || s->onWorker) continue;
    if (!s->owner) {  // its component is gone
      FinishRoutine(*s);
      continue;
    }
    bool ready = false;
    switch (s->wait) {
      case WaitKind::FixedUpdate:
        ready = stage == WaitKind::FixedUpdate && s->waitStamp < stamp;
        break;
      case WaitKind::EndOfFrame:
        ready = stage == WaitKind::EndOfFrame && s->waitStamp < stamp;
        break;
      case WaitKind::NextFrame:
        ready = stage == WaitKind::NextFrame && s->waitFrame < frame;
        break;
      case WaitKind::Seconds:
        // Uses the scaled clock, so a paused clock holds this wait while a Realtime wait runs on.
        // With waitUntil 5.0 and frames at 4.99 and 5.01, it resumes at 5.01.
        ready = stage == WaitKind::NextFrame && s->waitFrame < frame && time_.time >= s->waitUntil;
        break;
      case WaitKind::Realtime:
        ready = stage == WaitKind::NextFrame && s->waitFrame < frame &&
                time_.realtimeSinceStartup >= s->waitUntil;
        break;
      case WaitKind::Until:
        ready = stage == WaitKind::NextFrame && s->waitFrame < frame &&
                (!s->waitPredicate || s->waitPredicate());
        break;
      case WaitKind::Other: {
        // There is no frame test here: if the awaited routine sits earlier in the list and ends in
        // this pass, the waiter goes on in the same pass; if it sits later, in the next frame. An
        // expired state counts as finished.
        auto other = s->waitOther.lock();
        ready = stage == WaitKind::NextFrame && (!other || other->done);
        break;
      }
      case WaitKind::None:
      case WaitKind::Worker:
      case WaitKind::MainThread:
        break;
    }
    // The predicate may have stopped this very routine, and resuming a destroyed coroutine is
    // undefined behaviour.
    if (ready && !s->done) ResumeRoutine(s);
  }
  CompactRoutines();
}

void World::CompactRoutines() {
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done.load(); });
}

// ------------------------------------------------------------------ delayed calls

void World::Invoke(Component* target, std::string_view method, float delay, float repeat) {
  if (!target || !target->IsAlive()) return;
  if (!target->HasMethod(method)) {
    Log::Error("Invoke: ", target->TypeName(), " has no method \"", method, "\"");
    return;
  }
  // A negative delay counts as 0, and a repeat of 0 or less is stored as -1, meaning a single
  // call. The stamp makes a call queued from inside RunInvokes wait for the next pass, even with
  // no delay.
  invokes_.push_back({target, std::string(method), time_.time + std::max(0.0f, delay),
                      repeat > 0.0f ? repeat : -1.0, stamp_});
}

// Cancelling only empties the target, since RunInvokes may be walking the list; it erases emptied
// entries after its loop. An empty method name matches every call of the target.
void World::CancelInvokes(const Component* target, std::string_view method) {
  for (PendingInvoke& inv : invokes_)
    if (inv.target.Get() == target && (method.empty() || inv.method == method)) inv.target.Reset();
}

size_t World::invokeCount() const {
  size_t n = 0;
  for (const PendingInvoke& inv : invokes_) n += inv.target ? 1 : 0;
  return n;
}

bool World::IsInvoking(const Component* target, std::string_view method) const {
  for (const PendingInvoke& inv : invokes_)
    if (inv.target.Get() == target && (method.empty() || inv.method == method)) return true;
  return false;
}

void World::RunInvokes() {
  const int64_t stamp = ++stamp_;
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = invokes_[i].target.Get();
    if (!c || invokes_[i].stamp >= stamp || time_.time < invokes_[i].due) continue;
    // Copied, because the called method may queue further calls and move the vector. The entry is
    // also updated before the call, so a single call no longer counts in IsInvoking and can queue
    // itself anew.
    const std::string method = invokes_[i].method;
    // Adding to due keeps the rhythm and makes up one call per frame: with due 1.0, repeat 0.5 and
    // time 2.1, the method runs now, due becomes 1.5, and the next frame runs it again.
    if (invokes_[i].repeat > 0)
      invokes_[i].due += invokes_[i].repeat;
    else
      invokes_[i].target.Reset();
    c->CallMethod(method);
  }
  std::erase_if(invokes_, [](const PendingInvoke& inv) { return !inv.target; });

  for (PendingDestroy& d : destroyQueue_) {
    if (d.target && time_.time >= d.due) {
      destroyNow_.push_back(d.target);
      d.target.Reset();
    }
  }
  std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.target; });
}

// ------------------------------------------------------------------ objects

GameObject* World::CreateObject(std::string name, bool ui) {
  const bool prototype = buildingPrototype_ > 0;
  std::unique_ptr<GameObject> go(new GameObject(this, std::move(name), ui, prototype));
  GameObject* raw = go.get();
  if (prototype) {
    prototypeObjects_.push_back(std::move(go));
  } else {
    objects_.push_back(std::move(go));
    liveObjects_.push_back(raw);
    ++structureRevision_;
  }
  return raw;
}

const std::vector<GameObject*>& World::objects() {
  if (liveDirty_) RebuildLiveList();
  return liveObjects_;
}

// The live list is a filtered view; objects_ itself only shrinks in CompactObjects, at points
// where no pass over it can be running (a finder called from an Update must not pull objects
// out from under the loop that called it).
void World::RebuildLiveList() {
  liveObjects_.clear();
  for (auto& go : objects_)
    if (go->IsAlive()) liveObjects_.push_back(go.get());
  liveDirty_ = false;
}

void World::CompactObjects() {
  bool any = false;
  for (auto& go : objects_) {
    if (!go->IsAlive()) {
      graveyard_.push_back(std::move(go));
      any = true;
    }
  }
  if (any) std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return !go; });
  RebuildLiveList();
}

void World::Destroy(Object* target, float delay) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->isPrototype()) {
      Log::Error("Destroy: '", go->name(), "' is a stored template and cannot be destroyed");
      return;
    }
    if (delay <= 0.0f) go->destroyQueued_ = true;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroy: a Transform cannot be removed from '", c->name(), "'");
      return;
    }
    if (delay <= 0.0f) c->destroyQueued_ = true;
  }
  // The delay counts scaled time: 2 s asked for at time 10 falls due at 12, and a paused clock
  // holds it back.
  if (delay <= 0.0f)
    destroyNow_.push_back(target);
  else
    destroyQueue_.push_back({target, time_.time + delay});
}

void World::DestroyImmediate(GameObject* object) {
  if (object && object->IsAlive() && !object->isPrototype()) DestroyObjectNow(object);
}

void World::FlushDestroys() {
  while (!destroyNow_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroyNow_);
    for (Ref<Object>& ref : batch) {
      Object* o = ref.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyObjectNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

// The order matters: disable the subtree, run this object's OnDestroy hooks, destroy the children,
// then mark the object and its components dead. Hooks of the children thus run before the parent's
// components are marked dead.
void World::DestroyObjectNow(GameObject* go) {
  if (!go->IsAlive()) return;
  ++structureRevision_;
  go->destroyQueued_ = true;
  if (go->activeInHierarchy()) {
    // Disable the whole subtree first, so OnDisable always precedes OnDestroy.
    go->activeSelf_ = false;
    Deactivate(go);
  }
  for (size_t j = 1; j < go->components_.size(); ++j) {
    Component* c = go->components_[j].get();
    if (!c->IsAlive()) continue;
    StopRoutinesOf(c);
    CancelInvokes(c, {});
    if (c->awoken_) c->OnDestroy();
  }
  while (go->transform_->childCount() > 0) {
    Transform* child = go->transform_->children_.back();
    DestroyObjectNow(child->gameObject());
    // A child normally takes itself out of children_ when it detaches from its parent below. One
    // that is already dead returns early, and without this pop the loop would never end.
    if (!go->transform_->children_.empty() && go->transform_->children_.back() == child)
      go->transform_->children_.pop_back();
  }
  for (auto& c : go->components_) {
    StopRoutinesOf(c.get());
    c->MarkDead();
  }
  if (Transform* parent = go->transform_->parent_) {
    std::erase(parent->children_, go->transform_);
    go->transform_->parent_ = nullptr;
    Transform::Moved();
  }
  go->MarkDead();
  liveDirty_ = true;
}

void World::DestroyComponentNow(Component* c) {
  ++structureRevision_;
  GameObject* go = c->gameObject_;
  DisableComponent(c);
  StopRoutinesOf(c);
  CancelInvokes(c, {});
  if (c->awoken_) c->OnDestroy();
  StopRoutinesOf(c);
  c->MarkDead();
  for (auto& owned : go->components_) {
    if (owned.get() == c) {
      // Parked and not freed, as callers up the stack may still be using the component. The
      // emptied slot is erased below, because loops over components_ do not test for null.
      componentGraveyard_.push_back(std::move(owned));
      break;
    }
  }
  std::erase_if(go->components_, [](const std::unique_ptr<Component>& p) { return !p; });
}

void World::DontDestroyOnLoad(GameObject* object) {
  Transform* root = object->transform()->root();
  root->gameObject()->persistent_ = true;
}

GameObject* World::Instantiate(const Template& source, std::optional<glm::vec3> position,
                               std::optional<glm::quat> rotation, Transform* parent) {
  // Hooks are held back until the tree is built and placed, so Awake sees the requested parent and
  // position. The start index lets an Instantiate inside another build or Awake handle only its
  // own entries.
  const size_t from = pendingAwake_.size();
  ++deferHooks_;
  GameObject* root = CreateObject(source.name + "(Clone)", source.ui);
  try {
    if (source.build) source.build(*root);
  } catch (...) {
    --deferHooks_;
    throw;
  }
  --deferHooks_;
  if (parent) root->transform()->SetParent(parent, position.has_value());
  if (position) root->transform()->SetPosition(*position);
  if (rotation) root->transform()->SetRotation(*rotation);
  AwakeBatch(from);
  return root->IsAlive() ? root : nullptr;
}

const GameObject* World::Prototype(const Template& source) {
  // The cache key is the template's address, so a template must keep its address while the World
  // uses it.
  auto it = prototypes_.find(&source);
  if (it != prototypes_.end()) return it->second.get();
  ++buildingPrototype_;
  std::unique_ptr<GameObject> root(new GameObject(this, source.name, source.ui, true));
  if (source.build) source.build(*root);
  --buildingPrototype_;
  return (prototypes_[&source] = std::move(root)).get();
}

// ------------------------------------------------------------------ lifecycle

void World::OnComponentAttached(Component* c) {
  ++structureRevision_;
  if (deferHooks_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy()) return;  // hooks wait for the first activation
  c->awoken_ = true;
  c->Awake();
  if (c->IsAlive() && c->enabled_ && go->activeInHierarchy()) EnableComponent(c);
}

void World::AwakeBatch(size_t from) {
  // The size is read each turn because Awake can add components while an outer build still defers
  // hooks. Components of inactive objects are dropped from the list and get their Awake from
  // Activate.
  for (size_t i = from; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i].Get();
    if (!c || !c->gameObject_->activeInHierarchy()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    c = pendingAwake_[i].Get();  // Awake may have destroyed it immediately
    if (c && c->enabled_ && c->gameObject_->activeInHierarchy()) EnableComponent(c);
  }
  pendingAwake_.resize(from);
}

void World::OnActiveChanged(GameObject* object, bool wasActive) {
  ++structureRevision_;
  if (deferHooks_ > 0) return;  // a tree being built gets its hooks when the build ends
  // Only a change of the effective state counts: switching on an object under an inactive parent
  // leaves both values false and runs no hook.
  const bool nowActive = object->activeInHierarchy();
  if (wasActive && !nowActive) Deactivate(object);
  if (!wasActive && nowActive) Activate(object);
}

void World::Activate(GameObject* go) {
  for (size_t j = 1; j < go->components_.size(); ++j) {
    Component* c = go->components_[j].get();
    if (!c->IsAlive()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!go->IsAlive() || !go->activeInHierarchy()) return;
    }
    if (c->IsAlive() && c->enabled_) EnableComponent(c);
  }
  for (size_t k = 0; k < go->transform_->children_.size(); ++k) {
    GameObject* child = go->transform_->children_[k]->gameObject();
    if (child->activeSelf_) Activate(child);
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
  }
}

void World::Deactivate(GameObject* go) {
  for (size_t j = 1; j < go->components_.size(); ++j) {
    Component* c = go->components_[j].get();
    if (c->IsAlive()) DisableComponent(c);
  }
  for (size_t k = 0; k < go->transform_->children_.size(); ++k) {
    GameObject* child = go->transform_->children_[k]->gameObject();
    if (child->activeSelf_) Deactivate(child);
  }
}

void World::OnEnabledChanged(Component* c) {
  if (!c->awoken_ || dynamic_cast<Transform*>(c)) return;  // Awake on activation handles it
  if (c->enabled_) {
    if (c->gameObject_->activeInHierarchy()) EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

void World::EnableComponent(Component* c) {
  // This flag pairs the hooks, so OnEnable does not run twice without an OnDisable between. It is
  // set before the hook, so a nested call from OnEnable returns here.
  if (c->onEnableCalled_) return;
  c->onEnableCalled_ = true;
  c->OnEnable();
  // Start runs once in a component's life: started_ bars it after a later re-enable, and
  // startQueued_ keeps a quick off and on from adding a duplicate.
  if (c->IsAlive() && !c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

void World::DisableComponent(Component* c) {
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  c->OnDisable();
  // Done after the hook, so that routines started by OnDisable end as well.
  StopRoutinesOf(c);
}

// ------------------------------------------------------------------ scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
  if (!scenes_.count(name)) {
    Log::Error("LoadScene: there is no scene named '", name, "'");
    return;
  }
  pendingScene_ = name;  // several requests in one frame load once, the last one wins
}

void World::ReloadActiveScene() {
  LoadScene(activeScene_.name);
}

// For use outside Frame and its hooks: it compacts objects_ and frees dead objects at once, which
// would pull them from under a running loop. It also replaces a load still pending.
void World::LoadSceneNow(const std::string& name) {
  if (!scenes_.count(name)) {
    Log::Error("LoadScene: there is no scene named '", name, "'");
    return;
  }
  pendingScene_.clear();
  PerformSceneLoad(name);
  CompactObjects();
  graveyard_.clear();
  componentGraveyard_.clear();
}

void World::UnloadScene(bool includePersistent) {
  // Roots in creation order; each takes its subtree with it.
  const size_t n = objects_.size();
  std::vector<Ref<GameObject>> roots;
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = objects_[i].get();
    if (go->IsAlive() && !go->transform_->parent_ && (includePersistent || !go->persistent_))
      roots.push_back(go);
  }
  for (Ref<GameObject>& r : roots)
    if (GameObject* go = r.Get()) DestroyObjectNow(go);
  FlushDestroys();
  if (includePersistent) {  // destroy hooks may have created objects; nothing survives a quit
    for (auto& go : objects_)
      if (go->IsAlive() && !go->transform_->parent_) DestroyObjectNow(go.get());
  }
  std::erase_if(startQueue_, [](const Ref<Component>& c) { return !c; });
  CompactObjects();
}

void World::PerformSceneLoad(const std::string& name) {
  UnloadScene(false);
  activeScene_.name = name;
  ++activeScene_.loadCount;
  // Set before the build, so timeSinceLevelLoad() reads 0 in the new scene's first Awake and
  // OnEnable hooks.
  time_.levelLoadTime = time_.time;
  const size_t from = pendingAwake_.size();
  ++deferHooks_;
  try {
    scenes_[name]();
  } catch (...) {
    --deferHooks_;
    pendingAwake_.resize(from);
    throw;
  }
  --deferHooks_;
  AwakeBatch(from);
  // Listeners are called after the batch of Awake and OnEnable hooks but before Start, which waits
  // for RunStarts in the next frame.
  sceneLoaded.Invoke(activeScene_);
  FlushDestroys();
}

// ------------------------------------------------------------------ application

void World::ForEachComponent(const std::function<void(Component*)>& fn) {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = objects_[i].get();
    if (!go->IsAlive()) continue;
    for (size_t j = 1; j < go->components_.size(); ++j) {
      Component* c = go->components_[j].get();
      if (c->IsAlive() && c->awoken_) fn(c);
    }
  }
}

void World::Quit() {
  if (quitting_) return;
  // Set before the hooks, so a Quit call from OnApplicationQuit returns at once. The quit hooks
  // run before UnloadScene destroys the objects.
  quitting_ = true;
  ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
  UnloadScene(true);
}

void World::SetPaused(bool paused) {
  ForEachComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

// ------------------------------------------------------------------ static facades

void SceneManager::LoadScene(const std::string& name) {
  World::Current().LoadScene(name);
}
void SceneManager::ReloadActiveScene() {
  World::Current().ReloadActiveScene();
}
const Scene& SceneManager::GetActiveScene() {
  return World::Current().activeScene();
}
Event<const Scene&>& SceneManager::sceneLoaded() {
  return World::Current().sceneLoaded;
}

}  // namespace engine
