// The HUD's look in one place: its palette and type scale, the sprites every panel and button
// is drawn with (sliced rounded panels with a soft shadow, circles, icons drawn in code) and the
// builders for labels, panels, buttons, cards and hints, so that every panel shares one look.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace TintoryContent::HudLook {

namespace palette {
inline const engine::Color kPanel(0.16f, 0.2f, 0.38f, 0.92f);
inline const engine::Color kCard(0.98f, 0.97f, 0.94f, 1.0f);
inline const engine::Color kInk(0.18f, 0.2f, 0.3f, 1.0f);
inline const engine::Color kGreen(0.3f, 0.75f, 0.35f, 1.0f);
inline const engine::Color kRed(0.88f, 0.3f, 0.3f, 1.0f);
inline const engine::Color kBlue(0.28f, 0.55f, 0.9f, 1.0f);
inline const engine::Color kGold(1.0f, 0.8f, 0.25f, 1.0f);
inline const engine::Color kGrey(0.6f, 0.62f, 0.7f, 1.0f);
inline const engine::Color kShade(0.08f, 0.1f, 0.2f, 0.78f);
inline const engine::Color kTrack(0.07f, 0.08f, 0.16f, 0.85f);  // under bars of any colour
}  // namespace palette

// Font sizes, canvas units.
namespace type {
inline constexpr float kTitle = 76.0f;    // card headlines
inline constexpr float kHeading = 60.0f;  // level caption, big numbers
inline constexpr float kButton = 50.0f;   // words on buttons
inline constexpr float kBody = 44.0f;     // hint and card lines
inline constexpr float kSmall = 36.0f;    // captions under icons, percentages
}  // namespace type

// Sizes shared by every panel.
namespace metrics {
inline constexpr float kCardWidth = 900.0f;   // every pop-up card
inline constexpr float kSheetWidth = 960.0f;  // shop and gallery
inline constexpr float kMargin = 60.0f;       // card edge to its content
inline constexpr float kRadius = 40.0f;       // panel corners
inline constexpr float kTopButton = 130.0f;   // round buttons in the top corners
inline constexpr float kWideButton = 420.0f;  // the main button of a card
inline constexpr float kButtonHeight = 130.0f;
}  // namespace metrics

struct Sprites {
  const engine::Sprite* round = nullptr;
  const engine::Sprite* ring = nullptr;
  const engine::Sprite* thinRing = nullptr;
  const engine::Sprite* panel = nullptr;   // sliced rounded rect
  const engine::Sprite* pill = nullptr;    // sliced, fully rounded ends at bar heights
  const engine::Sprite* shadow = nullptr;  // sliced soft shadow under panels
  const engine::Sprite* gold = nullptr;
  const engine::Sprite* glow = nullptr;  // soft round light
  const engine::Sprite* rays = nullptr;  // a burst of rays
  // Icons, white on clear.
  const engine::Sprite* retry = nullptr;
  const engine::Sprite* bag = nullptr;
  const engine::Sprite* frame = nullptr;
  const engine::Sprite* play = nullptr;
  const engine::Sprite* close = nullptr;
  const engine::Sprite* back = nullptr;
  const engine::Sprite* drop = nullptr;
  const engine::Sprite* skip = nullptr;
  const engine::Sprite* gear = nullptr;
  const engine::Sprite* tick = nullptr;

  static Sprites Make(engine::AssetStore& assets);
};

engine::ui::Image* AddImage(engine::GameObject* go, const engine::Sprite* sprite,
                            engine::Color color, bool raycast = false);
// A sliced rounded image with the HUD's shadow under it.
engine::ui::Image* AddPanelImage(engine::GameObject* go, const Sprites& s, engine::Color color,
                                 bool raycast, bool shadow = true);

engine::ui::Text* Label(engine::GameObject* parent, const std::string& text, float size,
                        engine::Color color = engine::Color::White(),
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter,
                        const char* name = "Label");

// Keeps `text` on one line inside its element: the font shrinks (down to 60 % of `size`) when
// the words would be wider, e.g. "Bonus Level" in the level panel's caption.
void ShrinkToFit(engine::ui::Text* text);

// A rounded panel with the shared look.
engine::GameObject* Panel(const char* name, engine::GameObject* parent, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, const Sprites& s,
                          engine::Color color = palette::kPanel, bool blocksPointer = false);

// A button: a sliced panel face (or `sprite` when given, e.g. a circle) with an optional icon
// and word. With both, the icon sits left of the word.
engine::ui::Button* MakeButton(const char* name, engine::GameObject* parent, glm::vec2 anchor,
                               glm::vec2 pos, glm::vec2 size, const Sprites& s, engine::Color color,
                               const std::string& text, float textSize = type::kButton,
                               const engine::Sprite* icon = nullptr,
                               const engine::Sprite* face = nullptr);

// A round icon button with a small caption under it (top-corner buttons).
engine::ui::Button* IconButton(const char* name, engine::GameObject* parent, glm::vec2 anchor,
                               glm::vec2 pos, float size, const Sprites& s, engine::Color color,
                               const engine::Sprite* icon, const std::string& caption);

void CoinIcon(engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float size,
              const Sprites& s);

// A card in the middle of the screen with a headline and a line of text over a dim backdrop.
// A `modal` card's backdrop blocks presses to everything under it.
engine::GameObject* Card(const char* name, engine::GameObject* root, glm::vec2 pos, glm::vec2 size,
                         const std::string& headline, const std::string& line, const Sprites& s,
                         engine::ui::Text** headlineOut = nullptr,
                         engine::ui::Text** lineOut = nullptr, bool backdrop = true,
                         bool modal = false);

// A hint strip: a dark rounded strip with white text, one line.
engine::GameObject* Hint(const char* name, engine::GameObject* root, glm::vec2 anchor,
                         glm::vec2 pos, const std::string& text, const Sprites& s,
                         float width = 860.0f);

}  // namespace TintoryContent::HudLook
