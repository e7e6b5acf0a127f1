// GalleryPanel: the gallery. One button per picture, filled with the picture's progress; a
// complete picture opens in the full-picture view.
#pragma once

#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace TintoryGame::UI {

class GalleryItemButton;

class GalleryPanel : public engine::Component {
 public:
  const engine::Template* buttonPrefab = nullptr;  // carries a GalleryItemButton
  engine::RectTransform* buttonsPanelTransform = nullptr;
  engine::RectTransform* galleryScreenPanelTransform = nullptr;  // the full-picture view
  std::vector<GalleryItemButton*> buttons;  // one per picture, in catalogue order

  // Opens the picture when it is complete and has one; otherwise nothing happens.
  void OnGalleryButtonClick(int buttonIndex);
  // Shows the full-picture view with the picture on its first image.
  void ShowGalleryScreenPanel(int galleryIndex);
  void CloseGalleryScreenPanel();

 protected:
  void Start() override;     // builds the buttons with the progress of the moment
  void OnEnable() override;  // closes the full-picture view, refreshes the buttons

 private:
  void RefreshButtons();
};

}  // namespace TintoryGame::UI
