// The painted-share count: what counts as painted, the colour tolerance, refused inputs, and
// how the routine hops to a worker and back without sharing or outliving anything.
#include "game/painting/CalculatePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;
using namespace TintoryGame::Utilities::Utils;

namespace {

struct Host : Component {};

constexpr Color kWhite = Color::White();
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kClear = Color::Clear();

// A float texture, so the colour tolerance itself can be probed; 8-bit ones have tests below.
std::unique_ptr<Texture> MakeTexture(std::vector<Color> texels, int width = -1, int height = 1) {
  auto tex = std::make_unique<Texture>();
  tex->name = "Canvas";
  tex->format = TextureFormat::RGBAFloat;
  tex->width = width < 0 ? static_cast<int>(texels.size()) : width;
  tex->height = height;
  tex->floatTexels = std::move(texels);
  return tex;
}

PaintMask MakeMask(std::vector<bool> entries) {
  return std::make_shared<const std::vector<bool>>(std::move(entries));
}

struct Result {
  int calls = 0;
  float share = -1.0f;
  CountedTexels texels;
  int64_t frame = -1;
  std::thread::id thread;
};

class CalculatePixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    world.RegisterScene("S", [this] { host = GameObject::Create("Host")->AddComponent<Host>(); });
    world.LoadSceneNow("S");
    run.Step();
  }
  void TearDown() override { Log::SetEcho(true); }

  PixelsCallback Into(Result& r) {
    return [this, &r](float share, CountedTexels texels) {
      ++r.calls;
      r.share = share;
      r.texels = std::move(texels);
      r.frame = world.time().frameCount;
      r.thread = std::this_thread::get_id();
    };
  }
  // Starts one count and runs the frame that delivers it.
  Result Count(const Texture* tex, Color base, PaintMask mask = nullptr) {
    Result r;
    host->StartCoroutine(CalculatePixels(tex, base, std::move(mask), Into(r)));
    run.Step();
    return r;
  }

  World world;
  HeadlessRunner run{world};
  Host* host = nullptr;
};

