// The painting stage end to end: the brush flies in, a pointer drag paints the object, the share
// is measured on a worker, and painting completes at the threshold.
#include <gtest/gtest.h>

#include <set>

#include "GameHarness.h"
#include "content/scene/PaintingStage.h"
#include "game/hud/UIManager.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/painting/TutorPainter.h"
#include "platform/painting/PaintSurface.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;
using TintoryGame::MousePainter;
using TintoryGame::Managers::LevelManager;

namespace {

// Counts a texel as painted once its red, green or blue falls below 0.999, so white means
// untouched and a pure white stroke would count as nothing. Alpha is ignored. Each call reads the
// whole texture back into a local copy.
int PaintedTexels(engine::PaintSurface* surface) {
  engine::Texture t;
  surface->ReadBack(t);
  int n = 0;
  for (const engine::Color& c : t.GetPixels())
    n += (c.r < 0.999f || c.g < 0.999f || c.b < 0.999f) ? 1 : 0;
  return n;
}

// Mixing done without pouring, then the brush's fly-in and arrival.
void SkipToPainting(Game& game) {
  game.lm()->SkipMixing();
  // The wait is capped at 6 seconds and a timeout is not reported from here; paintingEnabled is
  // what tells a caller whether the brush arrived.
  game.RunUntil([&] { return MousePainter::Instance()->paintingEnabled; }, 6.0);
}

// Drags the pointer in rows over the object's face (the paint point sits brushYOffset above the
// finger) until `done`, or the time runs out.
bool DragOver(Game& game, engine::GameObject* object, const std::function<bool()>& done,
              double maxSeconds) {
  engine::Camera* cam = engine::Camera::main();
  auto* renderer = object->GetComponentInChildren<engine::MeshRenderer>();
  const engine::Bounds b = renderer->bounds();
  // In pixels, as a share of the screen height. It is subtracted from each pointer position below,
  // so x0..x1 and y0..y1 describe where paint lands, not where the finger is.
  const float offset =
      MousePainter::Instance()->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  auto& in = game.world().input();
  // The object's screen rectangle, measured at its centre's depth.
  const glm::vec3 c = cam->WorldToScreenPoint(b.center);
  // Half the width in pixels: the distance between the projected centre and a point one extent to
  // its side. The 0.95 keeps strokes just inside the edge. With the centre at 270 and the edge at
  // 370, rx is 95 and rows run from 175 to 365.
  const float rx =
      std::fabs(cam->WorldToScreenPoint(b.center + glm::vec3(b.extents.x, 0, 0)).x - c.x) * 0.95f;
  const float ry =
      std::fabs(cam->WorldToScreenPoint(b.center + glm::vec3(0, b.extents.y, 0)).y - c.y) * 0.95f;
  const float x0 = c.x - rx, x1 = c.x + rx, y0 = c.y - ry, y1 = c.y + ry;
  in.PointerDown({x0, y0 - offset});
  // Seconds become steps at 60 a second, so a limit of 20 gives at most 1200 moves.
  const int frames = static_cast<int>(maxSeconds * 60);
  // The condition is tested before each move, so the drag stops as soon as it holds, and no move
  // is made if it held from the start.
  for (int f = 0; f < frames && !done(); ++f) {
    // A row takes 20 frames and there are 16 rows, so a full sweep is 320 frames, after which row
    // 0 starts again. Frame 45 is in row 2, at 2/15 of the height, and 5/19 of the way along it.
    const float row = static_cast<float>((f / 20) % 16) / 15.0f;
    const float along = static_cast<float>(f % 20) / 19.0f;
    // Even rows run left to right and odd rows right to left, so the path snakes without a long
    // jump back between rows. Row 15 ends at x0, where row 0 of the next sweep begins.
    const float x = ((f / 20) % 2 == 0) ? x0 + (x1 - x0) * along : x1 - (x1 - x0) * along;
    in.PointerMove({x, y0 + (y1 - y0) * row - offset});
    game.Step();
  }
  in.PointerUp({x0, y0 - offset});
  // Two more steps follow the release before the condition is read a last time, so a result that
  // arrives just after the final move still counts.
  game.Step(2);
  return done();
}

TEST(PaintingStageTest, TheBrushFliesInAndEnablesPaintingThenADragPaintsUpToTheThreshold) {
  const int fish = harness::LevelNamed(3, "Fish");  // a single level
  Game game(Profile(3, fish));
  LevelData* level = game.Level(3, fish);
  // Set before Load, so the scene starts with the lowered threshold and a drag of limited length
  // can reach it.
  level->paintCompleteThreshold = 0.15f;
  game.Load();
  LevelManager* lm = game.lm();
  int enabled = 0;
  // Subscribed after Load, when the level manager exists, and before mixing is skipped, so the
  // single expected event cannot be missed.
  lm->brush->PaintingEnabled.Add([&] { ++enabled; });
  std::vector<float> progress;
  MousePainter::Instance()->ObjectPainted.Add([&](float v) { progress.push_back(v); });
  SkipToPainting(game);
  ASSERT_EQ(enabled, 1);
  EXPECT_TRUE(MousePainter::Instance()->paintingEnabled);
  EXPECT_EQ(MousePainter::Instance()->brush.color, lm->CurColor());
  engine::PaintSurface* surface = MousePainter::Instance()->paintObject();
  ASSERT_NE(surface, nullptr);
  // The blank starting surface is what lets the count after the drag be credited to the drag.
  EXPECT_EQ(PaintedTexels(surface), 0);

  const bool completed = DragOver(
      game, lm->objectForPaint, [&] { return lm->PaintingComplete(); }, 20.0);
  EXPECT_GT(PaintedTexels(surface), 0);
  ASSERT_TRUE(completed) << "painted " << PaintedTexels(surface) << " of "
                         << MousePainter::Instance()->pixelsCount() << ", measurements "
                         << progress.size() << ", last "
                         << (progress.empty() ? -1.f : progress.back());
  ASSERT_GE(progress.size(), 3u);
  EXPECT_LT(progress.front(), progress.back());
  // Progress is reported relative to the threshold, so multiplying by 0.15 turns it back into a
  // painted share: 1.0 means 0.15. The 0.01 of slack accepts a last report down to about 0.933.
  EXPECT_GE(progress.back() * 0.15f, 0.15f - 0.01f - 1e-6f);
  // Completion must also reach the profile: this level is flagged as done and lastLevel moves on
  // to the next index.
  EXPECT_TRUE(game.profile()->levelsCompleted[static_cast<size_t>(fish)]);
  EXPECT_EQ(game.profile()->lastLevel, fish + 1);
}

TEST(PaintingStageTest, AMaskedLevelCompletesAtTheMasksPaintableShare) {
  const int fish = harness::LevelNamed(3, "Fish");
  Game game(Profile(3, fish));
  LevelData* level = game.Level(3, fish);
  level->paintTextureMask = game.world().assets().Find<engine::Texture>("mask_front");
  ASSERT_NE(level->paintTextureMask, nullptr);
  game.Load();
  SkipToPainting(game);
  MousePainter* painter = MousePainter::Instance();
  // The mask's paintable share: the middle of the texture's camera-facing half.
  EXPECT_GT(painter->threshold, 0.15f);
  EXPECT_LT(painter->threshold, 0.25f);
  EXPECT_TRUE(painter->HasPaintingMask());
  float last = 0.0f;
  painter->ObjectPainted.Add([&](float v) { last = v; });
  // The limit of 40 seconds is 2400 frames, or seven and a half sweeps over the object.
  ASSERT_TRUE(DragOver(
      game, game.lm()->objectForPaint, [&] { return game.lm()->PaintingComplete(); }, 40.0))
      << "progress " << last << [&] {
           // Runs only when the assertion fails, since the streamed operands are not evaluated
           // otherwise. It reports the painted percentage in bands across and then down the
           // texture, which shows where the drag did not reach.
           engine::Texture t;
           MousePainter::Instance()->paintObject()->ReadBack(t);
           std::string out = " u-buckets:";
           // Ten column bands of a 128-texel width, with integer bounds: band 3 covers x from 38
           // to 50. Only rows 19 to 108 are counted.
           for (int bu = 0; bu < 10; ++bu) {
             int n = 0, p = 0;
             for (int y = 19; y < 109; ++y)
               for (int x = bu * 128 / 10; x < (bu + 1) * 128 / 10; ++x) {
                 ++n;
                 const engine::Color c = t.GetPixel(x, y);
                 p += c.r < 0.999f || c.g < 0.999f || c.b < 0.999f;
               }
             out += " " + std::to_string(100 * p / n);
           }
           out += " v-buckets:";
           // The same measure by row bands, limited to columns 75 to 117.
           for (int bv = 0; bv < 10; ++bv) {
             int n = 0, p = 0;
             for (int y = bv * 128 / 10; y < (bv + 1) * 128 / 10; ++y)
               for (int x = 75; x < 118; ++x) {
                 ++n;
                 const engine::Color c = t.GetPixel(x, y);
                 p += c.r < 0.999f || c.g < 0.999f || c.b < 0.999f;
               }
             out += " " + std::to_string(100 * p / n);
           }
           return out;
         }();
}

TEST(PaintingStageTest, AMaskOfTheWrongSizeFallsBackToTheLevelsThreshold) {
  const int fish = harness::LevelNamed(3, "Fish");
  Game game(Profile(3, fish));
  auto small = std::make_unique<engine::Texture>("tiny_mask", 4, 4, engine::Color::White());
  LevelData* level = game.Level(3, fish);
  level->paintTextureMask = game.world().assets().Add(std::move(small));
  // A value well outside the 0.15 to 0.25 that mask_front yields in the test above, so finding it
  // on the painter shows that the level's own number was used.
  level->paintCompleteThreshold = 0.4f;
  game.Load();
  SkipToPainting(game);
  EXPECT_FLOAT_EQ(MousePainter::Instance()->threshold, 0.4f);
  EXPECT_FALSE(MousePainter::Instance()->HasPaintingMask());
}

TEST(PaintingStageTest, ATutorialLevelDemonstratesWipesAndHandsOver) {
  Game game(Profile(3, 0));  // "Apple": transparent, with a tutorial
  ASSERT_TRUE(game.Level(3, 0)->hasTutorial);
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->tutorBrush->activeSelf());
  lm->SkipMixing();
  // Waits on the tutorial brush's own painter; the player's painter has a separate flag, which
  // must still be off at this point.
  ASSERT_TRUE(game.RunUntil(
      [&] { return lm->tutorBrush->GetComponent<TintoryGame::TutorPainter>()->paintingEnabled; },
      6.0));
  EXPECT_FALSE(MousePainter::Instance()->paintingEnabled);  // the player waits
  engine::PaintSurface* surface = MousePainter::Instance()->paintObject();
  int demo = 0;
  game.RunUntil(
      [&] {
        // Keeps the highest count seen while waiting, because the demonstration is wiped before
        // the hand-over and a single count afterwards would be zero.
        demo = std::max(demo, PaintedTexels(surface));
        return !lm->tutorBrush->activeSelf();
      },
      6.0);
  EXPECT_GT(demo, 0);  // the demonstration painted
  EXPECT_FALSE(lm->tutorBrush->activeSelf());
  EXPECT_TRUE(MousePainter::Instance()->paintingEnabled);
  EXPECT_EQ(PaintedTexels(surface), 0);  // and was wiped
}

