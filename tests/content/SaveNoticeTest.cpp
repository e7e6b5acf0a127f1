// A save that fails is shown to the player at once, in the overlay, and the strip goes away once
// saving works again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "GameHarness.h"
#include "game/progress/SaveProblemNotice.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace {

using harness::Game;
using TintoryGame::Managers::PlayerData;
using TintoryGame::UI::SaveProblemNotice;
namespace fs = std::filesystem;

TEST(SaveNoticeTest, AFailedSaveIsShownUntilASaveSucceeds) {
  PlayerData::ResetSaveHealth();
  Game game(harness::Profile(3, 2));
  game.Load();
  auto* notice = engine::FindObjectOfType<SaveProblemNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(notice->panel, nullptr);
  EXPECT_FALSE(notice->panel->activeSelf()) << "shown while every save works";

  // The data folder goes away under the running game: the save's journal cannot be made.
  const fs::path folder = engine::PlayerPrefs::Store()->Path().parent_path();
  const fs::path kept = folder.string() + "-kept";
  fs::rename(folder, kept);
  game.profile()->money += 10;
  game.profile()->SaveData();
  game.Step();
  EXPECT_EQ(PlayerData::FailedSaves(), 1);
  EXPECT_TRUE(notice->panel->activeSelf());
  ASSERT_NE(notice->text, nullptr);
  EXPECT_EQ(notice->text->text.rfind(SaveProblemNotice::kLead, 0), 0u) << notice->text->text;
  EXPECT_GT(notice->text->text.size(), std::strlen(SaveProblemNotice::kLead));

  fs::rename(kept, folder);
  game.profile()->SaveData();
  game.Step();
  EXPECT_FALSE(notice->panel->activeSelf()) << "still shown after a save succeeded";
  EXPECT_EQ(PlayerData::FailedSaves(), 1) << "the run's count of failures stays";
  PlayerData::ResetSaveHealth();
}

// The host's write check at start-up reports before the first frame; the notice is up from the
// first frame on.
TEST(SaveNoticeTest, AProblemKnownAtStartUpIsShownFromTheFirstFrame) {
  PlayerData::ResetSaveHealth();
  PlayerData::NoteSaveFailure("the disk is full");
  Game game(harness::Profile(3, 2));
  game.Load();
  auto* notice = engine::FindObjectOfType<SaveProblemNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->panel->activeSelf());
  EXPECT_EQ(notice->text->text, "Progress can't be saved: the disk is full");
  PlayerData::ResetSaveHealth();
}

}  // namespace
