// AdsSetup: which ad back end the desktop game runs with, and its settings, from `ads.json`:
//
//   {"backend": "house", "latencySeconds": 1, "fillRate": 1, "closeDelaySeconds": 3,
//    "rewardedSeconds": 5, "earlyCloseSeconds": 1, "bannerHeight": 110}
//
// "house" is the house ad network (engine::HouseAds); "none" installs no back end, so no ad is
// ever ready. The file is read from the content folder (the shipped settings), then from the
// data directory (the player's own, whose fields win); every field may be left out.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ads/AdsBackend.h"
#include "platform/ads/HouseAds.h"

namespace TintoryApp {

struct AdsSettings {
  enum class Backend { House, None };
  static constexpr const char* kFileName = "ads.json";
  static constexpr size_t kMaxFileBytes = 64 * 1024;  // a handful of numbers

  Backend backend = Backend::House;
  engine::HouseAdsSettings house = HouseAdvert();

  // The defaults of the house network with what its advert promotes: a vessel from the shop.
  static engine::HouseAdsSettings HouseAdvert();
};

// A file that cannot be read or holds a bad value is left out as a whole (its layer falls back
// to what came before it, in the end the defaults) and `error` names the file and the field;
// with several bad files the messages are joined by "; ". `error` is empty when all is well.
AdsSettings LoadAdsSettings(const std::filesystem::path& dataDir,
                            const std::filesystem::path& contentDir, std::string& error);

// The back end the settings ask for; nullptr for "none".
std::unique_ptr<engine::AdsBackend> MakeAdsBackend(const AdsSettings& settings);
std::unique_ptr<engine::AdsBackend> MakeAdsBackend(const std::filesystem::path& dataDir,
                                                   const std::string& contentDir,
                                                   std::string& error);

}  // namespace TintoryApp
