/*
 * Draws the HUD's icons from distance formulas and assembles them with shared faces, labels and
 * shadows into buttons, cards and hints. Sprites::Make has to run first, because the builders that
 * show a face or shadow take its sprite pointers from the Sprites passed in. The larger builders
 * rest on the smaller ones: IconButton goes through MakeButton, and faces end in AddImage, where
 * the sprite, the colour and whether the image takes presses are set. ShrinkText is the one part
 * that keeps working after building, refitting a label when its words change.
 */
#include "content/scene/HudWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/SafeArea.h"

namespace TintoryContent::HudLook {

using engine::Color;
using engine::GameObject;
using engine::ui::Button;
using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

// Signed distances (negative inside), in pixels, for the icons.
float Circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// hw and hh are half sizes that already include the rounding r, so a larger r does not grow the
// box. With hw 40 and r 8, a point 40 right of the centre gives qx = 40 - 32 = 8, and 8 - 8 = 0:
// exactly on the edge.
float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0.0f) {
  const float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A capsule from (ax, ay) to (bx, by) of radius r.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // t is the nearest point along the line, clamped so the ends become round caps. The two ends
  // must differ, or this divides zero by zero.
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}

// A triangle, corners in either winding.
float Triangle(float x, float y, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto edge = [&](glm::vec2 p0, glm::vec2 p1) {
    const glm::vec2 e = p1 - p0, w = glm::vec2(x, y) - p0;
    const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    return std::hypot(w.x - e.x * t, w.y - e.y * t);
  };
  // The distance to the nearest edge has no sign; the side tests below supply it. A point is
  // inside when it lies on the same side of all three edges, and accepting both signs is what
  // makes the winding irrelevant.
  const float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
  auto side = [&](glm::vec2 p0, glm::vec2 p1) {
    return (p1.x - p0.x) * (y - p0.y) - (p1.y - p0.y) * (x - p0.x);
  };
  const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  return inside ? -d : d;
}

constexpr int kIcon = 128;  // icon textures are square; texture y runs down
constexpr float kPi = std::numbers::pi_v<float>;

// The wrapper holds its own copy of d, so it does not depend on the caller's object. It flips the
// row: a sample at y = 128 asks the drawing for y = 0, its top.
const engine::Sprite* Icon(engine::AssetStore& a, const char* name,
                           const std::function<float(float, float)>& d) {
  // Drawn with y down as on paper; texture rows run up.
  return engine::ui::ProceduralSprites::FromDistance(
      a, name, kIcon, kIcon, 1.5f, [d](float x, float y) { return d(x, kIcon - y); });
}

// Keeps a label on one line by lowering its font size when the words are wider than its rect. size
// is the largest font size used, and the one each fit starts from.
class ShrinkText : public engine::Component {
 public:
  float size = 40.0f;

 protected:
  void LateUpdate() override {
    auto* t = GetComponent<Text>();
    const auto* rt = t ? dynamic_cast<const engine::RectTransform*>(transform()) : nullptr;
    if (!rt) return;
    // Measuring happens only when the words differ from those last fitted. text_ starts empty, so
    // an empty label is left alone until it gets words.
    if (t->text == text_) return;
    text_ = t->text;
    // Back to full size before measuring, so a short text after a long one grows again and
    // shrinking does not build up.
    t->fontSize = size;
    const float room = engine::ui::LaidOutSize(*rt).x;
    const float wide = t->preferredWidth();
    // With size 40 and 300 of room, words 400 wide get 40 * 300 / 400 = 30. Words 800 wide would
    // need 15 but stop at the floor of 24, so very long text can still overrun.
    if (wide > room && wide > 0.0f) t->fontSize = std::max(size * 0.6f, size * room / wide);
  }

 private:
  std::string text_;
};

}  // namespace

// The font size at the time of the call becomes the upper limit, so set it first. Wrapping is
// turned off because the fit compares the width of a single line.
void ShrinkToFit(Text* text) {
  if (!text) return;
  text->wrap = false;
  text->gameObject()->AddComponent<ShrinkText>()->size = text->fontSize;
}