TEST_F(CalculatePixelsTest, SharesOfTheWorkedExamplesAndTheirEdges) {
  struct Case {
    const char* name;
    std::vector<Color> texels;
    std::optional<std::vector<bool>> mask;
    Color base;
    float expected;
  };
  const std::vector<Case> cases = {
      {"two of four differ", {kWhite, kRed, kWhite, kBlue}, std::nullopt, kWhite, 0.5f},
      {"masked-out texels stay in the divisor",
       {kWhite, kRed, kWhite, kBlue},
       std::vector<bool>{true, true, false, false},
       kWhite,
       0.25f},
      {"paintable share of a mask texture",
       {kRed, kClear, kBlue, kWhite},
       std::nullopt,
       kClear,
       0.75f},
      {"every texel is the base colour", std::vector<Color>(9, kWhite), std::nullopt, kWhite, 0.0f},
      {"no texel is the base colour", std::vector<Color>(9, kRed), std::nullopt, kWhite, 1.0f},
      {"half masked out, all differ", std::vector<Color>(6, kRed),
       std::vector<bool>{true, false, true, false, true, false}, kWhite, 0.5f},
      {"mask all false", std::vector<Color>(5, kRed), std::vector<bool>(5, false), kWhite, 0.0f},
      {"alpha takes part", {Color{1, 1, 1, 0}, kWhite}, std::nullopt, kWhite, 0.5f},
      {"a NaN texel differs from everything",
       {Color{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1}, kWhite},
       std::nullopt,
       kWhite,
       0.5f},
      {"empty texture: nothing painted", {}, std::nullopt, kWhite, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = MakeTexture(c.texels);
    Result r = Count(tex.get(), c.base, c.mask ? MakeMask(*c.mask) : nullptr);
    ASSERT_EQ(r.calls, 1);
    EXPECT_FLOAT_EQ(r.share, c.expected);
    ASSERT_TRUE(r.texels);
    // The array that was counted, in texture order (bit for bit: NaN is not equal to itself).
    ASSERT_EQ(r.texels->texelCount(), c.texels.size());
    EXPECT_TRUE(c.texels.empty() || std::memcmp(r.texels->floatTexels.data(), c.texels.data(),
                                                c.texels.size() * sizeof(Color)) == 0);
  }
}

TEST_F(CalculatePixelsTest, ColoursWithinOneHundredThousandthAreTheBaseColour) {
  // Channel differences from a transparent black base, so each difference is exact.
  struct Case {
    const char* name;
    Color texel;
    bool painted;
  };
  const std::vector<Case> cases = {
      {"exactly the base", kClear, false},
      {"1e-6 in one channel", {1e-6f, 0, 0, 0}, false},
      {"just inside 1e-5", {0.99e-5f, 0, 0, 0}, false},
      {"just outside 1e-5", {1.01e-5f, 0, 0, 0}, true},
      {"just outside 1e-5 in alpha", {0, 0, 0, 1.01e-5f}, true},
      {"1/255 in one channel", {0, 0, 1.0f / 255.0f, 0}, true},
      // Each channel alone is inside, their squares add up outside.
      {"6e-6 in every channel", {6e-6f, 6e-6f, 6e-6f, 6e-6f}, true},
      {"4e-6 in every channel", {4e-6f, 4e-6f, 4e-6f, 4e-6f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TexelColorsEqual(c.texel, kClear), !c.painted);
    // 7 texels: the batched part of the count and its tail both see the colour.
    auto tex = MakeTexture(std::vector<Color>(7, c.texel));
    Result r = Count(tex.get(), kClear);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.share, c.painted ? 1.0f : 0.0f);
  }
}

// The batched count against the definition, texel by texel, near the tolerance and with masks,
// over ranges that start and end anywhere.
TEST(CountUnpaintedTexelsTest, AgreesWithTheColourEqualityOnEveryTexel) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_real_distribution<float> tiny(-1.3e-5f, 1.3e-5f);
  const Color base{0.5f, 0.25f, 1.0f, 1.0f};
  for (int round = 0; round < 40; ++round) {
    const size_t n = 1 + rng() % 300;
    std::vector<Color> texels(n);
    std::vector<bool> mask(n);
    for (size_t i = 0; i < n; ++i) {
      switch (pick(rng)) {
        case 0:
          texels[i] = base;
          break;
        case 1:
          texels[i] = kRed;
          break;
        case 2:
          texels[i] = {base.r + tiny(rng), base.g, base.b, base.a};
          break;
        case 3:
          texels[i] = {base.r, base.g, base.b, base.a + tiny(rng)};
          break;
        default:
          texels[i] = {base.r + tiny(rng), base.g + tiny(rng), base.b + tiny(rng),
                       base.a + tiny(rng)};
      }
      mask[i] = rng() % 3 != 0;
    }
    const size_t begin = rng() % n;
    const size_t end = begin + rng() % (n - begin + 1);
    size_t expected = 0, expectedMasked = 0;
    for (size_t i = begin; i < end; ++i) {
      expected += TexelColorsEqual(texels[i], base);
      expectedMasked += (!mask[i] || TexelColorsEqual(texels[i], base)) ? 1 : 0;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(CountUnpaintedTexels(texels, begin, end, base, nullptr), expected);
    EXPECT_EQ(CountUnpaintedTexels(texels, begin, end, base, &mask), expectedMasked);
  }
}

// 8-bit texels are counted by their bytes: the same answer as the colour equality on the colours
// they stand for, over ranges that start and end anywhere, with and without a mask.
TEST(CountUnpaintedTexelsTest, EightBitTexelsAgreeWithTheColourEqualityOnEveryTexel) {
  std::mt19937 rng(54321);
  // White and transparent black (the bases the game uses), an exact 8-bit grey, and a base
  // between two 8-bit steps, which no 8-bit texel equals.
  const Color bases[] = {kWhite, kClear, Color32(128, 64, 255, 255).ToColor(),
                         Color(0.5f, 0.5f, 0.5f, 1.0f)};
  for (const Color base : bases) {
    const Color32 near = Color32::From(base);
    for (int round = 0; round < 30; ++round) {
      const size_t n = 1 + rng() % 300;
      std::vector<Color32> texels(n);
      std::vector<bool> mask(n);
      for (size_t i = 0; i < n; ++i) {
        Color32 t = near;
        switch (rng() % 4) {
          case 0:
            break;  // the base's own bytes
          case 1:
            t.r = static_cast<uint8_t>(t.r ^ 1);  // one step off in one channel
            break;
          case 2:
            t.a = static_cast<uint8_t>(t.a ^ 0x80);
            break;
          default:
            t = Color32(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                        static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
        }
        texels[i] = t;
        mask[i] = rng() % 3 != 0;
      }
      const size_t begin = rng() % n;
      const size_t end = begin + rng() % (n - begin + 1);
      size_t expected = 0, expectedMasked = 0;
      for (size_t i = begin; i < end; ++i) {
        const bool equal = TexelColorsEqual(texels[i].ToColor(), base);
        expected += equal;
        expectedMasked += (!mask[i] || equal) ? 1 : 0;
      }
      SCOPED_TRACE("base " + std::to_string(base.r) + ", round " + std::to_string(round));
      EXPECT_EQ(CountUnpaintedTexels(std::span<const Color32>(texels), begin, end, base, nullptr),
                expected);
      EXPECT_EQ(CountUnpaintedTexels(std::span<const Color32>(texels), begin, end, base, &mask),
                expectedMasked);
    }
  }
}

// The paint controller's two counts on 8-bit textures, as it makes them: a readback against
// white and a mask against transparent black. The counted copy keeps the 8-bit texels.
TEST_F(CalculatePixelsTest, EightBitTexturesGiveTheSameSharesAsTheirColours) {
  const Color paint(0.3f, 0.7f, 0.1f, 1.0f);  // between 8-bit steps, as a mixed colour is
  Texture canvas("readback", 4, 1, kWhite);
  canvas.SetTexel(1, paint);
  canvas.SetTexel(3, kBlue);
  Result r = Count(&canvas, kWhite);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FLOAT_EQ(r.share, 0.5f);
  ASSERT_TRUE(r.texels);
  EXPECT_EQ(r.texels->format, TextureFormat::RGBA32);
  EXPECT_EQ(r.texels->texels, canvas.texels);

  r = Count(&canvas, kWhite, MakeMask({true, true, false, false}));
  EXPECT_FLOAT_EQ(r.share, 0.25f);

  Texture mask("mask", 4, 1, kClear);
  mask.SetTexel(0, kRed);
  mask.SetTexel(2, Color(0, 0, 0, 1.0f / 255.0f));  // one step of alpha: paintable
  r = Count(&mask, kClear);
  EXPECT_FLOAT_EQ(r.share, 0.5f);

  // A base between the 8-bit steps equals no texel, so everything counts as painted.
  r = Count(&canvas, Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(r.share, 1.0f);
}

TEST_F(CalculatePixelsTest, AMaskOfAnotherLengthIsRefusedWithoutAResult) {
  auto tex = MakeTexture({kWhite, kRed, kWhite, kBlue});
  for (size_t length : {size_t{0}, size_t{3}, size_t{5}, size_t{400}}) {
    SCOPED_TRACE(length);
    Log::ResetCounts();
    Result r = Count(tex.get(), kWhite, MakeMask(std::vector<bool>(length, true)));
    run.Step();
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_NE(Log::LastLine().find("the paint mask has " + std::to_string(length) +
                                   " entries but texture 'Canvas' has 4 texels"),
              std::string::npos)
        << Log::LastLine();
    EXPECT_EQ(world.routineCount(), 0u);
  }
}

TEST_F(CalculatePixelsTest, AMissingOrShortTextureIsRefusedWithoutAResult) {
  auto shortTex = MakeTexture({kRed, kRed, kRed}, 2, 2);  // 2x2 needs four texels
  struct Case {
    const char* name;
    const Texture* tex;
    const char* message;
  };
  for (const Case& c : {Case{"no texture", nullptr, "no texture to count"},
                        Case{"short", shortTex.get(), "is 2x2 but holds only 3 texels"}}) {
    SCOPED_TRACE(c.name);
    Log::ResetCounts();
    Result r = Count(c.tex, kWhite);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_NE(Log::LastLine().find(c.message), std::string::npos) << Log::LastLine();
  }
}

TEST_F(CalculatePixelsTest, TheResultArrivesOnTheMainThreadOnTheNextFrame) {
  auto tex = MakeTexture({kWhite, kRed});
  Result r;
  const int64_t startFrame = world.time().frameCount;
  host->StartCoroutine(CalculatePixels(tex.get(), kWhite, nullptr, Into(r)));
  EXPECT_EQ(r.calls, 0);  // the count is on its way to a worker
  run.Step();
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.frame, startFrame + 1);
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_FLOAT_EQ(r.share, 0.5f);
  run.Step(3);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(CalculatePixelsTest, TexelsAreReadWhenTheRoutineIsStartedAndNeverAgain) {
  auto tex = MakeTexture({kWhite, kWhite, kWhite, kWhite});
  Result r;
  Routine routine = CalculatePixels(tex.get(), kWhite, nullptr, Into(r));
  tex->floatTexels[0] = kRed;  // after the routine is built, before it is started: counted
  host->StartCoroutine(std::move(routine));
  tex->floatTexels[1] = kRed;  // a later readback into the same texture: not counted
  tex.reset();                 // nor does the texture have to outlive the count
  run.Step();
  ASSERT_EQ(r.calls, 1);
  EXPECT_FLOAT_EQ(r.share, 0.25f);
  EXPECT_EQ(r.texels->Texel(0), kRed);
  EXPECT_EQ(r.texels->Texel(1), kWhite);
}

TEST_F(CalculatePixelsTest, AnOwnedTextureIsKeptUntilTheRoutineReadsIt) {
  auto owned = std::shared_ptr<Texture>(MakeTexture({kRed, kWhite, kWhite, kWhite}));
  Result r;
  Routine routine =
      CalculatePixels(std::shared_ptr<const Texture>(owned), kWhite, nullptr, Into(r));
  std::weak_ptr<Texture> watch = owned;
  owned.reset();  // the routine holds the only reference now
  EXPECT_FALSE(watch.expired());
  host->StartCoroutine(std::move(routine));
  EXPECT_TRUE(watch.expired());  // read at start, then let go
  run.Step();
  ASSERT_EQ(r.calls, 1);
  EXPECT_FLOAT_EQ(r.share, 0.25f);
}

TEST_F(CalculatePixelsTest, CountsInFlightTogetherEachKeepTheirOwnTexelsAndResult) {
  // The same texture read back three times with more paint each time, as the paint
  // controller does between brush movements.
  auto tex = MakeTexture(std::vector<Color>(8, kWhite));
  Result results[3];
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i <= 2 * k; ++i) tex->floatTexels[i] = kRed;
    host->StartCoroutine(CalculatePixels(tex.get(), kWhite, nullptr, Into(results[k])));
  }
  run.Step();
  const float expected[3] = {1.0f / 8, 3.0f / 8, 5.0f / 8};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(results[k].calls, 1);
    EXPECT_FLOAT_EQ(results[k].share, expected[k]);
    EXPECT_EQ(std::count(results[k].texels->floatTexels.begin(),
                         results[k].texels->floatTexels.end(), kRed),
              2 * k + 1);
  }
  EXPECT_NE(results[0].texels, results[1].texels);
}

