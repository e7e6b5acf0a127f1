/*
 * Checks how LevelManager turns a level counter that keeps growing into a catalogue index, a
 * displayed number and a sub-level suffix. GameManager wires the catalogue first, because L1 can
 * only be known as the head of a family once L1b is linked to it.
 */
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"

using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::LevelManager;

namespace {

TEST(LevelNumberTest, FamiliesCountOnceAndTheCountGoesOnAcrossCycles) {
  engine::World world;
  LevelsData levels;
  for (const char* name : {"L0", "L1", "L1b", "L2"}) {
    LevelData rec;
    rec.name = name;
    levels.AddLevel(std::move(rec));
  }
  levels.levels[2]->isSubLevel = true;
  levels.levels[2]->mainLevelName = "L1";
  GalleryItemsData gallery;
  BonusObjectsData bonus;
  auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  gm->levelsDataVariants = {&levels};
  gm->galleryItemsVariants = {&gallery};
  gm->bonusObjectsVariants = {&bonus};
  gm->SetLevelsData(0);

  // Four records carry three numbers, as L1 and L1b share one. For counter 23, 23 / 4 gives five
  // full cycles worth 5 x 3 = 15 numbers, and index 3 is the third family, hence "18".
  const struct {
    int curLevel;
    const char* number;
    const char* suffix;
  } cases[] = {{0, "1", ""},   {1, "2", "_1"}, {2, "2", "_2"}, {3, "3", ""},  {4, "4", ""},
               {5, "5", "_1"}, {6, "5", "_2"}, {7, "6", ""},   {23, "18", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curLevel);
    const int index = LevelManager::LevelIndexFor(c.curLevel, 4);
    EXPECT_EQ(LevelManager::LevelNumberFor(levels, c.curLevel, index), c.number);
    EXPECT_EQ(LevelManager::SublevelSuffixFor(*levels.levels[index]), c.suffix);
  }
}

TEST(LevelNumberTest, TheLevelIndexCyclesThroughTheCatalogue) {
  EXPECT_EQ(LevelManager::LevelIndexFor(23, 10), 3);
  EXPECT_EQ(LevelManager::LevelIndexFor(9, 10), 9);
  EXPECT_EQ(LevelManager::LevelIndexFor(10, 10), 0);
  EXPECT_EQ(LevelManager::LevelIndexFor(0, 1), 0);
}

}  // namespace
