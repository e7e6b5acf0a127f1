#include "game/services/VibrationManager.h"

#include "game/progress/PlayerData.h"
#include "platform/Haptics.h"

namespace TintoryGame::Managers {

void VibrationManager::Vibrate(VibrationType vibrationType) {
  // Asking for the profile would create one; before the profile exists nothing vibrates.
  const PlayerData* profile = PlayerData::Existing();
  if (profile && profile->vibration) engine::Haptics::Pulse(static_cast<int>(vibrationType));
}

}  // namespace TintoryGame::Managers
