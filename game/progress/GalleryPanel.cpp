/*
 * Builds one button per catalogue picture in Start and brings their percentages up to date
 * whenever the panel is enabled. Progress is read from the profile at each use, so the panel holds
 * no copy that could go stale. A click carries its picture index through the checks for a full
 * picture and for completion before the large view opens.
 */
#include "game/progress/GalleryPanel.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryProgress.h"
#include "game/progress/PlayerData.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace TintoryGame::UI {

namespace {

const GalleryItemsData* Gallery() {
  Managers::GameManager* gm = Managers::GameManager::Instance();
  return gm ? gm->galleryItemsData : nullptr;
}

// A picture the profile has no entry for has no progress yet.
float Progress(int index) {
  Managers::PlayerData* profile = Managers::PlayerData::Instance();
  if (!profile || index < 0 || index >= static_cast<int>(profile->galleryItemProgress.size()))
    return 0.0f;
  return profile->galleryItemProgress[static_cast<size_t>(index)];
}

}  // namespace

void GalleryPanel::Start() {
  const GalleryItemsData* gallery = Gallery();
  const int count = gallery ? gallery->galleryItems.Count() : 0;
  // Null slots keep buttons[i] tied to picture i even when a button cannot be made; RefreshButtons
  // skips them. While the list is still empty a refresh does nothing, so OnEnable may come before
  // Start.
  buttons.assign(static_cast<size_t>(count), nullptr);
  if (count > 0 && !buttonPrefab) {
    engine::Log::Error("GalleryPanel '", name(), "' has no button template: no picture buttons");
    return;
  }
  for (int i = 0; i < count; ++i) {
    engine::GameObject* copy = engine::Instantiate(*buttonPrefab, buttonsPanelTransform);
    copy->transform()->SetLocalScale(glm::vec3(1.0f));
    GalleryItemButton* button = copy->GetComponent<GalleryItemButton>();
    if (!button) button = copy->GetComponentInChildren<GalleryItemButton>(true);
    if (!button) {
      engine::Log::Error("GalleryPanel: button template '", buttonPrefab->name,
                         "' has no GalleryItemButton; picture ", i, " has no button");
      continue;
    }
    buttons[static_cast<size_t>(i)] = button;
    button->SetItemImage(gallery->galleryItems[i]->galleryButtonIcon);
    button->SetCompletionPercentage(Progress(i));
    // The index is captured by value, so each button keeps its own picture number after the loop
    // has moved on.
    button->AddButtonClickListener([this, i] { OnGalleryButtonClick(i); });
  }
}

void GalleryPanel::OnEnable() {
  CloseGalleryScreenPanel();
  RefreshButtons();
}

void GalleryPanel::RefreshButtons() {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->SetCompletionPercentage(Progress(static_cast<int>(i)));
}

void GalleryPanel::OnGalleryButtonClick(int buttonIndex) {
  const GalleryItemsData* gallery = Gallery();
  if (!gallery || buttonIndex < 0 || buttonIndex >= gallery->galleryItems.Count()) return;
  if (!gallery->galleryItems[buttonIndex]->picture) return;
  // A button can read 100 % before this passes: 99.5 is rounded up for display, but only progress
  // within about 0.0001 of 100 counts as complete.
  if (!IsGalleryItemComplete(Progress(buttonIndex))) return;
  ShowGalleryScreenPanel(buttonIndex);
}

void GalleryPanel::ShowGalleryScreenPanel(int galleryIndex) {
  const GalleryItemsData* gallery = Gallery();
  // The range is checked again because this method is public and can be called without going
  // through the click handler.
  if (!gallery || galleryIndex < 0 || galleryIndex >= gallery->galleryItems.Count()) {
    engine::Log::Error("GalleryPanel: no picture ", galleryIndex, " in a gallery of ",
                       gallery ? gallery->galleryItems.Count() : 0, " pictures");
    return;
  }
  if (!galleryScreenPanelTransform) return;
  engine::GameObject* view = galleryScreenPanelTransform->gameObject();
  view->SetActive(true);
  if (auto* image = view->GetComponentInChildren<engine::ui::Image>())
    image->sprite = gallery->galleryItems[galleryIndex]->picture;
}

void GalleryPanel::CloseGalleryScreenPanel() {
  if (galleryScreenPanelTransform) galleryScreenPanelTransform->gameObject()->SetActive(false);
}

}  // namespace TintoryGame::UI
