// tintory: the game executable. Until the window arrives it runs headless.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveTool.h"
#include "platform/Clock.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::Common::CipherSettings;

constexpr const char* kStoreFile = "PlayerPrefs.sqlite";

// $XDG_DATA_HOME/tintory, else ~/.local/share/tintory.
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tintory";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "tintory";
  return fs::current_path() / "tintory-data";
}

// Opens the store; a damaged database is moved aside (never deleted) so the game can go on.
std::unique_ptr<engine::KeyValueStore> OpenStore(const fs::path& path, bool moveAsideIfDamaged) {
  try {
    return std::make_unique<engine::KeyValueStore>(path);
  } catch (const engine::KeyValueStoreError& e) {
    if (!moveAsideIfDamaged) throw;
    fs::path aside = path;
    aside += ".damaged-" + std::to_string(engine::Clock::Now().ticks);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) throw;
    engine::Log::Error("The save database could not be opened (", e.what(), "); moved it to ",
                       aside.string(), " and started a new one");
    return std::make_unique<engine::KeyValueStore>(path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tintory: mix the colour, then paint the object."};
  bool headless = false;
  int frames = -1;
  std::string contentDir = TintoryContent::DefaultContentDir();
  std::string dataDir;
  uint64_t seed = 0;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_option("--frames", frames, "Step this many frames, then quit")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--content", contentDir, "Read the catalogues from this folder")
      ->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", dataDir, "Where the log and the save live (default: XDG data dir)");
  CLI::Option* seedOption =
      app.add_option("--seed", seed, "Fix every random draw, for repeatable runs");

  CLI::App* save = app.add_subcommand("save", "Work on the stored profile");
  save->fallthrough();
  save->require_subcommand(1);
  save->add_subcommand("export", "Print the stored profile as JSON");
  std::string importFile;
  save->add_subcommand("import", "Store a JSON profile (the old one is kept as a backup)")
      ->add_option("FILE", importFile, "The profile's JSON")
      ->required();
  save->add_subcommand("encrypt", "Encrypt standard input with the save cipher");
  save->add_subcommand("decrypt", "Decrypt standard input with the save cipher");
  save->add_subcommand("reset", "Delete the stored profile after keeping a backup");
  CLI11_PARSE(app, argc, argv);

  const fs::path data = dataDir.empty() ? DefaultDataDir() : fs::path(dataDir);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "tintory: cannot create the data directory %s: %s\n", data.c_str(),
                 ec.message().c_str());
    return 2;
  }
  engine::Log::OpenFile((data / "tintory.log").string());

  CipherSettings cipher;
  try {
    cipher = CipherSettings::Load(data, contentDir);
  } catch (const std::exception& e) {
    engine::Log::Error("bad save settings: ", e.what());
    return 2;
  }
  TintoryGame::Managers::PlayerData::UseCipherSettings(cipher);

  if (save->parsed()) {
    if (save->got_subcommand("encrypt"))
      return TintoryGame::SaveTool::Encrypt(cipher, std::cin, std::cout, std::cerr);
    if (save->got_subcommand("decrypt"))
      return TintoryGame::SaveTool::Decrypt(cipher, std::cin, std::cout, std::cerr);
    std::unique_ptr<engine::KeyValueStore> store;
    try {
      store = OpenStore(data / kStoreFile, false);
    } catch (const std::exception& e) {
      std::cerr << "tintory save: " << e.what() << "\n";
      return 1;
    }
    if (save->got_subcommand("export"))
      return TintoryGame::SaveTool::Export(*store, cipher, std::cout, std::cerr);
    if (save->got_subcommand("import"))
      return TintoryGame::SaveTool::Import(*store, cipher, importFile, std::cout, std::cerr);
    return TintoryGame::SaveTool::Reset(*store, std::cout, std::cerr);
  }

  if (*seedOption) engine::Random::Seed(seed);
  engine::Application::SetDevelopmentMode(true);  // the desktop build: arrow keys pour

  std::unique_ptr<engine::KeyValueStore> store;
  try {
    store = OpenStore(data / kStoreFile, true);
  } catch (const std::exception& e) {
    engine::Log::Error("cannot open the save database: ", e.what());
    return 2;
  }
  engine::PlayerPrefs::Use(store.get());

  int exitCode = 0;
  {
    engine::World world;
    std::unique_ptr<TintoryContent::GameContent> content;
    try {
      content = TintoryContent::GameContent::Load(world, contentDir);
    } catch (const TintoryGame::CatalogueError& e) {
      engine::Log::Error("broken content: ", e.what());
      engine::PlayerPrefs::Use(nullptr);
      return 2;
    }
    const TintoryGame::Catalogues& cat = content->catalogues();
    std::printf("Content from %s\n", contentDir.c_str());
    std::printf("  vessels: %d\n", cat.vesselsData.vessels.Count());
    for (int k = 0; k < TintoryGame::kBuildTypeCount; ++k) {
      const size_t i = static_cast<size_t>(k);
      std::printf("  build type %d: %d levels, %d bonus objects, %d gallery pictures\n", k + 1,
                  cat.levelsDataVariants[i].levels.Count(),
                  cat.bonusObjectsVariants[i].bonusObjects.Count(),
                  cat.galleryItemsVariants[i].galleryItems.Count());
    }
    std::fflush(stdout);

    if (!headless) engine::Log::Info("No window backend yet: running headless");
    content->RegisterScenes(world);
    world.LoadSceneNow(TintoryContent::kGameScene);
    engine::HeadlessRunner runner(world);
    // Without a window there is nobody to close it: a bounded run unless told otherwise.
    const int toRun = frames >= 0 ? frames : 60;
    for (int i = 0; i < toRun && !world.quitRequested; ++i) runner.Step();
    world.Quit();
    engine::Log::Info("Quit after ", world.time().frameCount, " frames");
  }
  engine::PlayerPrefs::Use(nullptr);
  return exitCode;
}
