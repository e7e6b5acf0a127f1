// The game's pictures drawn from its own objects: vessels and their shop icons, the previews of
// the objects to paint, and the gallery's still lifes of every variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/ContentAssets.h"
#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "content/art/ContentArt.h"
#include "content/art/Snapshot.h"
#include "content/art/StillLife.h"
#include "content/art/Vessels.h"
#include "content/objects/ObjectKit.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

using engine::Color;
namespace Art = TintoryContent::Art;
namespace Objects = TintoryContent::Objects;

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Mean difference of two same-sized pictures, over the colour channels.
float Difference(const engine::Texture& a, const engine::Texture& b) {
  if (a.texelCount() != b.texelCount() || a.texelCount() == 0) return 1.0f;
  double sum = 0.0;
  for (size_t i = 0; i < a.texelCount(); ++i)
    sum += std::fabs(a.Texel(i).r - b.Texel(i).r) + std::fabs(a.Texel(i).g - b.Texel(i).g) +
           std::fabs(a.Texel(i).b - b.Texel(i).b) + std::fabs(a.Texel(i).a - b.Texel(i).a);
  return static_cast<float>(sum / static_cast<double>(a.texelCount() * 4));
}

// How much the picture varies: a blank or one-colour picture has none.
float Spread(const engine::Texture& t) {
  Color mean = Color::Clear();
  for (const Color& c : t.GetPixels()) mean = mean + c;
  mean = mean / static_cast<float>(std::max<size_t>(1, t.texelCount()));
  double sum = 0.0;
  for (const Color& c : t.GetPixels())
    sum += std::fabs(c.r - mean.r) + std::fabs(c.g - mean.g) + std::fabs(c.b - mean.b);
  return static_cast<float>(sum / static_cast<double>(std::max<size_t>(1, t.texelCount())));
}

float Coverage(const engine::Texture& t) {
  size_t n = 0;
  for (const Color& c : t.GetPixels()) n += c.a > 0.5f;
  return static_cast<float>(n) / static_cast<float>(std::max<size_t>(1, t.texelCount()));
}

// A drawn object picture: something in the middle, the background left clear at the corners.
void ExpectCutOut(const engine::Sprite* sprite, int size) {
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  const engine::Texture& t = *sprite->texture;
  ASSERT_EQ(t.width, size);
  ASSERT_EQ(t.height, size);
  EXPECT_GT(Coverage(t), 0.1f);
  EXPECT_GT(Spread(t), 0.01f) << "shaded, not flat";
  for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
    EXPECT_EQ(t.GetPixel(x, y).a, 0.0f);
}

bool IsArt(const std::string& sprite) {
  return StartsWith(sprite, "preview_") || StartsWith(sprite, "icon_") ||
         StartsWith(sprite, "gallery_") || StartsWith(sprite, "indicator_");
}

// What the art held right after loading: every picture is still a recipe.
struct AtLoad {
  int artSprites = 0;
  std::vector<std::string> drawn;         // art sprites whose textures had texels, or no recipe
  size_t artTexels = 0;                   // texels held by the art's textures
  int objects = 0;                        // paintable object templates
  std::vector<std::string> made;          // of those, the ones whose mesh was made
  int lineArt = 0;                        // the objects' line-art textures
  std::vector<std::string> lineArtDrawn;  // of those, the ones with texels or no recipe
};

