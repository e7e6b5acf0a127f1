// The gallery: the percentage display, the progress a run of won levels shows, the panel's
// buttons and the full-picture view.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/core/GameManager.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/GalleryProgress.h"
#include "game/progress/GalleryProgressIndicator.h"
#include "game/progress/PlayerData.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace engine;
using TintoryGame::GalleryProgressStep;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;
using TintoryGame::UI::GalleryItemButton;
using TintoryGame::UI::GalleryPanel;
using TintoryGame::UI::GalleryPercentage;
using TintoryGame::UI::GalleryProgressIndicator;

namespace {

// Returns the new object so that a component can be added in the same expression.
GameObject* Child(GameObject* parent, const char* name) {
  GameObject* go = GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Rounding goes up, so 0.5 shows as 1 and 33.333336 as 34, but an excess as small as float noise
// is dropped: 50.000004 stays 50 and does not become 51. Values outside the range are clamped,
// infinity gives 100 and NaN gives 0.
TEST(GalleryPercentageTest, RoundsUpWithinZeroToAHundredAndForgivesFloatNoise) {
  struct Case {
    float value;
    int shown;
  } cases[] = {
      {0.0f, 0},
      {33.333336f, 34},
      {66.66667f, 67},
      {100.0f, 100},
      {99.99999f, 100},
      {25.0f, 25},
      {0.5f, 1},
      {50.000004f, 50},  // 3 of 6
      {75.0000153f, 75},
      {-5.0f, 0},
      {250.0f, 100},
      {std::numeric_limits<float>::infinity(), 100},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(GalleryPercentage(c.value), c.shown);
  }
}

// A gallery of three pictures: 3 levels with a picture, 4 levels without one, none counted.
class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);  // no save store here: the profile says so in the log
    const char* names[] = {"Icon0", "Icon1", "Icon2", "Picture0", "IndicatorBack"};
    for (int i = 0; i < 5; ++i) sprites[i].name = names[i];
    // The last number is how many won levels fill the picture, so one level adds a third for the
    // first item and a quarter for the second. The third has 0, which must not end in a division
    // by zero. Only the first item has a full picture to open; the null in that place for the
    // others is what the click test relies on.
    gallery.AddGalleryItem({"Boat", &sprites[0], &sprites[3], &sprites[4], &sprites[0], 3});
    gallery.AddGalleryItem({"Tree", &sprites[1], nullptr, nullptr, nullptr, 4});
    gallery.AddGalleryItem({"Lamp", &sprites[2], nullptr, nullptr, nullptr, 0});
    buttonTemplate.name = "GalleryButton";
    buttonTemplate.ui = true;
    // Wires itemImage and completionText by hand, since the tests read the fill and the percentage
    // through them.
    buttonTemplate.build = [](GameObject& root) {
      root.AddComponent<ui::Image>();
      root.AddComponent<ui::Button>();
      auto* button = root.AddComponent<GalleryItemButton>();
      button->itemImage = Child(&root, "Fill")->AddComponent<ui::Image>();
      button->itemImage->type = ui::Image::Type::Filled;
      button->completionText = Child(&root, "Percent")->AddComponent<ui::Text>();
    };
    world.RegisterScene("Gallery", [this] {
      auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      // The manager gets pointers to the fixture's own data, not copies of it.
      gm->levelsData = &levels;
      gm->galleryItemsData = &gallery;
      gm->bonusObjectsData = &bonus;
      gm->vesselsData = &vessels;
      GameObject::Create("PlayerData")->AddComponent<PlayerData>();
      GameObject* panelObject = GameObject::CreateUI("GalleryPanel");
      panel = panelObject->AddComponent<GalleryPanel>();
      panel->buttonPrefab = &buttonTemplate;
      panel->buttonsPanelTransform =
          static_cast<RectTransform*>(Child(panelObject, "Buttons")->transform());
      GameObject* view = Child(panelObject, "PictureScreen");
      pictureImage = Child(view, "Picture")->AddComponent<ui::Image>();
      Child(view, "Close")->AddComponent<ui::Image>();
      panel->galleryScreenPanelTransform = static_cast<RectTransform*>(view->transform());
      GameObject* indicatorObject = GameObject::CreateUI("GalleryProgressIndicator");
      indicator = indicatorObject->AddComponent<GalleryProgressIndicator>();
      indicator->backgroundImage = Child(indicatorObject, "Back")->AddComponent<ui::Image>();
      indicator->itemImage = Child(indicatorObject, "Item")->AddComponent<ui::Image>();
      indicator->itemBackImage = Child(indicatorObject, "ItemBack")->AddComponent<ui::Image>();
      indicator->completionText = Child(indicatorObject, "Percent")->AddComponent<ui::Text>();
    });
    world.LoadSceneNow("Gallery");
    // Possible only after the scene has loaded, because PlayerData's instance is created there. It
    // holds one entry per gallery item, in the same order. No frame has run yet, so a test can
    // still change the values before the panel builds its buttons.
    PlayerData::Instance()->galleryItemProgress = {0.0f, 0.0f, 0.0f};
  }
  void TearDown() override { Log::SetEcho(true); }

  // Returns a reference, so tests can assign the whole list or a single entry through it.
  std::vector<float>& progress() { return PlayerData::Instance()->galleryItemProgress; }
  // Valid only after the first frame, since the panel has no buttons before it and the index is
  // not checked.
  std::string Shown(int i) { return panel->buttons[static_cast<size_t>(i)]->completionText->text; }
  // Looks at the view's own active flag, whatever the state of its parents.
  bool ViewOpen() const { return panel->galleryScreenPanelTransform->gameObject()->activeSelf(); }

  // The sprites, data and template are declared before the world because scene objects point to
  // them: members are destroyed in reverse order, so these outlive the world. The runner refers to
  // the world and so comes after it.
  Sprite sprites[5];
  LevelsData levels;
  GalleryItemsData gallery;
  BonusObjectsData bonus;
  VesselsData vessels;
  Template buttonTemplate;
  World world;
  HeadlessRunner run{world};
  GalleryPanel* panel = nullptr;
  GalleryProgressIndicator* indicator = nullptr;
  ui::Image* pictureImage = nullptr;
};

