#include "game/painting/BonusObjectsController.h"

namespace TintoryGame {

engine::Routine BonusObjectsController::ChangeBonusObject(float delay) {
  co_await engine::WaitForSeconds{delay};
}

}  // namespace TintoryGame