// The shipped content loaded once, as the game loads it; then all its art drawn.
class ShippedArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Log::SetEcho(false);
    world_ = new engine::World();
    content_ = TintoryContent::GameContent::Load(*world_, TintoryContent::DefaultContentDir());
    atLoad_ = {};
    for (const std::string& name : assets().Names<engine::Sprite>()) {
      if (!IsArt(name)) continue;
      ++atLoad_.artSprites;
      const engine::Texture* t = assets().Find<engine::Sprite>(name)->texture;
      if (!t->deferred || t->texelCount() != 0) atLoad_.drawn.push_back(name);
      atLoad_.artTexels += t->texelCount();
    }
    for (const std::string& name : assets().Names<engine::Template>()) {
      const auto* place = Objects::PaintableOf(*assets().Find<engine::Template>(name));
      if (!place) continue;
      ++atLoad_.objects;
      if (place->mesh->made()) atLoad_.made.push_back(name);
    }
    for (const std::string& name : assets().Names<engine::Texture>()) {
      if (!StartsWith(name, "lineart_")) continue;
      ++atLoad_.lineArt;
      const engine::Texture* t = assets().Find<engine::Texture>(name);
      if (!t->deferred || t->texelCount() != 0) atLoad_.lineArtDrawn.push_back(name);
    }
    Art::DrawAllArt(assets());
  }
  static void TearDownTestSuite() {
    content_.reset();
    delete world_;
    world_ = nullptr;
    engine::Log::SetEcho(true);
  }
  static engine::AssetStore& assets() { return world_->assets(); }
  static TintoryGame::Catalogues& catalogues() { return content_->catalogues(); }

  static engine::World* world_;
  static std::unique_ptr<TintoryContent::GameContent> content_;
  static AtLoad atLoad_;
};
engine::World* ShippedArt::world_ = nullptr;
std::unique_ptr<TintoryContent::GameContent> ShippedArt::content_;
AtLoad ShippedArt::atLoad_;

// Loading draws nothing: the pictures cost their time and memory only once shown.
TEST_F(ShippedArt, LoadingLeavesEveryPictureToBeDrawnWhenShown) {
  EXPECT_GT(atLoad_.artSprites, 60);
  EXPECT_TRUE(atLoad_.drawn.empty()) << atLoad_.drawn.size() << " drawn at load, the first "
                                     << (atLoad_.drawn.empty() ? "" : atLoad_.drawn.front());
  EXPECT_EQ(atLoad_.artTexels, 0u);
}

TEST_F(ShippedArt, EveryVesselHasAMeshAGlassAndAnIconOfItsOwn) {
  const VesselsList& vessels = catalogues().vesselsData.vessels;
  ASSERT_GE(vessels.Count(), 8);
  EXPECT_EQ(vessels[0]->cost, 0);
  for (int i = 0; i < vessels.Count(); ++i) {
    const VesselData& v = *vessels[i];
    SCOPED_TRACE(v.name);
    if (i > 0) {
      EXPECT_GT(v.cost, vessels[i - 1]->cost) << "prices rise along the shop";
    }
    ASSERT_NE(v.gamePrefab, nullptr);
    ASSERT_TRUE(StartsWith(v.gamePrefab->name, "vessel_"));
    const std::string name = v.gamePrefab->name.substr(7);
    ASSERT_NE(v.picture, nullptr);
    EXPECT_EQ(v.picture->name, "icon_" + name);
    // The level copies exactly these onto its vessel: the root's mesh and materials.
    const engine::GameObject* root = world_->Prototype(*v.gamePrefab);
    const auto* filter = root->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->sharedMesh(), nullptr);
    EXPECT_GT(filter->sharedMesh()->triangleCount(), 100);
    const auto* renderer = root->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
    EXPECT_EQ(renderer->sharedMaterial()->shader, "Glass");
    ExpectCutOut(v.picture, Art::kIconSize);
    for (int j = 0; j < i; ++j)
      EXPECT_GT(Difference(*v.picture->texture, *vessels[j]->picture->texture), 0.01f)
          << "looks like " << vessels[j]->name;
  }
}

// The liquid is a column standing on the vessel's floor; the streams fall through the mouth.
// Every bit of glass must stay outside the column's width up to its full height, and outside
// the streams above it, or the liquid pokes through the glass or the drops land on the rim.
TEST_F(ShippedArt, EveryVesselHoldsTheLiquidAndLetsTheStreamsIn) {
  for (const VesselData* v : catalogues().vesselsData.vessels) {
    SCOPED_TRACE(v->name);
    const auto& mesh =
        *world_->Prototype(*v->gamePrefab)->GetComponent<engine::MeshFilter>()->sharedMesh();
    float top = 0.0f;
    for (const glm::vec3& p : mesh.positions()) top = std::max(top, p.y);
    EXPECT_GT(top, Art::kLiquidTop + 0.08f) << "the full liquid stays under the rim";
    EXPECT_LT(top, 2.6f) << "clear of the pipes";
    float closest = 10.0f, closestAbove = 10.0f;
    for (const glm::uvec3& t : mesh.triangles()) {
      const glm::vec3 a = mesh.positions()[t.x], b = mesh.positions()[t.y],
                      c = mesh.positions()[t.z];
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; i + j <= 4; ++j) {  // points across the face, not only its corners
          const glm::vec3 p = a + (b - a) * (i / 4.0f) + (c - a) * (j / 4.0f);
          const float r = std::hypot(p.x, p.z);
          if (p.y >= Art::kLiquidBottom + 0.01f && p.y <= Art::kLiquidTop)
            closest = std::min(closest, r);
          else if (p.y > Art::kLiquidTop)
            closestAbove = std::min(closestAbove, r);
        }
    }
    EXPECT_GE(closest, Art::kLiquidRadius);
    EXPECT_GE(closestAbove, Art::kStreamClearance);
  }
}

