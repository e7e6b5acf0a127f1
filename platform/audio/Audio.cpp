/*
 * Keeps one mixer pointer and one cue event for the whole program; the event is built on first
 * use.
 */
#include "platform/audio/Audio.h"

namespace engine {

namespace {
Mixer* installed = nullptr;
}  // namespace

void Audio::Use(Mixer* mixer) {
  installed = mixer;
}
Mixer* Audio::mixer() {
  return installed;
}

Event<std::string_view>& Audio::cues() {
  static Event<std::string_view> event;
  return event;
}

void Audio::Cue(std::string_view name) {
  cues().Invoke(name);
}

}  // namespace engine
