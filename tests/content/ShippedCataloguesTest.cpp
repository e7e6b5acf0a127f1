/*
 * Loads the catalogues from the default content folder and checks rules between their entries that
 * the game's levels, shop, gallery and bonus carousel rely on. Every fixture test gets its own
 * asset store and a fresh load, so none depends on another. The checks walk each variant
 * separately, since a level refers to other levels and pictures by name or index within its own
 * variant. A failure here usually calls for a change in the data, and the trace names the level
 * where one is at hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/ContentAssets.h"
#include "content/ContentPaths.h"
#include "game/core/CatalogueLoader.h"
#include "game/mixing/ColorMath.h"

namespace {

using TintoryGame::Catalogues;

class ShippedCatalogues : public ::testing::Test {
 protected:
  // The assets are registered first because the loader is handed the store along with the folder.
  // A loading error becomes a fatal failure with the loader's own message, and the test body is
  // then not run, so the tests can use catalogues_ without checking it.
  void SetUp() override {
    TintoryContent::RegisterPlaceholderAssets(assets_);
    try {
      catalogues_ = std::make_unique<Catalogues>(
          TintoryGame::LoadCatalogues(TintoryContent::DefaultContentDir(), assets_));
    } catch (const TintoryGame::CatalogueError& error) {
      FAIL() << error.what();
    }
  }

  // Declared before the catalogues, so the store is destroyed after them.
  engine::AssetStore assets_;
  std::unique_ptr<Catalogues> catalogues_;
};

// When names repeat, the first level in list order is returned.
const LevelData* FirstNamed(const LevelsList& levels, const std::string& name) {
  for (const LevelData* level : levels) {
    if (level->name == name) return level;
  }
  return nullptr;
}

TEST_F(ShippedCatalogues, EverySubLevelHasAMainLevelOfItsOwnVariant) {
  for (const LevelsData& variant : catalogues_->levelsDataVariants) {
    for (const LevelData* level : variant.levels) {
      if (!level->isSubLevel) continue;
      SCOPED_TRACE(level->name);
      const LevelData* main = FirstNamed(variant.levels, level->mainLevelName);
      ASSERT_NE(main, nullptr);
      // A sub-level that gives its own name as its main level would find itself. The next check
      // rules out chains: a main level may not be a sub-level in turn.
      EXPECT_NE(main, level);
      EXPECT_FALSE(main->isSubLevel);
    }
  }
}

// The HUD announces the first family of two stages and the first of three, so every variant
// carries one of each.
TEST_F(ShippedCatalogues, EveryVariantHasFamiliesOfTwoAndThreeStages) {
  for (const LevelsData& variant : catalogues_->levelsDataVariants) {
    // The main level is itself a stage but is not counted, so one sub-level makes a family of two
    // stages and two make a family of three.
    std::map<std::string, int> subLevelsPerMain;
    for (const LevelData* level : variant.levels) {
      if (level->isSubLevel) ++subLevelsPerMain[level->mainLevelName];
    }
    bool hasOne = false, hasTwo = false;
    for (const auto& [main, count] : subLevelsPerMain) {
      hasOne = hasOne || count == 1;
      hasTwo = hasTwo || count == 2;
    }
    EXPECT_TRUE(hasOne);
    EXPECT_TRUE(hasTwo);
  }
}

TEST_F(ShippedCatalogues, BonusCataloguesFillTheCarousel) {
  for (const BonusObjectsData& variant : catalogues_->bonusObjectsVariants) {
    EXPECT_GE(variant.bonusObjects.Count(), TintoryGame::kBonusObjectsPerLevel);
  }
}

TEST_F(ShippedCatalogues, TheFirstVesselIsFree) {
  // An ASSERT, so that an empty catalogue stops the test before its first entry is read.
  ASSERT_GE(catalogues_->vesselsData.vessels.Count(), 1);
  EXPECT_EQ(catalogues_->vesselsData.vessels[0]->cost, 0);
}

TEST_F(ShippedCatalogues, GalleryIndexesNameAPictureOrNone) {
  // Levels and gallery items are paired by variant slot. An index of -1 means no picture; with 10
  // pictures the allowed range is -1 to 9.
  for (size_t slot = 0; slot < catalogues_->levelsDataVariants.size(); ++slot) {
    const int pictures = catalogues_->galleryItemsVariants[slot].galleryItems.Count();
    for (const LevelData* level : catalogues_->levelsDataVariants[slot].levels) {
      SCOPED_TRACE(level->name);
      EXPECT_GE(level->galleryItemIndex, -1);
      EXPECT_LT(level->galleryItemIndex, pictures);
    }
  }
}

// Every target of a normal level must be a blend of the colours that pour in it (the two
// pipes, plus the start or centre stream where there is one), within the match threshold.
TEST_F(ShippedCatalogues, EveryTargetCanBeMixedFromItsPipes) {
  constexpr int kSteps = 100;
  constexpr float kMatchThreshold = 0.03f;
  for (const LevelsData& variant : catalogues_->levelsDataVariants) {
    for (const LevelData* level : variant.levels) {
      if (level->isBonusLevel) continue;  // its target is replaced by the bonus look
      SCOPED_TRACE(level->name);
      const bool third = level->addAutoFlow || level->addFlowOnStart;
      // The centre stream's colour is taken ahead of the start stream's when a level has both.
      // With neither, this colour is multiplied by a share of zero and has no effect.
      const engine::Color extra = level->addAutoFlow ? level->autoFlowColor : level->startFlowColor;
      bool reachable = false;
      // Tries shares in steps of one hundredth: i for the right pipe, j for the third stream, and
      // the left pipe gets the rest. Keeping i + j within 100 stops the left share going below
      // zero; i = 30 and j = 20 leave it 0.5. That is at most 5151 blends with a third stream and
      // 101 without, and the search ends at the first match.
      for (int i = 0; i <= kSteps && !reachable; ++i) {
        for (int j = 0; i + j <= kSteps && !reachable; ++j) {
          const float right = static_cast<float>(i) / kSteps;
          const float other = third ? static_cast<float>(j) / kSteps : 0.0f;
          // Without a third stream every j would give the same blend, so only j = 0 is tried.
          if (!third && j > 0) break;
          const engine::Color blend = level->leftFlowColor * (1.0f - right - other) +
                                      level->rightFlowColor * right + extra * other;
          // CompareColors needs somewhere to put the difference; only its yes or no is used here.
          float difference = 0.0f;
          reachable = TintoryGame::Utilities::Utils::CompareColors(blend, level->targetColor,
                                                                   difference, kMatchThreshold);
        }
      }
      EXPECT_TRUE(reachable);
    }
  }
}

TEST(ContentPathsTest, DefaultFolderHoldsTheCatalogues) {
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::path(TintoryContent::DefaultContentDir()) / "catalogues" / "vessels.json"));
}

}  // namespace
