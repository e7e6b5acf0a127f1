// Particles meeting colliders: one event per landing, delivered to the emitter's components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 64.0f;

// Sits beside the emitter and reads the events the way a stream does.
struct Catcher : Component {
  std::string id;
  std::vector<std::string>* calls = nullptr;  // "id:other" per callback, shared between catchers
  std::vector<ParticleCollisionEvent> buffer;
  std::vector<ParticleCollisionEvent> all;  // every event read, in order
  int callbacks = 0;
  explicit Catcher(std::string i = "") : id(std::move(i)) {}

  void OnParticleCollision(GameObject* other) override {
    ++callbacks;
    if (calls) calls->push_back(id + ":" + other->name());
    const int n = GetComponent<ParticleSystem>()->GetCollisionEvents(other, buffer);
    EXPECT_EQ(n, static_cast<int>(buffer.size()));
    all.insert(all.end(), buffer.begin(), buffer.end());
  }
};

class ParticleCollisionTest : public ::testing::Test {
 protected:
  // A box of 2 x 1 x 2 whose top face lies at y = 0.5.
  BoxCollider* MakeBox(const char* name, glm::vec3 position = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {2, 1, 2};
    return box;
  }
  // Particles dropped from a flat square 1.5 above the box, falling under gravity.
  ParticleSystem* MakeDropper(glm::vec3 position = {0, 2, 0}) {
    GameObject* go = GameObject::Create("Stream");
    go->transform()->SetPosition(position);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 10.0f;
    ps->main.startSpeed = 0.0f;
    ps->main.gravityModifier = 1.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.boxSize = {0.6f, 0.6f, 0.0f};
    ps->transform()->SetEulerAngles({90, 0, 0});  // the square lies flat
    ps->collision.enabled = true;
    return ps;
  }

  World world;
  HeadlessRunner run{world, kFrame};
};

TEST_F(ParticleCollisionTest, EachParticleLandsOnceOnTheTopFaceAndDiesThere) {
  BoxCollider* box = MakeBox("Vessel");
  box->gameObject()->SetTag("LiquidSurface");
  ParticleSystem* ps = MakeDropper();
  auto* catcher = ps->gameObject()->AddComponent<Catcher>();
  ps->Emit(20);
  run.Step(64);

  EXPECT_EQ(ps->particleCount(), 0);
  ASSERT_EQ(catcher->all.size(), 20u);
  for (const ParticleCollisionEvent& e : catcher->all) {
    EXPECT_NEAR(e.intersection.y, 0.5f, 1e-4f);
    EXPECT_LE(std::abs(e.intersection.x), 0.3f + 1e-4f);
    EXPECT_LE(std::abs(e.intersection.z), 0.3f + 1e-4f);
    EXPECT_NEAR(e.normal.y, 1.0f, 1e-5f);
    EXPECT_LT(e.velocity.y, -5.0f);  // it arrived falling after 1.5 units of drop
    EXPECT_EQ(e.colliderComponent, box);
    ASSERT_EQ(e.otherObject, box->gameObject());
    EXPECT_TRUE(e.otherObject->CompareTag("LiquidSurface"));
  }
}

TEST_F(ParticleCollisionTest, AContinuousFastStreamLandsEveryParticleExactlyOnce) {
  // What a pipe's volume counts: landings equal emissions, also when a particle crosses a thin
  // surface within one step or is born part-way through a step.
  BoxCollider* thin = MakeBox("Surface");
  thin->size = {2, 0.01f, 2};
  ParticleSystem* ps = MakeDropper({0, 3, 0});
  ps->main.startSpeed = 40.0f;  // along forward: straight down, 0.6 units a frame
  ps->emission.rateOverTime = 200.0f;
  auto* catcher = ps->gameObject()->AddComponent<Catcher>();
  ps->Play();
  run.Step(64);
  ps->Stop();
  run.Step(32);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(catcher->all.size(), 200u);
}

