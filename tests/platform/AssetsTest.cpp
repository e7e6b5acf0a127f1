// The asset store and its textures: names are unique (holders keep plain pointers), and texels
// left to a recipe are drawn once, when first asked for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Assets.h"

using namespace engine;

namespace {

template <class T>
std::unique_ptr<T> Named(const std::string& name) {
  auto asset = std::make_unique<T>();
  asset->name = name;
  return asset;
}

// A second asset of a name is refused with the kind and the name, and the first stays stored,
// so whoever holds it keeps a live one.
TEST(AssetsTest, ASecondAssetOfANameIsRefusedAndTheFirstStays) {
  AssetStore store;
  struct Case {
    const char* kind;
    std::function<const void*()> addFirst;  // the stored one
    std::function<void()> addSecond;        // a second of the same name
    std::function<const void*()> find;
  };
  const Case cases[] = {
      {"texture", [&] { return store.Add(Named<Texture>("art")); },
       [&] { store.Add(Named<Texture>("art")); }, [&] { return store.Find<Texture>("art"); }},
      {"sprite", [&] { return store.Add(Named<Sprite>("art")); },
       [&] { store.Add(Named<Sprite>("art")); }, [&] { return store.Find<Sprite>("art"); }},
      {"template", [&] { return store.Add(Named<Template>("art")); },
       [&] { store.Add(Named<Template>("art")); }, [&] { return store.Find<Template>("art"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const void* first = c.addFirst();
    try {
      c.addSecond();
      ADD_FAILURE() << "a second " << c.kind << " named art was stored";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(c.kind) + " named \"art\""),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(c.find(), first);
  }
  EXPECT_EQ(store.Names<Texture>(), std::vector<std::string>{"art"});
  EXPECT_THROW(store.Add(std::unique_ptr<Sprite>()), std::invalid_argument);
}

TEST(AssetsTest, DeferredTexelsAreDrawnOnceWhenFirstAskedFor) {
  Texture t;
  t.name = "picture";
  t.width = 2;
  t.height = 1;
  int draws = 0;
  auto recipe = std::make_shared<DeferredTexels>();
  recipe->draw = [&draws] {
    ++draws;
    return std::vector<Color>{Color(1, 0, 0), Color(0, 0, 1)};
  };
  t.deferred = recipe;
  const uint64_t revision = t.revision;

  DrawDeferred(&t);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(t.deferred, nullptr);
  ASSERT_EQ(t.texelCount(), 2u);
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 0, 1));
  EXPECT_GT(t.revision, revision) << "the GPU copy must follow";
  DrawDeferred(&t);  // drawn already: nothing to do
  DrawDeferred(nullptr);
  EXPECT_EQ(draws, 1);
}

// Drawn texels may be given up once a device holds its own copy; the recipe draws them again
// for the next reader. Texels written any other way are never given up.
TEST(AssetsTest, DrawnTexelsGivenUpAreDrawnAgainWhenRead) {
  Texture t("picture", 2, 1);
  int draws = 0;
  auto recipe = std::make_shared<DeferredTexels>();
  recipe->draw = [&draws] {
    ++draws;
    return std::vector<Color>{Color(1, 0, 0), Color(0, 0, 1)};
  };
  t.deferred = recipe;
  EXPECT_FALSE(t.ReleaseDrawnTexels()) << "nothing drawn yet";
  DrawDeferred(&t);
  const uint64_t revision = t.revision;
  ASSERT_TRUE(t.ReleaseDrawnTexels());
  EXPECT_EQ(t.texelCount(), 0u);
  EXPECT_EQ(t.revision, revision) << "a device's copy stays current";
  EXPECT_EQ(t.width, 2);
  DrawDeferred(&t);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 0, 1));

  t.SetTexels(2, 1, std::vector<Color>(2, Color::White()));
  EXPECT_FALSE(t.ReleaseDrawnTexels()) << "no recipe draws these";
  EXPECT_EQ(t.texelCount(), 2u);
}

// A picture drawn from a mask that is itself generated: the mask's texels are there when the
// picture's recipe reads them.
TEST(AssetsTest, TexturesARecipeReadsAreDrawnBeforeIt) {
  Texture mask;
  mask.name = "mask";
  mask.width = mask.height = 1;
  auto maskRecipe = std::make_shared<DeferredTexels>();
  maskRecipe->draw = [] { return std::vector<Color>{Color::White()}; };
  mask.deferred = maskRecipe;
  Texture picture;
  picture.name = "picture";
  picture.width = picture.height = 1;
  auto recipe = std::make_shared<DeferredTexels>();
  recipe->draw = [&mask] { return std::vector<Color>{mask.GetPixels().at(0)}; };
  recipe->reads = {&mask, &picture};  // itself among them: not drawn twice
  picture.deferred = recipe;

  DrawDeferred(&picture);
  EXPECT_EQ(mask.deferred, nullptr);
  ASSERT_EQ(picture.texelCount(), 1u);
  EXPECT_EQ(picture.Texel(0), Color::White());
}

// A recipe that draws the wrong number of texels is a fault named at once, not a texture whose
// texels run short of its size.
TEST(AssetsTest, TexelsOfTheWrongCountAreRefusedNamingTheTexture) {
  Texture t;
  t.name = "picture";
  t.width = t.height = 2;
  auto recipe = std::make_shared<DeferredTexels>();
  recipe->draw = [] { return std::vector<Color>(3, Color::White()); };
  t.deferred = recipe;
  try {
    DrawDeferred(&t);
    ADD_FAILURE() << "3 texels taken for 2x2";
  } catch (const std::length_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"picture\""), std::string::npos) << e.what();
  }
  EXPECT_TRUE(t.texelCount() == 0);
  EXPECT_THROW(t.SetTexels(0, 1, std::vector<Color>{}), std::length_error);
}

}  // namespace
