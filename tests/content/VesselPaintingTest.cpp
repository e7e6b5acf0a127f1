// Every vessel of the shop in a real level: whichever glass stands by the pipes, the object
// behind it can be painted through the real paint path, and the vessel's glass still catches the
// drops while they matter.
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "PaintableChecks.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/MousePainter.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using TintoryGame::MousePainter;

namespace {

constexpr int kBuildType = 1;

// A profile resuming at `level` with vessel `vessel` selected (every vessel owned).
std::string VesselProfile(int level, int vessel) {
  return "{\"buildType\":" + std::to_string(kBuildType) +
         ",\"lastLevel\":" + std::to_string(level) +
         ",\"selectedVessel\":" + std::to_string(vessel) +
         ",\"vesselsPurchased\":[true,true,true,true,true,true,true,true,true,true,true,true]}";
}

// A level of one still object: no family, no bonus, no tutorial, not turning.
int StillSingleLevel() {
  const nlohmann::json levels = harness::ShippedLevels(kBuildType);
  return harness::FirstLevel(
      kBuildType,
      [&](const nlohmann::json& l) {
        if (l.value("isBonusLevel", false) || l.value("isSubLevel", false) ||
            l.value("hasTutorial", false) || l.value("isRotating", false))
          return false;
        for (const nlohmann::json& other : levels)
          if (other.value("mainLevelName", "") == l.value("name", "")) return false;
        return true;
      },
      "level of one still object");
}

int VesselCount() {
  Game game;
  return game.catalogues().vesselsData.vessels.Count();
}

engine::Collider* VesselCollider(Game& game) {
  return game.lm()->vessel->GetComponent<engine::MeshCollider>();
}

// Drags the finger in rows over `object`'s screen rectangle until `done` (or the time runs out).
bool DragOver(Game& game, engine::GameObject* object, const std::function<bool()>& done,
              double maxSeconds) {
  engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = object->GetComponent<engine::MeshRenderer>()->bounds();
  const float offset =
      MousePainter::Instance()->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sp = cam->WorldToScreenPoint(
        b.center +
        b.extents * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1));
    x0 = std::min(x0, sp.x), x1 = std::max(x1, sp.x);
    y0 = std::min(y0, sp.y), y1 = std::max(y1, sp.y);
  }
  auto& in = game.world().input();
  in.PointerDown({x0, y0 - offset});
  const int rows = 24, perRow = 30;
  for (int f = 0; f < static_cast<int>(maxSeconds * 60) && !done(); ++f) {
    const int row = (f / perRow) % rows;
    const float along = static_cast<float>(f % perRow) / (perRow - 1);
    const float x = (f / perRow) % 2 == 0 ? x0 + (x1 - x0) * along : x1 - (x1 - x0) * along;
    in.PointerMove({x, y0 + (y1 - y0) * static_cast<float>(row) / (rows - 1) - offset});
    game.Step();
  }
  in.PointerUp({x0, y0 - offset});
  game.Step(2);
  return done();
}

TEST(VesselPaintingTest, WithEveryVesselTheLevelIsPaintedToCompletion) {
  const int level = StillSingleLevel();
  const int vessels = VesselCount();
  ASSERT_GE(vessels, 8);
  for (int vessel = 0; vessel < vessels; ++vessel) {
    SCOPED_TRACE("vessel " + std::to_string(vessel));
    Game game(VesselProfile(level, vessel));
    game.Load();
    ASSERT_EQ(game.profile()->selectedVessel, vessel);
    // The glass catches the drops while the player pours.
    ASSERT_NE(VesselCollider(game), nullptr);
    EXPECT_TRUE(VesselCollider(game)->enabled());
    paintable::SkipToPainting(game);
    engine::GameObject* object = MousePainter::Instance()->paintObject()->gameObject();
    float progress = 0.0f;
    MousePainter::Instance()->ObjectPainted.Add([&](float v) { progress = v; });
    EXPECT_TRUE(paintable::PaintByDragging(game, object, 60.0)) << "progress " << progress;
  }
}

// The bonus objects stand lower and further back, behind the tallest glasses.
TEST(VesselPaintingTest, WithTheTallestVesselsTheFirstBonusObjectIsPaintedToItsThreshold) {
  const int bonusLevel = harness::FirstBonusLevel(kBuildType);
  for (int vessel : {2, 8}) {  // the flask and the bottle
    SCOPED_TRACE("vessel " + std::to_string(vessel));
    Game game(VesselProfile(bonusLevel, vessel));
    game.Load();
    ASSERT_TRUE(game.lm()->level->isBonusLevel);
    paintable::SkipToPainting(game);
    engine::PaintSurface* first = MousePainter::Instance()->paintObject();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(DragOver(
        game, first->gameObject(), [] { return MousePainter::Instance()->bonusObjectPainted; },
        20.0));
  }
}

}  // namespace
