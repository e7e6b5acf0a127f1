// Overlay text: the system font found through fontconfig, its distance-field atlas, measuring
// and laying text out inside an element.
#include <gtest/gtest.h>

#include <string>

#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Takes overlay text from the font lookup and its atlas, through measuring and layout in a rect,
// to the draw list that Overlay::Build fills. The fixture loads an empty scene with one canvas,
// and MakeText hangs labels under it. Bounds folds the laid-out glyph quads into one box, which
// the alignment and wrapping checks compare with the text's preferred size. The sprite test at the
// end uses no fixture, so it also runs where no font is installed.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    // Skipping in SetUp also keeps the test body from running, so no test meets a null font or
    // canvas.
    if (!font) GTEST_SKIP() << "no sans-serif font installed (fonts-dejavu-core)";
    Screen::SetSize(1080, 1920);
    world.RegisterScene("UI", [] {});
    world.LoadSceneNow("UI");
    canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
  }
  Text* MakeText(const std::string& s, glm::vec2 size, TextAnchor alignment) {
    GameObject* go = GameObject::CreateUI("Label");
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    // With both anchors on one point the parent's size adds nothing, so sizeDelta alone is the
    // size of the rect. The range check on vertex positions in the Build test counts on the rect
    // starting at x = 0.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
    rt->sizeDelta = size;
    Text* text = go->AddComponent<Text>();
    text->text = s;
    text->alignment = alignment;
    return text;
  }
  // Bounds of the glyph quads, in local units from the rect's corner.
  static void Bounds(const Text& t, glm::vec2 size, glm::vec2& lo, glm::vec2& hi) {
    // The box starts inside out, so the first quad replaces both corners. A text without glyphs
    // leaves lo greater than hi.
    lo = glm::vec2(1e9f);
    hi = glm::vec2(-1e9f);
    for (const Text::GlyphQuad& q : t.LayoutGlyphs(size)) {
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
  }

  Font* font = nullptr;
  World world;
  // Holds on to `world`, so it is declared after it: members are built in order and destroyed in
  // reverse.
  HeadlessRunner run{world};
  GameObject* canvas = nullptr;
};

TEST_F(TextTest, SystemFontBuildsADistanceFieldAtlas) {
  EXPECT_FALSE(font->path().empty());
  const Texture& atlas = font->atlas();
  ASSERT_GT(atlas.width, 0);
  ASSERT_EQ(atlas.texelCount(), static_cast<size_t>(atlas.width) * atlas.height);
  const Font::Glyph& a = font->GetGlyph('A');
  ASSERT_TRUE(a.visible);
  // Inside the letter's stem the field is past the edge value, at the cell border far below.
  float highest = 0.0f;
  // The whole cell is searched for its highest value, so the test needs no knowledge of where the
  // strokes of the letter lie. texel1 is exclusive.
  for (int y = a.texel0.y; y < a.texel1.y; ++y)
    for (int x = a.texel0.x; x < a.texel1.x; ++x)
      highest = std::max(highest, atlas.GetPixel(x, y).a);
  EXPECT_GT(highest, 0.5f);
  EXPECT_LT(atlas.GetPixel(a.texel0.x, a.texel0.y).a, 0.1f);
  EXPECT_FALSE(font->GetGlyph(' ').visible);

  // Latin-1 and beyond are added when first asked for.
  const uint64_t revision = atlas.revision;
  EXPECT_TRUE(font->GetGlyph(0x00D7).visible);  // the multiplication sign of "×4"
  // `atlas` is a reference and shows the new revision, while the number copied before the request
  // keeps the old one.
  EXPECT_GT(atlas.revision, revision);
}