// Nor does it make the objects' meshes or draw their line art: a run shows one or two of them.
TEST_F(ShippedArt, LoadingMakesNoObjectMeshAndDrawsNoLineArt) {
  EXPECT_GE(atLoad_.objects, 40);
  EXPECT_TRUE(atLoad_.made.empty()) << atLoad_.made.size() << " meshes made at load, the first "
                                    << (atLoad_.made.empty() ? "" : atLoad_.made.front());
  EXPECT_GE(atLoad_.lineArt, 30);
  EXPECT_TRUE(atLoad_.lineArtDrawn.empty())
      << atLoad_.lineArtDrawn.size() << " drawn at load, the first "
      << (atLoad_.lineArtDrawn.empty() ? "" : atLoad_.lineArtDrawn.front());
}

// The pictures read a paintable object from its template without building its tree: what they
// read must be what the tree holds, or the previews and the gallery would show something else.
TEST_F(ShippedArt, PicturesReadEachObjectAsItsStoredTreeHoldsIt) {
  for (const std::string& name : assets().Names<engine::Template>()) {
    const engine::Template& t = *assets().Find<engine::Template>(name);
    if (!Objects::PaintableOf(t)) continue;
    SCOPED_TRACE(name);
    const std::vector<Art::StillLifePart> parts = Art::PartsOf(*world_, t);
    ASSERT_EQ(parts.size(), 1u);
    const engine::GameObject* root = world_->Prototype(t);
    const auto* renderer = root->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(parts[0].Mesh(), root->GetComponent<engine::MeshFilter>()->sharedMesh().get());
    EXPECT_EQ(parts[0].model, glm::translate(glm::mat4(1.0f), -root->transform()->position()) *
                                  root->transform()->localToWorldMatrix());
    EXPECT_EQ(parts[0].texture, renderer->sharedMaterial()->mainTexture());
    EXPECT_EQ(parts[0].color, renderer->sharedMaterial()->color());
  }
}

// A line art's texels given up after an upload come back the same when drawn again.
TEST_F(ShippedArt, LineArtIsDrawnAgainTheSameAfterItsTexelsAreGivenUp) {
  for (const std::string& name : assets().Names<engine::Texture>()) {
    if (!StartsWith(name, "lineart_")) continue;
    SCOPED_TRACE(name);
    engine::Texture* art = assets().Find<engine::Texture>(name);
    engine::DrawDeferred(art);
    const std::vector<engine::Color32> first = art->texels;
    ASSERT_EQ(first.size(), static_cast<size_t>(art->width) * art->height);
    ASSERT_TRUE(art->ReleaseDrawnTexels());
    EXPECT_TRUE(art->texels.empty());
    engine::DrawDeferred(art);
    EXPECT_TRUE(art->texels == first);
  }
}

TEST_F(ShippedArt, EveryObjectTemplateHasAPreviewDrawnFromIt) {
  int objects = 0;
  for (const std::string& name : assets().Names<engine::Template>()) {
    if (!StartsWith(name, "obj_")) continue;
    SCOPED_TRACE(name);
    ++objects;
    ExpectCutOut(assets().Find<engine::Sprite>("preview_" + name.substr(4)), Art::kPreviewSize);
  }
  EXPECT_GE(objects, 11);
}

