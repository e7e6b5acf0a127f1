// Mixer: the game's software mixer. Pure code: Render fills a buffer with the next N frames of
// 48 kHz interleaved stereo, so a device callback, the frame clock of a recording and tests all
// drive it the same way.
//
// - Effects play on a small fixed number of channels. A sound asked for while all are busy takes
//   the channel of the lowest-priority sound (the oldest of equals) if its own priority is at
//   least as high; otherwise it is refused. A burst of drops cannot starve the win sound.
// - Music has its own channel: a new piece crossfades over the old one; it ducks while an effect
//   that asks for it plays, and under an outside duck (a full-screen advert).
// - Master switches for effects and music; the sounds of the game (not the interface's) pause
//   and resume together with the game clock.
// - Every stop, switch, pause and steal ramps over a few milliseconds, so nothing clicks.
// Calls may come from any thread; Render takes the same lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

using VoiceId = uint32_t;  // 0: no voice

enum class AudioGroup : uint8_t {
  Game,       // pauses with the game clock
  Interface,  // button taps: never paused
};

struct PlayOptions {
  float volume = 1.0f;
  float pitch = 1.0f;  // playback rate; 2: an octave up
  float pan = 0.0f;    // -1 left .. 1 right
  bool loop = false;
  int priority = 0;  // higher wins a channel
  AudioGroup group = AudioGroup::Game;
  bool ducksMusic = false;  // music dips while this plays
  float fadeInSeconds = 0.0f;
};

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kOutputChannels = 2;
  static constexpr int kDefaultChannels = 12;
  static constexpr float kClickFreeSeconds = 0.005f;  // the shortest ramp of any change
  static constexpr float kDuckGain = 0.4f;            // music level under a ducking effect

  explicit Mixer(int channels = kDefaultChannels);

  // Effects.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, const PlayOptions& options = {});
  void Stop(VoiceId voice, float fadeSeconds = kClickFreeSeconds);
  void StopGroup(AudioGroup group, float fadeSeconds = kClickFreeSeconds);
  void SetVolume(VoiceId voice, float volume);  // ramps to it
  void SetPitch(VoiceId voice, float pitch);
  bool IsPlaying(VoiceId voice) const;  // false once stopping
  int playingCount() const;             // voices holding a channel (not those fading out)
  int channels() const { return channels_; }

  // Music.
  void PlayMusic(std::shared_ptr<const AudioClip> clip, float volume = 1.0f,
                 float crossfadeSeconds = 1.5f);
  void StopMusic(float fadeSeconds = 1.0f);
  const AudioClip* music() const;  // the piece playing or coming in; null when none
  // An outside duck: 1 none, 0.3 an advert covering the game.
  void SetMusicDuck(float gain);
  float musicDuck() const;

  // Switches.
  void SetEffectsEnabled(bool on);
  void SetMusicEnabled(bool on);
  bool effectsEnabled() const;
  bool musicEnabled() const;
  void SetGamePaused(bool paused);  // the game's sounds hold their place, silent
  bool gamePaused() const;

  // The next `frames` frames, interleaved stereo. Both off gives exact zeros.
  void Render(float* out, int frames);
  void Render(int16_t* out, int frames);
  int64_t framesRendered() const;

 private:
  struct Ramp {
    float value = 0.0f, target = 0.0f, step = 0.0f;  // step per frame, > 0
    void Set(float to, float seconds);
    void Jump(float to) { value = target = to; }
    float Next() {
      if (value < target)
        value = value + step < target ? value + step : target;
      else if (value > target)
        value = value - step > target ? value - step : target;
      return value;
    }
    bool settled() const { return value == target; }
  };
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip frames
    double rate = 1.0;      // clip frames per output frame
    Ramp gain;
    float volume = 1.0f, pan = 0.0f;
    bool loop = false, stopping = false, ducks = false;
    int priority = 0;
    AudioGroup group = AudioGroup::Game;
    uint32_t id = 0;
    uint64_t serial = 0;
    // A streamed clip's frames as they come: `window` holds frames from `windowStart` on
    // (counted from the voice's start, not wrapped at the clip's end, like `position` then).
    std::shared_ptr<AudioStream> stream;
    std::vector<int16_t> window;
    int64_t windowStart = 0;
    bool active() const { return clip != nullptr; }
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Release(Voice& v, float seconds);
  // Adds the voice into `out` (stereo) for `frames` frames, times `master`; false once done.
  bool MixVoice(Voice& v, float* out, int frames, const float* master);
  bool MixStream(Voice& v, float* out, int frames, const float* master);
  // A streamed voice's window made to hold frames first..last (dropping those before first).
  static void FillWindow(Voice& v, int64_t first, int64_t last);
  // The voice run on unheard for `frames` output frames; false once it has ended.
  static bool Skip(Voice& v, int frames);
  // A fresh voice playing `clip` from its start (its stream opened when it has one).
  static Voice Start(std::shared_ptr<const AudioClip> clip);
  void RenderLocked(float* out, int frames);
  void RenderBlocks(float* out, int frames);

  mutable std::mutex mutex_;
  int channels_;
  std::vector<Voice> voices_;  // channels_ that sound plus as many fading out
  Voice music_[2];             // [0] current, [1] fading out
  float musicVolume_ = 1.0f;
  Ramp effectsOn_, musicOn_, gameRunning_, duck_;
  float outsideDuck_ = 1.0f;
  bool effectsEnabled_ = true, musicEnabled_ = true, gamePaused_ = false;
  uint32_t nextId_ = 0;
  uint64_t serial_ = 0;
  int64_t rendered_ = 0;
  std::vector<float> scratch_;  // per-frame gains of one group
  std::vector<float> gameGain_, uiGain_, musicGain_;
};

}  // namespace engine