TEST(PaintingStageTest, ABonusLevelPaintsFiveObjectsInTurnAndPaysEach) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  // Changes the catalogue entries through their pointers before Load. The reward sum below reads
  // the same variant, index 2, so the two must stay in step.
  for (BonusObjectData* b : game.catalogues().bonusObjectsVariants[2].bonusObjects) {
    b->paintThreshold = 0.15f;
  }
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  auto* carousel = lm->bonusObjectsController;
  ASSERT_EQ(carousel->bonusObjects.size(), 5u);
  // A set drops duplicates, so a size of five proves that no object was picked twice.
  std::set<int> distinct(carousel->objectsIndexes.begin(), carousel->objectsIndexes.end());
  EXPECT_EQ(distinct.size(), 5u);
  const int money = game.profile()->money;
  int changes = 0;
  lm->BonusObjectChanged.Add([&] { ++changes; });
  lm->SetMixingComplete(true);  // with the countdown: the turntable turns only while time remains
  game.RunUntil([&] { return MousePainter::Instance()->paintingEnabled; }, 6.0);
  int expected = 0;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(carousel->curBonusObjectIndex, k);
    ASSERT_TRUE(MousePainter::Instance()->paintingEnabled);
    engine::GameObject* object = carousel->bonusObjects[static_cast<size_t>(k)];
    float last = -1.0f;
    MousePainter::Instance()->ObjectPainted.Add([&](float v) { last = v; });
    ASSERT_TRUE(DragOver(
        game, object, [&] { return MousePainter::Instance()->bonusObjectPainted; }, 8.0))
        << "progress " << last << " painting " << MousePainter::Instance()->paintingEnabled;
    // The carousel position is mapped through objectsIndexes to the catalogue entry: if
    // objectsIndexes[1] is 4, the second object pays the reward of entry 4.
    expected += game.catalogues()
                    .bonusObjectsVariants[2]
                    .bonusObjects[carousel->objectsIndexes[static_cast<size_t>(k)]]
                    ->reward;
    // Checked before the wait for the next object, so the reward has to be paid on completion and
    // not when the turntable moves on.
    EXPECT_EQ(game.profile()->money, money + expected);
    // Five objects need only four changes; after the last one painting completes instead, so
    // waiting for a fifth change would time out.
    if (k < 4) {
      ASSERT_TRUE(game.RunUntil([&] { return changes == k + 1; }, 8.0));
    }
  }
  EXPECT_TRUE(lm->PaintingComplete());
  EXPECT_EQ(changes, 4);
}

