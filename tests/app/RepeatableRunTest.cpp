// Repeatable runs in a window: with a fixed step and a seed, every frame is the same from run to
// run. Worker threads are the hard part: a painted share counted on a worker decides when a
// bonus level's carousel turns, so its result must come back on a set frame, not whenever the
// thread happens to finish.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "RunCommand.h"
#include "app/host/WindowHost.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace fs = std::filesystem;

namespace {

// Counts on a worker for a while, as the painted-share count does on a big texture.
class SlowCount : public engine::Component {
 public:
  int64_t startFrame = -1;
  int64_t backFrame = -1;

 protected:
  void Start() override { StartCoroutine(Count()); }

 private:
  engine::Routine Count() {
    startFrame = engine::Time::frameCount();
    co_await engine::SwitchToWorker{};
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    co_await engine::SwitchToMainThread{};
    backFrame = engine::Time::frameCount();
  }
};

// The frames from the count's start to its result: in a headless run, then in a fixed-step
// window. Both are fixed, and the same.
TEST(RepeatableRunTest, AFixedStepWindowGetsAWorkersResultOnTheFrameAHeadlessRunDoes) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Log::SetEcho(false);
  int64_t headless = -1;
  {
    engine::World world;
    SlowCount* counter = nullptr;
    world.RegisterScene(
        "S", [&] { counter = engine::GameObject::Create("Counter")->AddComponent<SlowCount>(); });
    world.LoadSceneNow("S");
    engine::HeadlessRunner(world).Step(8);
    ASSERT_GE(counter->backFrame, 0);
    headless = counter->backFrame - counter->startFrame;
  }
  {
    engine::World world;
    SlowCount* counter = nullptr;
    world.RegisterScene(
        "S", [&] { counter = engine::GameObject::Create("Counter")->AddComponent<SlowCount>(); });
    world.LoadSceneNow("S");
    TintoryApp::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.msaa = 0;
    options.frames = 8;  // unpaced frames: far fewer milliseconds than the count takes
    options.fixedStep = true;
    TintoryApp::WindowHost host;
    std::string error;
    ASSERT_TRUE(host.Open(options, error)) << error;
    EXPECT_EQ(host.Run(world), 0);
    ASSERT_GE(counter->startFrame, 0);
    EXPECT_EQ(counter->backFrame - counter->startFrame, headless)
        << "the result came back on frame " << counter->backFrame;
  }
  engine::Log::SetEcho(true);
}

using TintoryAppTest::Execute;
using TintoryAppTest::Outcome;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first bonus level, played by the bot in a small window, twice with one seed: the
// screenshots at the same frame are the same picture, and so is the state the bot reports.
TEST(RepeatableRunTest, ABonusLevelRepeatsWithTheSameSeed) {
  char pattern[] = "/tmp/tintory-repeat-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ifstream catalogue(TINTORY_SOURCE_DIR "/content/catalogues/levels_1.json");
  const nlohmann::json levels = nlohmann::json::parse(catalogue).at("levels");
  int bonus = -1;
  for (size_t i = 0; i < levels.size() && bonus < 0; ++i)
    if (levels[i].value("isBonusLevel", false)) bonus = static_cast<int>(i);
  ASSERT_GE(bonus, 0);
  {
    // The daily reward is already collected, so nothing covers the level.
    std::ofstream profile(dir / "profile.json");
    profile << nlohmann::json{{"buildType", 1},
                              {"lastLevel", bonus},
                              {"curLevel", bonus},
                              {"lastRewardTime", 900000000000000000LL}};
  }
  std::string shots[2], reports[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const fs::path data = dir / ("data" + std::to_string(run));
    const std::string base = "'" TINTORY_BIN "' --data-dir '" + data.string() + "' ";
    const Outcome imported =
        Execute(base + "save import '" + (dir / "profile.json").string() + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    const fs::path shot = dir / ("shot" + std::to_string(run) + ".png");
    const fs::path report = dir / ("report" + std::to_string(run) + ".json");
    // Mid-level: the bot has poured and is painting its way round the carousel.
    const Outcome played = Execute("SDL_VIDEODRIVER=offscreen " + base +
                                   "--window 108x192 --msaa 0 --seed 5 --autoplay 1 --frames 900 "
                                   "--screenshot '" +
                                   shot.string() + "' --report '" + report.string() + "'");
    ASSERT_TRUE(fs::exists(shot)) << played.output;
    shots[run] = Bytes(shot);
    nlohmann::json state = nlohmann::json::parse(Bytes(report));
    for (nlohmann::json& level : state.at("levels")) level.erase("rssKb");
    state.erase("run");  // wall time and memory
    reports[run] = state.dump();
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_TRUE(shots[0] == shots[1]) << "the screenshots at frame 900 differ";
  EXPECT_EQ(reports[0], reports[1]);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