// With 3 levels the value goes through about 33.3, 66.7 and 100, shown as 34, 67 and 100, and a
// further win stays at 100. With 4 levels it moves by 25. The extra last step in each row checks
// that the value stops there.
TEST_F(GalleryTest, WonLevelsFillAPictureInEqualSharesAndNeverPastAHundred) {
  struct Case {
    int item;
    std::vector<std::string> shown;
  } cases[] = {
      {0, {"34%", "67%", "100%", "100%"}},
      {1, {"25%", "50%", "75%", "100%", "100%"}},
      {2, {"100%", "100%"}},  // no level counts it: complete at its first step
  };
  const ui::Image& fill = *indicator->itemImage;
  const ui::Text& text = *indicator->completionText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (size_t step = 0; step < c.shown.size(); ++step) {
      const bool complete = GalleryProgressStep(c.item);
      const float value = progress()[static_cast<size_t>(c.item)];
      indicator->SetCompletionPercentage(value);
      EXPECT_EQ(text.text, c.shown[step]);
      // The fill follows the rounded percentage and not the raw value, so picture and text agree:
      // 33.3 is shown as 34% and fills 0.34.
      EXPECT_FLOAT_EQ(fill.fillAmount(), GalleryPercentage(value) * 0.01f);
      EXPECT_LE(value, 100.0f);
      // The step reports completion whenever the picture is full, so it returns true again for a
      // win after the hundredth percent, not just for the one that reached it.
      EXPECT_EQ(complete, c.shown[step] == "100%");
    }
  }
  // Progress may also go down again: after a full picture both text and fill must return to zero.
  indicator->SetCompletionPercentage(0.0f);
  EXPECT_EQ(text.text, "0%");
  EXPECT_EQ(fill.fillAmount(), 0.0f);
}

TEST_F(GalleryTest, ThePanelBuildsOneButtonPerPictureOnItsFirstFrame) {
  // Set before the first frame, because the buttons take their percentages from it when they are
  // built.
  progress() = {33.333336f, 0.0f, 100.0f};
  EXPECT_TRUE(panel->buttons.empty());
  run.Step();
  ASSERT_EQ(panel->buttons.size(), 3u);
  const char* shown[] = {"34%", "0%", "100%"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GalleryItemButton* button = panel->buttons[static_cast<size_t>(i)];
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->transform()->parent(), panel->buttonsPanelTransform);
    // The icon goes on both the button's own image and the filled image on top, so the two must
    // carry the same sprite.
    EXPECT_EQ(button->GetComponent<ui::Image>()->sprite, &sprites[static_cast<size_t>(i)]);
    EXPECT_EQ(button->itemImage->sprite, &sprites[static_cast<size_t>(i)]);
    EXPECT_EQ(Shown(i), shown[i]);
  }
  EXPECT_FLOAT_EQ(panel->buttons[0]->itemImage->fillAmount(), 0.34f);

  // Shown again later, the buttons follow the progress and the picture view starts closed.
  progress()[1] = 50.0f;
  panel->ShowGalleryScreenPanel(0);
  // Changing the stored progress alone is not what this test relies on; switching the panel off
  // and on is the event after which the buttons must show the new value.
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(1), "50%");
  EXPECT_FALSE(ViewOpen());
}

TEST_F(GalleryTest, OnlyACompletePictureOpensAndShowsItsPicture) {
  // The first picture is one level short of complete, and the second is complete but has no
  // picture, so each click below is refused for a different reason.
  progress() = {66.66667f, 100.0f, 0.0f};
  run.Step();
  // Starts from a closed view whatever the first frame left behind, so the two checks below depend
  // on the clicks alone.
  panel->CloseGalleryScreenPanel();
  panel->buttons[0]->buttonComponent->Click();  // incomplete
  EXPECT_FALSE(ViewOpen());
  panel->buttons[1]->buttonComponent->Click();  // complete, but no picture
  EXPECT_FALSE(ViewOpen());

  // The last third makes the picture complete. The panel is neither stepped nor shown again before
  // the click, so the click has to go by the current progress and not by the value the button was
  // built with.
  GalleryProgressStep(0);
  ASSERT_TRUE(TintoryGame::IsGalleryItemComplete(progress()[0]));
  panel->buttons[0]->buttonComponent->Click();
  EXPECT_TRUE(ViewOpen());
  // The view shows the item's full picture, not the icon used on its button.
  EXPECT_EQ(pictureImage->sprite, &sprites[3]);
  panel->CloseGalleryScreenPanel();
  EXPECT_FALSE(ViewOpen());
}

// One SetItemImage call has to reach both itemImage and itemBackImage. The checks come after both
// setters, so they also show that setting the background leaves the item layers alone.
TEST_F(GalleryTest, AnIndicatorShowsThePictureOnBothLayersAndItsBackground) {
  indicator->SetItemImage(&sprites[0]);
  indicator->SetBackgroundImage(&sprites[4]);
  EXPECT_EQ(indicator->itemImage->sprite, &sprites[0]);
  EXPECT_EQ(indicator->itemBackImage->sprite, &sprites[0]);
  EXPECT_EQ(indicator->backgroundImage->sprite, &sprites[4]);
}

}  // namespace