TEST(PaintingStageTest, TheBrushTiltsItsHandleOutOfABonusStandAndBackOnceClear) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  SkipToPainting(game);
  LevelManager* lm = game.lm();
  engine::Transform* brush = lm->brush->transform();
  engine::Transform* look = brush->Find("BrushLook");
  ASSERT_NE(look, nullptr);
  auto* clear = look->gameObject()->GetComponent<TintoryContent::HandleClearOfStands>();
  ASSERT_NE(clear, nullptr);
  const auto* carousel = lm->bonusObjectsController;
  engine::Transform* stand =
      carousel->bonusStands[static_cast<size_t>(carousel->curBonusObjectIndex)];
  // Reads the bounds afresh on each call, because the stand moves with the turntable and a stored
  // box would go stale.
  auto standBox = [&] {
    return stand->gameObject()->GetComponent<engine::MeshRenderer>()->bounds();
  };
  // Painting the lower part of the object, a little above its stand (which turns with the
  // turntable, so the tip follows it).
  auto toFoot = [&] {
    const engine::Bounds box = standBox();
    brush->SetPosition({box.center.x, box.max().y + 0.1f, box.center.z - box.extents.z * 0.5f});
  };
  toFoot();
  ASSERT_TRUE(clear->HandleHits(0.0f));  // as painting poses it, the handle runs into the stand
  // The brush is put back at the foot before each of the 30 steps, which gives the tilt half a
  // second to develop while the tip follows the stand.
  for (int i = 0; i < 30; ++i) {
    toFoot();
    game.Step();
  }
  toFoot();
  // The upright pose must still collide here, otherwise a clear handle would prove nothing about
  // the tilt. The next two checks then need a tilt that is not zero and that clears the stand.
  ASSERT_TRUE(clear->HandleHits(0.0f));
  EXPECT_NE(clear->tilt(), 0.0f);
  EXPECT_FALSE(clear->HandleHits(clear->tilt()));

  brush->SetPosition(standBox().center + glm::vec3(0.0f, 1.5f, 0.0f));  // up on the object
  game.Seconds(0.5);
  EXPECT_EQ(clear->tilt(), 0.0f);
}