TEST_F(CalculatePixelsTest, ManyCountsOnRealWorkerThreadsAllArrive) {
  world.synchronousWorkers = false;  // the frames go on while workers count
  constexpr int kCounts = 12;
  constexpr int kSide = 128;
  std::vector<std::unique_ptr<Texture>> textures;
  std::vector<Result> results(kCounts);
  PaintMask leftHalf = [&] {
    std::vector<bool> m(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) m[i] = i % kSide < kSide / 2;
    return MakeMask(std::move(m));
  }();
  for (int k = 0; k < kCounts; ++k) {
    std::vector<Color> texels(kSide * kSide, kWhite);
    for (int i = 0; i < kSide * kSide; i += k + 1) texels[i] = kBlue;
    textures.push_back(MakeTexture(std::move(texels), kSide, kSide));
    host->StartCoroutine(CalculatePixels(textures.back().get(), kWhite, k % 2 ? leftHalf : nullptr,
                                         Into(results[k])));
  }
  textures.clear();
  const bool allArrived = run.RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return std::all_of(results.begin(), results.end(), [](const Result& r) { return r.calls; });
      },
      20000);
  ASSERT_TRUE(allArrived);
  for (int k = 0; k < kCounts; ++k) {
    SCOPED_TRACE(k);
    int painted = 0;
    for (int i = 0; i < kSide * kSide; i += k + 1) painted += (k % 2 == 0 || i % kSide < kSide / 2);
    EXPECT_EQ(results[k].calls, 1);
    EXPECT_FLOAT_EQ(results[k].share, static_cast<float>(painted) / (kSide * kSide));
    EXPECT_EQ(results[k].thread, std::this_thread::get_id());
  }
}

