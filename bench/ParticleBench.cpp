// Particle hot path: a pouring stream landing on the liquid surface, one frame at a time.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"

namespace {

// Reads the landings the way a stream does, into a reused buffer.
struct Landings : engine::Component {
  std::vector<engine::ParticleCollisionEvent> events;
  int64_t landed = 0;
  void OnParticleCollision(engine::GameObject* other) override {
    landed += GetComponent<engine::ParticleSystem>()->GetCollisionEvents(other, events);
  }
};

// A stream of 200 particles/s falling 1.5 units onto a box, with range(0) further colliders
// elsewhere in the scene (vessel walls, props) that the particles never reach.
void BM_StreamOntoCollider(benchmark::State& state) {
  engine::World world;
  engine::HeadlessRunner run(world);
  engine::GameObject* surface = engine::GameObject::Create("LiquidSurface");
  surface->SetTag("LiquidSurface");
  surface->AddComponent<engine::BoxCollider>()->size = {2, 0.1f, 2};
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* prop = engine::GameObject::Create("Prop");
    prop->transform()->SetPosition({5.0f + static_cast<float>(i), 0, 0});
    prop->AddComponent<engine::BoxCollider>();
  }
  engine::GameObject* pipe = engine::GameObject::Create("Pipe");
  pipe->transform()->SetPosition({0, 1.5f, 0});
  pipe->transform()->SetEulerAngles({90, 0, 0});  // pour downwards
  auto* ps = pipe->AddComponent<engine::ParticleSystem>();
  ps->main.startSpeed = 1.0f;
  ps->main.startLifetime = 5.0f;
  ps->main.gravityModifier = 1.0f;
  ps->shape.angle = 5.0f;
  ps->shape.radius = 0.05f;
  ps->emission.rateOverTime = 200.0f;
  ps->collision.enabled = true;
  auto* landings = pipe->AddComponent<Landings>();
  run.Step(120);  // the stream reaches a steady state
  for (auto _ : state) run.Step();
  state.counters["live"] = ps->particleCount();
  state.counters["landed/frame"] =
      benchmark::Counter(static_cast<double>(landings->landed) / (state.iterations() + 120));
}
BENCHMARK(BM_StreamOntoCollider)->Arg(0)->Arg(20);

}  // namespace
