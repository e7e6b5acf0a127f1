// The component lifecycle order that the game relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/World.h"

using namespace engine;

namespace {

// Points at the running fixture's log and is null otherwise. Hooks that fire while it is null are
// dropped by Note.
std::vector<std::string>* g_log = nullptr;

// Writes one "id.Hook" entry per hook, so a test can compare the whole order in a single check.
// Updates are counted instead, and logged only on request, because an entry per frame would make
// those exact comparisons depend on the number of steps.
struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i = "") : id(std::move(i)) {}
  void Note(const char* hook) {
    if (g_log) g_log->push_back(id + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (logUpdates) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int updates = 0;
  bool logUpdates = false;
};

// Destroys its own object while being created, like a duplicate singleton.
struct SelfDestroyer : Recorder {
  using Recorder::Recorder;
  // Destroy only takes effect later, so the object still exists when this returns and its OnEnable
  // follows.
  void Awake() override {
    Recorder::Awake();
    Destroy(gameObject());
  }
};

// Members are destroyed in reverse order: the runner, then the world it refers to, then the log.
// TearDown has cleared g_log by then, so hooks run by the world's own teardown are not recorded.
// Keep log declared before world, since callbacks stored in the world may refer to it.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
  World world;
  HeadlessRunner run{world};
};

// LoadSceneNow finishes all Awake and OnEnable calls and the sceneLoaded event before it returns.
// Start is left to the first Step, which is why the log is cleared and checked in two parts.
TEST_F(LifecycleTest, SceneLoadRunsAwakeAndOnEnablePerComponentThenSceneLoadedThenStarts) {
  world.RegisterScene("Game", [] {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>("a1");
    a->AddComponent<Recorder>("a2");
    GameObject::Create("B")->AddComponent<Recorder>("b");
  });
  world.sceneLoaded.Add([&](const Scene& s) { log.push_back("loaded:" + s.name); });
  world.LoadSceneNow("Game");
  EXPECT_EQ(log, (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable",
                                           "b.Awake", "b.OnEnable", "loaded:Game"}));
  log.clear();
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a1.Start", "a2.Start", "b.Start"}));
}

TEST_F(LifecycleTest, LaterComponentsSeeStateSetByEarlierOnEnableDuringLoad) {
  // The profile chooses the catalogue variant in its OnEnable; a later component's Awake must
  // already see that choice.
  static int chosen = 0;
  // A local class cannot use the automatic variables of the function around it, hence the static.
  // It is set back to 0 below, so a repeated run does not pass on the 3 left by the one before.
  struct Chooser : Component {
    void OnEnable() override { chosen = 3; }
  };
  struct Reader : Component {
    // The -1 tells an Awake that never ran apart from one that ran too early, which would store 0.
    int seen = -1;
    void Awake() override { seen = chosen; }
  };
  chosen = 0;
  Reader* reader = nullptr;
  world.RegisterScene("Game", [&] {
    GameObject::Create("Profile")->AddComponent<Chooser>();
    reader = GameObject::Create("Late")->AddComponent<Reader>();
  });
  world.LoadSceneNow("Game");
  EXPECT_EQ(reader->seen, 3);
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateAndObjectsCreatedDuringAFrameStartNextFrame) {
  Recorder* spawned = nullptr;
  // Takes the address of the test's pointer and spawns only while that pointer is null, so later
  // frames add no second object.
  struct Spawner : Component {
    Recorder** out;
    explicit Spawner(Recorder** o) : out(o) {}
    void Update() override {
      if (!*out) *out = GameObject::Create("Spawned")->AddComponent<Recorder>("s");
    }
  };
  world.RegisterScene("Game",
                      [&] { GameObject::Create("Spawner")->AddComponent<Spawner>(&spawned); });
  world.LoadSceneNow("Game");
  run.Step();
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));  // created inside the call
  EXPECT_EQ(spawned->updates, 0);
  // Switched on only now. The count of 0 above has already shown that no Update ran in the frame
  // of creation, and from here the log must show Start ahead of the first Update.
  spawned->logUpdates = true;
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForFirstActivationAndFindersSkipThem) {
  GameObject* hidden = nullptr;
  world.RegisterScene("Game", [&] {
    hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Recorder>("h");
    // Comes after AddComponent and still prevents Awake: while a scene is being built, hooks wait,
    // so the state the builder leaves behind decides which of them run.
    hidden->SetActive(false);
  });
  world.LoadSceneNow("Game");
  run.Step(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
  // The delayed Awake and OnEnable run inside this call, with no Step needed. Start still waits
  // for the next frame.
  hidden->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  run.Step();
  EXPECT_EQ(log.back(), "h.Start");
  hidden->SetActive(false);
  EXPECT_EQ(log.back(), "h.OnDisable");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfStepWithDisableBeforeDestroy) {
  Recorder* r = nullptr;
  world.RegisterScene("Game", [&] { r = GameObject::Create("X")->AddComponent<Recorder>("x"); });
  world.LoadSceneNow("Game");
  run.Step();
  log.clear();
  // A Ref turns false once its object is gone. The raw pointer r gives no such sign and must not
  // be used after the Step below.
  Ref<Recorder> ref = r;
  Destroy(r->gameObject());
  EXPECT_TRUE(ref);  // still there until the step ends
  run.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (std::vector<std::string>{"x.OnDisable", "x.OnDestroy"}));
}