TEST_F(ParticleCollisionTest, CallbacksReachEveryEnabledComponentOncePerObjectHit) {
  GameObject* left = MakeBox("Left", {-3, 0, 0})->gameObject();
  GameObject* right = MakeBox("Right", {3, 0, 0})->gameObject();
  std::vector<std::string> calls;
  ParticleSystem* a = MakeDropper({-3, 2, 0});
  auto* first = a->gameObject()->AddComponent<Catcher>("first");
  auto* off = a->gameObject()->AddComponent<Catcher>("off");
  auto* second = a->gameObject()->AddComponent<Catcher>("second");
  off->SetEnabled(false);
  for (Catcher* c : {first, off, second}) c->calls = &calls;
  a->shape.enabled = false;  // every particle takes the same path and lands in the same frame
  a->Emit(3);
  ParticleSystem* b = MakeDropper({3, 2, 0});  // a second emitter on its own object
  auto* other = b->gameObject()->AddComponent<Catcher>("other");
  other->calls = &calls;
  b->Emit(2);
  run.Step(64);

  EXPECT_EQ(calls, (std::vector<std::string>{"first:Left", "second:Left", "other:Right"}));
  EXPECT_EQ(first->all.size(), 3u);  // all three events, read in the one callback
  EXPECT_EQ(second->all.size(), 3u);
  EXPECT_EQ(off->callbacks, 0);
  EXPECT_EQ(other->all.size(), 2u);
  for (const ParticleCollisionEvent& e : other->all) EXPECT_EQ(e.otherObject, right);
  std::vector<ParticleCollisionEvent> none;
  EXPECT_EQ(a->GetCollisionEvents(right, none), 0);
  EXPECT_EQ(a->GetCollisionEvents(nullptr, none), 0);
  (void)left;
}

