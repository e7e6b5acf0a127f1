// WinPanel: the panel of a won level. Its way on to the next level is here now; the panel's
// rewards and buttons come with the HUD.
#pragma once

#include "platform/Object.h"

namespace TintoryGame::UI {

class WinPanel : public engine::Component {
 public:
  // Moves on: the next running level number, saved, and the scene reloaded.
  static void NextLevel();
};

}  // namespace TintoryGame::UI
