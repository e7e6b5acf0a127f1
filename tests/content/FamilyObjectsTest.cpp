// Level families on one whole object: each stage's mask keeps what a player can reach of its own
// part, painting that part completes the stage, and a later stage's copy shows the earlier
// stages' parts in their target colours while the template, the paint and the count stay as
// they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "GameHarness.h"
#include "PaintableChecks.h"
#include "content/objects/FamilyObjects.h"
#include "game/painting/MousePainter.h"
#include "platform/Input.h"
#include "platform/painting/PaintSurface.h"
#include "platform/painting/TexelSurfaceMap.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;
using paintable::PaintByDragging;
using paintable::SkipToPainting;
using TintoryContent::FamilyStageLook;
using TintoryContent::Objects::FamilyLayout;
using TintoryContent::Objects::FamilyList;
using TintoryContent::Objects::FamilyMaskName;
using TintoryContent::Objects::FamilyParts;
using TintoryContent::Objects::FamilyTemplateName;
using TintoryGame::MousePainter;

namespace {

// The shipped families of build type 3 that the tests dress with each family's parts: "House"
// has three stages, "Boat" two.
constexpr int kBuildType = 3;

// The catalogue index of the shipped family with `stages` stages, read once from a game of its own.
int MainLevelOf(size_t stages) {
  static std::map<size_t, int> found;
  if (auto it = found.find(stages); it != found.end()) return it->second;
  Game game;
  const std::string name = stages == 3 ? "House" : "Boat";
  const auto& levels = game.catalogues().levelsDataVariants[kBuildType - 1].levels;
  int index = -1;
  for (int i = 0; i < levels.Count() && index < 0; ++i)
    if (levels[i]->name == name) index = i;
  return found[stages] = index;
}

// Gives the shipped family of `f`'s length, whose stages follow its main level `first` in the
// catalogue, `f`'s templates and masks.
void Dress(Game& game, const FamilyParts& f, int first) {
  ASSERT_GE(first, 0);
  for (size_t k = 0; k < f.parts.size(); ++k) {
    LevelData* l = game.Level(kBuildType, first + static_cast<int>(k));
    EXPECT_EQ(l->isSubLevel, k > 0) << l->name;
    l->levelObj = game.world().assets().Find<engine::Template>(FamilyTemplateName(f, k));
    l->paintTextureMask = game.world().assets().Find<engine::Texture>(FamilyMaskName(f, k));
    EXPECT_NE(l->levelObj, nullptr) << FamilyTemplateName(f, k);
    EXPECT_NE(l->paintTextureMask, nullptr) << FamilyMaskName(f, k);
  }
}

const FamilyLayout& LayoutOf(engine::GameObject* object) {
  return *object->GetComponent<FamilyStageLook>()->layout;
}

// The object's texture, its texels drawn (the line art waits to be drawn until first read).
const engine::Texture* ShownTexture(engine::GameObject* object) {
  const engine::Texture* t =
      object->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture();
  engine::DrawDeferred(t);
  return t;
}

std::string Trace(const FamilyParts& f, size_t stage) {
  return f.family + " stage " + std::to_string(stage + 1) + " (" + f.parts[stage] + ")";
}

TEST(FamilyObjectsTest, EachStagesMaskKeepsAFairReachablePartOfItsOwnRegionOnly) {
  Game game;
  const engine::AssetStore& store = game.world().assets();
  for (const FamilyParts& f : FamilyList()) {
    SCOPED_TRACE(f.family);
    engine::GameObject* object =
        engine::Instantiate(*store.Find<engine::Template>(FamilyTemplateName(f, 0)));
    const FamilyLayout& layout = LayoutOf(object);
    const auto mesh = object->GetComponent<engine::MeshFilter>()->sharedMesh();
    const engine::Texture* art = ShownTexture(object);
    ASSERT_EQ(layout.partOf.size(), art->texelCount());
    // Every texel belongs to a part and has a place on the object, so none is lost to the
    // divisor of the painted share and none stays white in a later stage.
    for (int8_t p : layout.partOf) ASSERT_TRUE(p >= 0 && p < static_cast<int>(f.parts.size()));
    EXPECT_GE(static_cast<float>(
                  engine::TexelSurfaceMap::For(mesh, art->width, art->height)->mappedTexelCount()),
              0.97f * static_cast<float>(art->texelCount()));
    for (size_t k = 0; k < f.parts.size(); ++k) {
      SCOPED_TRACE(f.parts[k]);
      // Every stage's template is the same object with the same look.
      engine::GameObject* stage =
          engine::Instantiate(*store.Find<engine::Template>(FamilyTemplateName(f, k)));
      EXPECT_EQ(stage->GetComponent<engine::MeshFilter>()->sharedMesh(), mesh);
      EXPECT_EQ(ShownTexture(stage), art);
      EXPECT_EQ(stage->GetComponent<FamilyStageLook>()->part, static_cast<int>(k));
      engine::Destroy(stage);

      const engine::Texture* mask = store.Find<engine::Texture>(FamilyMaskName(f, k));
      ASSERT_NE(mask, nullptr);
      // Worked out when first read, not at load.
      EXPECT_NE(mask->deferred, nullptr);
      engine::DrawDeferred(mask);
      ASSERT_EQ(mask->texelCount(), art->texelCount());
      size_t kept = 0, outside = 0;
      for (size_t i = 0; i < mask->texelCount(); ++i) {
        if (mask->Texel(i) == engine::Color::Clear()) continue;
        ++kept;
        outside += layout.partOf[i] != static_cast<int>(k);
      }
      EXPECT_EQ(outside, 0u);
      EXPECT_GT(static_cast<float>(kept) / static_cast<float>(mask->texelCount()), 0.2f)
          << "a mask should keep a fair part of the texture";
    }
    engine::Destroy(object);
    game.Step();
  }
}

// Each stage with distinct target colours (as if from any catalogue variant): the copy shows
// every earlier stage's part as the line art times that stage's colour and everything else as
// the template; the template's texture is untouched and stage 1 shows nothing painted.
TEST(FamilyObjectsTest, LaterStagesShowEarlierPartsInTheirColoursOnTheirOwnCopy) {
  const engine::Color colours[] = {{0.9f, 0.35f, 0.2f}, {0.25f, 0.7f, 0.3f}, {0.3f, 0.4f, 0.95f}};
  for (const FamilyParts& f : paintable::Sweep(FamilyList())) {
    for (size_t k = 0; k < f.parts.size(); ++k) {
      SCOPED_TRACE(Trace(f, k));
      const int first = MainLevelOf(f.parts.size());
      Game game(Profile(kBuildType, first + static_cast<int>(k)));
      Dress(game, f, first);
      for (size_t j = 0; j < f.parts.size(); ++j)
        game.Level(kBuildType, first + static_cast<int>(j))->targetColor = colours[j];
      const engine::Texture* art =
          game.world().assets().Find<engine::Texture>("lineart_" + f.family);
      ASSERT_NE(art, nullptr);
      engine::DrawDeferred(art);
      const std::vector<engine::Color> before = art->GetPixels();
      game.Load();
      engine::GameObject* object = game.lm()->objectForPaint;
      ASSERT_NE(object, nullptr);
      ASSERT_EQ(game.lm()->level, game.Level(kBuildType, first + static_cast<int>(k)));
      EXPECT_EQ(art->GetPixels(), before) << "the template's texture was changed";
      const engine::Texture* shown = ShownTexture(object);
      if (k == 0) {
        EXPECT_EQ(shown, art) << "stage 1 starts from the plain line art";
        continue;
      }
      ASSERT_NE(shown, art);
      EXPECT_EQ(shown, object->GetComponent<FamilyStageLook>()->ownLook());
      const FamilyLayout& layout = LayoutOf(object);
      ASSERT_EQ(shown->texelCount(), art->texelCount());
      size_t wrong = 0;
      for (size_t i = 0; i < art->texelCount(); ++i) {
        const int p = layout.partOf[i];
        const engine::Color a = art->Texel(i);
        engine::Color want = a;
        if (p < static_cast<int>(k)) {
          const engine::Color c = colours[p];
          want = engine::Color(a.r * c.r, a.g * c.g, a.b * c.b, a.a);
        }
        const engine::Color got = shown->Texel(i);
        wrong += std::fabs(got.r - want.r) + std::fabs(got.g - want.g) + std::fabs(got.b - want.b) +
                     std::fabs(got.a - want.a) >
                 1e-5f;
      }
      EXPECT_EQ(wrong, 0u);
      // A fresh copy of the template (a preview, the next scene) still shows the plain art.
      engine::GameObject* fresh = engine::Instantiate(*game.lm()->level->levelObj);
      game.Step();
      EXPECT_EQ(ShownTexture(fresh), art);
      // Nothing was put in the paint texture: it is all white, so the count starts at zero.
      engine::Texture paint;
      ASSERT_TRUE(object->GetComponent<engine::PaintSurface>()->ReadBack(paint));
      for (const engine::Color& c : paint.GetPixels()) ASSERT_EQ(c, engine::Color::White());
    }
  }
}

TEST(FamilyObjectsTest, PaintingEachStagesPartCompletesIt) {
  for (const FamilyParts& f : paintable::Sweep(FamilyList())) {
    for (size_t k = 0; k < f.parts.size(); ++k) {
      SCOPED_TRACE(Trace(f, k));
      const int first = MainLevelOf(f.parts.size());
      Game game(Profile(kBuildType, first + static_cast<int>(k)));
      Dress(game, f, first);
      game.Load();
      SkipToPainting(game);
      float last = 0.0f;
      MousePainter::Instance()->ObjectPainted.Add([&](float v) { last = v; });
      EXPECT_TRUE(PaintByDragging(game, game.lm()->objectForPaint, 60.0)) << "progress " << last;
    }
  }
}

// An earlier stage dressed with an object of another family cannot be shown; the later stage
// says which and still shows the stages it can.
TEST(FamilyObjectsTest, AnEarlierStageOfAnotherObjectIsLeftOutWithAWarning) {
  const FamilyParts& house = FamilyList().front();
  ASSERT_EQ(house.family, "house");
  const int first = MainLevelOf(3);
  Game game(Profile(kBuildType, first + 2));  // the door
  Dress(game, house, first);
  game.Level(kBuildType, first)->levelObj =
      game.world().assets().Find<engine::Template>("obj_apple");
  const std::string logPath = ::testing::TempDir() + "family_objects_test.log";
  std::remove(logPath.c_str());
  ASSERT_TRUE(engine::Log::OpenFile(logPath));
  game.Load();
  engine::Log::CloseFile();
  std::ifstream in(logPath);
  std::stringstream log;
  log << in.rdbuf();
  std::remove(logPath.c_str());
  EXPECT_NE(log.str().find("\"House Door\": its earlier stage \"House\" paints \"obj_apple\""),
            std::string::npos)
      << log.str();

  engine::GameObject* object = game.lm()->objectForPaint;
  const FamilyLayout& layout = LayoutOf(object);
  const engine::Texture* art = game.world().assets().Find<engine::Texture>("lineart_house");
  engine::DrawDeferred(art);
  const engine::Texture* shown = ShownTexture(object);
  ASSERT_NE(shown, art);
  size_t wallsChanged = 0, roofChanged = 0;
  for (size_t i = 0; i < art->texelCount(); ++i) {
    const bool changed = !(shown->Texel(i) == art->Texel(i));
    wallsChanged += layout.partOf[i] == 0 && changed;
    roofChanged += layout.partOf[i] == 1 && changed;
  }
  EXPECT_EQ(wallsChanged, 0u);
  EXPECT_GT(roofChanged, 0u);
}

}  // namespace