TEST_F(ParticleCollisionTest, OnlyCollidersThatCanBeHitProduceEvents) {
  struct Case {
    const char* what;
    void (*setUp)(BoxCollider* box, ParticleSystem* ps);
    size_t expected;
  } cases[] = {
      {"an active collider", [](BoxCollider*, ParticleSystem*) {}, 5},
      {"an inactive object",
       [](BoxCollider* box, ParticleSystem*) { box->gameObject()->SetActive(false); }, 0},
      {"a disabled collider", [](BoxCollider* box, ParticleSystem*) { box->SetEnabled(false); }, 0},
      {"a trigger", [](BoxCollider* box, ParticleSystem*) { box->isTrigger = true; }, 0},
      {"collisions off", [](BoxCollider*, ParticleSystem* ps) { ps->collision.enabled = false; },
       0},
      {"a list without it",
       [](BoxCollider*, ParticleSystem* ps) {
         ps->collision.targets = ParticleCollisionTargets::List;
       },
       0},
      {"a list with it",
       [](BoxCollider* box, ParticleSystem* ps) {
         ps->collision.targets = ParticleCollisionTargets::List;
         ps->collision.colliders.push_back(box);
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxCollider* box = MakeBox("Target");
    ParticleSystem* ps = MakeDropper();
    auto* catcher = ps->gameObject()->AddComponent<Catcher>();
    c.setUp(box, ps);
    ps->Emit(5);
    run.Step(64);
    EXPECT_EQ(catcher->all.size(), c.expected);
    EXPECT_EQ(ps->particleCount(), 5 - static_cast<int>(c.expected));  // the rest fell through
    DestroyImmediate(box->gameObject());
    DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleCollisionTest, TheNearestColliderOnTheSegmentIsHit) {
  MakeBox("Lower", {0, -0.5f, 0});
  BoxCollider* upper = MakeBox("Upper", {0, 0, 0});
  ParticleSystem* ps = MakeDropper({0, 1.2f, 0});
  ps->main.startSpeed = 200.0f;  // both boxes lie inside the first step's segment
  auto* catcher = ps->gameObject()->AddComponent<Catcher>();
  ps->Emit(4);
  run.Step();
  ASSERT_EQ(catcher->all.size(), 4u);
  for (const ParticleCollisionEvent& e : catcher->all) EXPECT_EQ(e.colliderComponent, upper);
}

TEST_F(ParticleCollisionTest, TheEventBufferIsReusedFromFrameToFrame) {
  MakeBox("Surface");
  ParticleSystem* ps = MakeDropper();
  ps->emission.rateOverTime = 128.0f;  // two landings a frame once the stream reaches the box
  auto* catcher = ps->gameObject()->AddComponent<Catcher>();
  catcher->buffer.reserve(16);
  const ParticleCollisionEvent* storage = catcher->buffer.data();
  ps->Play();
  run.Step(120);
  EXPECT_GT(catcher->callbacks, 50);
  EXPECT_EQ(catcher->buffer.data(), storage);
  EXPECT_EQ(catcher->buffer.capacity(), 16u);
  // Cleared before each fill, not appended to: one frame's landings only.
  EXPECT_GE(catcher->buffer.size(), 1u);
  EXPECT_LE(catcher->buffer.size(), 3u);
}

TEST_F(ParticleCollisionTest, WithoutKillParticlesBounceAndStayAlive) {
  MakeBox("Floor");
  ParticleSystem* ps = MakeDropper();
  ps->collision.killOnCollision = false;
  ps->collision.bounce = 0.5f;
  auto* catcher = ps->gameObject()->AddComponent<Catcher>();
  ps->shape.enabled = false;
  ps->Emit(1);
  run.RunUntil([&] { return !catcher->all.empty(); }, 64);
  ASSERT_EQ(catcher->all.size(), 1u);
  ASSERT_EQ(ps->particleCount(), 1);
  const float arrival = catcher->all[0].velocity.y;
  EXPECT_NEAR(ps->velocities()[0].y, -0.5f * arrival, 1e-4f);
  EXPECT_GT(ps->positions()[0].y, 0.5f);
  run.Step(4);
  EXPECT_GT(ps->positions()[0].y, 0.5f);  // on its way up again
}

TEST_F(ParticleCollisionTest, ACallbackThatRemovesTheEmitterOrWhatItHitEndsTheDeliverySafely) {
  // Overfilling restarts the level and a dry pipe hides itself: callbacks may tear things down.
  struct Breaker : Component {
    void (*action)(Breaker& self, GameObject* other) = nullptr;
    void OnParticleCollision(GameObject* other) override { action(*this, other); }
  };
  struct Case {
    const char* what;
    void (*action)(Breaker& self, GameObject* other);
    size_t laterCallbacks;  // of the component after the breaker: one per object still there
  } cases[] = {
      {"hides the emitter", [](Breaker& b, GameObject*) { b.gameObject()->SetActive(false); }, 0},
      {"destroys the emitter now",
       [](Breaker& b, GameObject*) { DestroyImmediate(b.gameObject()); }, 0},
      {"destroys the object hit now", [](Breaker&, GameObject* other) { DestroyImmediate(other); },
       0},
      {"destroys the object hit at the frame's end",
       [](Breaker&, GameObject* other) { Destroy(other); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<GameObject> emitter;  // raw pointers die with the frame that destroyed them
    Ref<GameObject> left = MakeBox("Left", {-1.5f, 0, 0})->gameObject();
    Ref<GameObject> right = MakeBox("Right", {1.5f, 0, 0})->gameObject();
    ParticleSystem* ps = MakeDropper({0, 2, 0});
    ps->shape.enabled = false;
    ps->transform()->SetPosition({-1.5f, 2, 0});
    ps->Emit(1);
    ps->transform()->SetPosition({1.5f, 2, 0});
    ps->Emit(1);  // both land in the same frame, one on each box
    emitter = ps->gameObject();
    ps->gameObject()->AddComponent<Breaker>()->action = c.action;
    std::vector<std::string> calls;
    ps->gameObject()->AddComponent<Catcher>("after")->calls = &calls;
    run.Step(64);
    EXPECT_EQ(calls.size(), c.laterCallbacks);
    for (const Ref<GameObject>& go : {left, right, emitter})
      if (go) DestroyImmediate(go.Get());
  }
}

TEST(ParticleManagerTest, EachWorldStepsItsOwnSystems) {
  // Worlds made one after another (often at the same address) never share a stale manager.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    World world;
    HeadlessRunner run(world, kFrame);
    ParticleSystem* ps = GameObject::Create("E")->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 64.0f;
    run.Step(4);
    EXPECT_EQ(ps->particleCount(), 4);
    DestroyImmediate(ps->gameObject());
    run.Step();
    ParticleSystem* again = GameObject::Create("F")->AddComponent<ParticleSystem>();
    again->emission.rateOverTime = 64.0f;
    run.Step(2);
    EXPECT_EQ(again->particleCount(), 2);
  }
}

}  // namespace