TEST_F(TextTest, MeasuresTextInProportionToTheFontSize) {
  Text* text = MakeText("Level 12", {1000, 100}, TextAnchor::UpperLeft);
  text->fontSize = 40;
  const float at40 = text->preferredWidth();
  text->fontSize = 80;
  EXPECT_NEAR(text->preferredWidth(), 2 * at40, 1e-3f);
  EXPECT_GT(at40, 40.0f);
  // "Level 12" has eight characters, so at size 40 this allows an average of less than 40 units
  // for each, 320 in all.
  EXPECT_LT(at40, 8 * 40.0f);
  text->text = "iiii";
  const float narrow = text->preferredWidth();
  text->text = "WWWW";
  // Equal advances for every letter would make the two widths the same, so this shows that each
  // glyph is measured by itself.
  EXPECT_GT(text->preferredWidth(), 2 * narrow);
  text->text = "UNLOCK\n250";  // the widest line counts; lines add up in height
  text->fontSize = 40;
  Text* oneLine = MakeText("UNLOCK", {1000, 100}, TextAnchor::UpperLeft);
  // oneLine is left at its default font size, so both equalities hold only while that default
  // matches the 40 set on `text`.
  EXPECT_FLOAT_EQ(text->preferredWidth(), oneLine->preferredWidth());
  EXPECT_FLOAT_EQ(text->preferredHeight(), 2 * oneLine->preferredHeight());
  // Malformed UTF-8 is drawn as a replacement, not a crash.
  text->text = std::string("ok\xC3", 3);
  // The string ends in 0xC3, which opens a two-byte sequence, so the decoder runs out of input
  // before the second byte.
  EXPECT_GT(text->preferredWidth(), 0.0f);
}

TEST_F(TextTest, AlignsLinesInsideTheRectAndWrapsAtSpaces) {
  const glm::vec2 size(600, 300);
  struct Case {
    TextAnchor alignment;
    int column, row;  // 0 left/top, 1 centre/middle, 2 right/bottom
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 1, 1},
               {TextAnchor::LowerRight, 2, 2},  {TextAnchor::UpperRight, 2, 0},
               {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::MiddleLeft, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Text* text = MakeText("Wrong color", size, c.alignment);
    glm::vec2 lo, hi;
    Bounds(*text, size, lo, hi);
    const float slack = 0.25f * text->fontSize;  // side bearings and the glyphs' padding
    const float w = text->preferredWidth();
    // With w = 200 in the 600 wide rect, the left edge is expected at 0, 200 or 400 for columns 0,
    // 1 and 2.
    const float left = c.column == 0 ? 0.0f : c.column == 1 ? 0.5f * (size.x - w) : size.x - w;
    EXPECT_NEAR(lo.x, left, slack);
    EXPECT_NEAR(hi.x, left + w, slack);
    const float h = text->preferredHeight();
    // The y axis points up, so this is the upper edge of the text block. With h = 40 in the 300
    // high rect it is 300, 170 or 40 for rows 0, 1 and 2.
    const float top = c.row == 0 ? size.y : c.row == 1 ? 0.5f * (size.y + h) : h;
    // Height is checked only as an outer limit, because the letters need not fill their line from
    // top to bottom.
    EXPECT_LE(hi.y, top + slack);
    EXPECT_GE(lo.y, top - h - slack);
  }

  // A narrow rect breaks the sentence at its spaces; each line fits unless a word alone is wider.
  Text* text = MakeText("Pour the water up to the line", {220, 600}, TextAnchor::UpperLeft);
  glm::vec2 lo, hi;
  Bounds(*text, {220, 600}, lo, hi);
  EXPECT_LT(hi.x, 220.0f + 0.25f * text->fontSize);
  // The ratio can reach 2 only because preferredHeight does not count the lines that wrapping
  // adds.
  const float lines = (hi.y - lo.y) / (text->preferredHeight());
  EXPECT_GE(lines, 2.0f);
  text->wrap = false;
  Bounds(*text, {220, 600}, lo, hi);
  // Without wrapping the line runs far past the 220 wide rect, so the rect neither breaks nor cuts
  // it.
  EXPECT_GT(hi.x, 400.0f);
}