Sprites Sprites::Make(engine::AssetStore& a) {
  using engine::ui::ProceduralSprites;
  Sprites s;
  s.round = ProceduralSprites::Circle(a, "hud_round", 256);
  s.ring = ProceduralSprites::Ring(a, "hud_ring", 256, 14.0f);
  s.thinRing = ProceduralSprites::Ring(a, "hud_thin_ring", 256, 8.0f);
  s.panel = ProceduralSprites::SlicedRoundedRect(a, "hud_panel9", metrics::kRadius);
  s.pill = ProceduralSprites::SlicedRoundedRect(a, "hud_pill9", 30.0f);
  s.shadow = ProceduralSprites::SoftShadow(a, "hud_shadow9", metrics::kRadius, 22.0f);
  // The icons are drawn around the centre c = 64. In the formulas min joins two shapes, max keeps
  // their overlap, and max with a negated shape cuts that shape out.
  const float c = kIcon * 0.5f;
  // A circular arrow: three quarters of a ring with a head at its open end.
  s.retry = Icon(a, "hud_icon_retry", [=](float x, float y) {
    const float ring = std::abs(std::hypot(x - c, y - c) - 36.0f) - 9.0f;
    const float angle = std::atan2(y - c, x - c);  // y down: the gap sits upper right
    // Inside the gap a large positive distance stands for "far outside", which removes that part
    // of the ring. The head's tip is at c - 36, level with the top of the ring's centre line, so
    // the arrow continues the stroke.
    const float gap = (angle > -kPi * 0.5f && angle < -kPi * 0.05f) ? 1e3f : ring;
    const float head = Triangle(x, y, {c + 8, c - 62}, {c + 8, c - 10}, {c + 40, c - 36});
    return std::min(gap, head);
  });
  // A shopping bag: a rounded body and a handle.
  s.bag = Icon(a, "hud_icon_bag", [=](float x, float y) {
    const float body = Box(x, y, c, c + 14, 40, 36, 8);
    // A ring 12 thick, kept only above c - 14. The body's top is at c + 14 - 36 = c - 22, so the
    // handle's ends reach 8 pixels into it and no seam shows.
    const float handle = std::max(std::abs(Circle(x, y, c, c - 20, 22)) - 6.0f, y - (c - 14));
    return std::min(body, handle);
  });
  // A picture frame: a square outline holding a hill and a sun.
  s.frame = Icon(a, "hud_icon_frame", [=](float x, float y) {
    const float outer = Box(x, y, c, c, 50, 42, 6);
    const float border = std::max(outer, -Box(x, y, c, c, 38, 30, 2));
    // The box is the frame's opening, so the hill cannot spill over the border.
    const float hill = std::max(Triangle(x, y, {c - 38, c + 30}, {c - 6, c - 12}, {c + 30, c + 30}),
                                Box(x, y, c, c, 38, 30));
    const float sun = Circle(x, y, c + 20, c - 12, 9);
    return std::min({border, hill, sun});
  });
  // A play triangle (watch a video).
  s.play = Icon(a, "hud_icon_play", [=](float x, float y) {
    // Subtracting 4 grows the triangle by 4 pixels on every side and rounds its corners.
    return Triangle(x, y, {c - 28, c - 40}, {c - 28, c + 40}, {c + 40, c}) - 4.0f;
  });
  s.close = Icon(a, "hud_icon_close", [=](float x, float y) {
    return std::min(Segment(x, y, c - 32, c - 32, c + 32, c + 32, 10),
                    Segment(x, y, c - 32, c + 32, c + 32, c - 32, 10));
  });
  s.back = Icon(a, "hud_icon_back", [=](float x, float y) {
    return std::min(Segment(x, y, c + 16, c - 36, c - 20, c, 11),
                    Segment(x, y, c - 20, c, c + 16, c + 36, 11));
  });
  // A drop: a circle with a point on top.
  s.drop = Icon(a, "hud_icon_drop", [=](float x, float y) {
    // The triangle's lower corners are about 33.2 from the circle's centre (31 across, 12 up),
    // just inside its radius of 34, so they do not stick out.
    return std::min(Circle(x, y, c, c + 16, 34),
                    Triangle(x, y, {c, c - 56}, {c - 31, c + 4}, {c + 31, c + 4}));
  });
  // Skip: two chevrons.
  s.skip = Icon(a, "hud_icon_skip", [=](float x, float y) {
    auto chevron = [&](float ox) {
      return std::min(Segment(x, y, ox - 14, c - 30, ox + 14, c, 9),
                      Segment(x, y, ox + 14, c, ox - 14, c + 30, 9));
    };
    return std::min(chevron(c - 16), chevron(c + 18));
  });
  // A gear: a disc with eight teeth and a hole.
  s.gear = Icon(a, "hud_icon_gear", [=](float x, float y) {
    const float r = std::hypot(x - c, y - c);
    const float angle = std::atan2(y - c, x - c);
    // The cosine peaks eight times per turn. Above 0.3 the rim is at 50, otherwise at 40, which
    // makes each tooth narrower than the space beside it.
    const float tooth = std::cos(angle * 8.0f) > 0.3f ? 50.0f : 40.0f;
    return std::max(r - tooth, 16.0f - r);
  });
  s.tick = Icon(a, "hud_icon_tick", [=](float x, float y) {
    return std::min(Segment(x, y, c - 34, c + 2, c - 10, c + 28, 11),
                    Segment(x, y, c - 10, c + 28, c + 36, c - 26, 11));
  });
  // A soft round glow, brightest in the middle, and a burst of rays fading outwards: the win
  // card's light.
  s.glow = engine::ui::ProceduralSprites::FromDistance(
      a, "hud_glow", 256, 256, 1.0f, [](float x, float y) {
        const float r = std::hypot(x - 128.0f, y - 128.0f) / 128.0f;
        const float k = std::max(1.0f - r, 0.0f);
        // Not a true distance but a strength: -1 in the middle, -0.25 halfway out, 0 from the rim
        // on. Squaring makes the light fall off quickly near the centre.
        return -k * k;
      });
  s.rays = engine::ui::ProceduralSprites::FromDistance(
      a, "hud_rays", 256, 256, 1.0f, [](float x, float y) {  // soft: small is enough
        const float dx = x - 128.0f, dy = y - 128.0f;
        const float r = std::hypot(dx, dy) / 128.0f;
        const float wave = 0.5f + 0.5f * std::cos(12.0f * std::atan2(dy, dx));
        // Twelve rays: below a wave of 0.45 there is nothing, from 0.75 full strength, with a soft
        // flank between.
        const float ray = std::clamp((wave - 0.45f) / 0.3f, 0.0f, 1.0f);
        // Fades to nothing at the rim and also within the inner sixth, where the rays would
        // otherwise crowd into a hard point.
        const float fade = std::clamp(1.0f - r, 0.0f, 1.0f) * std::clamp(r * 6.0f, 0.0f, 1.0f);
        return -ray * fade;
      });
  return s;
}

