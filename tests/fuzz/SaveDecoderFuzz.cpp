// Fuzzes reading a stored profile the way start-up does. Each input is tried twice:
//  1. as the stored value under "PlayerData" (Base64, then the cipher, then the JSON record);
//  2. as the decrypted JSON record itself, encrypted here with the default cipher settings so
//     it reaches the record logic, where most of the decisions are.
// Nothing may crash or trip a sanitizer, an unreadable value must stay in the store untouched,
// and whatever loads must save and load back to the same record.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/progress/Crypto.h"
#include "game/progress/PlayerData.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::Common::CryptoError;
using nlohmann::ordered_json;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "save_decoder_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Once per process: a GameManager with small catalogues of each kind, the real profile, and a
// store in a scratch folder (tmpfs when there is one, as every unreadable value is committed).
struct Game {
  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<engine::World> world;
  LevelsData levels;
  VesselsData vessels;
  GalleryItemsData gallery;
  BonusObjectsData bonus;
  ordered_json baseline;

  Game() {
    const fs::path scratch =
        fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = scratch / ("tintory-save-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.sqlite");
    engine::PlayerPrefs::Use(store.get());
    engine::Log::SetEcho(false);
    for (int i = 0; i < 6; ++i) levels.AddLevel();
    for (int i = 0; i < 3; ++i) vessels.AddVessel();
    for (int i = 0; i < 2; ++i) gallery.AddGalleryItem();
    world = std::make_unique<engine::World>();
    auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->testBuild = true;
    gm->vesselsData = &vessels;
    for (int k = 0; k < 4; ++k) {
      gm->levelsDataVariants.push_back(&levels);
      gm->bonusObjectsVariants.push_back(&bonus);
      gm->galleryItemsVariants.push_back(&gallery);
    }
    gm->levelsData = &levels;
    gm->bonusObjectsData = &bonus;
    gm->galleryItemsData = &gallery;
    baseline = PlayerData::Instance()->ToJson();  // starts up on an empty store
  }
  ~Game() {
    world.reset();
    engine::PlayerPrefs::Use(nullptr);
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Every input starts from the same profile and an empty store.
  PlayerData* Fresh() {
    for (const std::string& key : store->Keys()) store->DeleteKey(key);
    PlayerData* profile = PlayerData::Instance();
    profile->ApplyJson(baseline);
    return profile;
  }
};

Game& TheGame() {
  static Game* game = new Game();  // lives until exit, like the game's own managers
  return *game;
}

// Save, then load into a fresh profile object: every field must come back.
void CheckRoundTrip(const PlayerData& profile, const std::string& input) {
  const std::string record = profile.ToJson().dump();
  std::string back;
  try {
    back = PlayerData::cipherSettings().Decrypt(PlayerData::cipherSettings().Encrypt(record));
  } catch (const CryptoError& e) {
    Broken("a profile the game saved does not decrypt", input + "\n" + record + "\n" + e.what());
  }
  const ordered_json parsed = ordered_json::parse(back, nullptr, false);
  if (parsed.is_discarded()) Broken("a saved record is not JSON", record);
  if (!PlayerData::Validate(parsed).empty()) Broken("a saved record does not validate", record);
  PlayerData reloaded;
  std::vector<std::string> problems;
  reloaded.ApplyJson(parsed, &problems);
  if (!problems.empty()) Broken("a saved record loads with problems", record);
  if (reloaded.ToJson().dump() != record) {
    Broken("a saved record loads back differently",
           input + "\n" + record + "\n" + reloaded.ToJson().dump());
  }
}

void LoadStored(const std::string& stored, const std::string& input) {
  Game& game = TheGame();
  PlayerData* profile = game.Fresh();
  game.store->SetString(PlayerData::kSaveKey, stored);
  if (profile->LoadData()) {
    CheckRoundTrip(*profile, input);
  } else if (game.store->GetString(PlayerData::kSaveKey) != stored) {
    Broken("an unreadable save was changed", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // 1. The stored value as it is.
  LoadStored(input, input);

  // 2. The record, through the real cipher.
  std::string stored;
  try {
    stored = PlayerData::cipherSettings().Encrypt(input);
  } catch (const CryptoError&) {
    return 0;  // not UTF-8: the game never writes such a record
  }
  if (!input.empty()) {
    std::string back;
    try {
      back = PlayerData::cipherSettings().Decrypt(stored);
    } catch (const CryptoError& e) {
      Broken("encrypted text does not decrypt", input + "\n" + e.what());
    }
    if (back != input) Broken("decrypt does not reverse encrypt", input);
  }
  LoadStored(stored, input);

  // The import check on the same record must not throw either.
  const ordered_json record = ordered_json::parse(input, nullptr, false);
  if (!record.is_discarded()) (void)PlayerData::Validate(record);
  return 0;
}
