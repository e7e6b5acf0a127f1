// Audio: where game code finds the mixer, and the sound cues. The host installs the mixer (or
// none: --mute, tests); game code that has a moment to sound raises a cue by name and the
// content's audio component, when there is one, decides what it sounds like.
#pragma once

#include <string_view>

#include "platform/Event.h"
#include "platform/audio/Mixer.h"

namespace engine {

class Audio {
 public:
  static void Use(Mixer* mixer);  // not owned; null: no sound at all
  static Mixer* mixer();

  // A moment worth a sound ("RewardCoin", "Purchase" ...). Cheap with nobody listening.
  static void Cue(std::string_view name);
  static Event<std::string_view>& cues();
};

}  // namespace engine
