// The game's sounds, synthesised by the game itself: nothing is recorded or downloaded. Each is
// made from oscillators, filtered noise and envelopes, in a few milliseconds; the music loop
// (a minute of soft chords with a melody that changes from pass to pass) takes longest, so the
// bank is made on a worker thread while the game starts and waited for only when first used.
#pragma once

#include <array>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace TintoryContent {

enum class Sound {
  PourLeft,  // loops while the left pipe pours
  PourRight,
  PourCenter,
  Drop,  // a drop lands
  Overfill,
  Match,  // the colour matches
  Miss,
  BrushIn,  // the brush flies in
  Paint,    // loops while the finger paints
  PaintDone,
  Coin,  // each reward coin
  Win,   // the win panel
  Tap,   // a button
  Purchase,
  GalleryDone,  // a gallery picture is complete
  DailyReward,
  Tick,   // the bonus countdown's last seconds
  Music,  // the loop under the game
  Count
};

const char* SoundName(Sound sound);

// Makes one sound (the same samples every time); the music as one whole loop in memory.
std::shared_ptr<engine::AudioClip> SynthesiseSound(Sound sound);
// The music as the game plays it: the same samples as SynthesiseSound(Sound::Music), made as
// they play (each voice's stream makes its blocks as the mixer asks for them).
std::shared_ptr<engine::AudioClip> MusicAsStream();

class SoundBank {
 public:
  using ClipPtr = std::shared_ptr<const engine::AudioClip>;
  // Starts making the effects, and the music apart from them, on worker threads; later calls
  // do nothing.
  static void Prepare();
  // The bank, made now if Prepare was not called, or waited for; its music is waited for when
  // first asked for.
  static const SoundBank& Get();
  // Whether the effects or the music are made, without waiting (false before Prepare).
  static bool EffectsReady();
  static bool MusicReady();

  const ClipPtr& clip(Sound sound) const;

 private:
  std::array<ClipPtr, static_cast<size_t>(Sound::Count)> clips_;
};

}  // namespace TintoryContent
