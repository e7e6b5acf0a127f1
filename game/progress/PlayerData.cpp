/*
 * Loads, checks, repairs and saves the player's profile as encrypted JSON under one key of the
 * key-value store. Start-up loads the record or begins a new game, then selects the level set for
 * the build type, and last fits arrays and indices to the catalogues. One table of keys and kinds
 * drives both the strict check in Validate and the lenient field-by-field reading in ApplyJson.
 * Cipher settings and save health are static, so they are shared by all instances and outlive each
 * of them.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/core/GameManager.h"
#include "game/progress/Crypto.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace TintoryGame::Managers {

using Assets::Scripts::Common::CipherSettings;
using Assets::Scripts::Common::CryptoError;
using nlohmann::ordered_json;

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// source files initialise their globals.
CipherSettings& Cipher() {
  static CipherSettings settings;
  return settings;
}

// failedSaves counts failures until ResetSaveHealth, while problem describes the latest one and is
// cleared by the next save that works. An empty problem therefore means that saving is not known
// to be failing.
struct SaveHealth {
  int failedSaves = 0;
  std::string problem;
  // The stored profile could not be read: nothing may be written over it in this run.
  bool storeUnread = false;
};

SaveHealth& Health() {
  static SaveHealth health;
  return health;
}

// Why a save failed, in the words of the notice that tells the player.
std::string ProblemOf(const std::exception& e) {
  // A store error knows its kind and gets its own wording; an exception that matches none of these
  // types ends in the general phrase.
  if (const auto* store = dynamic_cast<const engine::KeyValueStoreError*>(&e))
    return engine::KeyValueStoreError::Describe(store->kind());
  if (dynamic_cast<const std::length_error*>(&e)) return "the profile is too large to store";
  if (dynamic_cast<const CryptoError*>(&e)) return "the profile could not be encrypted";
  return "saving failed";
}

// The JSON shapes a field may have. A new kind needs a case in both Fits and KindName, and in
// IsArray if it is an array.
enum class Kind { Bool, Int32, Int64, BoolArray, FloatArray };

// One row per saved field. A new field needs a row here as well as lines in ToJson and ApplyJson:
// without the row, Validate calls it unknown and ApplyJson never reads it.
struct FieldInfo {
  const char* key;
  Kind kind;
};

// The save record's keys, in field order.
constexpr FieldInfo kFields[] = {
    {"sound", Kind::Bool},
    {"music", Kind::Bool},
    {"vibration", Kind::Bool},
    {"noAds", Kind::Bool},
    {"failOnOverflow", Kind::Bool},
    {"compareColorsManually", Kind::Bool},
    {"curLevel", Kind::Int32},
    {"lastLevel", Kind::Int32},
    {"selectedVessel", Kind::Int32},
    {"skipsCount", Kind::Int32},
    {"buildType", Kind::Int32},
    {"money", Kind::Int32},
    {"levelsCompleted", Kind::BoolArray},
    {"vesselsPurchased", Kind::BoolArray},
    {"galleryItemProgress", Kind::FloatArray},
    {"lastRewardTime", Kind::Int64},
};

bool IsInt(const ordered_json& v, int64_t lo, int64_t hi) {
  // This test must come first, because is_number_integer is also true for unsigned values, and one
  // above the int64 range would turn negative when read as int64_t. Only hi is compared, which
  // needs lo to be zero or less and hi not negative. For Int32, 3000000000 fails here against
  // 2147483647.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(hi);
  if (v.is_number_integer()) {
    const int64_t x = v.get<int64_t>();
    return x >= lo && x <= hi;
  }
  return false;
}

// A number that reads into a float as itself: beyond the float range it would become infinite,
// which JSON cannot write back.
bool IsFloat(const ordered_json& v) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  return std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max();
}

bool Fits(Kind kind, const ordered_json& v) {
  switch (kind) {
    case Kind::Bool:
      // Strictly true or false: a 1 in place of true is refused.
      return v.is_boolean();
    case Kind::Int32:
      return IsInt(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case Kind::Int64:
      return IsInt(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    case Kind::BoolArray:
      // An empty array fits, while a single wrong element refuses the whole array, so no half-read
      // array reaches the profile.
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!e.is_boolean()) return false;
      return true;
    case Kind::FloatArray:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!IsFloat(e)) return false;
      return true;
  }
  return false;
}

bool IsArray(Kind kind) {
  return kind == Kind::BoolArray || kind == Kind::FloatArray;
}

// The first galleryItemProgress entry outside 0..100, or -1.
int FirstPercentOutOfRange(const ordered_json& values) {
  // Expects an array that has already passed Fits; get<double> would throw on an entry that is not
  // a number.
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = values[i].get<double>();
    if (x < 0.0 || x > 100.0) return static_cast<int>(i);
  }
  return -1;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "true or false";
    case Kind::Int32:
      return "a 32-bit whole number";
    case Kind::Int64:
      return "a 64-bit whole number";
    case Kind::BoolArray:
      return "an array of true/false";
    case Kind::FloatArray:
      return "an array of numbers within the 32-bit float range";
  }
  return "?";
}

std::string StampForKey(engine::DateTime t) {
  char buf[48];
  // The remainder within the day gives the seconds since midnight. For example, 45296 gives
  // 12-34-56: 45296 / 3600 = 12, 45296 / 60 = 754 with 754 % 60 = 34, and 45296 % 60 = 56.
  const int64_t secs =
      (t.ticks % engine::DateTime::kTicksPerDay) / engine::DateTime::kTicksPerSecond;
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d-%02d-%02d", t.Year(), t.Month(), t.Day(),
                static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return buf;
}

}  // namespace

int PlayerData::FailedSaves() {
  return Health().failedSaves;
}
const std::string& PlayerData::SaveProblem() {
  return Health().problem;
}
void PlayerData::NoteSaveFailure(const std::string& problem) {
  ++Health().failedSaves;
  Health().problem = problem;
}
void PlayerData::ResetSaveHealth() {
  // Clears storeUnread along with the counters, so saves are allowed to write again after this.
  Health() = SaveHealth{};
}

// Has to be called before the profile is loaded when the stored value was encrypted with other
// settings, since LoadData decrypts with whatever is set at that moment.
void PlayerData::UseCipherSettings(const CipherSettings& settings) {
  Cipher() = settings;
}
const CipherSettings& PlayerData::cipherSettings() {
  return Cipher();
}

bool PlayerData::IsTestBuild() const {
  return GameManager::Instance()->testBuild;
}

// ------------------------------------------------------------------ lifecycle

void PlayerData::OnEnable() {
  // A duplicate from a reloaded scene is on its way out: re-running the start-up on it would
  // re-apply the stored profile over unsaved changes.
  if (!IsRegisteredInstance() || startedUp_) return;
  // Set before the work starts, so disabling and enabling this object later does not load the
  // stored profile a second time.
  startedUp_ = true;
  StartUp();
}

// Returns true when a stored profile was loaded and false when a new game was begun; in both cases
// the profile is ready for use afterwards.
bool PlayerData::StartUp() {
  const bool loaded = LoadData();
  if (loaded)
    curLevel = lastLevel;  // resume at the furthest point reached
  else
    StartNewGame();
  // Must run before FitToCatalogues, which measures the level list that the build type selects.
  SetBuildType();
  FitToCatalogues();
  return loaded;
}

bool PlayerData::Reload() {
  // Writes the values of a freshly constructed profile over this one first. Otherwise a field
  // missing from the stored record would keep its value from before the reload.
  ApplyJson(PlayerData().ToJson());
  return StartUp();
}

void PlayerData::OnApplicationQuit() {
  // A duplicate instance must not write its own fields over the real profile. The test-build check
  // stands here and in StartNewGame, not in SaveData, so a direct call to SaveData still writes in
  // a test build.
  if (IsRegisteredInstance() && !IsTestBuild()) SaveData();
}

// ------------------------------------------------------------------ save record

ordered_json PlayerData::ToJson() const {
  // ordered_json keeps the order of insertion, so the record's text lists its keys in the order of
  // these lines.
  ordered_json j;
  j["sound"] = sound;
  j["music"] = music;
  j["vibration"] = vibration;
  j["noAds"] = noAds;
  j["failOnOverflow"] = failOnOverflow;
  j["compareColorsManually"] = compareColorsManually;
  j["curLevel"] = curLevel;
  j["lastLevel"] = lastLevel;
  j["selectedVessel"] = selectedVessel;
  j["skipsCount"] = skipsCount;
  j["buildType"] = buildType;
  j["money"] = money;
  j["levelsCompleted"] = ordered_json::array();
  for (bool b : levelsCompleted) j["levelsCompleted"].push_back(b);
  j["vesselsPurchased"] = ordered_json::array();
  for (bool b : vesselsPurchased) j["vesselsPurchased"].push_back(b);
  j["galleryItemProgress"] = ordered_json::array();
  // float -> double is exact, and the writer prints doubles so they read back exactly. JSON has
  // no infinity or NaN (the writer would print null and the whole array would fail to load), so
  // those are saved as the nearest finite value: the largest float, or 0 for NaN.
  for (float f : galleryItemProgress) {
    if (std::isnan(f)) f = 0.0f;
    // The largest float still passes IsFloat on the next load, where ApplyJson clamps it: a saved
    // infinity comes back as 100 and a negative one as 0.
    if (std::isinf(f)) f = std::copysign(std::numeric_limits<float>::max(), f);
    j["galleryItemProgress"].push_back(static_cast<double>(f));
  }
  j["lastRewardTime"] = lastRewardTime;
  return j;
}

// Changes nothing and collects all problems instead of stopping at the first. It is stricter than
// ApplyJson: unknown keys, overlong arrays and percentages out of range are problems here, while
// ApplyJson ignores, cuts or clamps them. A missing field is accepted.
std::vector<std::string> PlayerData::Validate(const ordered_json& record) {
  std::vector<std::string> problems;
  if (!record.is_object()) {
    problems.push_back("the profile must be a JSON object");
    return problems;
  }
  for (const auto& [key, value] : record.items()) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : kFields)
      if (key == f.key) field = &f;
    if (!field) {
      problems.push_back("unknown field \"" + key + "\"");
    } else if (!Fits(field->kind, value)) {
      problems.push_back("field \"" + key + "\" must be " + KindName(field->kind));
    } else if (IsArray(field->kind) && value.size() > kMaxArrayLength) {
      problems.push_back("field \"" + key + "\" has " + std::to_string(value.size()) +
                         " entries, more than the " + std::to_string(kMaxArrayLength) +
                         " a profile may hold");
    } else if (key == "galleryItemProgress") {
      // Reached only after the kind and length checks have passed, so the entries are known to be
      // numbers and the scan is bounded.
      if (const int bad = FirstPercentOutOfRange(value); bad >= 0) {
        problems.push_back("field \"galleryItemProgress\" holds percentages from 0 to 100, not " +
                           value[static_cast<size_t>(bad)].dump() + " (entry " +
                           std::to_string(bad) + ")");
      }
    }
  }
  return problems;
}

// Takes what it can: a missing key or a value of the wrong kind leaves the member as it was, and
// unknown keys are never looked at. Only wrong kinds go into problems, which may be null; cut
// arrays and clamped percentages are just logged, so they do not make LoadData keep a copy.
void PlayerData::ApplyJson(const ordered_json& record, std::vector<std::string>* problems) {
  if (!record.is_object()) {
    if (problems) problems->push_back("the profile is not a JSON object");
    return;
  }
  for (const FieldInfo& f : kFields) {
    auto it = record.find(f.key);
    if (it == record.end()) continue;
    const ordered_json& v = *it;
    if (!Fits(f.kind, v)) {
      if (problems)
        problems->push_back(std::string("field \"") + f.key + "\" must be " + KindName(f.kind));
      continue;
    }
    const std::string_view key = f.key;
    if (key == "sound")
      sound = v.get<bool>();
    else if (key == "music")
      music = v.get<bool>();
    else if (key == "vibration")
      vibration = v.get<bool>();
    else if (key == "noAds")
      noAds = v.get<bool>();
    else if (key == "failOnOverflow")
      failOnOverflow = v.get<bool>();
    else if (key == "compareColorsManually")
      compareColorsManually = v.get<bool>();
    else if (key == "curLevel")
      curLevel = v.get<int32_t>();
    else if (key == "lastLevel")
      lastLevel = v.get<int32_t>();
    else if (key == "selectedVessel")
      selectedVessel = v.get<int32_t>();
    else if (key == "skipsCount")
      skipsCount = v.get<int32_t>();
    else if (key == "buildType")
      buildType = v.get<int32_t>();
    else if (key == "money")
      money = v.get<int32_t>();
    else if (key == "levelsCompleted" || key == "vesselsPurchased" ||
             key == "galleryItemProgress") {
      // Entries past the cap index nothing any catalogue has; dropping them keeps every save
      // from writing them again.
      const size_t count = std::min(v.size(), kMaxArrayLength);
      if (count < v.size())
        engine::Log::Warning("Profile: field \"", f.key, "\" has ", v.size(),
                             " entries; keeping the first ", kMaxArrayLength);
      if (key == "galleryItemProgress") {
        galleryItemProgress.clear();
        bool clamped = false;
        for (size_t i = 0; i < count; ++i) {
          const float x = v[i].get<float>();
          // 120.5 becomes 100 and -3 becomes 0. IsFloat has already kept NaN out, so kept differs
          // from x only when the value was moved.
          const float kept = std::clamp(x, 0.0f, 100.0f);
          clamped = clamped || kept != x;
          galleryItemProgress.push_back(kept);
        }
        if (clamped)
          engine::Log::Warning(
              "Profile: galleryItemProgress held percentages outside 0 to 100; brought within");
      } else {
        std::vector<bool>& target = key == "levelsCompleted" ? levelsCompleted : vesselsPurchased;
        target.clear();
        for (size_t i = 0; i < count; ++i) target.push_back(v[i].get<bool>());
      }
    } else if (key == "lastRewardTime") {
      lastRewardTime = v.get<int64_t>();
    }
  }
}

// ------------------------------------------------------------------ load, save, new game

bool PlayerData::LoadData() {
  // Each false return below makes StartUp begin a new game.
  engine::KeyValueStore* store = engine::PlayerPrefs::Store();
  if (!store) {
    engine::Log::Error("Profile: no key-value store is open; the profile cannot be loaded");
    return false;
  }
  std::string stored;
  try {
    // No key is the normal first start, so it is neither logged nor counted as a failure.
    if (!store->HasKey(kSaveKey)) return false;
    stored = store->GetString(kSaveKey);
  } catch (const engine::KeyValueStoreError& e) {
    // Locked or unreadable since the host opened it: a new profile saved now would replace a
    // profile nobody has seen, so this run writes nothing.
    Health().storeUnread = true;
    engine::Log::Error("Profile: the save cannot be read (", e.what(),
                       "); playing on a new profile that will not be saved");
    return false;
  }

  std::string text;
  try {
    text = Cipher().Decrypt(stored);
  } catch (const CryptoError& e) {
    KeepUnreadable(stored, e.what());
    return false;
  }
  if (text.empty()) {
    KeepUnreadable(stored, "the stored value is empty");
    return false;
  }
  // With exceptions switched off, parse returns a discarded value for bad text, which the next
  // check handles together with a record that is not an object.
  ordered_json record = ordered_json::parse(text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) {
    KeepUnreadable(stored,
                   record.is_discarded() ? "it is not valid JSON" : "it is not a JSON object");
    return false;
  }

  std::vector<std::string> problems;
  ApplyJson(record, &problems);
  if (!problems.empty()) {
    // The next save writes those fields' defaults over what was stored, so the stored value is
    // kept first.
    std::string list;
    for (const std::string& p : problems) list += (list.empty() ? "" : "; ") + p;
    const std::string kept = KeepCopy(stored, "damaged");
    engine::Log::Warning(
        "Profile: the save under \"", kSaveKey, "\" has fields that cannot be used (", list,
        "); they keep their defaults",
        kept.empty() ? std::string() : "; the saved value is kept under \"" + kept + "\"");
  }

  // A record without an array gets it as a new profile would.
  GameManager* gm = GameManager::Instance();
  // These checks look for a missing key only. An array that was present but unusable is not filled
  // here; FitToCatalogues grows it if it is too short.
  if (!record.contains("levelsCompleted")) {
    levelsCompleted.assign(gm->levelsData ? static_cast<size_t>(gm->levelsData->levels.Count()) : 0,
                           false);
    engine::Log::Warning("Profile: the save has no levelsCompleted; starting it empty");
  }
  if (!record.contains("vesselsPurchased")) {
    vesselsPurchased.assign(
        gm->vesselsData ? static_cast<size_t>(gm->vesselsData->vessels.Count()) : 0, false);
    if (!vesselsPurchased.empty()) vesselsPurchased[0] = true;
    engine::Log::Warning(
        "Profile: the save has no vesselsPurchased; only the first vessel is owned");
  }
  if (!record.contains("galleryItemProgress")) {
    galleryItemProgress.assign(
        gm->galleryItemsData ? static_cast<size_t>(gm->galleryItemsData->galleryItems.Count()) : 0,
        0.0f);
    engine::Log::Warning("Profile: the save has no galleryItemProgress; the gallery starts empty");
  }
  return true;
}

// Copies the stored value under "PlayerData.<kind>.<time>" before anything replaces it and
// returns that key; "" when it could not be written.
std::string PlayerData::KeepCopy(const std::string& stored, const char* kind) {
  engine::KeyValueStore* store = engine::PlayerPrefs::Store();
  const std::string prefix = std::string(kSaveKey) + "." + kind + ".";
  // An identical copy of the same kind is reused, so a value that fails at every start does not
  // add a new backup each time.
  for (const std::string& key : store->Keys()) {
    if (key.rfind(prefix, 0) == 0 && store->GetString(key) == stored)
      return key;  // already kept by an earlier start
  }
  const std::string base = prefix + StampForKey(engine::Clock::Now());
  std::string backupKey = base;
  // Different values kept within the same second get numbered keys: the plain stamp first, then
  // "-2", then "-3". An existing backup is never overwritten.
  for (int n = 2; store->HasKey(backupKey); ++n) backupKey = base + "-" + std::to_string(n);
  try {
    store->SetString(backupKey, stored);
    store->Save();
  } catch (const std::exception& e) {
    // A failed backup counts as a failed save, and the empty return lets the callers word their
    // log lines accordingly.
    NoteSaveFailure(ProblemOf(e));
    engine::Log::Error("Profile: could not keep a copy of the saved value: ", e.what());
    return {};
  }
  return backupKey;
}

// For a value that yields no record at all. One with only some bad fields is kept as "damaged" by
// LoadData and still loaded.
void PlayerData::KeepUnreadable(const std::string& stored, const std::string& why) {
  const std::string kept = KeepCopy(stored, "unreadable");
  engine::Log::Error(
      "Profile: the save under \"", kSaveKey, "\" could not be read (", why, "); ",
      kept.empty() ? std::string("it stays in place") : "kept it under \"" + kept + "\"",
      " and started a new profile");
}

// Neither throws on a failed write nor returns a result: a caller that needs the outcome reads
// SaveProblem or FailedSaves. With no store open the failure is only logged, not counted.
void PlayerData::SaveData() {
  engine::KeyValueStore* store = engine::PlayerPrefs::Store();
  if (!store) {
    engine::Log::Error("Profile: no key-value store is open; the profile was not saved");
    return;
  }
  SaveHealth& health = Health();
  // Stays set until ResetSaveHealth, and each save refused here counts as another failure.
  if (health.storeUnread) {
    NoteSaveFailure("the save file could not be read");
    engine::Log::Error("Profile: not saved: the stored profile could not be read at start-up");
    return;
  }
  try {
    // Building the text and encrypting it happen inside the try as well, so their exceptions are
    // recorded like a store failure.
    store->SetString(kSaveKey, Cipher().Encrypt(ToJson().dump()));
    store->Save();
  } catch (const std::exception& e) {
    // The profile in memory stays current; the next save tries again.
    const bool first = health.problem.empty();
    // This call fills problem, so first had to be read before it. The closing words about progress
    // kept in memory are thus logged once per unbroken run of failures.
    NoteSaveFailure(ProblemOf(e));
    engine::Log::Error(
        "Profile: saving failed (", health.problem, "): ", e.what(),
        first ? "; progress is kept in memory and saved once saving works again" : "");
    return;
  }
  // Only the text is cleared, so the recovery is logged once; failedSaves keeps its total.
  if (!health.problem.empty()) {
    health.problem.clear();
    engine::Log::Info("Profile: saving works again");
  }
}

void PlayerData::StartNewGame() {
  GameManager* gm = GameManager::Instance();
  // A catalogue that is not set counts as empty. StartUp selects the level set only after this,
  // and FitToCatalogues then grows the arrays if that set is longer.
  const int levels = gm->levelsData ? gm->levelsData->levels.Count() : 0;
  const int vessels = gm->vesselsData ? gm->vesselsData->vessels.Count() : 0;
  const int pictures = gm->galleryItemsData ? gm->galleryItemsData->galleryItems.Count() : 0;
  levelsCompleted.assign(static_cast<size_t>(levels), false);
  vesselsPurchased.assign(static_cast<size_t>(vessels), false);
  // Vessel 0 must be owned, because it is the vessel selected below and the one FitToCatalogues
  // falls back to.
  if (!vesselsPurchased.empty()) vesselsPurchased[0] = true;
  galleryItemProgress.assign(static_cast<size_t>(pictures), 0.0f);
  noAds = false;
  sound = true;
  music = true;
  curLevel = 0;
  lastLevel = 0;
  selectedVessel = 0;
  skipsCount = 3;
  buildType = 3;
  money = 0;
  failOnOverflow = false;
  compareColorsManually = true;
  // Today counts as already collected, so RewardDue first turns true on the next calendar day.
  lastRewardTime = engine::Clock::Now().Date().ticks;
  // Comes last, so the record holds the new values. If the stored profile could not be read,
  // SaveData refuses and the old value stays untouched.
  if (!gm->testBuild) SaveData();
}

void PlayerData::SetBuildType() {
  // Types 1 to 4 map to level sets 0 to 3, so the 3 of a new game selects set 2. A corrected type
  // reaches the store with the next save.
  if (buildType < 1 || buildType > 4) {
    engine::Log::Warning("Profile: build type ", buildType, " does not exist; using 1");
    buildType = 1;
  }
  GameManager::Instance()->SetLevelsData(buildType - 1);
}

// Later code indexes the arrays by catalogue index and the vessel catalogue by selectedVessel:
// grow what is too short for the selected variant (never shrink) and bring indices in range.
void PlayerData::FitToCatalogues() {
  GameManager* gm = GameManager::Instance();
  if (gm->levelsData &&
      levelsCompleted.size() < static_cast<size_t>(gm->levelsData->levels.Count()))
    levelsCompleted.resize(static_cast<size_t>(gm->levelsData->levels.Count()), false);
  if (gm->vesselsData &&
      vesselsPurchased.size() < static_cast<size_t>(gm->vesselsData->vessels.Count())) {
    // Must be read before the resize. An empty array means no vessel is owned, so the first is
    // given; index 0 exists then, because the array was shorter than the catalogue and has just
    // grown to its length.
    const bool wasEmpty = vesselsPurchased.empty();
    vesselsPurchased.resize(static_cast<size_t>(gm->vesselsData->vessels.Count()), false);
    if (wasEmpty) vesselsPurchased[0] = true;
  }
  if (gm->galleryItemsData &&
      galleryItemProgress.size() < static_cast<size_t>(gm->galleryItemsData->galleryItems.Count()))
    galleryItemProgress.resize(static_cast<size_t>(gm->galleryItemsData->galleryItems.Count()),
                               0.0f);
  const int vessels = gm->vesselsData ? gm->vesselsData->vessels.Count() : 0;
  // Without vessels no index is in range, so the selection becomes 0 without a warning.
  if (selectedVessel < 0 || selectedVessel >= vessels) {
    if (vessels > 0 && selectedVessel != 0)
      engine::Log::Warning("Profile: selected vessel ", selectedVessel,
                           " does not exist; using the first");
    selectedVessel = 0;
  }
  // Only negative numbers are corrected, each on its own: curLevel -2 with lastLevel 7 becomes 0
  // and 7. Numbers past the end of the level list are left as they are.
  if (curLevel < 0 || lastLevel < 0) {
    engine::Log::Warning("Profile: negative level number; starting from the first level");
    curLevel = std::max(curLevel, 0);
    lastLevel = std::max(lastLevel, 0);
  }
}

}  // namespace TintoryGame::Managers
