// Choosing the ad back end from ads.json: the shipped file, the player's file over it, and a
// bad file named with its field and left out while the rest stands.
#include "app/commands/AdsSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/ads/HouseAds.h"

namespace fs = std::filesystem;
using TintoryApp::AdsSettings;
using TintoryApp::LoadAdsSettings;
using TintoryApp::MakeAdsBackend;

namespace {

// Gives each test an empty content folder for the shipped file and an empty data folder for the
// player's, both under one temporary root, along with the error string the loader fills in.
class AdsSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root =
        fs::temp_directory_path() / ("tintory-ads-setup-" + std::to_string(std::random_device{}()));
    content = root / "content";
    data = root / "data";
    fs::create_directories(content);
    fs::create_directories(data);
  }
  void TearDown() override {
    std::error_code ec;
    // The error code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    fs::remove_all(root, ec);
  }
  static void Write(const fs::path& dir, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test loads it.
    std::ofstream(dir / AdsSettings::kFileName) << text;
  }

  fs::path root, content, data;
  std::string error;
};

TEST_F(AdsSetupTest, TheShippedFileGivesTheHouseNetworkWithItsDefaults) {
  // The data folder is empty here, so the settings come from the source tree's own content folder.
  const AdsSettings s = LoadAdsSettings(data, TINTORY_SOURCE_DIR "/content", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.backend, AdsSettings::Backend::House);
  // Compared with a default-constructed struct rather than fixed numbers, so a changed default
  // must be matched by the shipped file.
  const engine::HouseAdsSettings defaults;
  EXPECT_EQ(s.house.latencySeconds, defaults.latencySeconds);
  EXPECT_EQ(s.house.fillRate, defaults.fillRate);
  EXPECT_EQ(s.house.closeDelaySeconds, defaults.closeDelaySeconds);
  EXPECT_EQ(s.house.rewardedSeconds, defaults.rewardedSeconds);
  EXPECT_EQ(s.house.earlyCloseSeconds, defaults.earlyCloseSeconds);
  EXPECT_EQ(s.house.bannerHeight, defaults.bannerHeight);
  EXPECT_NE(dynamic_cast<engine::HouseAds*>(MakeAdsBackend(s).get()), nullptr);
}

TEST_F(AdsSetupTest, ThePlayersFileWinsFieldByFieldAndNoneInstallsNothing) {
  Write(content, R"({"backend": "house", "latencySeconds": 2, "fillRate": 0.5})");
  Write(data, R"({"backend": "none", "fillRate": 0.25})");
  // Latency 2 is set only in the shipped file and survives, while fill rate 0.25 replaces 0.5.
  const AdsSettings s = LoadAdsSettings(data, content, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.backend, AdsSettings::Backend::None);
  EXPECT_EQ(s.house.latencySeconds, 2.0f);
  EXPECT_EQ(s.house.fillRate, 0.25f);
  EXPECT_EQ(MakeAdsBackend(data, content.string(), error), nullptr);

  fs::remove(content / AdsSettings::kFileName);
  fs::remove(data / AdsSettings::kFileName);
  // With both files gone the house network is the fallback, and their absence is not an error.
  EXPECT_EQ(LoadAdsSettings(data, content, error).backend, AdsSettings::Backend::House);
  EXPECT_EQ(error, "");
}

TEST_F(AdsSetupTest, ABadFileIsNamedWithItsFieldAndLeftOutWhole) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"backend": "mediation"})", "field \"backend\" must be \"house\" or \"none\""},
      {R"({"fillRate": 1.5})", "field \"fillRate\" must be from 0 to 1, not 1.5"},
      {R"({"latencySeconds": -1})", "field \"latencySeconds\""},
      {R"({"closeDelaySeconds": "3"})", "field \"closeDelaySeconds\" must be a number"},
      {R"({"rewardedSecs": 5})", "unknown field \"rewardedSecs\""},
      {R"({"fillRate": 0.5,)", "is not valid JSON"},
      {R"([1, 2])", "must hold a JSON object"},
  };
  // Only the latency is set here, so a backend of none or a rewarded time of 9 could come only
  // from the rejected file.
  Write(content, R"({"latencySeconds": 2})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Good fields come first in the file (after its opening brace), and are not taken either.
    Write(data, std::string(R"({"backend": "none", "rewardedSeconds": 9, )") + (c.text + 1));
    // The array case has no opening brace to splice after, so its text is written as it stands.
    if (c.text[0] != '{') Write(data, c.text);
    const AdsSettings s = LoadAdsSettings(data, content, error);
    EXPECT_NE(error.find((data / AdsSettings::kFileName).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(s.backend, AdsSettings::Backend::House);
    EXPECT_EQ(s.house.rewardedSeconds, engine::HouseAdsSettings{}.rewardedSeconds);
    EXPECT_EQ(s.house.latencySeconds, 2.0f);  // the shipped file still counts
  }

  Write(content, "{");
  // The data folder still holds the last bad case from the loop, so both files fail in this load.
  LoadAdsSettings(data, content, error);
  EXPECT_NE(error.find("; "), std::string::npos) << error;  // both files are named
}

}  // namespace
