/*
 * Checks the plain catalogue records and the pointer lists that hold them. Default-built records
 * are compared with the values an unedited entry must have, then LevelsList is tested for order,
 * lookup by identity and refusal of null records and bad indexes. The last test links two records
 * through raw pointers and moves the whole catalogue, because such links stay valid only while
 * each record keeps its address.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/core/BonusObjectsData.h"
#include "game/core/GalleryItemsData.h"
#include "game/core/LevelsData.h"
#include "game/core/VesselsData.h"

namespace {

const engine::Color kWhite(1, 1, 1, 1);

LevelData Named(const std::string& name) {
  LevelData level;
  level.name = name;
  return level;
}

TEST(LevelDataTest, NewRecordHasTheAuthoringDefaults) {
  const LevelData level;
  EXPECT_EQ(level.name, "");
  EXPECT_EQ(level.picture, nullptr);
  EXPECT_EQ(level.reward, 30);
  EXPECT_EQ(level.levelObj, nullptr);
  EXPECT_FALSE(level.isRotating || level.isTransparent || level.hasTutorial || level.isBonusLevel ||
               level.isSubLevel || level.addFlowOnStart || level.addAutoFlow);
  EXPECT_EQ(level.mainLevelName, "");
  EXPECT_EQ(level.subLevelIndex, 0);
  EXPECT_EQ(level.mainLevel, nullptr);
  EXPECT_EQ(level.subLevels.Count(), 0);
  // -1 stands for "in no gallery item"; 0 could not, as it is a valid index.
  EXPECT_EQ(level.galleryItemIndex, -1);
  EXPECT_EQ(level.paintCompleteThreshold, 1.0f);
  EXPECT_EQ(level.paintTextureMask, nullptr);
  for (const engine::Color& colour : {level.targetColor, level.leftFlowColor, level.rightFlowColor,
                                      level.startFlowColor, level.autoFlowColor}) {
    EXPECT_EQ(colour, kWhite);
  }
}

TEST(CatalogueRecordsTest, OtherRecordsHaveTheirDefaults) {
  const VesselData vessel;
  EXPECT_EQ(vessel.cost, 30);
  EXPECT_EQ(vessel.picture, nullptr);
  EXPECT_EQ(vessel.gamePrefab, nullptr);

  const GalleryItemData item;
  EXPECT_EQ(item.levelsInGalleryItem, 0);
  EXPECT_EQ(item.galleryButtonIcon, nullptr);
  EXPECT_EQ(item.indicatorIcon, nullptr);

  const BonusObjectData bonus;
  EXPECT_EQ(bonus.reward, 30);
  EXPECT_EQ(bonus.paintThreshold, 0.5f);
  EXPECT_EQ(bonus.gameObjectPrefab, nullptr);

  EXPECT_EQ(LevelsData().levels.Count(), 0);
  EXPECT_EQ(VesselsData().vessels.Count(), 0);
  EXPECT_EQ(GalleryItemsData().galleryItems.Count(), 0);
  EXPECT_EQ(BonusObjectsData().bonusObjects.Count(), 0);
}

TEST(LevelsListTest, GetAllNamesListsEveryNameInOrder) {
  EXPECT_TRUE(LevelsList().GetAllNames().empty());

  LevelsData data;
  data.AddLevel(Named("Apple"));
  data.AddLevel({});  // an unnamed level keeps its slot
  data.AddLevel(Named("Boat"));
  EXPECT_EQ(data.levels.GetAllNames(), (std::vector<std::string>{"Apple", "", "Boat"}));
}

TEST(LevelsListTest, FindsRecordsByIdentityNotByValue) {
  LevelData first = Named("Twin");
  LevelData second = Named("Twin");
  // Shares its name with both stored records, so a lookup that compared values would report 0 here
  // instead of -1.
  LevelData absent = Named("Twin");
  LevelsList list;
  list.Add(&first);
  list.Add(&second);
  // Adding a record twice is allowed: IndexOf stops at the first slot, while ToArray still shows
  // both.
  list.Add(&first);

  EXPECT_EQ(list.IndexOf(&first), 0);  // first occurrence
  EXPECT_EQ(list.IndexOf(&second), 1);
  EXPECT_EQ(list.IndexOf(&absent), -1);
  // Searching for null is a plain miss, although adding null throws.
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_TRUE(list.Contains(&second));
  EXPECT_FALSE(list.Contains(&absent));
  EXPECT_EQ(list.ToArray(), (std::vector<LevelData*>{&first, &second, &first}));

  // Clear may only drop the pointers. The records are locals of this test, so the list must not
  // delete them.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(LevelsListTest, RefusesNullRecordsAndBadIndexes) {
  LevelsList list;
  EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
  LevelData level;
  list.Add(&level);
  EXPECT_EQ(list[0], &level);
  // With one record only index 0 is valid; 1 equals Count() and is the first index past the end.
  EXPECT_THROW(list[1], std::out_of_range);
  EXPECT_THROW(list[-1], std::out_of_range);
}

TEST(LevelsDataTest, RecordsKeepTheirAddressWhenTheCatalogueMoves) {
  LevelsData data;
  LevelData* main = data.AddLevel(Named("Main"));
  LevelData* sub = data.AddLevel(Named("Sub"));
  sub->mainLevel = main;
  main->subLevels.Add(sub);

  // The pointers main and sub were taken before the move, so the checks below fail if moving
  // copies or reallocates the records.
  const LevelsData moved = std::move(data);
  ASSERT_EQ(moved.levels.Count(), 2);
  EXPECT_EQ(moved.levels[0], main);
  EXPECT_EQ(moved.levels[1], sub);
  EXPECT_EQ(moved.levels[1]->mainLevel, main);
  EXPECT_EQ(moved.levels[0]->subLevels.IndexOf(sub), 0);
}

}  // namespace
