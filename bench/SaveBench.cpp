// The profile's save and load as the game does them: the record's JSON, the cipher, and the
// SQLite store in a scratch folder on the same disk as the data directory (the save commits
// with full syncs). Arg 0: levels in the profile (the shipped campaign has about a dozen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "game/progress/PlayerData.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using TintoryGame::Managers::PlayerData;

struct Profile {
  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<engine::World> world;
  PlayerData* profile = nullptr;

  explicit Profile(int levels) {
    dir = fs::temp_directory_path() /
          ("tintory-save-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "PlayerPrefs.sqlite");
    engine::PlayerPrefs::Use(store.get());
    engine::Log::SetEcho(false);
    world = std::make_unique<engine::World>();
    profile = engine::GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    profile->levelsCompleted.assign(static_cast<size_t>(levels), true);
    profile->vesselsPurchased = {true, true, false};
    profile->galleryItemProgress = {100.0f, 37.5f, 12.5f};
    profile->money = 12345;
    profile->lastLevel = levels;
    profile->SaveData();
  }
  ~Profile() {
    world.reset();
    engine::PlayerPrefs::Use(nullptr);
    store.reset();
    fs::remove_all(dir);
  }
};

// SaveData: serialise, encrypt, store and commit.
void BM_SaveData(benchmark::State& state) {
  Profile p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ++p.profile->money;  // a real change each time
    p.profile->SaveData();
  }
  state.counters["bytes"] = static_cast<double>(p.store->GetString(PlayerData::kSaveKey).size());
}
BENCHMARK(BM_SaveData)->Arg(12)->Arg(1000)->Unit(benchmark::kMicrosecond);

// LoadData: read the stored value, decrypt, parse and apply.
void BM_LoadData(benchmark::State& state) {
  Profile p(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.profile->LoadData());
}
BENCHMARK(BM_LoadData)->Arg(12)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A start-up's load from cold: open the database file, then LoadData.
void BM_OpenStoreAndLoad(benchmark::State& state) {
  Profile p(static_cast<int>(state.range(0)));
  const fs::path file = p.store->Path();
  for (auto _ : state) {
    engine::KeyValueStore store(file);
    engine::PlayerPrefs::Use(&store);
    benchmark::DoNotOptimize(p.profile->LoadData());
    engine::PlayerPrefs::Use(p.store.get());
  }
}
BENCHMARK(BM_OpenStoreAndLoad)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
