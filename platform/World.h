// World: the engine instance. Owns the scene's objects, the clock, input, timed routines and
// delayed calls, and runs one frame in one function (Frame), in this order:
//
//   1. pending first frames (Start) of components enabled since the last frame
//   2. physics steps due: fixed 0.02 s steps from an accumulator of scaled time, each running
//      FixedUpdate, the physics systems, then the routines waiting for a physics step
//   3. input: the events fed since the last frame are applied (edges computed)
//   4. Update of every active, enabled, started component
//   5. routines waiting for the next frame, for seconds (scaled or real) or a condition, then
//      delayed calls (Invoke) and delayed destroys
//   6. LateUpdate, then the animation systems
//   7. particle systems (with their collision callbacks)
//   8. rendering (none headless)
//   9. routines waiting for the end of the frame
//  10. frame boundary: a requested scene load takes effect here, once
// Destroys take effect at the end of each of these steps (OnDisable, then OnDestroy).
//
// Scene load: every object of the old scene is disabled and destroyed; the builder creates the
// new scene's objects in authored order with their hooks held back; then, object by object and
// component by component, Awake runs followed at once by that component's OnEnable; then the
// sceneLoaded event fires; first frames (Start) come with the next frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/WorkerPool.h"

namespace engine {

class Collider;

struct Scene {
  std::string name;
  int loadCount = 0;  // how many scene loads the world has done, this one included
};

enum class FrameStage { Physics, Animation, Particles, Render };

class World {
 public:
  using SceneBuilder = std::function<void()>;

  World();   // becomes the current world
  ~World();  // destroys everything (without quit hooks; call Quit for an orderly end)
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();  // aborts with a message when there is none
  static World* CurrentOrNull();

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  void LoadScene(const std::string& name);  // takes effect at the next frame boundary
  void ReloadActiveScene();
  void LoadSceneNow(const std::string& name);  // immediately; start-up and tests
  const Scene& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  Event<const Scene&> sceneLoaded;

  // The frame.
  void Frame(float unscaledDeltaTime);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  InputState& input() { return input_; }
  AssetStore& assets() { return assets_; }
  int screenWidth = 540;
  int screenHeight = 960;

  // Engine modules (physics, animation, particles, renderer) hook into a stage.
  uint64_t AddSystem(FrameStage stage, std::function<void()> fn);
  void RemoveSystem(uint64_t id);

  // Application hooks.
  void Quit();  // OnApplicationQuit everywhere, then everything is destroyed
  void SetPaused(bool paused);
  bool quitRequested = false;
  // Headless runs wait at the frame's collection point for every step sent to a worker, so a
  // result always arrives on the next frame and runs repeat exactly; the windowed game never
  // waits.
  bool synchronousWorkers = false;

  // Objects (the free functions in Object.h forward here).
  GameObject* CreateObject(std::string name, bool ui);
  void Destroy(Object* target, float delay);
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);
  GameObject* Instantiate(const Template& source, std::optional<glm::vec3> position,
                          std::optional<glm::quat> rotation, Transform* parent);
  const GameObject* Prototype(const Template& source);
  const std::vector<GameObject*>& objects();  // live ones, creation order
  // The colliders a ray query may meet: those of live, active objects, in creation order, the
  // disabled ones included (each cast checks). Ray casts ask for it many times a frame, so it is
  // gathered again only after an object or a component came or went or an activity changed.
  // Defined by the physics module.
  const std::vector<Collider*>& QueryColliders();
  size_t routineCount() const;  // running routines, for tests and leak checks
  size_t invokeCount() const;   // pending delayed calls

  // Component services (Component forwards here).
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutinesOf(const Component* owner);
  void Invoke(Component* target, std::string_view method, float delay, float repeat);
  void CancelInvokes(const Component* target, std::string_view method);  // empty: all
  bool IsInvoking(const Component* target, std::string_view method) const;

  // Lifecycle transitions (GameObject and Component forward here).
  void OnComponentAttached(Component* component);
  void OnActiveChanged(GameObject* object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component* component);
  int64_t currentStamp() const { return stamp_; }

 private:
  struct PendingInvoke {
    Ref<Component> target;
    std::string method;
    double due;
    double repeat;  // < 0: once
    int64_t stamp;
  };
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };
  struct System {
    uint64_t id;
    FrameStage stage;
    std::function<void()> fn;
  };

  void RunStarts();
  void RunFixedSteps();
  void RunUpdates(void (World::*call)(Component*));
  void ResumeWaiting(WaitKind kind);
  void RunInvokes();
  void RunSystems(FrameStage stage);
  void FlushDestroys();
  void PerformSceneLoad(const std::string& name);
  void UnloadScene(bool includePersistent);
  void AwakeBatch(size_t from);  // Awake + OnEnable of components attached since `from`
  void Activate(GameObject* object);
  void Deactivate(GameObject* object);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void ResumeRoutine(const std::shared_ptr<RoutineState>& state);
  void SendToWorker(const std::shared_ptr<RoutineState>& state);
  void CollectFromWorkers();
  void FinishRoutine(RoutineState& state);
  void CompactRoutines();
  void RebuildLiveList();
  void CompactObjects();
  void ForEachComponent(const std::function<void(Component*)>& fn);

  void DoUpdate(Component* c) { c->Update(); }
  void DoLateUpdate(Component* c) { c->LateUpdate(); }
  void DoFixedUpdate(Component* c) { c->FixedUpdate(); }

  TimeState time_;
  InputState input_;
  AssetStore assets_;
  Scene activeScene_;
  std::string pendingScene_;
  std::map<std::string, SceneBuilder> scenes_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // scene and persistent, creation order
  std::vector<GameObject*> liveObjects_;              // the same, without destroyed ones
  bool liveDirty_ = false;
  uint64_t structureRevision_ = 1;  // bumped by every change QueryColliders depends on
  uint64_t queryCollidersRevision_ = 0;
  std::vector<Collider*> queryColliders_;
  std::map<const Template*, std::unique_ptr<GameObject>> prototypes_;
  std::vector<std::unique_ptr<GameObject>> prototypeObjects_;
  int buildingPrototype_ = 0;

  int deferHooks_ = 0;  // > 0 while a scene or template is being built
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<PendingDestroy> destroyQueue_;  // due <= time: at the end of the current step
  std::vector<Ref<Object>> destroyNow_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;          // freed at the frame's end, so a
  std::vector<std::unique_ptr<Component>> componentGraveyard_;  // destroyed caller can return

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::mutex backFromWorkersMutex_;
  std::vector<std::shared_ptr<RoutineState>> backFromWorkers_;
  std::condition_variable workerReturned_;
  int onWorkers_ = 0;                    // guarded by backFromWorkersMutex_
  std::unique_ptr<WorkerPool> workers_;  // last to go: joined before the frames are freed
  std::vector<PendingInvoke> invokes_;
  int64_t stamp_ = 0;  // advances at every resume stage; orders waits within a frame
  int64_t fixedStepCount_ = 0;
  double fixedAccumulator_ = 0.0;

  std::vector<System> systems_;
  std::vector<System> addedSystems_;
  int systemsRunning_ = 0;
  uint64_t nextSystemId_ = 0;
  bool quitting_ = false;
};

// Scene loading as game code calls it.
class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static void ReloadActiveScene();
  static const Scene& GetActiveScene();
  static Event<const Scene&>& sceneLoaded();
};

}  // namespace engine