TEST(PaintingStageTest, TheCountdownEndingStopsPainting) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  SkipToPainting(game);
  ASSERT_TRUE(MousePainter::Instance()->paintingEnabled);
  int over = 0;
  game.lm()->BonusTimerOver.Add([&] { ++over; });
  game.lm()->SetMixingComplete(true);  // starts the countdown (SkipMixing does not)
  // Has to outlast the whole countdown; the counter then shows that its end was announced exactly
  // once.
  game.Seconds(36.0);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(MousePainter::Instance()->paintingEnabled);
}

TEST(PaintingStageTest, BuildTypeFourHasNoPaintingStage) {
  Game game(Profile(4, 1));
  game.Load();
  LevelManager* lm = game.lm();
  int enabled = 0;
  lm->brush->PaintingEnabled.Add([&] { ++enabled; });
  // The resting place is taken before mixing completes, so the exact comparison at the end shows
  // that the brush never flew in.
  const glm::vec3 rest = lm->brush->transform()->position();
  lm->SetMixingComplete(true);
  game.Seconds(5.0);
  EXPECT_TRUE(lm->PaintingComplete());
  EXPECT_EQ(enabled, 0);
  EXPECT_FALSE(MousePainter::Instance()->paintingEnabled);
  EXPECT_EQ(lm->brush->transform()->position(), rest);
}

}  // namespace
