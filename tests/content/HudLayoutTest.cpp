// The HUD's layout on the phone shapes it is made for: in each state of a level, every visible
// piece of the overlay lies inside the safe area and no two overlap, except the few meant to sit
// on others (a modal card over the HUD behind it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "ScreenBox.h"
#include "game/hud/UIManager.h"
#include "game/painting/MousePainter.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/WinPanel.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

using harness::Game;
using harness::Profile;
using TintoryGame::UI::UIManager;

namespace {

using harness::Box;
using harness::ScreenBox;

// The element with everything shown under it, less full-screen dims.
Box DrawnBox(const engine::RectTransform& rt) {
  Box b = ScreenBox(rt);
  for (int i = 0; i < rt.childCount(); ++i) {
    const auto* child = dynamic_cast<const engine::RectTransform*>(rt.GetChild(i));
    if (!child || !child->gameObject()->activeSelf() || child->name() == "Backdrop") continue;
    const Box c = DrawnBox(*child);
    if (!c.Empty()) b.Add(c);
  }
  return b;
}

// Cards that are meant to cover the HUD while they are up.
const std::set<std::string> kModal = {"WinPanel",
                                      "OfflineRewardPanel",
                                      "BonusPopupPanel",
                                      "ThreePipesPopupPanel",
                                      "TwoColorsPopupPanel",
                                      "ThreeColorsPopupPanel",
                                      "LosePanel",
                                      "OverflowPanel",
                                      "ShopPanel",
                                      "GalleryPanel"};
// What a modal card must still leave in view: the balance and the level panel.
const std::set<std::string> kKeptInView = {"MoneyPanel", "LevelPanel", "LevelPanelWithColorBar"};

bool MayOverlap(const std::string& a, const std::string& b) {
  for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    if (kModal.count(x)) {
      if ((x == "ShopPanel" || x == "GalleryPanel") && kKeptInView.count(y)) return false;
      // The balance counts up over the cards that pay coins: it must not sit on them.
      if ((x == "WinPanel" || x == "OfflineRewardPanel") && y == "MoneyPanel") return false;
      return true;
    }
  }
  return false;
}

struct Shape {
  int w, h;
};
constexpr Shape kShapes[] = {{540, 960}, {600, 1300}, {1080, 2400}};

