/*
 * Switches the game to one variant of the level, bonus and gallery catalogues and recomputes the
 * data that depends on it. SetLevelsData swaps the three pointers together, then runs the two
 * assign passes, which write their results into the catalogue records themselves. Both passes
 * reset the lists or counts they build, so they can run again on the same catalogues.
 */
#include "game/core/GameManager.h"

#include "platform/Log.h"
#include "platform/Time.h"

namespace TintoryGame::Managers {

void GameManager::Start() {
  engine::Application::SetTargetFrameRate(60);
}

void GameManager::SetLevelsData(int dataIndex) {
  const auto inRange = [dataIndex](const auto& variants) {
    return dataIndex >= 0 && dataIndex < static_cast<int>(variants.size()) &&
           variants[static_cast<size_t>(dataIndex)] != nullptr;
  };
  // A bad index would leave the game without catalogues; keep the ones in force instead.
  if (!inRange(levelsDataVariants) || !inRange(bonusObjectsVariants) ||
      !inRange(galleryItemsVariants)) {
    engine::Log::Error("GameManager: there is no catalogue variant ", dataIndex, " (build type ",
                       dataIndex + 1, "); keeping the catalogues in force");
    return;
  }
  const size_t i = static_cast<size_t>(dataIndex);
  levelsData = levelsDataVariants[i];
  bonusObjectsData = bonusObjectsVariants[i];
  galleryItemsData = galleryItemsVariants[i];
  AssignSublevels();
  AssignGaleryItems();
}

void GameManager::AssignSublevels() {
  if (!levelsData) return;
  LevelsList& levels = levelsData->levels;
  // Cleared in a pass of its own, since a sub-level may stand before its main level and clearing
  // inside the next loop could drop links just made.
  for (LevelData* level : levels) level->subLevels.Clear();
  for (LevelData* level : levels) {
    if (!level->isSubLevel || level->isBonusLevel || level->mainLevelName.empty()) continue;
    level->mainLevel = nullptr;
    for (LevelData* candidate : levels) {
      if (candidate->name == level->mainLevelName) {
        level->mainLevel = candidate;
        break;
      }
    }
    if (level->mainLevel && !level->mainLevel->subLevels.Contains(level)) {
      level->mainLevel->subLevels.Add(level);
      level->subLevelIndex = level->mainLevel->subLevels.IndexOf(level);
    }
  }
}

void GameManager::AssignGaleryItems() {
  if (!galleryItemsData || !levelsData) return;
  GalleryItemsList& items = galleryItemsData->galleryItems;
  for (GalleryItemData* item : items) item->levelsInGalleryItem = 0;
  for (const LevelData* level : levelsData->levels) {
    // Sub-levels share their main level's picture progress, so only other levels count; an index
    // outside the list adds to no picture.
    if (level->galleryItemIndex >= 0 && level->galleryItemIndex < items.Count() &&
        !level->isSubLevel)
      ++items[level->galleryItemIndex]->levelsInGalleryItem;
  }
}

}  // namespace TintoryGame::Managers
