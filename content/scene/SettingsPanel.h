// The settings: a gear button in the HUD's top corner and the panel it opens, with switches for
// sound, music and vibration bound to the profile and saved at once.
#pragma once

#include <array>

#include "content/scene/HudKit.h"
#include "platform/Object.h"

namespace engine {
class RectTransform;
}

namespace TintoryContent {

class SettingsPanel : public engine::Component {
 public:
  enum Setting { Sound = 0, Music = 1, Vibration = 2 };
  struct Switch {
    engine::ui::Button* button = nullptr;
    engine::ui::Image* track = nullptr;
    engine::RectTransform* knob = nullptr;
    engine::ui::Text* state = nullptr;
  };
  std::array<Switch, 3> switches;
  engine::Color onColor, offColor;

  void Open();
  void Close();
  void Toggle(Setting setting);  // flips it in the profile and saves the profile
  void Refresh();                // shows the profile's values

 protected:
  void OnEnable() override { Refresh(); }
};

// Adds the gear and the panel under the HUD's canvas `root`.
void AddSettings(engine::GameObject* root, const HudKit& kit);

}  // namespace TintoryContent
