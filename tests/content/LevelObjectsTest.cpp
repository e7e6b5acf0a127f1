// The objects to paint: every template the shipped catalogues name is a paintable object, and
// every level's completion threshold can be reached by painting what the player can reach from
// the painting camera (on a still object, or over a full turn for turning ones).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameHarness.h"
#include "PaintableChecks.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/MousePainter.h"
#include "platform/Input.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;
using paintable::ExpectPaintable;
using paintable::MaskShare;
using paintable::PaintByDragging;
using paintable::Reachable;
using paintable::ReachableShare;
using paintable::SkipToPainting;
using TintoryGame::MousePainter;

namespace {

struct LevelCase {
  int buildType, index;
  std::string object;
};

// One level per distinct (object, mask, threshold, turning) among all variants.
std::vector<LevelCase> DistinctLevels() {
  Game game;
  std::vector<LevelCase> out;
  std::set<std::string> seen;
  for (int bt = 1; bt <= 4; ++bt) {
    const auto& levels = game.catalogues().levelsDataVariants[static_cast<size_t>(bt - 1)].levels;
    for (int i = 0; i < levels.Count(); ++i) {
      const LevelData* l = levels[i];
      if (l->isBonusLevel) continue;
      const std::string key =
          l->levelObj->name + "|" + (l->paintTextureMask ? l->paintTextureMask->name : "") + "|" +
          std::to_string(l->paintCompleteThreshold) + "|" + std::to_string(l->isRotating);
      if (seen.insert(key).second) out.push_back({bt, i, l->levelObj->name});
    }
  }
  return out;
}

TEST(LevelObjectsTest, EveryLevelsObjectIsPaintableAndItsThresholdIsReachable) {
  const std::vector<LevelCase> cases = DistinctLevels();
  ASSERT_GE(cases.size(), 11u);
  for (const LevelCase& c : paintable::Sweep(cases)) {
    SCOPED_TRACE(c.object + " (build type " + std::to_string(c.buildType) + ", level " +
                 std::to_string(c.index) + ")");
    Game game(Profile(c.buildType, c.index));
    game.Load();
    SkipToPainting(game);
    const LevelData* level = game.lm()->level;
    engine::GameObject* object = MousePainter::Instance()->paintObject()->gameObject();
    ExpectPaintable(object, level->paintTextureMask);
    const std::vector<bool> reached = Reachable(object, level->isRotating ? 24 : 1);
    const float share = ReachableShare(reached, level->paintTextureMask);
    // Painting completes at the threshold less the tolerance; with a mask the threshold is the
    // mask's share.
    const float threshold = level->paintTextureMask ? MaskShare(*level->paintTextureMask)
                                                    : level->paintCompleteThreshold;
    EXPECT_GE(share, threshold - 0.01f) << "reachable " << share << ", threshold " << threshold;
    if (level->paintTextureMask) {
      EXPECT_GT(threshold, 0.2f) << "a mask should keep a fair part of the object";
    }
  }
}

// A mask asks for nearly all of what it keeps (the tolerance is a share of the whole texture), and
// a still object without one for most of its texture: check that a plain back-and-forth drag
// gets there.
TEST(LevelObjectsTest, EveryStillLevelCompletesWhenItsObjectIsDraggedOver) {
  int still = 0;
  for (const LevelCase& c : paintable::Sweep(DistinctLevels())) {
    Game game(Profile(c.buildType, c.index));
    if (game.Level(c.buildType, c.index)->isRotating) continue;
    SCOPED_TRACE(c.object);
    ++still;
    game.Load();
    SkipToPainting(game);
    float last = 0.0f;
    MousePainter::Instance()->ObjectPainted.Add([&](float v) { last = v; });
    EXPECT_TRUE(PaintByDragging(game, MousePainter::Instance()->paintObject()->gameObject(), 60.0))
        << "progress " << last;
  }
  EXPECT_GE(still, static_cast<int>(9 / paintable::kSweepStride));
}

TEST(LevelObjectsTest, EveryBonusObjectIsPaintableAndReachesItsThresholdOnItsStand) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  auto* carousel = game.lm()->bonusObjectsController;
  ASSERT_TRUE(game.lm()->level->isBonusLevel);
  SkipToPainting(game);
  // The turntable's front stand, cleared of what the level put on it.
  engine::Transform* stand = carousel->bonusStands.front();
  for (engine::GameObject* o : carousel->bonusObjects) o->SetActive(false);
  std::map<std::string, float> thresholds;  // the highest any catalogue asks of each template
  for (const auto& variant : game.catalogues().bonusObjectsVariants)
    for (const BonusObjectData* b : variant.bonusObjects) {
      float& t = thresholds[b->gameObjectPrefab->name];
      t = std::max(t, b->paintThreshold);
    }
  ASSERT_GE(thresholds.size(), 10u);  // the carousel draws from at least ten objects
  for (const auto& [name, threshold] : thresholds) {
    SCOPED_TRACE(name);
    const engine::Template* t = game.world().assets().Find<engine::Template>(name);
    ASSERT_NE(t, nullptr);
    engine::GameObject* copy = engine::Instantiate(*t);
    const glm::vec3 offset = copy->transform()->position();
    EXPECT_GT(offset.y, 0.0f) << "stands a little above its stand";
    copy->transform()->SetPosition(stand->position() + offset);
    ExpectPaintable(copy, nullptr);
    const float share = ReachableShare(Reachable(copy, 24), nullptr);
    EXPECT_GE(share, threshold - 0.01f) << "reachable " << share;
    copy->SetActive(false);
    engine::Destroy(copy);
    game.Step();
  }
}

TEST(LevelObjectsTest, TheFrontMaskKeepsAReachableMiddleOfTheFish) {
  const int fish = harness::LevelNamed(3, "Fish");
  Game game(Profile(3, fish));
  ASSERT_EQ(game.Level(3, fish)->levelObj->name, "obj_fish");
  const engine::Texture* mask = game.world().assets().Find<engine::Texture>("mask_front");
  ASSERT_NE(mask, nullptr);
  game.Load();
  SkipToPainting(game);
  engine::GameObject* object = MousePainter::Instance()->paintObject()->gameObject();
  const float share = MaskShare(*mask);
  EXPECT_GT(share, 0.15f);
  EXPECT_LT(share, 0.25f);
  // Every texel of the mask can be painted.
  EXPECT_FLOAT_EQ(ReachableShare(Reachable(object, 1), mask), share);
}

}  // namespace
