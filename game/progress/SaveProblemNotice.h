// SaveProblemNotice: a strip of overlay text that tells the player, as soon as a save has
// failed, that progress is not being kept and why ("Progress can't be saved: the disk is
// full"). It goes away once a save succeeds again.
#pragma once

#include <string>

#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

class SaveProblemNotice : public engine::Component {
 public:
  static constexpr const char* kLead = "Progress can't be saved: ";

  engine::GameObject* panel = nullptr;  // shown while saving fails
  engine::ui::Text* text = nullptr;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show();
  std::string shown_;
};

}  // namespace TintoryGame::UI