TEST_F(ShippedArt, EveryGalleryPictureOfEveryVariantIsDrawnDistinctAndSharedByItsButtons) {
  for (size_t v = 0; v < catalogues().galleryItemsVariants.size(); ++v) {
    SCOPED_TRACE("build type " + std::to_string(v + 1));
    const GalleryItemsList& items = catalogues().galleryItemsVariants[v].galleryItems;
    ASSERT_GE(items.Count(), 10);
    for (int i = 0; i < items.Count(); ++i) {
      const GalleryItemData& item = *items[i];
      SCOPED_TRACE(item.name);
      ASSERT_NE(item.picture, nullptr);
      ASSERT_NE(item.galleryButtonIcon, nullptr);
      ASSERT_NE(item.indicatorIcon, nullptr);
      ASSERT_NE(item.indicatorBackground, nullptr);
      const engine::Texture& picture = *item.picture->texture;
      ASSERT_EQ(picture.width, Art::kPictureSize);
      EXPECT_EQ(Coverage(picture), 1.0f) << "opaque, so it reads faded and filled alike";
      EXPECT_GT(Spread(picture), 0.05f);
      EXPECT_GT(Coverage(*item.indicatorBackground->texture), 0.5f);
      // The button and the indicator show this very picture: one texture, which the UI scales.
      EXPECT_EQ(item.galleryButtonIcon->texture, item.picture->texture);
      EXPECT_EQ(item.indicatorIcon->texture, item.picture->texture);
      for (int j = 0; j < i; ++j)
        EXPECT_GT(Difference(picture, *items[j]->picture->texture), 0.02f)
            << "looks like " << items[j]->name;
    }
  }
}

// A small world of its own with hand-made catalogues: two pictures' worth of levels.
class ArtFromCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    TintoryContent::RegisterPlaceholderAssets(world.assets());
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  const engine::Template* Object(const std::string& name) {
    const engine::Template* t = world.assets().Find<engine::Template>(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  LevelData* AddLevel(size_t variant, const std::string& object, int galleryIndex, Color target,
                      const std::string& name = {}) {
    LevelData record;
    record.name = name;
    record.levelObj = Object(object);
    record.galleryItemIndex = galleryIndex;
    record.targetColor = target;
    return catalogues.levelsDataVariants[variant].AddLevel(std::move(record));
  }
  // Every variant lists the farm picture, named by the same sprites.
  void AddFarm() {
    for (auto& gallery : catalogues.galleryItemsVariants) {
      GalleryItemData item;
      item.name = "Farm";
      item.picture = world.assets().Find<engine::Sprite>("gallery_farm_picture");
      item.galleryButtonIcon = world.assets().Find<engine::Sprite>("gallery_farm_button");
      item.indicatorIcon = world.assets().Find<engine::Sprite>("indicator_farm");
      gallery.AddGalleryItem(std::move(item));
    }
  }
  const GalleryItemData& Farm(size_t variant) {
    return *catalogues.galleryItemsVariants[variant].galleryItems[0];
  }

  engine::World world;
  TintoryGame::Catalogues catalogues;
};

TEST_F(ArtFromCatalogues, VariantsWithOtherLevelsGetTheirOwnPictureAndEqualOnesShareIt) {
  AddFarm();
  const Color red(0.9f, 0.1f, 0.1f), blue(0.1f, 0.2f, 0.9f);
  AddLevel(0, "obj_apple", 0, red);
  AddLevel(1, "obj_apple", 0, blue);  // the same object in another colour
  AddLevel(2, "obj_apple", 0, red);   // as the first variant
  // The fourth variant has no level for the farm: its picture is the bare farm.
  Art::PrepareContentArt(world, catalogues);
  Art::DrawAllArt(world.assets());

  EXPECT_EQ(Farm(0).picture->name, "gallery_farm_picture");
  EXPECT_NE(Farm(1).picture, Farm(0).picture);
  EXPECT_NE(Farm(1).galleryButtonIcon, Farm(0).galleryButtonIcon);
  EXPECT_NE(Farm(1).indicatorIcon, Farm(0).indicatorIcon);
  // A record's own copies show one texture again.
  EXPECT_EQ(Farm(1).galleryButtonIcon->texture, Farm(1).picture->texture);
  EXPECT_EQ(Farm(1).indicatorIcon->texture, Farm(1).picture->texture);
  EXPECT_EQ(Farm(2).picture, Farm(0).picture);
  EXPECT_EQ(Farm(2).galleryButtonIcon, Farm(0).galleryButtonIcon);
  EXPECT_NE(Farm(3).picture, Farm(0).picture);

  // Each shows its apple in its own colour: where a picture differs from the bare farm, the red
  // one leans red and the blue one blue.
  const engine::Texture& bare = *Farm(3).picture->texture;
  auto lean = [&](const GalleryItemData& item) {
    const engine::Texture& t = *item.picture->texture;
    float redSum = 0.0f, blueSum = 0.0f;
    int changed = 0;
    for (size_t i = 0; i < t.texelCount(); ++i) {
      const Color a = t.Texel(i), b = bare.Texel(i);
      if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.2f) continue;
      ++changed;
      redSum += a.r;
      blueSum += a.b;
    }
    EXPECT_GT(changed, 500) << "the object is drawn";
    return redSum - blueSum;
  };
  EXPECT_GT(lean(Farm(0)), 0.0f);
  EXPECT_LT(lean(Farm(1)), 0.0f);
}

