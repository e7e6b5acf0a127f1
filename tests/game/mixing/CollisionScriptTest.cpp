// Impact rings: eight slots used in turn, each spreading and fading until it is switched off.
#include <gtest/gtest.h>

#include <memory>

#include "game/mixing/CollisionScript.h"
#include "platform/HeadlessRunner.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using TintoryGame::Collision;
using TintoryGame::CollisionScript;

namespace {

// Sets up a surface and a body at known places and calls the collision handler directly, so no
// physics step decides where or how fast the body hits. Slots are numbered from 1 in the material
// names and from 0 in the script's arrays: _Distance1 belongs to distance[0].
class CollisionScriptTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};
  CollisionScript* surface = nullptr;
  engine::GameObject* body = nullptr;

  void SetUp() override {
    // A surface 2 wide and 4 long at (1, 0, 2).
    auto mesh = std::make_shared<engine::Mesh>("surface");
    mesh->SetPositions({{-1, 0, -2}, {-1, 0, 2}, {1, 0, 2}, {1, 0, -2}});
    mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
    engine::GameObject* go = engine::GameObject::Create("Surface");
    go->transform()->SetPosition({1.0f, 0.0f, 2.0f});
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("LiquidRings", "rings"));
    surface = go->AddComponent<CollisionScript>();
    // Despite its name this multiplies the impact speed, so a larger value makes a stronger ring.
    surface->magnitudeDivider = 0.5f;
    // The radius grows by this much per frame: three frames give 0.06.
    surface->speedWaveSpread = 0.02f;
    body = engine::GameObject::Create("Ball");
    body->transform()->SetPosition({0.5f, 1.0f, 1.0f});
    runner.Step(1);
  }
  engine::Material& Mat() { return *surface->GetComponent<engine::MeshRenderer>()->material(); }
  void Hit(glm::vec3 velocity) { surface->OnCollisionEnter({body, velocity}); }
};

TEST_F(CollisionScriptTest, AnImpactStartsARingWhereTheBodyHitAndItSpreadsEveryFrame) {
  Hit({0.0f, -2.0f, 0.0f});
  EXPECT_EQ(surface->waveNumber, 1);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_WaveAmplitude1"), 1.0f);  // speed 2 x divider 0.5
  EXPECT_FLOAT_EQ(Mat().GetFloat("_xImpact1"), 0.5f);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_zImpact1"), 1.0f);
  // The offset is the surface position minus the body position, 1 - 0.5 = 0.5, divided by the
  // surface's width of 2 and scaled by 2.5, which gives 0.625. Subtracting the other way round
  // would flip the sign.
  EXPECT_FLOAT_EQ(Mat().GetFloat("_OffsetX1"), 0.5f / 2.0f * 2.5f);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_OffsetZ1"), 1.0f / 4.0f * 2.5f);
  EXPECT_EQ(surface->impactPos[0], glm::vec2(0.5f, 1.0f));
  runner.Step(3);
  EXPECT_NEAR(Mat().GetFloat("_Distance1"), 0.06f, 1e-6f);
  // The amplitude keeps 98% of its value per frame, so it is about 0.941 after three.
  EXPECT_NEAR(Mat().GetFloat("_WaveAmplitude1"), 0.98f * 0.98f * 0.98f, 1e-6f);
  EXPECT_EQ(Mat().GetFloat("_WaveAmplitude2"), 0.0f);  // the other slots stay still
}

TEST_F(CollisionScriptTest, TheNinthImpactReusesSlotOneAndRestartsItsRing) {
  // Eight hits with no frame between them fill every slot, so the next one has to wrap round to
  // the first.
  for (int i = 0; i < 8; ++i) Hit({0.0f, -1.0f, 0.0f});
  runner.Step(5);
  EXPECT_GT(surface->distance[0], 0.0f);
  body->transform()->SetPosition({1.5f, 1.0f, 3.0f});
  Hit({0.0f, -4.0f, 0.0f});
  EXPECT_EQ(surface->waveNumber, 1);
  // The script's radius is cleared at the moment of impact, before any frame has run.
  EXPECT_EQ(surface->distance[0], 0.0f);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_WaveAmplitude1"), 2.0f);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_xImpact1"), 1.5f);
  runner.Step(1);
  EXPECT_FLOAT_EQ(Mat().GetFloat("_Distance1"), 0.02f);  // spreading again from the centre
  EXPECT_GT(surface->distance[1], 0.05f);                // slot 2 kept its ring
}

TEST_F(CollisionScriptTest, ABodyWithoutARigidBodyMakesNoRing) {
  // The empty velocity stands for a body without a rigid body. The handler must leave before it
  // takes a slot or writes to the material.
  surface->OnCollisionEnter({body, std::nullopt});
  EXPECT_EQ(surface->waveNumber, 0);
  EXPECT_FALSE(Mat().HasFloat("_xImpact1"));
}

TEST_F(CollisionScriptTest, ARingThatFadesBelowAHundredthIsSwitchedOffAndItsRadiusReset) {
  Hit({0.0f, -0.0206f, 0.0f});  // amplitude 0.0103: two frames above 0.01, then below
  // 0.0103 x 0.98 is 0.0101 after one frame and 0.0099 after two. The ring is still present at
  // that point, because it is switched off in a later frame than the one that takes it below 0.01.
  runner.Step(2);
  EXPECT_GT(Mat().GetFloat("_WaveAmplitude1"), 0.0f);
  EXPECT_GT(surface->distance[0], 0.0f);
  runner.Step(2);
  EXPECT_EQ(Mat().GetFloat("_WaveAmplitude1"), 0.0f);
  EXPECT_EQ(surface->distance[0], 0.0f);
  // The material's radius is only compared with itself later; the test does not ask for it to be
  // zero.
  const float radius = Mat().GetFloat("_Distance1");
  runner.Step(3);
  EXPECT_EQ(Mat().GetFloat("_Distance1"), radius);  // no longer spreading
}

}  // namespace