// Destroying in Awake does not cut the sequence short: OnEnable still runs and is paired with
// OnDisable. What the object loses is Start and Update. The second step shows that no hook arrives
// late.
TEST_F(LifecycleTest, ObjectDestroyedInItsAwakeGetsNoFirstFrame) {
  world.RegisterScene("Game", [] { GameObject::Create("Dup")->AddComponent<SelfDestroyer>("d"); });
  world.LoadSceneNow("Game");
  run.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.OnDisable", "d.OnDestroy"}));
  EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, ReloadDestroysSceneObjectsButKeepsPersistentOnes) {
  int builds = 0;
  Ref<GameObject> keeper;
  world.RegisterScene("Game", [&] {
    ++builds;
    GameObject* go = GameObject::Create("Temp");
    go->AddComponent<Recorder>("t");
    // Runs on both builds. The Ref is still set on the second one, because the keeper outlived the
    // reload, so no second keeper is made.
    if (!keeper) {
      keeper = GameObject::Create("Keeper");
      keeper->AddComponent<Recorder>("k");
      DontDestroyOnLoad(keeper.Get());
    }
  });
  world.LoadSceneNow("Game");
  // The reload builds another object with the same name. This Ref stays with the first one, so its
  // end can be told from the arrival of the new one.
  Ref<GameObject> firstTemp = GameObject::Find("Temp");
  run.Step();
  log.clear();
  world.ReloadActiveScene();
  world.ReloadActiveScene();  // asked twice in one frame: loads once
  EXPECT_TRUE(firstTemp);     // not before the frame boundary
  run.Step();
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(firstTemp);
  EXPECT_TRUE(keeper);
  // There is no "t.Start" for the new object: the reload happens at the end of the step, so Start
  // falls to the next one. Nothing from "k" appears, as the keeper is neither disabled nor woken
  // again.
  EXPECT_EQ(log, (std::vector<std::string>{"t.OnDisable", "t.OnDestroy", "t.Awake", "t.OnEnable"}));
  // The rebuilt "t" and the kept "k".
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, InstantiateRunsHooksInsideTheCallAndReferencesPointIntoTheCopy) {
  struct Holder : Component {
    Transform* child = nullptr;
  };
  Template tpl;
  tpl.name = "Thing";
  // Builds the tree that copies are made from. Holder stores a pointer into that tree, so copying
  // has to redirect it; a plain copy of the pointer would leave every instance sharing the stored
  // tree's child.
  tpl.build = [](GameObject& root) {
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root.transform(), false);
    child->transform()->SetLocalPosition({0, 1, 0});
    child->AddComponent<Recorder>("c");
    root.AddComponent<Holder>()->child = child->transform();
  };
  world.RegisterScene("Game", [] {});
  world.LoadSceneNow("Game");
  GameObject* a = Instantiate(tpl, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  GameObject* b = Instantiate(tpl, {-5, 0, 0}, glm::quat(1, 0, 0, 0));
  Holder* ha = a->GetComponent<Holder>();
  Holder* hb = b->GetComponent<Holder>();
  EXPECT_EQ(ha->child->parent(), a->transform());
  EXPECT_EQ(hb->child->parent(), b->transform());
  // The child's local (0, 1, 0) under a root at (-5, 0, 0) gives (-5, 1, 0) in the world.
  EXPECT_FLOAT_EQ(hb->child->position().x, -5.0f);
  EXPECT_FLOAT_EQ(hb->child->position().y, 1.0f);
  EXPECT_EQ(a->name(), "Thing(Clone)");
  // The stored tree is readable but lives outside the scene.
  const GameObject* proto = Prototype(tpl);
  EXPECT_NE(proto->GetComponent<Holder>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Holder>().size(), 2u);
  // Two hooks for each of the two copies.
  EXPECT_EQ(log.size(), 4u);  // the prototype got no hooks
}

