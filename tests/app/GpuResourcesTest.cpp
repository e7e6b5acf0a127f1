// What the renderer holds on the GPU follows what exists on the CPU: a texture's copy goes with
// the texture (or with its old value when it is given a new one), a mesh's with its last owner,
// a render texture's with the render texture, and copies left undrawn are given up. In the real
// game scene, loading the same level again comes back to the same GPU resources.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "app/render/GlRenderer.h"
#include "content/GameHarness.h"
#include "content/objects/FamilyObjects.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using TintoryApp::GlRenderer;

namespace {

constexpr int kSize = 32;

std::shared_ptr<Mesh> Quad() {
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  return mesh;
}

std::unique_ptr<Texture> Solid(const char* name, Color color) {
  auto t = std::make_unique<Texture>(name, 2, 2, color);
  return t;
}

class GpuResourcesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TintoryAppTest::StartRenderer(context, renderer, GetParam(), kSize));
    world.AddSystem(FrameStage::Render, [this] { renderer.RenderFrame(world, kSize, kSize); });
    TintoryAppTest::AddOrthographicCamera();
  }
  void TearDown() override { Graphics::Use(nullptr); }

  GameObject* AddQuad(std::shared_ptr<Mesh> mesh, const Texture* texture) {
    GameObject* go = GameObject::Create("Quad");
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto material = std::make_shared<Material>("Unlit");
    material->SetColor(Color(1, 1, 1));
    material->SetMainTexture(texture);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
  }

  // World frames, each drawn; objects destroyed before one are freed at its end.
  void Render(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
  }
  int CentreRed() {
    renderer.ReadFramebuffer(kSize, kSize, pixels);
    return pixels[(static_cast<size_t>(kSize / 2) * kSize + kSize / 2) * 3];
  }

  TintoryAppTest::GlTestContext context{kSize, kSize, GetParam()};
  World world;
  GlRenderer renderer;
  std::vector<uint8_t> pixels;
};

// Each case draws something, then lets its CPU side go; one frame later the renderer holds
// what it held before the case began.
TEST_P(GpuResourcesTest, CopiesGoWithTheirCpuSide) {
  struct Case {
    const char* name;
    // Draws; returns what lets the CPU side go.
    std::function<std::function<void()>()> draw;
  };
  const Case cases[] = {
      {"a texture destroyed with its object",
       [&] {
         std::shared_ptr<Texture> texture = Solid("t", Color(1, 0, 0));
         GameObject* go = AddQuad(Quad(), texture.get());
         return std::function<void()>([go, texture]() mutable {
           DestroyImmediate(go);
           texture.reset();
         });
       }},
      {"a mesh whose last owner is destroyed",
       [&] {
         GameObject* go = AddQuad(Quad(), nullptr);
         return std::function<void()>([go] { DestroyImmediate(go); });
       }},
      {"a render texture shown by a material",
       [&] {
         std::shared_ptr<RenderTexture> paint = std::make_shared<RenderTexture>("paint", 8, 8);
         Graphics::Clear(*paint, Color(1, 1, 1));
         GameObject* go = AddQuad(Quad(), &paint->cpu);
         return std::function<void()>([go, paint]() mutable {
           DestroyImmediate(go);
           paint.reset();
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render();
    const GlRenderer::Resources before = renderer.resources();
    std::function<void()> release = c.draw();
    Render();
    const GlRenderer::Resources drawn = renderer.resources();
    EXPECT_GT(drawn.textures + drawn.meshes + drawn.renderTargets,
              before.textures + before.meshes + before.renderTargets);
    release();
    Render(2);
    const GlRenderer::Resources after = renderer.resources();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.meshes, before.meshes);
    EXPECT_EQ(after.renderTargets, before.renderTargets);
    EXPECT_EQ(after.textureBytes, before.textureBytes);
  }
}

// A texture object given a whole new value shows the new texels, even when the new value
// carries the same revision number as the old (both touched once since they were made).
TEST_P(GpuResourcesTest, ATextureGivenANewValueShowsItsNewTexels) {
  Texture shown = *Solid("shown", Color(1, 0, 0));
  AddQuad(Quad(), &shown);
  Render();
  EXPECT_GT(CentreRed(), 250);
  const Texture replacement = *Solid("replacement", Color(0, 0, 1));
  ASSERT_EQ(replacement.revision, shown.revision);
  shown = replacement;
  Render();
  EXPECT_LT(CentreRed(), 5);
  EXPECT_EQ(renderer.resources().textures, 1u);  // the old copy went
}

// A texture kept in memory but no longer drawn (a past level's art, the gallery's pictures)
// gives its GPU copy up, and is uploaded again when it is next drawn.
TEST_P(GpuResourcesTest, UndrawnTexturesGiveTheirCopyUpAndComeBackWhenDrawn) {
  const std::unique_ptr<Texture> texture = Solid("picture", Color(1, 0, 0));
  GameObject* go = AddQuad(Quad(), texture.get());
  Render();
  ASSERT_EQ(renderer.resources().textures, 1u);
  go->SetActive(false);
  Render(720);  // over the 600 frames, plus a sweep
  EXPECT_EQ(renderer.resources().textures, 0u);
  EXPECT_EQ(renderer.resources().meshes, 0u);
  go->SetActive(true);
  Render();
  EXPECT_EQ(renderer.resources().textures, 1u);
  EXPECT_GT(CentreRed(), 250);
}

INSTANTIATE_TEST_SUITE_P(Profiles, GpuResourcesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "GLES3" : "GL33Core";
                         });

// The game scene at a family's second stage, whose object shows a texture of its own made for
// the level: each load of the level again frees the last load's copies, so the renderer comes
// back to the same resources every time.
TEST(GpuResourcesGameTest, LoadingTheSameLevelAgainComesBackToTheSameResources) {
  constexpr int kWidth = 135, kHeight = 240;
  TintoryAppTest::GlTestContext context(kWidth, kHeight, false);
  ASSERT_TRUE(context.ok()) << context.error();
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(false, error)) << error;
  Graphics::Use(&renderer);
  {
    harness::Game game(harness::Profile(3, harness::FirstFamily(3, 1) + 1));
    Screen::SetSize(kWidth, kHeight);
    const uint64_t render = game.world().AddSystem(
        FrameStage::Render, [&] { renderer.RenderFrame(game.world(), kWidth, kHeight); });
    std::vector<GlRenderer::Resources> loads;
    std::vector<const Texture*> ownLooks;
    for (int load = 0; load < 3; ++load) {
      if (load == 0)
        game.Load();
      else
        game.world().LoadSceneNow(TintoryContent::kGameScene);
      game.Step(30);
      GameObject* object = game.lm()->objectForPaint;
      ASSERT_NE(object, nullptr);
      const auto* look = object->GetComponent<TintoryContent::FamilyStageLook>();
      ASSERT_TRUE(look && look->ownLook()) << "the second stage shows a look of its own";
      EXPECT_TRUE(look->ownLook()->gpu.device) << "the level's own look was drawn";
      ownLooks.push_back(look->ownLook());
      loads.push_back(renderer.resources());
    }
    for (size_t k = 1; k < loads.size(); ++k) {
      SCOPED_TRACE("load " + std::to_string(k + 1));
      EXPECT_EQ(loads[k].textures, loads[0].textures);
      EXPECT_EQ(loads[k].meshes, loads[0].meshes);
      EXPECT_EQ(loads[k].renderTargets, loads[0].renderTargets);
      EXPECT_EQ(loads[k].textureBytes, loads[0].textureBytes);
    }
    game.world().RemoveSystem(render);
  }
  Graphics::Use(nullptr);
}

}  // namespace
