// Emission, simulation and control of particle systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Material.h"

using namespace engine;

namespace {

// Frames of 1/64 s keep the emission arithmetic exact in binary.
constexpr float kFrame = 1.0f / 64.0f;

// Each test gets a fresh World and a runner that advances it by exactly 1/64 s per Step. Tests
// build an emitter with MakeEmitter, adjust its settings, step a known number of frames and
// compare counts or positions. Since rates and frame times are exact in binary, counts can be
// checked with equality: 64 particles per second means one per frame.
class ParticleSystemTest : public ::testing::Test {
 protected:
  // Only the echo is switched off. Messages are still recorded, so LastLine() and WarningCount()
  // work in the tests that read them.
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  // A still emitter (no speed, no gravity) whose particles outlive the test.
  ParticleSystem* MakeEmitter(float rate, const char* name = "Emitter") {
    // AddComponent returns an emitter that is already enabled, so these settings arrive
    // afterwards. That works because playing is decided in a later step, which a test below
    // checks.
    ParticleSystem* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 100.0f;
    ps->main.startSpeed = 0.0f;
    ps->emission.rateOverTime = rate;
    return ps;
  }

  // world must stay declared before run: members are built in this order and the runner takes the
  // world in its constructor. Destruction runs in reverse, so the runner goes first.
  World world;
  HeadlessRunner run{world, kFrame};
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStopsAtTheLimitOrTheCycleEnd) {
  // Expected counts are rate times time: 16/s over 4 frames (1/16 s) gives 1, and over 128 frames
  // (2 s) gives 32 even though four cycles pass. At 640/s the limit of 10 holds the count down but
  // the system goes on playing. Without looping, emission ends after 0.5 s with 8 particles and
  // isPlaying() turns false.
  struct Case {
    const char* what;
    float rate;
    int maxParticles;
    bool looping;
    float duration;
    int frames;
    int expected;
    bool playingAfter;
  } cases[] = {
      {"16/s for 1/16 s", 16.0f, 1000, true, 5.0f, 4, 1, true},
      {"16/s for 1 s", 16.0f, 1000, true, 5.0f, 64, 16, true},
      {"16/s across cycles of 0.5 s", 16.0f, 1000, true, 0.5f, 128, 32, true},
      {"capped by maxParticles", 640.0f, 10, true, 5.0f, 64, 10, true},
      {"one cycle of 0.5 s", 16.0f, 1000, false, 0.5f, 128, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = MakeEmitter(c.rate);
    ps->main.maxParticles = c.maxParticles;
    ps->main.looping = c.looping;
    ps->main.duration = c.duration;
    run.Step(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected);
    EXPECT_EQ(ps->isPlaying(), c.playingAfter);
    // Removed before the next case, so that an old emitter doesn't run along in its steps.
    DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeInEveryCycle) {
  ParticleSystem* ps = MakeEmitter(0.0f);
  ps->main.duration = 1.0f;
  // With a cycle of 1 s this burst fires at 0.25 s and again 0.5 s later, at 0.75 s, then at 1.25
  // s in the second cycle. In frames that is 16, 48 and 80; the checks below fall at frames 15,
  // 17, 49 and 81, just before the first and just after each.
  ps->emission.bursts.push_back({.time = 0.25f, .count = 5, .cycles = 2, .repeatInterval = 0.5f});
  run.Step(15);  // to 15/64 s
  EXPECT_EQ(ps->particleCount(), 0);
  run.Step(2);
  EXPECT_EQ(ps->particleCount(), 5);
  run.Step(32);  // past 0.75 s
  EXPECT_EQ(ps->particleCount(), 10);
  run.Step(32);  // past 1.25 s: the next cycle's first burst
  EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLiveParticlesFlyOnUntilTheyDie) {
  // One particle per frame, so the 8 frames before Stop() leave exactly 8.
  ParticleSystem* ps = MakeEmitter(64.0f);
  ps->main.startLifetime = 1.0f;
  ps->main.startSpeed = 1.0f;
  run.Step(8);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  const int live = ps->particleCount();
  ASSERT_EQ(live, 8);
  // A copy, because the next steps move the particles and the old places are needed for
  // comparison.
  const std::vector<glm::vec3> before(ps->positions().begin(), ps->positions().end());
  run.Step(8);
  ASSERT_EQ(ps->particleCount(), live);
  // At 1 unit/s, 8 frames cover 0.125 units, a little over the 0.1 asked for. Comparing by index
  // relies on no particle having died or been added in between, which the count check above
  // confirms.
  for (int i = 0; i < live; ++i) EXPECT_GT(glm::length(ps->positions()[i] - before[i]), 0.1f);
  run.Step(64);  // every one has lived its second
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();  // a new cycle
  run.Step(4);
  EXPECT_EQ(ps->particleCount(), 4);
  // Clear() is the counterpart of Stop(): it removes the live particles at once but leaves the
  // system playing, where Stop() ends emission and leaves the particles.
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesEmissionAndMotion) {
  ParticleSystem* ps = MakeEmitter(64.0f);
  ps->main.startSpeed = 2.0f;
  ps->main.gravityModifier = 1.0f;
  run.Step(8);
  // The time scale is global. It is put back before the first ASSERT, since a failing ASSERT
  // returns from the test and would leave time frozen.
  Time::SetTimeScale(0.0f);
  const std::vector<glm::vec3> before(ps->positions().begin(), ps->positions().end());
  run.Step(30);
  Time::SetTimeScale(1.0f);
  ASSERT_EQ(ps->particleCount(), 8);
  // Exact equality is intended: with speed and gravity both set, even one tiny step of motion
  // would show.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ps->positions()[i], before[i]);
  // The system's own clock counts only the 8 running frames, 0.125 s, and none of the 30 frozen
  // ones.
  EXPECT_FLOAT_EQ(ps->time(), 8 * kFrame);
}

TEST(ParticleStreamTest, ParticlesBornDuringAStepAreSpacedEvenlyWhateverTheFrameTime) {
  // A stream of 128 particles per second moving at 1 unit/s: after 1/4 s they sit 1/128 apart,
  // whether the quarter second came in 16 frames or in 2.
  std::vector<std::vector<float>> runs;
  // The short frame bears 2 particles per step and the long one 16. If all particles of a step
  // started at the emitter together, they would bunch up in groups of that size, so each must be
  // moved ahead by the part of the step it has already lived.
  for (float frame : {1.0f / 64.0f, 1.0f / 8.0f}) {
    World world;
    HeadlessRunner run(world, frame);
    ParticleSystem* ps = GameObject::Create("E")->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 1.0f;
    // Without a shape the particles leave from one point along +z, so z alone tells how long each
    // has been flying.
    ps->shape.enabled = false;
    ps->emission.rateOverTime = 128.0f;
    run.StepSeconds(0.25);
    std::vector<float> z;
    for (glm::vec3 p : ps->positions()) z.push_back(p.z);
    // Sorted so that the check doesn't depend on storage order: the youngest is at 0 and the
    // oldest at 31/128.
    std::sort(z.begin(), z.end());
    runs.push_back(z);
  }
  ASSERT_EQ(runs[0].size(), 32u);
  ASSERT_EQ(runs[1].size(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_NEAR(runs[0][i], i / 128.0f, 1e-5f);
    EXPECT_NEAR(runs[1][i], i / 128.0f, 1e-5f);
  }
}

TEST_F(ParticleSystemTest, ParticlesFallUnderScaledGravityFromWhereTheyAreBorn) {
  ParticleSystem* ps = MakeEmitter(0.0f);
  ps->main.gravityModifier = 2.0f;
  ps->shape.enabled = false;
  ps->transform()->SetPosition({1, 5, 0});
  // With a rate of 0 this is the only particle. Emit() adds it immediately, without waiting for a
  // step, so its start can be read on the next line.
  ps->Emit(1);
  EXPECT_EQ(ps->positions()[0], glm::vec3(1, 5, 0));  // emitted now, moving from the next step
  run.Step(64);
  // Stepped gravity lands slightly below the exact fall of g t^2 / 2.
  const float exact = 0.5f * 2.0f * 9.81f;
  // One second of fall at doubled gravity is 9.81 units, ending near y = -4.81. Stepping adds
  // about half a frame's worth of final speed, 19.62 / 128 = 0.15, which the tolerance of 0.2
  // allows for.
  EXPECT_NEAR(ps->positions()[0].y, 5.0f - exact, 0.2f);
  EXPECT_NEAR(ps->velocities()[0].y, -2.0f * 9.81f, 1e-3f);
  EXPECT_EQ(ps->positions()[0].x, 1.0f);  // world space: moving the emitter leaves it alone
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticlesThroughTheTransform) {
  // The angle is measured from the forward axis, the radius applies to cone and sphere, and box
  // holds full edge lengths. Values a shape has no use for are left at zero.
  struct Case {
    const char* what;
    ParticleSystemShapeType type;
    float angle, radius;
    glm::vec3 box;
  } cases[] = {
      {"cone from a point", ParticleSystemShapeType::Cone, 30.0f, 0.0f, {}},
      {"cone from a disc", ParticleSystemShapeType::Cone, 30.0f, 0.5f, {}},
      {"sphere", ParticleSystemShapeType::Sphere, 0.0f, 0.5f, {}},
      {"box", ParticleSystemShapeType::Box, 0.0f, 0.0f, {1.0f, 0.4f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = MakeEmitter(0.0f);
    ps->main.startSpeed = 3.0f;
    ps->shape.shapeType = c.type;
    ps->shape.angle = c.angle;
    ps->shape.radius = c.radius;
    ps->shape.boxSize = c.box;
    Transform* t = ps->transform();
    t->SetPosition({0, 4, 0});
    t->SetEulerAngles({90, 0, 0});  // forward points down
    // Places and directions vary from particle to particle, so the checks test limits that each of
    // the 200 must keep, not exact values.
    ps->Emit(200);
    ASSERT_EQ(ps->particleCount(), 200);
    const glm::vec3 down(0, -1, 0);
    for (int i = 0; i < 200; ++i) {
      // Positions are in world space. Taken back into the emitter's space, the limits can be
      // written around the origin, whatever the position and rotation set above.
      const glm::vec3 local = t->InverseTransformPoint(ps->positions()[i]);
      const glm::vec3 v = ps->velocities()[i];
      ASSERT_NEAR(glm::length(v), 3.0f, 1e-3f);
      // Dividing by the start speed gives a unit vector. The clamp matters because rounding can
      // push the dot product just past 1, where acos returns NaN.
      const float offAxis =
          glm::degrees(std::acos(std::clamp(glm::dot(v / 3.0f, down), -1.f, 1.f)));
      switch (c.type) {
        case ParticleSystemShapeType::Cone:
          // Cone particles start on the flat base disc, so local z is 0. A radius of 0 shrinks the
          // disc to a point.
          ASSERT_NEAR(local.z, 0.0f, 1e-4f);
          ASSERT_LE(glm::length(local), c.radius + 1e-4f);
          ASSERT_LE(offAxis, c.angle + 0.01f);
          break;
        case ParticleSystemShapeType::Sphere:
          ASSERT_LE(glm::length(local), c.radius + 1e-4f);
          // Very near the centre the outward direction is mostly rounding error, and at the centre
          // it has none, so those particles are skipped.
          if (glm::length(local) > 1e-3f) {  // outwards from the centre
            ASSERT_GT(glm::dot(glm::normalize(t->TransformDirection(local)), v / 3.0f), 0.999f);
          }
          break;
        case ParticleSystemShapeType::Box:
          // Half the edge on either side of the centre: 1.0 allows 0.5 along x, 0.4 allows 0.2
          // along y.
          ASSERT_LE(std::abs(local.x), c.box.x / 2 + 1e-4f);
          ASSERT_LE(std::abs(local.y), c.box.y / 2 + 1e-4f);
          ASSERT_LE(std::abs(local.z), c.box.z / 2 + 1e-4f);
          ASSERT_LT(offAxis, 0.01f);
          break;
      }
    }
    DestroyImmediate(ps->gameObject());
  }
}

// Assumes a runner with 1/64 s frames: 40 frames at 40/s give 25 particles. The positions are
// returned as a copy, so they can outlive the world they came from.
std::vector<glm::vec3> RunAndRecord(ParticleSystem* ps, HeadlessRunner& run) {
  ps->main.startSpeed = 2.0f;
  ps->main.gravityModifier = 0.5f;
  ps->emission.rateOverTime = 40.0f;
  run.Step(40);
  return {ps->positions().begin(), ps->positions().end()};
}

TEST_F(ParticleSystemTest, AFixedSeedRepeatsTheSameParticles) {
  ParticleSystem* a = MakeEmitter(40.0f, "A");
  ParticleSystem* b = MakeEmitter(40.0f, "B");
  ParticleSystem* autoSeeded = MakeEmitter(40.0f, "C");
  for (ParticleSystem* ps : {a, b, autoSeeded}) {
    ps->main.startSpeed = 2.0f;
    ps->main.gravityModifier = 0.5f;
  }
  // Only these two share a fixed seed, and it is set before the first step, ahead of any emission.
  // The third keeps automatic seeding and must come out different.
  for (ParticleSystem* ps : {a, b}) {
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 1234;
  }
  run.Step(40);
  ASSERT_EQ(a->particleCount(), 25);
  ASSERT_EQ(b->particleCount(), 25);
  ASSERT_EQ(autoSeeded->particleCount(), 25);
  for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->positions()[i], b->positions()[i]);
  EXPECT_NE(a->positions()[0], autoSeeded->positions()[0]);  // its own generator
}

TEST(ParticleSeedTest, TheEngineSeedRepeatsAutoSeededRuns) {
  auto once = [] {
    World world;
    HeadlessRunner run(world, kFrame);
    // Seeded before the emitter exists, so whatever it draws from the engine's generator for its
    // own seed is the same in both runs.
    Random::Seed(99);
    ParticleSystem* ps = GameObject::Create("E")->AddComponent<ParticleSystem>();
    return RunAndRecord(ps, run);
  };
  const std::vector<glm::vec3> first = once();
  // Two empty runs would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(once(), first);
}

TEST_F(ParticleSystemTest, PlayOnAwakeIsDecidedAfterTheCallerSetsItUp) {
  ParticleSystem* off = MakeEmitter(64.0f, "Off");
  off->main.playOnAwake = false;  // set after AddComponent already enabled it
  ParticleSystem* on = MakeEmitter(64.0f, "On");
  run.Step(4);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_EQ(off->particleCount(), 0);
  EXPECT_EQ(on->particleCount(), 4);

  // Hiding the emitter drops its particles; showing it again plays afresh.
  on->gameObject()->SetActive(false);
  // The particles are gone as soon as the object is inactive, with no step in between.
  EXPECT_EQ(on->particleCount(), 0);
  run.Step(4);
  on->gameObject()->SetActive(true);
  run.Step(2);
  // Two frames at one particle each. A higher count would mean that old particles came back or
  // that the 4 hidden frames were made up for.
  EXPECT_EQ(on->particleCount(), 2);
}

TEST_F(ParticleSystemTest, UnusableSettingsAreReportedOnceByNameAndEmitNothing) {
  ParticleSystem* ps = MakeEmitter(-5.0f, "Pipe");
  // Clears the count so that the check for a single warning covers only the ten steps that follow.
  Log::ResetCounts();
  run.Step(10);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(Log::WarningCount(), 1);
  EXPECT_NE(Log::LastLine().find("\"Pipe\": rateOverTime -5"), std::string::npos)
      << Log::LastLine();

  ps->Emit(-3);
  EXPECT_NE(Log::LastLine().find("Emit(-3)"), std::string::npos) << Log::LastLine();
  EXPECT_EQ(ps->particleCount(), 0);

  ps->main.maxParticles = -1;
  // The rate is valid again here, so the negative limit alone must hold back emission and be the
  // setting named in the log.
  ps->emission.rateOverTime = 64.0f;
  run.Step(4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_NE(Log::LastLine().find("maxParticles -1"), std::string::npos) << Log::LastLine();
}

TEST_F(ParticleSystemTest, RaisingMaxParticlesKeepsTheLiveOnes) {
  ParticleSystem* ps = MakeEmitter(64.0f);
  ps->main.maxParticles = 4;
  run.Step(8);
  ASSERT_EQ(ps->particleCount(), 4);
  const glm::vec3 first = ps->positions()[0];
  ps->main.maxParticles = 100;
  // Four more frames add four particles. Those refused while the limit was 4 are not made up,
  // otherwise the count would pass 8.
  run.Step(4);
  EXPECT_EQ(ps->particleCount(), 8);
  // Growing the storage must keep contents and order: index 0 is still the same particle in the
  // same place.
  EXPECT_EQ(ps->positions()[0], first);
  ps->main.maxParticles = 2;
  run.Step();
  EXPECT_EQ(ps->particleCount(), 2);
}

TEST_F(ParticleSystemTest, RendererReadsTheLiveParticlesAndOwnsItsMaterialCopy) {
  ParticleSystem* ps = MakeEmitter(0.0f);
  // With the shape off each particle starts exactly at the emitter, which the exact bounds below
  // need.
  ps->shape.enabled = false;
  ps->SetStartColor({1, 0, 0, 1});
  ps->main.startSize = 0.5f;
  auto* renderer = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
  auto shared = std::make_shared<Material>("Particles/Unlit", "Stream");
  renderer->SetSharedMaterial(shared);

  EXPECT_EQ(renderer->particleCount(), 0);
  ps->transform()->SetPosition({0, 1, 0});
  ps->Emit(1);
  ps->transform()->SetPosition({2, 1, 0});
  ps->Emit(1);
  ASSERT_EQ(renderer->positions().size(), 2u);
  EXPECT_EQ(renderer->colors()[1], Color(1, 0, 0, 1));
  EXPECT_EQ(renderer->sizes()[0], 0.5f);
  // The bounds enclose the particles' extent, not just their centres: x runs from 0 to 2 and each
  // side gains half the size, 0.25.
  EXPECT_EQ(renderer->bounds().min(), glm::vec3(-0.25f, 0.75f, -0.25f));
  EXPECT_EQ(renderer->bounds().max(), glm::vec3(2.25f, 1.25f, 0.25f));

  // Asking for material() gives this renderer a copy of its own, and sharedMaterial() returns that
  // copy from then on. Changing the colour through it therefore leaves the shared material as it
  // was.
  renderer->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared->GetColor("_Color"), Color());  // the asset is untouched
  EXPECT_NE(renderer->sharedMaterial(), shared);
}

// A falling stream drawn as a ribbon: from the mouth, youngest drop first, down to the oldest;
// narrower as the drops speed up; broken where the pour paused; gone once every drop has left.
TEST_F(ParticleSystemTest, AStreamRibbonRunsFromTheMouthDownAndBreaksWhereThePourPaused) {
  GameObject* go = GameObject::Create("Stream");
  go->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  go->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // forward is down
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 10.0f;
  ps->main.startSpeed = 1.0f;
  ps->main.startSize = 0.1f;
  ps->main.gravityModifier = 0.6f;
  ps->emission.rateOverTime = 32.0f;
  ps->shape.shapeType = ParticleSystemShapeType::Cone;
  // No spread and no disc, so the drops follow a single vertical line and changes in width come
  // from speed alone.
  ps->shape.angle = 0.0f;
  ps->shape.radius = 0.0f;
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  r->renderMode = ParticleSystemRenderMode::Stream;
  std::vector<StreamSegment> ribbon;

  run.Step(32);  // half a second of pouring
  // Half a second at 32/s gives 16 drops, enough for more than 10 segments.
  ASSERT_GT(r->BuildStream(ribbon), 10u);
  EXPECT_EQ(ribbon.front().from, glm::vec3(0.0f, 2.0f, 0.0f));  // leaves from the mouth
  float lowest = 2.0f;
  for (const glm::vec3& p : ps->positions()) lowest = std::min(lowest, p.y);
  EXPECT_FLOAT_EQ(ribbon.back().to.y, lowest);  // reaches the oldest drop
  for (size_t i = 1; i < ribbon.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ribbon[i].from, ribbon[i - 1].to);                // one piece: no gaps
    EXPECT_LE(ribbon[i].toWidth, ribbon[i].fromWidth + 1e-6f);  // never wider further down
  }
  // After 0.5 s under 0.6 g the oldest drop moves at about 3.9 units/s against 1 at the mouth, so
  // the ribbon must be clearly thinner there, though not below the share set by
  // streamMinWidthShare.
  EXPECT_LT(ribbon.back().toWidth, ribbon.front().fromWidth * 0.9f);
  EXPECT_GE(ribbon.back().toWidth, ribbon.front().fromWidth * r->streamMinWidthShare - 1e-6f);

  ps->Stop();
  // Drops live for 10 s, so the earlier ones are still falling when the pour resumes and must
  // appear as a separate piece.
  run.Step(16);  // a pause, then the pour again: two pieces, the older one fallen away
  ps->Play();
  run.Step(16);
  r->BuildStream(ribbon);
  int breaks = 0;
  // Each joint where a segment doesn't start at the end of the one before adds 1.
  for (size_t i = 1; i < ribbon.size(); ++i) breaks += ribbon[i].from != ribbon[i - 1].to;
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(ribbon.front().from, glm::vec3(0.0f, 2.0f, 0.0f));

  ps->Stop();
  run.Step(8);  // the tail leaves the mouth as soon as the pour stops
  r->BuildStream(ribbon);
  // front() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(ribbon.empty());
  EXPECT_LT(ribbon.front().from.y, 2.0f - 0.01f);
  ps->Clear();
  EXPECT_EQ(r->BuildStream(ribbon), 0u);
}

}  // namespace
