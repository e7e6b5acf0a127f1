// The gallery panel in a real level: every picture's button and its percentage stay on the card
// however many pictures the gallery has, and opening it draws the pictures it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Text.h"

using harness::Game;
using harness::Profile;
using TintoryGame::UI::UIManager;

namespace {

// Opens the gallery panel in a loaded game and looks at the result from two sides: where the
// buttons lie on the screen, and which textures have been drawn. Both tests follow the same order:
// load, show the panel, step two frames, and only then read its buttons. Changes to the catalogue
// come before the load.
struct ScreenBox {
  // Starts inside out, so the first corner sets both ends: for x = 300, min(1e9, 300) and
  // max(-1e9, 300) both give 300.
  glm::vec2 lo{1e9f}, hi{-1e9f};
};

// Takes the least and greatest of all four corners, so their order does not matter. The component
// must sit on a RectTransform, as the cast is unchecked.
ScreenBox BoxOf(const engine::Component* c) {
  glm::vec2 corners[4];
  EXPECT_TRUE(engine::ui::Overlay::GetScreenCorners(
      *static_cast<const engine::RectTransform*>(c->transform()), corners));
  ScreenBox box;
  for (const glm::vec2& p : corners) {
    box.lo = glm::min(box.lo, p);
    box.hi = glm::max(box.hi, p);
  }
  return box;
}

bool Inside(const ScreenBox& inner, const ScreenBox& outer) {
  const float slack = 0.5f;  // a rounding pixel
  return inner.lo.x >= outer.lo.x - slack && inner.lo.y >= outer.lo.y - slack &&
         inner.hi.x <= outer.hi.x + slack && inner.hi.y <= outer.hi.y + slack;
}

TEST(GalleryPanelTest, EveryButtonAndItsPercentageStayOnTheCard) {
  for (int pictures : {10, 16}) {
    SCOPED_TRACE(std::to_string(pictures) + " pictures");
    Game game(Profile(1, 0));
    GalleryItemsData& gallery = game.catalogues().galleryItemsVariants[0];
    // A copy, so the item being added does not refer into the list that grows.
    const GalleryItemData first = *gallery.galleryItems[0];
    // The loop below can only add pictures; a gallery already larger than this would miss the
    // exact button count checked later.
    ASSERT_LE(gallery.galleryItems.Count(), pictures);
    while (gallery.galleryItems.Count() < pictures) gallery.AddGalleryItem(first);
    game.Load();
    UIManager::Instance()->ShowGalleryPanel(-1);
    game.Step(2);  // the buttons come on the panel's first frame
    const TintoryGame::UI::GalleryPanel* panel = UIManager::Instance()->galleryPanel;
    ASSERT_EQ(panel->buttons.size(), static_cast<size_t>(pictures));
    const ScreenBox card = BoxOf(panel);
    for (size_t i = 0; i < panel->buttons.size(); ++i) {
      SCOPED_TRACE("button " + std::to_string(i));
      const TintoryGame::UI::GalleryItemButton* button = panel->buttons[i];
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(Inside(BoxOf(button), card));
      ASSERT_NE(button->completionText, nullptr);
      EXPECT_TRUE(Inside(BoxOf(button->completionText), card)) << "its percentage";
    }
  }
}

TEST(GalleryPanelTest, OpeningItDrawsThePicturesItShowsAndNothingElse) {
  Game game(Profile(1, 0));
  game.Load();
  const GalleryItemsList& items = game.catalogues().galleryItemsVariants[0].galleryItems;
  // Checked before the panel opens; without this, the same textures found drawn afterwards would
  // not show that opening it drew them.
  for (const GalleryItemData* item : items)
    EXPECT_NE(item->galleryButtonIcon->texture->deferred, nullptr) << item->name << " drawn early";
  UIManager::Instance()->ShowGalleryPanel(-1);
  game.Step(2);
  for (const TintoryGame::UI::GalleryItemButton* button :
       UIManager::Instance()->galleryPanel->buttons) {
    // Follows the image the button really shows, not the catalogue's icon.
    const engine::Texture* shown = button->itemImage->sprite->texture;
    SCOPED_TRACE(shown->name);
    EXPECT_EQ(shown->deferred, nullptr);
    // A full set of texels shows that the picture was really filled in, not just that its pending
    // work was dropped.
    EXPECT_EQ(shown->texelCount(), static_cast<size_t>(shown->width * shown->height));
  }
  // The objects' previews are shown nowhere in the game: they stay recipes.
  const engine::Sprite* preview = game.world().assets().Find<engine::Sprite>("preview_apple");
  // Finding the sprite by name must not draw it either, or the checks below would fail.
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(preview->texture->deferred, nullptr);
  EXPECT_TRUE(preview->texture->texelCount() == 0);
}

}  // namespace