TEST_F(CalculatePixelsTest, ACountWhoseOwnerGoesAwayNeverCallsBack) {
  auto tex = MakeTexture(std::vector<Color>(1024 * 256, kRed), 1024, 256);
  struct Case {
    const char* name;
    bool synchronous;
    bool stopInsteadOfDestroy;
  };
  for (const Case& c : {Case{"owner destroyed, headless", true, false},
                        Case{"owner destroyed, real workers", false, false},
                        Case{"routine stopped, real workers", false, true}}) {
    SCOPED_TRACE(c.name);
    world.synchronousWorkers = c.synchronous;
    auto* owner = GameObject::Create("Painter")->AddComponent<Host>();
    int calls = 0;
    auto witness = std::make_shared<int>(0);  // held by the callback: freed with the routine
    std::weak_ptr<int> watch = witness;
    RoutineHandle h = owner->StartCoroutine(
        CalculatePixels(tex.get(), kWhite, nullptr, [witness, &calls](float, CountedTexels) {
          (void)witness;
          ++calls;
        }));
    witness.reset();
    if (c.stopInsteadOfDestroy)
      owner->StopCoroutine(h);
    else
      Destroy(owner->gameObject());
    ASSERT_TRUE(run.RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return world.routineCount() == 0;
        },
        20000));
    run.Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(watch.expired()) << "the routine and its callback were not freed";
  }
}

TEST_F(CalculatePixelsTest, WithoutACallbackTheCountEndsQuietly) {
  auto tex = MakeTexture({kWhite, kRed});
  Log::ResetCounts();
  host->StartCoroutine(CalculatePixels(tex.get(), kWhite, nullptr, nullptr));
  run.Step();
  EXPECT_EQ(world.routineCount(), 0u);
  EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
