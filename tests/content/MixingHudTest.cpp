// The mixing stage's overlay driven through the pointer, as a player (or the bot) would.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Text.h"

using harness::Game;
using harness::Profile;

namespace {

// The object's position is used directly as a pointer coordinate, with z dropped. That point is
// the pivot, so the named object must have its pivot inside the area it reacts to. A missing name
// fails the test but returns (0, 0) rather than following a null pointer.
glm::vec2 ScreenCentre(const char* name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  EXPECT_NE(go, nullptr) << name;
  return go ? glm::vec2(go->transform()->position()) : glm::vec2(0.0f);
}

TEST(MixingHudTest, HoldingAPourButtonPoursAndReleasingAnywhereStops) {
  Game game(Profile(3, 1));
  game.Load();
  auto& in = game.world().input();
  const glm::vec2 left = ScreenCentre("LeftPourButton");
  EXPECT_LT(left.x, engine::Screen::width() / 2.0f);
  EXPECT_LT(left.y, engine::Screen::height() / 2.0f);
  // From here until PointerUp the press stays held, so the stream should keep playing however many
  // frames pass.
  in.PointerDown(left);
  game.Step(2);
  EXPECT_TRUE(game.lm()->leftFlow->Particles()->isPlaying());
  EXPECT_FALSE(game.lm()->rightFlow->Particles()->isPlaying());
  in.PointerMove({engine::Screen::width() / 2.0f, engine::Screen::height() * 0.8f});  // slid off
  game.Step();
  EXPECT_TRUE(game.lm()->leftFlow->Particles()->isPlaying());
  // The release comes at the slid-off point, half the width and 0.8 of the height, while the
  // button lies under half of both. Stopping therefore cannot depend on the pointer being over the
  // button.
  in.PointerUp({engine::Screen::width() / 2.0f, engine::Screen::height() * 0.8f});
  game.Step(2);
  EXPECT_FALSE(game.lm()->leftFlow->Particles()->isPlaying());
}

TEST(MixingHudTest, TwoFingersPourBothPipesAndTheCompareButtonCompares) {
  Game game(Profile(3, 1));
  game.Load();
  auto& in = game.world().input();
  // The ids 1 and 2 keep the two fingers apart. Both go down before the next step, so the two
  // streams must play at the same time.
  in.TouchDown(1, ScreenCentre("LeftPourButton"));
  in.TouchDown(2, ScreenCentre("RightPourButton"));
  game.Step(2);
  EXPECT_TRUE(game.lm()->leftFlow->Particles()->isPlaying());
  EXPECT_TRUE(game.lm()->rightFlow->Particles()->isPlaying());
  in.TouchUp(1, ScreenCentre("LeftPourButton"));
  in.TouchUp(2, ScreenCentre("RightPourButton"));
  game.Step(2);
  int pressed = 0;
  // Only the press reaching the level manager is counted. Whether the colours match plays no part
  // here.
  game.lm()->OKButtonPressed.Add([&] { ++pressed; });
  const glm::vec2 ok = ScreenCentre("CompareButton");
  in.PointerDown(ok);
  game.Step();
  in.PointerUp(ok);
  game.Step();
  EXPECT_EQ(pressed, 1);
}

// The stage shows in the sub-level indicators; the caption names the level alone.
TEST(MixingHudTest, TheCaptionShowsTheLevelNumberWithoutTheStage) {
  const int main = harness::FirstFamily(3, 1);  // the first stage of a family
  const int number = harness::FirstCycleNumber(3, main);
  Game game(Profile(3, main));
  game.Load();
  auto* label = engine::GameObject::Find("Caption")->GetComponentInChildren<engine::ui::Text>();
  ASSERT_NE(label, nullptr);
  // The whole string is compared, so a stage suffix such as "_1" after the number would fail.
  EXPECT_EQ(label->text, "Level " + std::to_string(number));
}

}  // namespace
