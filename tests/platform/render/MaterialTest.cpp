// Material properties by name, and the shared-versus-own material rule: tinting one liquid or
// pipe must never recolour the asset or another object.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

// Six different names are set. SetColor without a name writes "_Color", and the main texture takes
// up one entry of its own.
TEST(MaterialTest, KeepsOneValueOfOneKindPerName) {
  Texture tex;
  Material m("Liquid", "Water");
  m.SetColor(Color(1, 0, 0, 1));
  m.SetColor("_EmissionColor", Color(0.5f, 0, 0, 0.5f));
  m.SetFloat("_WaveScale", 0.25f);
  m.SetInt("_Colors", 2);
  m.SetVector("_MousePos", {0.1f, 0.2f, 0, 0});
  m.SetMainTexture(&tex);

  EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
  EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(m.GetFloat("_WaveScale"), 0.25f);
  EXPECT_EQ(m.GetInt("_Colors"), 2);
  EXPECT_EQ(m.GetVector("_MousePos"), glm::vec4(0.1f, 0.2f, 0, 0));
  EXPECT_EQ(m.mainTexture(), &tex);
  EXPECT_TRUE(m.HasFloat("_WaveScale"));
  // The typed query is false because the name holds a float, while HasProperty asks for the name
  // whatever its kind.
  EXPECT_FALSE(m.HasInt("_WaveScale"));
  EXPECT_TRUE(m.HasProperty("_Colors"));
  EXPECT_FALSE(m.HasProperty("_WobbleX"));

  m.SetFloat("_WaveScale", 0.5f);
  EXPECT_EQ(m.GetFloat("_WaveScale"), 0.5f);
  // Setting "_WaveScale" a second time replaced its value, so the count is still six rather than
  // seven.
  EXPECT_EQ(m.properties().size(), 6u);
}

// A bad read returns the zero value of the requested type and logs a line instead of failing. Each
// log line is copied straight after its read, because the next read logs over LastLine.
TEST(MaterialTest, MissingOrMismatchedReadsGiveZeroAndNameTheProperty) {
  Material m("Standard", "Pipe");
  m.SetFloat("_WobbleX", 1.0f);
  Log::SetEcho(false);
  const float missing = m.GetFloat("_WobbleZ");
  const std::string missingLine = Log::LastLine();
  const Color wrongKind = m.GetColor("_WobbleX");
  const std::string wrongLine = Log::LastLine();
  Log::SetEcho(true);

  EXPECT_EQ(missing, 0.0f);
  EXPECT_NE(missingLine.find("\"Pipe\""), std::string::npos);
  EXPECT_NE(missingLine.find("_WobbleZ"), std::string::npos);
  EXPECT_EQ(wrongKind, Color());
  EXPECT_NE(wrongLine.find("_WobbleX"), std::string::npos);
  // The message also tells which kind is really stored under the name.
  EXPECT_NE(wrongLine.find("float"), std::string::npos);
  EXPECT_EQ(m.GetFloat("_WobbleX"), 1.0f);  // the stored value is untouched
}

// Every renderer made by AddRenderer starts with the same asset in its slot, so an edit that leaks
// through one of them shows in the asset or in its neighbour. GoogleTest builds a new fixture for
// each test, so a test that recolours the asset does not affect the next.
class RendererMaterialTest : public ::testing::Test {
 protected:
  MeshRenderer* AddRenderer(const char* name) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(asset);
    return r;
  }
  World world;
  std::shared_ptr<Material> asset = [] {
    auto m = std::make_shared<Material>("Standard", "Pipe");
    m->SetColor(Color::White());
    return m;
  }();
};

TEST_F(RendererMaterialTest, OwnMaterialIsACopyMadeOnceAndLeavesTheAssetAndOthersAlone) {
  MeshRenderer* a = AddRenderer("A");
  MeshRenderer* b = AddRenderer("B");

  Material* own = a->material();
  own->SetColor(Color(1, 0, 0, 1));
  EXPECT_EQ(a->material(), own);              // the same copy on every later read
  // The copy takes over the slot, so after the first material() call even sharedMaterial() no
  // longer returns the asset.
  EXPECT_EQ(a->sharedMaterial().get(), own);  // and what the renderer now draws
  EXPECT_EQ(own->name, "Pipe");

  EXPECT_EQ(asset->color(), Color::White());
  EXPECT_EQ(b->sharedMaterial(), asset);
  // b makes its copy only now, from the asset that is still white, and must not disturb the red
  // copy that a owns.
  b->material()->SetColor(Color(0, 0, 1, 1));
  EXPECT_EQ(a->material()->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(asset->color(), Color::White());
}

TEST_F(RendererMaterialTest, ReadingTheSharedMaterialMakesNoCopy) {
  MeshRenderer* r = AddRenderer("A");
  r->sharedMaterial()->SetColor(Color(0, 1, 0, 1));  // deliberately edits the asset
  EXPECT_EQ(r->sharedMaterial(), asset);
  EXPECT_EQ(asset->color(), Color(0, 1, 0, 1));
}

// Ownership is tracked per slot: a slot is copied on the first read after a shared material was
// put in it, and is then left as it is.
TEST_F(RendererMaterialTest, MaterialsCopiesEverySlotAndReassigningStartsOver) {
  auto glass = std::make_shared<Material>("Glass", "Glass");
  MeshRenderer* r = AddRenderer("Vessel");
  r->SetSharedMaterials({asset, glass, nullptr});

  std::vector<Material*> own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], asset.get());
  EXPECT_NE(own[1], glass.get());
  // An empty slot stays in the list as null, so indices into materials() still match the slots.
  EXPECT_EQ(own[2], nullptr);
  EXPECT_EQ(r->materials(), own);

  // Handing back our own copies (as read) keeps them ours: no second copy.
  r->SetSharedMaterials(r->sharedMaterials());
  EXPECT_EQ(r->materials(), own);

  // A new shared material gets copied afresh on the next read.
  r->SetSharedMaterial(asset);
  EXPECT_NE(r->material(), asset.get());
  // SetSharedMaterial replaces the first slot only; slot 1 keeps the copy it already had.
  EXPECT_EQ(r->sharedMaterials()[1].get(), own[1]);

  // Assigning through SetMaterial does not let material() edit the asset in place.
  r->SetMaterial(asset);
  // If SetMaterial marked its argument as the renderer's own, this would blacken the asset, which
  // must stay white.
  r->material()->SetColor(Color::Black());
  EXPECT_EQ(asset->color(), Color::White());
}

// A renderer without slots answers null and does not create a material, unlike MeshFilter::mesh(),
// which makes an empty mesh.
TEST_F(RendererMaterialTest, NoSlotsMeansNoMaterial) {
  auto* r = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->material(), nullptr);
  EXPECT_TRUE(r->materials().empty());
}

}  // namespace