Image* AddImage(GameObject* go, const engine::Sprite* sprite, Color color, bool raycast) {
  auto* image = go->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = raycast;
  // Sprites with a border are stretched by slices, so corners keep their shape at any size. A null
  // sprite is allowed; Card's backdrop uses one for a plain colour.
  if (sprite && sprite->HasBorder()) image->type = Image::Type::Sliced;
  return image;
}

Image* AddPanelImage(GameObject* go, const Sprites& s, Color color, bool raycast, bool shadow) {
  Image* image = AddImage(go, s.panel, color, raycast);
  if (shadow) {
    image->shadowSprite = s.shadow;
    image->shadowSpread = 22.0f;
    // Positive y is up in the layout, so the shadow falls below the panel.
    image->shadowOffset = {0.0f, -10.0f};
    image->shadowColor = Color(0.02f, 0.03f, 0.1f, 0.3f);
  }
  return image;
}

Text* Label(GameObject* parent, const std::string& text, float size, Color color,
            TextAnchor alignment, const char* name) {
  GameObject* go = Fill(name, parent);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = alignment;
  t->color = color;
  // Words never take the press, so it reaches the button face behind them.
  t->raycastTarget = false;
  // All three channels must pass 0.5. The coin's dark gold sign, with blue at 0.05, gets no edge.
  if (color.r > 0.5f && color.g > 0.5f && color.b > 0.5f) {
    // Light text gets a soft dark edge so it reads over the bright scene and any face colour.
    t->outlineWidth = 2.0f;
    t->outlineColor = Color(0.1f, 0.12f, 0.2f, 0.7f);
    t->shadowOffset = {0.0f, -3.0f};
    t->shadowColor = Color(0.0f, 0.0f, 0.1f, 0.3f);
  }
  return t;
}

GameObject* Panel(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, const Sprites& s, Color color, bool blocksPointer) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  AddPanelImage(go, s, color, blocksPointer);
  return go;
}

Button* MakeButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, const Sprites& s, Color color, const std::string& text,
                   float textSize, const engine::Sprite* icon, const engine::Sprite* face) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  // A custom face comes without the panel's shadow; IconButton adds its own. Either way the face
  // takes presses, since the labels do not.
  if (face)
    AddImage(go, face, color, true);
  else
    AddPanelImage(go, s, color, true);
  auto* button = go->AddComponent<Button>();
  const float iconSize = std::min(size.y * 0.55f, 80.0f);
  if (icon && text.empty()) {
    GameObject* i = Element("Icon", go, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(size.y * 0.6f));
    AddImage(i, icon, Color::White());
  } else if (icon) {
    GameObject* i =
        Element("Icon", go, {0.0f, 0.5f}, {40.0f + iconSize * 0.5f, 0.0f}, glm::vec2(iconSize));
    AddImage(i, icon, Color::White());
    // The words fill what the icon leaves. In a 400 by 120 button the icon is 66 wide and spans 40
    // to 106; the words are 274 wide and span 106 to 380. The button must be wider than the icon
    // plus 60.
    GameObject* words = Element("Words", go, {0.5f, 0.5f}, {iconSize * 0.5f + 10.0f, 0.0f},
                                {size.x - iconSize - 60.0f, size.y});
    Label(words, text, textSize);
  } else if (!text.empty()) {
    Label(go, text, textSize);
  }
  return button;
}