TEST_F(LifecycleTest, DisablingAComponentRunsOnDisableAndReenablingDoesNotStartAgain) {
  Recorder* r = nullptr;
  world.RegisterScene("Game", [&] { r = GameObject::Create("X")->AddComponent<Recorder>("x"); });
  world.LoadSceneNow("Game");
  run.Step();
  r->SetEnabled(false);
  // Read after disabling, so the step that follows must leave it unchanged. After re-enabling, one
  // step adds exactly one.
  const int updates = r->updates;
  run.Step();
  EXPECT_EQ(r->updates, updates);
  r->SetEnabled(true);
  run.Step();
  EXPECT_EQ(r->updates, updates + 1);
  EXPECT_EQ(log, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.OnDisable",
                                           "x.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedDisabledGetsAwakeButNotOnEnable) {
  struct Late : Recorder {
    Late() : Recorder("l") {}
  };
  world.RegisterScene("Game", [] {
    Late* l = GameObject::Create("X")->AddComponent<Late>();
    // The builder disables the component before its hooks run. Awake depends on the object being
    // active and so still comes; OnEnable and Start also need the component enabled.
    l->SetEnabled(false);
  });
  world.LoadSceneNow("Game");
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"l.Awake"}));
}

// No Step follows Quit, so the teardown must be complete when the call returns. It includes
// objects marked with DontDestroyOnLoad, which a scene reload would spare.
TEST_F(LifecycleTest, QuitCallsQuitHooksThenTearsEverythingDown) {
  struct Quitter : Recorder {
    Quitter() : Recorder("q") {}
    void OnApplicationQuit() override { Note("Quit"); }
  };
  world.RegisterScene("Game", [] {
    GameObject* go = GameObject::Create("Q");
    go->AddComponent<Quitter>();
    DontDestroyOnLoad(go);
  });
  world.LoadSceneNow("Game");
  log.clear();
  world.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"q.Quit", "q.OnDisable", "q.OnDestroy"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  world.RegisterScene("Game", [&] {
    parent = GameObject::Create("P");
    parent->SetActive(false);
    child = GameObject::Create("C");
    child->AddComponent<Recorder>("c");
  });
  world.LoadSceneNow("Game");
  log.clear();
  // Nobody calls SetActive on the child. Its active state also depends on its parents, so the move
  // alone disables it, and OnDisable runs inside this call.
  child->transform()->SetParent(parent->transform());
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
}

}  // namespace

namespace {

TEST(SystemsTest, SystemsAddedOrRemovedDuringAPassTakeEffectAfterIt) {
  World world;
  world.RegisterScene("Empty", [] {});
  world.LoadSceneNow("Empty");
  std::vector<std::string> log;
  uint64_t second = 0;
  // The lambda reads first by reference, and only when a Step runs it, by which time AddSystem has
  // returned and the id is stored. Do not capture it by value, as it has no value yet at that
  // point.
  uint64_t first = world.AddSystem(FrameStage::Particles, [&] {
    log.push_back("first");
    if (!second) second = world.AddSystem(FrameStage::Particles, [&] { log.push_back("second"); });
    world.RemoveSystem(first);
  });
  HeadlessRunner run(world);
  run.Step();
  // The second system was added to the stage being run, yet waits for the next step. Changing the
  // list during the pass would make the result depend on the position of the systems in it.
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
