// PlayerData: the player's profile, one persistent singleton that every subsystem reads and
// writes directly. The whole profile is stored encrypted as one value, "PlayerData", in the
// key-value store.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/GenericSingletonClass.h"
#include "game/progress/CipherSettings.h"

namespace TintoryGame::Managers {

class PlayerData : public GenericSingletonClass<PlayerData> {
 public:
  // Field order is the save record's key order.
  bool sound = false;
  bool music = false;
  bool vibration = false;
  bool noAds = false;
  bool failOnOverflow = false;
  bool compareColorsManually = true;
  int32_t curLevel = 0;
  int32_t lastLevel = 0;
  int32_t selectedVessel = 0;
  int32_t skipsCount = 3;
  int32_t buildType = 1;
  int32_t money = 0;
  std::vector<bool> levelsCompleted;
  std::vector<bool> vesselsPurchased;
  std::vector<float> galleryItemProgress;
  int64_t lastRewardTime = 0;

  static constexpr const char* kSaveKey = "PlayerData";
  // The most entries an array of the profile may have: far more than any catalogue holds (a
  // few hundred at most), few enough that a save stays small.
  static constexpr size_t kMaxArrayLength = 10000;

  bool LoadData();      // true when a save existed and was applied
  void SaveData();      // writes the whole profile and flushes the store
  void StartNewGame();  // new-profile values, written outside test builds
  void SetBuildType();  // selects the catalogue variant of buildType
  // Reads the stored profile again as at start-up, after it was replaced while the game ran (an
  // import): fields the record leaves out take a new profile's values, not the old profile's.
  bool Reload();

  // The save record: compact JSON, keys in field order.
  nlohmann::ordered_json ToJson() const;
  // Applies a record: present keys replace, absent keys keep, unknown keys are ignored, arrays
  // are replaced whole. A key of the wrong type is skipped and named in `problems`.
  void ApplyJson(const nlohmann::ordered_json& record,
                 std::vector<std::string>* problems = nullptr);
  // Checks a record strictly (for imports): unknown keys, wrong types, arrays longer than
  // kMaxArrayLength and gallery percentages outside 0..100 are problems. (A stored profile is
  // applied leniently instead: long arrays are cut, percentages brought within 0..100.)
  static std::vector<std::string> Validate(const nlohmann::ordered_json& record);

  // Saves that failed in this process and, while the latest one failed, why in a player's
  // words, e.g. "the disk is full" ("" again once a save succeeds). The overlay's notice and
  // the autoplay's exit code read them.
  static int FailedSaves();
  static const std::string& SaveProblem();
  // Records a failed save; the host's write check at start-up reports through it too.
  static void NoteSaveFailure(const std::string& problem);
  static void ResetSaveHealth();  // for tests

  // The cipher parameters every profile uses (built-in defaults unless the host sets others).
  static void UseCipherSettings(const Assets::Scripts::Common::CipherSettings& settings);
  static const Assets::Scripts::Common::CipherSettings& cipherSettings();

 protected:
  void OnEnable() override;           // start-up: once per run, on the registered instance
  void OnApplicationQuit() override;  // saves outside test builds

 private:
  bool StartUp();
  std::string KeepCopy(const std::string& stored, const char* kind);
  void KeepUnreadable(const std::string& stored, const std::string& why);
  void FitToCatalogues();
  bool IsTestBuild() const;

  bool startedUp_ = false;
};

}  // namespace TintoryGame::Managers