Button* IconButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                   float size, const Sprites& s, Color color, const engine::Sprite* icon,
                   const std::string& caption) {
  // The empty text selects MakeButton's icon-only layout, and equal sides keep the round face a
  // circle.
  Button* b = MakeButton(name, parent, anchor, pos, {size, size}, s, color, "", type::kButton, icon,
                         s.round);
  if (auto* image = b->GetComponent<Image>()) {
    image->shadowSprite = s.shadow;
    image->shadowSpread = 12.0f;
    image->shadowOffset = {0.0f, -8.0f};
    image->shadowColor = Color(0.02f, 0.03f, 0.1f, 0.3f);
    image->borderScale = 1.0f;
  }
  AddImage(Fill("Rim", b->gameObject()), s.thinRing, Color(1.0f, 1.0f, 1.0f, 0.85f));
  if (!caption.empty()) {
    // On a dark tag: white words alone vanish on the pale sky.
    GameObject* words =
        Element("Caption", b->gameObject(), {0.5f, 0.0f}, {0.0f, -20.0f}, {size, 46.0f});
    // 23 is half the tag's height of 46; change the two together.
    AddImage(words, s.pill, palette::kShade)->borderScale = 23.0f / 33.0f;
    Label(words, caption, type::kSmall * 0.8f);
  }
  return b;
}

// Built from back to front: gold disc, rim, then the sign, all scaled from size.
void CoinIcon(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float size, const Sprites& s) {
  GameObject* coin = Element("CoinIcon", parent, anchor, pos, {size, size});
  AddImage(coin, s.round, palette::kGold);
  GameObject* rim = Fill("Rim", coin);
  AddImage(rim, s.ring, Color(1.0f, 0.93f, 0.6f, 1.0f));
  Label(coin, "$", size * 0.6f, Color(0.75f, 0.52f, 0.05f, 1.0f));
}

GameObject* Card(const char* name, GameObject* root, glm::vec2 pos, glm::vec2 size,
                 const std::string& headline, const std::string& line, const Sprites& s,
                 Text** headlineOut, Text** lineOut, bool backdrop, bool modal) {
  // A dim backdrop over the whole screen, the card's face, then its content. A modal card's
  // backdrop takes every press that misses the card, so nothing under it can be pressed; an
  // announcement's only dims, and the pour buttons beneath it still work.
  GameObject* go = Element(name, root, {0.5f, 0.5f}, pos, size);
  if (backdrop) {
    // -pos cancels the card's own offset, so the dimming is centred on the root: a card at (0,
    // 120) gets its backdrop at (0, -120).
    GameObject* dim = Element("Backdrop", go, {0.5f, 0.5f}, -pos, {6000.0f, 6000.0f});
    AddImage(dim, nullptr, Color(0.05f, 0.07f, 0.15f, 0.45f), modal);
  }
  GameObject* face = Fill("Face", go);
  // The face takes no presses itself. On a modal card they land on the backdrop behind it, while
  // buttons added to the card still take their own.
  AddPanelImage(face, s, palette::kCard, false);
  GameObject* top = Element("Headline", go, {0.5f, 1.0f}, {0.0f, -metrics::kMargin - 40.0f},
                            {size.x - 2.0f * metrics::kMargin, 100.0f});
  Text* h = Label(top, headline, type::kTitle, palette::kInk);
  if (headlineOut) *headlineOut = h;
  // Asking for lineOut creates the text even when line is empty, so the caller has something to
  // fill in later.
  if (!line.empty() || lineOut) {
    GameObject* body = Element("Line", go, {0.5f, 1.0f}, {0.0f, -metrics::kMargin - 140.0f},
                               {size.x - 2.0f * metrics::kMargin, 100.0f});
    Text* l = Label(body, line, type::kBody, palette::kInk);
    if (lineOut) *lineOut = l;
  }
  return go;
}

GameObject* Hint(const char* name, GameObject* root, glm::vec2 anchor, glm::vec2 pos,
                 const std::string& text, const Sprites& s, float width) {
  GameObject* go = Element(name, root, anchor, pos, {width, 100.0f});
  AddImage(go, s.pill, palette::kShade);
  Text* t = Label(go, text, type::kBody);
  // One line only, and nothing here shrinks it, so width has to suit the text.
  t->wrap = false;
  return go;
}

}  // namespace TintoryContent::HudLook
