// GameManager: holds the content catalogues in force, selects the variant for the build type
// and derives the sub-level links and gallery counts the catalogues do not store.
#pragma once

#include <vector>

#include "game/core/BonusObjectsData.h"
#include "game/core/GalleryItemsData.h"
#include "game/core/GenericSingletonClass.h"
#include "game/core/LevelsData.h"
#include "game/core/VesselsData.h"

namespace TintoryGame::Managers {

class GameManager : public GenericSingletonClass<GameManager> {
 public:
  // Catalogues in force (content sets the initial ones; SetLevelsData replaces three of them).
  LevelsData* levelsData = nullptr;
  BonusObjectsData* bonusObjectsData = nullptr;
  GalleryItemsData* galleryItemsData = nullptr;
  VesselsData* vesselsData = nullptr;
  // Element k belongs to build type k + 1.
  std::vector<LevelsData*> levelsDataVariants;
  std::vector<BonusObjectsData*> bonusObjectsVariants;
  std::vector<GalleryItemsData*> galleryItemsVariants;
  bool internetConnection = false;
  bool iOSVibrationEnabled = false;
  bool testBuild = true;  // the shipped content sets false

  void SetLevelsData(int dataIndex);  // selects variant dataIndex and rebuilds the derived data
  void AssignSublevels();             // mainLevel, subLevels, subLevelIndex from the names
  void AssignGaleryItems();           // levelsInGalleryItem from the levels' galleryItemIndex

 protected:
  void Start() override;  // 60 frames per second
};

}  // namespace TintoryGame::Managers
