// GameAudio: what the level scene sounds like. Listens to the level controller's events and the
// game's sound cues, watches the pipes and the paint controller for the loops that last as long
// as their cause (a pipe pouring, a finger painting), keeps the music going across levels and
// applies the player's sound and music settings. Game sounds follow the game clock: a stopped
// clock (a full-screen advert, build type 2's wait for the first pour) holds them; an advert
// also ducks the music. Does nothing when no mixer is installed (--mute, most tests).
#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "content/audio/GameSounds.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/audio/Mixer.h"

namespace TintoryGame {
class Flow;
namespace Managers {
class LevelManager;
}
}  // namespace TintoryGame

namespace TintoryContent {

class GameAudio : public engine::Component {
 public:
  TintoryGame::Managers::LevelManager* levelManager = nullptr;
  float dropInterval = 0.07f;  // game seconds between two drop sounds at most
  float countdownFrom = 5.0f;  // the bonus countdown ticks its last seconds
  float adMusicDuck = 0.3f;

  // Every sound that starts is logged with its place in the mixer's output (recordings).
  static inline bool logStarts = false;
  // The run must repeat exactly (a recording): wait for the sounds rather than start without.
  static inline bool repeatable = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Loop {
    engine::Ref<TintoryGame::Flow> flow;
    engine::VoiceId voice = 0;
    Sound sound = Sound::PourCenter;
  };

  engine::VoiceId Play(Sound sound, engine::PlayOptions options = {});
  bool Waits() const;
  bool TakeBank();
  void ApplySettings();
  void StartMusic();
  void FindPipes();
  void UpdatePours();
  void UpdatePainting();
  void OnCue(std::string_view cue);
  void OnDrop();
  void OnOverfilled();
  void OnMixingCompleted();
  void OnMixingMiss(const std::string& reason);
  void OnPaintingCompleted();
  void OnBonusTimerTicked(float left, float total);
  engine::Routine BrushFlyIn(float delay);

  engine::Mixer* mixer_ = nullptr;
  const SoundBank* bank_ = nullptr;
  bool subscribed_ = false;
  bool musicStarted_ = false;
  std::vector<Loop> pours_;
  int pipeScan_ = 0;
  engine::VoiceId paintVoice_ = 0;
  double lastDrop_ = -1.0;
  int lastTick_ = -1;
  std::mt19937 rng_{0x7157u};  // its own: sounds never change the game's random draws
};

}  // namespace TintoryContent