class HudLayoutTest : public ::testing::Test {
 protected:
  void Start(const std::string& profile) {
    game.reset();
    game = std::make_unique<Game>(profile);
    game->Load();
    hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override { game.reset(); }

  // Runs `check` at every shape, laid out for it; `where` names the shape.
  void ForEachShape(const std::function<void(const std::string& where)>& check) {
    for (const Shape shape : kShapes) {
      game->world().screenWidth = shape.w;
      game->world().screenHeight = shape.h;
      game->Step(3);  // the safe area follows the size, then the layout
      check(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    }
  }

  // Checks the overlay at every shape; `state` names the moment in failure messages.
  void CheckShapes(const std::string& state) {
    ForEachShape([&](const std::string& where) { Check(state + " at " + where); });
  }

  void Check(const std::string& where) {
    engine::GameObject* safeObject = engine::GameObject::Find("SafeArea");
    ASSERT_NE(safeObject, nullptr);
    const auto* safe = static_cast<const engine::RectTransform*>(safeObject->transform());
    const Box area = ScreenBox(*safe);
    struct Piece {
      std::string name;
      Box box;
    };
    std::vector<Piece> shown;
    for (int i = 0; i < safe->childCount(); ++i) {
      const auto* child = dynamic_cast<const engine::RectTransform*>(safe->GetChild(i));
      if (!child || !child->gameObject()->activeSelf()) continue;
      shown.push_back({child->name(), DrawnBox(*child)});
    }
    ASSERT_FALSE(shown.empty()) << where;
    constexpr float kSlack = 1.0f;  // pixels of rounding
    for (const Piece& p : shown) {
      EXPECT_TRUE(p.box.min.x >= area.min.x - kSlack && p.box.min.y >= area.min.y - kSlack &&
                  p.box.max.x <= area.max.x + kSlack && p.box.max.y <= area.max.y + kSlack)
          << where << ": " << p.name << " (" << p.box.min.x << "," << p.box.min.y << " .. "
          << p.box.max.x << "," << p.box.max.y << ") leaves the safe area (" << area.min.x << ","
          << area.min.y << " .. " << area.max.x << "," << area.max.y << ")";
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Piece &a = shown[i], &b = shown[j];
        const bool overlap =
            a.box.min.x < b.box.max.x - kSlack && b.box.min.x < a.box.max.x - kSlack &&
            a.box.min.y < b.box.max.y - kSlack && b.box.min.y < a.box.max.y - kSlack;
        if (overlap && !MayOverlap(a.name, b.name))
          ADD_FAILURE() << where << ": " << a.name << " and " << b.name << " overlap";
      }
  }

  std::unique_ptr<Game> game;
  UIManager* hud = nullptr;
};

TEST_F(HudLayoutTest, FirstLaunchWithItsTutorialHint) {
  Start(Profile(3, 0));
  CheckShapes("first launch");
}

TEST_F(HudLayoutTest, PouringWithTheOkButtonAndItsHint) {
  Start(Profile(3, 0));
  game->PourBoth(0.4f);
  ASSERT_TRUE(hud->compareColorsButton->gameObject()->activeSelf());
  CheckShapes("after pouring");
}

TEST_F(HudLayoutTest, TheMissToastWhileThePlayerPoursOn) {
  Start(Profile(3, 1));
  game->PourBoth(0.1f);
  game->lm()->CompareColors();
  game->Step(30);
  ASSERT_TRUE(hud->missPanel->activeSelf());
  CheckShapes("miss");
}

TEST_F(HudLayoutTest, PaintingWithItsBar) {
  Start(Profile(3, 1));
  game->lm()->SetMixingComplete(true);
  ASSERT_TRUE(game->RunUntil([&] { return hud->paintBarPanel->activeSelf(); }, 10.0));
  CheckShapes("painting");
  // The painted share sits on the bar's panel beside the track, never on the paint itself.
  ASSERT_NE(hud->paintBarText, nullptr);
  ASSERT_TRUE(hud->paintBarText->gameObject()->activeInHierarchy());
  TintoryGame::MousePainter::Instance()->ObjectPainted.Invoke(0.628f);
  EXPECT_EQ(hud->paintBarText->text, "62%");
  ForEachShape([&](const std::string& where) {
    const Box label = ScreenBox(
        *static_cast<const engine::RectTransform*>(hud->paintBarText->gameObject()->transform()));
    const Box panel =
        ScreenBox(*static_cast<const engine::RectTransform*>(hud->paintBarPanel->transform()));
    const Box track = ScreenBox(*static_cast<const engine::RectTransform*>(
        hud->paintBar->gameObject()->transform()->parent()));
    EXPECT_TRUE(label.min.x >= panel.min.x && label.max.x <= panel.max.x &&
                label.min.y >= panel.min.y && label.max.y <= panel.max.y)
        << where << ": the share leaves the bar's panel";
    EXPECT_GE(label.min.x, track.max.x) << where << ": the share lies on the track";
  });
}

TEST_F(HudLayoutTest, AFamilyStageWithItsStageDots) {
  Start(Profile(3, harness::FirstFamily(3, 1) + 1));
  ASSERT_TRUE(hud->subLevelPanel->activeSelf());
  CheckShapes("family stage");
}

TEST_F(HudLayoutTest, ABonusLevelWithItsAnnouncement) {
  Start(Profile(3, harness::FirstBonusLevel(3)));
  CheckShapes("bonus level");
}

TEST_F(HudLayoutTest, TheShopAndTheGalleryLeaveTheBalanceAndTheLevelPanelInView) {
  Start(Profile(3, 2));
  hud->ShowShopPanel();
  game->Step(2);
  CheckShapes("shop");
  // The shop card fits its grid on tall phones too: no empty band above or below the vessels.
  ForEachShape([&](const std::string& where) {
    const auto boxOf = [](const engine::Transform* t) {
      return ScreenBox(*static_cast<const engine::RectTransform*>(t));
    };
    const engine::Transform* grid = hud->shopPanel->buttonsPanelTransform;
    ASSERT_GT(grid->childCount(), 0);
    Box vessels;
    for (int i = 0; i < grid->childCount(); ++i) vessels.Add(boxOf(grid->GetChild(i)));
    const Box sheet = boxOf(hud->shopPanel->transform());
    const Box buttons = boxOf(hud->shopPanel->purchaseButton->transform());
    const float tall = sheet.max.y - sheet.min.y;
    EXPECT_LT(vessels.min.y - buttons.max.y, 0.08f * tall) << where << ": a gap under the grid";
    EXPECT_LT(sheet.max.y - vessels.max.y, 0.2f * tall) << where << ": a gap over the grid";
  });
  hud->CloseShopPanel();
  hud->ShowGalleryPanel(0);
  game->Step(2);
  CheckShapes("gallery");
  // The opened picture fills its card: no empty band above or below it; closing the picture
  // gives the sheet its full height back for the buttons.
  const auto box = [](engine::GameObject* go) {
    return ScreenBox(*static_cast<const engine::RectTransform*>(go->transform()));
  };
  engine::GameObject* sheet = hud->galleryPanel->gameObject();
  engine::GameObject* view = hud->galleryPanel->galleryScreenPanelTransform->gameObject();
  ASSERT_TRUE(view->activeSelf());
  ForEachShape([&](const std::string& where) {
    const Box picture = box(view);
    const float side = picture.max.x - picture.min.x;
    EXPECT_LE(picture.max.y - picture.min.y, side * 1.02f)
        << where << ": the picture view is taller than the picture";
  });
  const float opened = box(sheet).max.y - box(sheet).min.y;
  hud->galleryPanel->CloseGalleryScreenPanel();
  game->Step(3);
  EXPECT_GT(box(sheet).max.y - box(sheet).min.y, opened * 1.2f);
  CheckShapes("gallery buttons");
}

TEST_F(HudLayoutTest, TheWinCardBeforeAndAfterItsDelayedWayOut) {
  Start(Profile(3, 1));
  hud->ShowWinPanel();
  game->Step(2);
  auto* panel = hud->winPanel->GetComponent<TintoryGame::UI::WinPanel>();
  ASSERT_TRUE(panel->watchVideoButton->gameObject()->activeSelf());
  ASSERT_FALSE(panel->noThanksButton->gameObject()->activeSelf());
  CheckShapes("win card, its way out still to come");
  ASSERT_TRUE(game->RunUntil([&] { return panel->noThanksButton->gameObject()->activeSelf(); },
                             panel->showNoThanksButtonDelay + 2.0));
  game->Seconds(1.0);  // the card has grown its last row
  CheckShapes("win card with its way out");
}

// The painted object on the screen: its bounds' corners as the camera sees them.
Box ProjectedBox(const engine::Renderer& r) {
  const engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = r.bounds();
  Box box;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec2 p(cam->WorldToScreenPoint(corner));
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}

bool Meet(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// After a painting the object the player painted is the payoff: it is shown whole between the
// top bar and the win card, touching neither, before and after the card's last row comes.
TEST_F(HudLayoutTest, TheWinCardLeavesThePaintedObjectInViewAboveIt) {
  Start(Profile(3, 1));
  game->lm()->SetMixingComplete(true);
  ASSERT_TRUE(game->RunUntil([&] { return hud->paintBarPanel->activeSelf(); }, 10.0));
  game->lm()->SetPaintingComplete(true);
  ASSERT_TRUE(game->RunUntil([&] { return hud->winPanel->activeSelf(); }, 10.0));
  auto* panel = hud->winPanel->GetComponent<TintoryGame::UI::WinPanel>();
  const auto* object = game->lm()->objectForPaint->GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(object, nullptr);
  const auto box = [](engine::GameObject* go) {
    return DrawnBox(*static_cast<const engine::RectTransform*>(go->transform()));
  };
  const auto checkShapes = [&](const std::string& state) {
    ForEachShape([&](const std::string& shape) {
      const std::string where = state + " at " + shape;
      game->Seconds(1.0);  // the object has eased to its new place
      Check(where);
      const Box seen = ProjectedBox(*object);
      const Box card = box(hud->winPanel), money = box(hud->moneyPanel);
      EXPECT_FALSE(Meet(seen, card)) << where << ": the object meets the win card";
      EXPECT_FALSE(Meet(seen, money)) << where << ": the object meets the coin counter";
      const float w = static_cast<float>(game->world().screenWidth);
      const float h = static_cast<float>(game->world().screenHeight);
      EXPECT_TRUE(seen.min.x >= 0.0f && seen.max.x <= w && seen.min.y >= 0.0f && seen.max.y <= h)
          << where << ": the object is cut by the screen's edge";
      // Big enough to be the payoff, not a speck.
      EXPECT_GT(seen.max.x - seen.min.x, 0.35f * w) << where;
    });
  };
  checkShapes("win card after a painting");
  ASSERT_TRUE(game->RunUntil([&] { return panel->noThanksButton->gameObject()->activeSelf(); },
                             panel->showNoThanksButtonDelay + 2.0));
  checkShapes("win card after a painting, with its way out");
}

// The first level's hints: one at a time, never stacked on another hint, and never over what the
// player judges: the fill line before the first pour, the liquid's top while pouring up to the
// match (a press there would go to the hint, not to the liquid).
TEST_F(HudLayoutTest, TheFirstLevelShowsOneHintAtATimeClearOfTheLiquid) {
  Start(Profile(3, 0));
  const std::vector<engine::GameObject*> hints = {hud->mixingTutorPanel, hud->tapToStartPanel,
                                                  hud->tapOkPanel, hud->paintingTutorPanel,
                                                  hud->transparentPaintingTutorPanel};
  const auto box = [](engine::GameObject* go) {
    return DrawnBox(*static_cast<const engine::RectTransform*>(go->transform()));
  };
  // The one hint up, checked against `avoid` (what it must leave in view) at every shape.
  const auto checkHints = [&](const std::string& state, engine::GameObject* expected,
                              const std::function<Box()>& avoid, const std::string& what) {
    ForEachShape([&](const std::string& shape) {
      const std::string where = state + " at " + shape;
      std::vector<engine::GameObject*> shown;
      for (engine::GameObject* h : hints)
        if (h->activeInHierarchy()) shown.push_back(h);
      ASSERT_EQ(shown.size(), 1u) << where << ": hints up at once";
      EXPECT_EQ(shown.front(), expected) << where;
      const Box hint = box(expected), kept = avoid();
      EXPECT_FALSE(Meet(hint, kept))
          << where << ": " << expected->name() << " (" << hint.min.y << ".." << hint.max.y
          << ") meets " << what << " (" << kept.min.y << ".." << kept.max.y << ")";
      // It points at the buttons it is about: it keeps above them and between their columns.
      const Box left = box(hud->leftFlowButton->gameObject());
      const Box right = box(hud->rightFlowButton->gameObject());
      EXPECT_GE(hint.min.x, left.min.x) << where;
      EXPECT_LE(hint.max.x, right.max.x) << where;
      Check(where);
    });
  };
  const auto* line = engine::GameObject::Find("FillLine")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(line, nullptr);
  checkHints(
      "first launch", hud->mixingTutorPanel, [&] { return ProjectedBox(*line); }, "the fill line");

  // The liquid's top: the ring round its surface as the camera sees it.
  const auto liquidTop = [&] {
    const glm::vec3 at = engine::GameObject::Find("LiquidSurface")->transform()->position();
    const float r = 0.5f * game->lm()->liquid->transform()->lossyScale().x;
    Box b;
    for (int i = 0; i < 32; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
      const glm::vec2 p(engine::Camera::main()->WorldToScreenPoint(
          at + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a))));
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
    return b;
  };
  // From a thin layer through the lowest level a match counts at to the glass half full.
  for (const float fill : {0.02f, game->lm()->minLiquidLevel, 0.5f}) {
    game->PourBoth(fill);
    game->Seconds(1.0);  // the last drops land
    checkHints("poured to " + std::to_string(fill), hud->tapOkPanel, liquidTop, "the liquid's top");
  }
  hud->ShowOkTuotorWithBackground();  // as at the match
  game->Step(2);
  checkHints("the colours matched", hud->tapOkPanel, liquidTop, "the liquid's top");
}

TEST_F(HudLayoutTest, TheShortWinCardOfAStageBeforeTheLast) {
  Start(Profile(3, harness::FirstFamily(3, 1)));
  hud->ShowWinPanel();
  game->Seconds(1.0);
  auto* panel = hud->winPanel->GetComponent<TintoryGame::UI::WinPanel>();
  ASSERT_TRUE(panel->nextLevelButton->gameObject()->activeSelf());
  ASSERT_FALSE(panel->watchVideoButton->gameObject()->activeSelf());
  CheckShapes("win card of a stage");
}

TEST_F(HudLayoutTest, TheDailyReward) {
  Start(R"({"buildType":3,"lastLevel":2,"lastRewardTime":0})");
  ASSERT_TRUE(hud->offlineRewardPanel->gameObject()->activeSelf());
  CheckShapes("daily reward");
}

TEST(SafeAreaTest, TallPhonesKeepBandsForTheNotchAndTheHomeBar) {
  struct Case {
    float w, h;
    bool bands;
  } cases[] = {{1080, 1920, false}, {1080, 2160, false}, {1080, 2340, true}, {1080, 2400, true}};
  for (const Case& c : cases) {
    const engine::ui::SafeInsets in = engine::ui::PortraitSafeInsets(c.w, c.h);
    EXPECT_EQ(in.top > 0.0f, c.bands) << c.w << "x" << c.h;
    EXPECT_EQ(in.bottom > 0.0f, c.bands) << c.w << "x" << c.h;
    EXPECT_LT(in.top, 0.05f * c.h);
  }
  EXPECT_EQ(engine::ui::PortraitSafeInsets(0, 0).top, 0.0f);
}

}  // namespace
