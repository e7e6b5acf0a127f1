/*
 * Exercises GameManager as a singleton and as the place where the catalogues are wired. The
 * SingletonTest cases load scenes into a World and check which instance wins: one made on demand,
 * one found before its own Awake, or the one that survives reloads. The WiringTest cases fill the
 * variant slots with a small catalogue and call SetLevelsData, which links sub-levels to their
 * main levels and counts main levels per gallery item. The slots must be filled before that call,
 * since it picks its catalogues from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "platform/HeadlessRunner.h"

using TintoryGame::Managers::GameManager;
using namespace engine;

namespace {

class SingletonTest : public ::testing::Test {
 protected:
  World world;
  HeadlessRunner run{world};
};

TEST_F(SingletonTest, InstanceCreatesANamedObjectWhenThereIsNoneAndKeepsReturningIt) {
  world.RegisterScene("Empty", [] {});
  world.LoadSceneNow("Empty");
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject()->name(), "GameManager");
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_TRUE(gm->gameObject()->isPersistent());
}

TEST_F(SingletonTest, ReloadKeepsExactlyOneInstanceTheFirstWithItsState) {
  world.RegisterScene("Game",
                      [] { GameObject::Create("GameManager")->AddComponent<GameManager>(); });
  world.LoadSceneNow("Game");
  GameManager* first = GameManager::Instance();
  // Changes a field as a marker, so that state lost in a reload shows up at the end.
  first->testBuild = false;
  for (int i = 0; i < 3; ++i) {
    // Each reload runs the scene's builder again and so adds another GameManager. The two frames
    // give the duplicate time to go before the instances are counted.
    world.ReloadActiveScene();
    run.Step(2);
  }
  EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_FALSE(first->testBuild);
}

TEST_F(SingletonTest, ComponentRegisteredByALookupBeforeItsAwakeIsKept) {
  // An earlier component asks for the manager while the manager's own Awake has not run yet.
  struct Asker : Component {
    GameManager* seen = nullptr;
    void Awake() override { seen = GameManager::Instance(); }
  };
  Asker* asker = nullptr;
  GameManager* authored = nullptr;
  world.RegisterScene("Game", [&] {
    // The asker is created first so that its Awake comes before the manager's. The lookup can only
    // return the authored manager if both objects exist by then; otherwise it would make a second
    // one.
    asker = GameObject::Create("Asker")->AddComponent<Asker>();
    authored = GameObject::Create("GameManager")->AddComponent<GameManager>();
  });
  world.LoadSceneNow("Game");
  run.Step(2);
  EXPECT_EQ(asker->seen, authored);
  ASSERT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(GameManager::Instance(), authored);
  EXPECT_TRUE(authored->gameObject()->isPersistent());
}

TEST_F(SingletonTest, SetsSixtyFramesPerSecondOnItsFirstFrame) {
  world.RegisterScene("Game",
                      [] { GameObject::Create("GameManager")->AddComponent<GameManager>(); });
  world.LoadSceneNow("Game");
  run.Step();
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

// Catalogue wiring on a small hand-made catalogue.
class WiringTest : public ::testing::Test {
 protected:
  // Adds one record and returns its address inside the catalogue, which lets a test set further
  // fields, such as isBonusLevel, before wiring.
  LevelData* Level(LevelsData& data, std::string name, bool sub = false, std::string main = {},
                   int gallery = -1) {
    LevelData rec;
    rec.name = std::move(name);
    rec.isSubLevel = sub;
    rec.mainLevelName = std::move(main);
    rec.galleryItemIndex = gallery;
    return data.AddLevel(std::move(rec));
  }
  // Puts the same catalogue in all four slots, so indexes 0 to 3 give the same result and 4 is the
  // first unknown variant. The slots hold plain pointers to the caller's objects.
  void Install(LevelsData& levels, GalleryItemsData& gallery) {
    gm->levelsDataVariants = {&levels, &levels, &levels, &levels};
    gm->bonusObjectsVariants = {&bonus, &bonus, &bonus, &bonus};
    gm->galleryItemsVariants = {&gallery, &gallery, &gallery, &gallery};
  }
  World world;
  // Create takes no world argument, so the world member must be built first; members are
  // initialised in the order of declaration.
  GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  BonusObjectsData bonus;
};

TEST_F(WiringTest, SubLevelsAttachInCatalogueOrderAndRewiringIsStable) {
  LevelsData levels;
  GalleryItemsData gallery;
  LevelData* a = Level(levels, "A");
  LevelData* a2 = Level(levels, "A2", true, "A");
  LevelData* a3 = Level(levels, "A3", true, "A");
  LevelData* b = Level(levels, "B");
  Install(levels, gallery);
  // The second pass wires records that are already linked. If the old lists were not emptied
  // first, A would end up with four sub-levels instead of two.
  for (int pass = 0; pass < 2; ++pass) {
    gm->SetLevelsData(2);
    ASSERT_EQ(a->subLevels.Count(), 2);
    EXPECT_EQ(a->subLevels[0], a2);
    EXPECT_EQ(a->subLevels[1], a3);
    EXPECT_EQ(a2->subLevelIndex, 0);
    EXPECT_EQ(a3->subLevelIndex, 1);
    EXPECT_EQ(a2->mainLevel, a);
    EXPECT_EQ(a3->mainLevel, a);
    EXPECT_EQ(b->subLevels.Count(), 0);
  }
}

TEST_F(WiringTest, BonusSubLevelsDuplicateNamesAndUnknownMains) {
  LevelsData levels;
  GalleryItemsData gallery;
  LevelData* first = Level(levels, "Same");
  LevelData* second = Level(levels, "Same");
  LevelData* sub = Level(levels, "S", true, "Same");
  LevelData* bonusSub = Level(levels, "Bonus", true, "Same");
  bonusSub->isBonusLevel = true;
  LevelData* orphan = Level(levels, "Orphan", true, "Nobody");
  Install(levels, gallery);
  gm->SetLevelsData(0);
  EXPECT_EQ(sub->mainLevel, first);  // the first of two equal names
  EXPECT_EQ(second->subLevels.Count(), 0);
  EXPECT_EQ(first->subLevels.Count(), 1);  // the bonus sub-level is never attached
  EXPECT_EQ(bonusSub->mainLevel, nullptr);
  EXPECT_EQ(orphan->mainLevel, nullptr);
  // An unknown main name leaves the flag set and the pointer null, so isSubLevel alone does not
  // promise a mainLevel.
  EXPECT_TRUE(orphan->isSubLevel);
}

TEST_F(WiringTest, GalleryCountsMainLevelsOnly) {
  LevelsData levels;
  GalleryItemsData gallery;
  gallery.AddGalleryItem();
  gallery.AddGalleryItem();
  // Five records name item 1, but A2 and B2 are sub-levels, which leaves A, B and C: a count of 3.
  // D has no item, and E's index 2 lies outside the two items, so neither is counted.
  Level(levels, "A", false, {}, 1);
  Level(levels, "A2", true, "A", 1);
  Level(levels, "B", false, {}, 1);
  Level(levels, "B2", true, "B", 1);
  Level(levels, "C", false, {}, 1);
  Level(levels, "D", false, {}, -1);
  Level(levels, "E", false, {}, 2);  // beyond the gallery
  Install(levels, gallery);
  gallery.galleryItems[0]->levelsInGalleryItem = 9;  // stale counts are reset
  gm->SetLevelsData(1);
  EXPECT_EQ(gallery.galleryItems[0]->levelsInGalleryItem, 0);
  EXPECT_EQ(gallery.galleryItems[1]->levelsInGalleryItem, 3);
}

TEST_F(WiringTest, UnknownVariantKeepsTheCataloguesInForce) {
  LevelsData levels, initial;
  GalleryItemsData gallery;
  Install(levels, gallery);
  // This catalogue is in no variant slot, so finding it still in place shows that neither call
  // below picked one.
  gm->levelsData = &initial;
  gm->SetLevelsData(4);
  gm->SetLevelsData(-1);
  EXPECT_EQ(gm->levelsData, &initial);
}

}  // namespace
