// The executable end to end on SDL's offscreen driver: the first level's screenshot shows the
// camera's background, the vessel on its stand and both pipes in the level's colours, with the
// desktop and the ES profile alike. Without a display the game says so instead of crashing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunCommand.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

using TintoryAppTest::Execute;
using TintoryAppTest::Outcome;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // (x, y) from the bottom left, as the game measures the screen.
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture Load(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (data) p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

std::array<float, 3> ColourOf(const nlohmann::json& value) {
  return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

int Distance(const std::array<int, 3>& a, std::array<float, 3> b) {
  int d = 0;
  for (int k = 0; k < 3; ++k)
    d += std::abs(a[static_cast<size_t>(k)] -
                  static_cast<int>(b[static_cast<size_t>(k)] * 255.0f + 0.5f));
  return d;
}

// A lit surface keeps its hue: the channels relative to the brightest one.
bool SameHue(const std::array<int, 3>& pixel, std::array<float, 3> colour) {
  const int top = std::max({pixel[0], pixel[1], pixel[2]});
  const float colourTop = std::max({colour[0], colour[1], colour[2]});
  if (top < 120) return false;
  for (size_t k = 0; k < 3; ++k)
    if (std::abs(static_cast<float>(pixel[k]) / static_cast<float>(top) - colour[k] / colourTop) >
        0.12f)
      return false;
  return true;
}

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tintory-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Command(const std::string& env, const std::string& args) const {
    return env + " '" TINTORY_BIN "' --data-dir '" + (dir / "data").string() + "' " + args;
  }
  fs::path dir;
};

class FirstLevelRenderTest : public ExecutableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstLevelRenderTest, ShowsBackgroundVesselAndPipesInTheLevelColours) {
  const fs::path shot = dir / "first-level.png";
  const Outcome run =
      Execute(Command("SDL_VIDEODRIVER=offscreen", "--frames 30 --screenshot '" + shot.string() +
                                                       "'" + (GetParam() ? " --gles" : "")));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Picture picture = Load(shot);
  ASSERT_EQ(picture.width, 540) << run.output;
  ASSERT_EQ(picture.height, 960);

  std::ifstream catalogue(TINTORY_SOURCE_DIR "/content/catalogues/levels_3.json");
  const nlohmann::json first = nlohmann::json::parse(catalogue).at("levels").at(0);
  const auto left = ColourOf(first.at("leftFlowColor"));
  const auto right = ColourOf(first.at("rightFlowColor"));
  const std::array<float, 3> background{0.78f, 0.88f, 0.97f};  // the scene camera's colour

  const int w = picture.width, h = picture.height;
  for (auto [x, y] : {std::pair{2, h - 3}, {w - 3, h - 3}}) {
    SCOPED_TRACE("corner " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_LE(Distance(picture.At(x, y), background), 6);
  }
  // The bottom edge is the house banner's white strip.
  for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}}) {
    SCOPED_TRACE("corner " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_LE(Distance(picture.At(x, y), {1.0f, 1.0f, 1.0f}), 6);
  }

  // The vessel on its stand fills the lower middle of the portrait screen.
  int covered = 0, samples = 0;
  for (int y = h * 12 / 100; y < h * 30 / 100; ++y, ++samples)
    covered += Distance(picture.At(w / 2, y), background) > 24 ? 1 : 0;
  EXPECT_GT(covered, samples * 8 / 10) << covered << " of " << samples;

  // The pipes hang at the top, the left one in the left colour, the right one in the right.
  int leftPipe = 0, rightPipe = 0;
  for (int y = h * 85 / 100; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto p = picture.At(x, y);
      if (x < w / 2 && SameHue(p, left)) ++leftPipe;
      if (x >= w / 2 && SameHue(p, right)) ++rightPipe;
    }
  EXPECT_GT(leftPipe, 500);
  EXPECT_GT(rightPipe, 500);
}

INSTANTIATE_TEST_SUITE_P(Profiles, FirstLevelRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "GLES3" : "GL33Core";
                         });

TEST_F(ExecutableTest, WithoutADisplayExplainsInsteadOfCrashing) {
  const Outcome run =
      Execute(Command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 1"));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

}  // namespace
