// The settings: a gear button in the HUD's top corner and the panel it opens, with switches for
// sound, music and vibration bound to the profile and saved at once, and, where the host can
// hand files to the player, buttons that export the profile to a file and import one.
#pragma once

#include <array>
#include <string>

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
  engine::ui::Text* transferNote = nullptr;  // what the last export or import did

  void Open();
  void Close();
  void Toggle(Setting setting);  // flips it in the profile and saves the profile
  void Refresh();                // shows the profile's values
  void ExportProfile();          // the stored profile's JSON, handed to the player as a file
  void ImportProfile();          // asks for a file; Update stores it when it comes
  // Stores a picked profile as `tintory save import` does and plays on with it; a file that is
  // not a profile is refused with the reason, and the current profile stays.
  void Import(const std::string& name, const std::string& text);

 protected:
  void OnEnable() override { Refresh(); }
  void Update() override;
};

// Adds the gear and the panel under the HUD's canvas `root`.
void AddSettings(engine::GameObject* root, const HudKit& kit);

}  // namespace TintoryContent
