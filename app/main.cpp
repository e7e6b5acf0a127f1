// tintory: the game executable. Until the window arrives it runs headless.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/core/GameManager.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;

// $XDG_DATA_HOME/tintory, else ~/.local/share/tintory.
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tintory";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "tintory";
  return fs::current_path() / "tintory-data";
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
  CLI11_PARSE(app, argc, argv);

  fs::path data = dataDir.empty() ? DefaultDataDir() : fs::path(dataDir);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "tintory: cannot create the data directory %s: %s\n", data.c_str(),
                 ec.message().c_str());
    return 2;
  }
  engine::Log::OpenFile((data / "tintory.log").string());
  if (*seedOption) engine::Random::Seed(seed);

  engine::World world;
  std::unique_ptr<TintoryContent::GameContent> content;
  try {
    content = TintoryContent::GameContent::Load(world, contentDir);
  } catch (const TintoryGame::CatalogueError& e) {
    engine::Log::Error("broken content: ", e.what());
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
  return 0;
}
