// HudKit: the HUD's own builders (cards, buttons, labels, images in the HUD's shapes and
// palette), handed to the parts of the HUD that live in files of their own, so every panel is
// made the same way and looks the same.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "platform/Color.h"
#include "platform/Object.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace TintoryContent {

enum class HudShape { Round, Ring, Panel, Pill };

struct HudKit {
  // A card in the middle of the screen with its headline.
  std::function<engine::GameObject*(const char* name, engine::GameObject* root, glm::vec2 pos,
                                    glm::vec2 size, const std::string& headline)>
      card;
  std::function<engine::ui::Button*(const char* name, engine::GameObject* parent, glm::vec2 anchor,
                                    glm::vec2 pos, glm::vec2 size, HudShape shape,
                                    engine::Color color, const std::string& text, float textSize)>
      button;
  // A label filling `parent`, centred.
  std::function<engine::ui::Text*(engine::GameObject* parent, const std::string& text, float size,
                                  engine::Color color)>
      label;
  std::function<engine::ui::Image*(engine::GameObject* go, HudShape shape, engine::Color color)>
      image;
  engine::Color ink, on, off, accent, close;
};

}  // namespace TintoryContent