// A family's stages make one object: it stands whole in every picture any stage names.
TEST_F(ArtFromCatalogues, AFamilyStandsWholeInThePicturesItsStagesName) {
  const Color walls(1.0f, 0.9f, 0.6f), roof(0.7f, 0.2f, 0.1f), door(0.3f, 0.4f, 0.1f);
  AddLevel(0, "obj_house_walls", 0, walls, "House");
  LevelData* roofStage = AddLevel(0, "obj_house_roof", -1, roof);
  LevelData* doorStage = AddLevel(0, "obj_house_door", 1, door);
  for (LevelData* stage : {roofStage, doorStage}) {
    stage->isSubLevel = true;
    stage->mainLevelName = "House";
  }
  AddLevel(0, "obj_fish", 1, Color(1.0f, 0.6f, 0.1f));
  LevelData bonus;
  bonus.isBonusLevel = true;
  bonus.galleryItemIndex = 0;
  catalogues.levelsDataVariants[0].AddLevel(bonus);

  struct Case {
    int picture;
    size_t objects;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
    SCOPED_TRACE(c.picture);
    const Art::StillLife life =
        Art::ComposeStillLife(world, catalogues.levelsDataVariants[0], c.picture, "farm");
    ASSERT_EQ(life.objects.size(), c.objects);
    if (c.objects == 0) continue;
    // The house first (catalogue order), with every stage's paint, in stage order.
    std::vector<Color> paints;
    for (const Art::StillLifePart& part : life.objects[0].parts)
      for (const auto& paint : part.paints) paints.push_back(paint.color);
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_EQ(paints[0], walls);
    EXPECT_EQ(paints[1], roof);
    EXPECT_EQ(paints[2], door);
  }
}

TEST(StillLifePaintTest, EachPaintCoversItsMaskAndTheRestTakesTheNearest) {
  // A 4 × 1 strip of line art (grey in the middle) and masks keeping texels 0 and 3.
  // In floats, so the products below are exact.
  engine::Texture art("art", 4, 1, engine::TextureFormat::RGBAFloat);
  art.SetTexels(4, 1,
                std::vector<Color>{Color::White(), Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f),
                                   Color::White()});
  auto mask = [](std::vector<int> kept) {
    engine::Texture m("mask", 4, 1, Color::Clear());
    for (int k : kept) m.SetTexel(static_cast<size_t>(k), Color::White());
    return m;
  };
  const engine::Texture left = mask({0}), right = mask({3}), all = mask({0, 1, 2, 3});
  const Color red(1, 0, 0), blue(0, 0, 1);
  struct Case {
    const char* name;
    std::vector<Art::StillLifePart::Paint> paints;
    std::vector<Color> expected;
  };
  const Color halfRed(0.5f, 0.0f, 0.0f), halfBlue(0.0f, 0.0f, 0.5f);
  for (const Case& c : {
           Case{"no paint", {}, art.GetPixels()},
           Case{"no mask: all of it", {{nullptr, red}}, {red, halfRed, halfRed, red}},
           Case{"two regions, the gap split by distance",
                {{&left, red}, {&right, blue}},
                {red, halfRed, halfBlue, blue}},
           Case{"a later stage over an earlier one",
                {{&all, red}, {&right, blue}},
                {red, halfRed, halfRed, blue}},
       }) {
    SCOPED_TRACE(c.name);
    const engine::Texture painted = Art::Painted(&art, c.paints);
    ASSERT_EQ(painted.texelCount(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(painted.Texel(i), c.expected[i]) << i;
  }
}

}  // namespace