TEST_F(TextTest, BuildDrawsGlyphsAsDistanceFieldQuadsInTheTextColour) {
  Text* text = MakeText("Done", {400, 100}, TextAnchor::MiddleCenter);
  text->color = Color(0, 1, 0, 1);
  text->shadowOffset = {2, -2};
  DrawList2D list;
  Overlay::Build(list);
  // Shadow and letters share one texture and one mode, so they fit in a single command. The
  // assertion stops the test before commands[0] is read from an empty list.
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand2D& command = list.commands[0];
  EXPECT_EQ(command.mode, DrawMode2D::SignedDistance);
  EXPECT_EQ(command.texture, &font->atlas());
  // The shadow pass first, then the letters: 4 glyphs each.
  ASSERT_EQ(list.vertices.size(), 2u * 4 * 4);
  // Only the shadow's offset was set above, so the half-transparent black is the default of Text.
  EXPECT_EQ(list.vertices.front().color, Color(0, 0, 0, 0.5f));
  EXPECT_EQ(list.vertices.back().color, Color(0, 1, 0, 1));
  for (const Vertex2D& v : list.vertices) {
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
    // The 5 units on either side of the 400 wide rect leave room for the shadow offset of 2 and
    // the padding around the glyphs.
    EXPECT_GT(v.position.x, -5.0f);
    EXPECT_LT(v.position.x, 405.0f);
  }
  text->text.clear();
  // The same list is passed again, so finding it empty shows both that Build drops the earlier
  // commands and that an empty text adds none.
  Overlay::Build(list);
  EXPECT_TRUE(list.commands.empty());
}

TEST(ProceduralSpritesTest, ShapesHaveSoftEdgesAndAreMadeOncePerName) {
  AssetStore store;
  const Sprite* panel = ProceduralSprites::RoundedRect(store, "panel", 64, 32, 12);
  ASSERT_NE(panel, nullptr);
  const Texture& t = *panel->texture;
  EXPECT_EQ(t.width, 64);
  EXPECT_EQ(t.height, 32);
  // Its texels wait until something draws it.
  EXPECT_EQ(t.texelCount(), 0u);
  // Fills in the texels, so it has to come before the first GetPixel.
  DrawDeferred(&t);
  ASSERT_EQ(t.texelCount(), 64u * 32u);
  EXPECT_EQ(t.GetPixel(32, 16).a, 1.0f);  // inside
  EXPECT_EQ(t.GetPixel(0, 0).a, 0.0f);    // the rounded-off corner
  EXPECT_LT(t.GetPixel(0, 16).a, 0.5f);   // the edge fades out
  EXPECT_EQ(t.GetPixel(2, 16).a, 1.0f);
  // The name alone decides: the second call asks for 8 by 8 and still gets the 64 by 32 sprite.
  EXPECT_EQ(ProceduralSprites::RoundedRect(store, "panel", 8, 8, 2), panel);
  EXPECT_EQ(store.Find<Texture>("panel"), panel->texture);

  const Sprite* coin = ProceduralSprites::Circle(store, "coin", 32);
  DrawDeferred(coin->texture);
  EXPECT_EQ(coin->texture->GetPixel(16, 16).a, 1.0f);
  // The centre of this pixel is about 19 from the middle of the coin, beyond its radius of 16.
  EXPECT_EQ(coin->texture->GetPixel(2, 2).a, 0.0f);
  const float rim = coin->texture->GetPixel(0, 16).a;
  EXPECT_LT(rim, 1.0f);
  const Sprite* ring = ProceduralSprites::Ring(store, "ring", 32, 4);
  DrawDeferred(ring->texture);
  EXPECT_EQ(ring->texture->GetPixel(16, 16).a, 0.0f);  // hollow
  // This pixel's centre is about 13.5 from the middle, within the band from 12 to 16 that a ring 4
  // thick covers.
  EXPECT_EQ(ring->texture->GetPixel(2, 16).a, 1.0f);

  Log::SetEcho(false);
  EXPECT_EQ(ProceduralSprites::Circle(store, "bad", 0), nullptr);
  // Echo is a global setting, so it is switched back on as soon as the expected error has been
  // logged. LastLine has the message even though echo was off.
  Log::SetEcho(true);
  EXPECT_NE(Log::LastLine().find("'bad' has an invalid size"), std::string::npos);
}

}  // namespace
