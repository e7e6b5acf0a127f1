/*
 * Mixes effect voices and up to two music pieces into one stereo stream. Callers change voices and
 * switches under a mutex; rendering takes the same mutex, works in blocks, and for each block
 * computes the shared gains per frame before adding in the voices. A voice lives while it holds a
 * clip: stopping it only starts a fade, and rendering frees the slot once the fade or the clip has
 * ended. Find, Release and RenderLocked take no lock themselves and expect the caller to hold it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr float kDuckAttackSeconds = 0.08f;
constexpr float kDuckReleaseSeconds = 0.6f;
constexpr float kSwitchSeconds = 0.01f;

// The sample at a fraction `t` between frames `ia` and `ib` of 16-bit samples; past the end of a
// clip that does not loop, the next frame is silence.
inline void Interpolate(const int16_t* s, size_t ia, size_t ib, bool bInside, float t, bool stereo,
                        float& l, float& r) {
  // With neighbours 100 and 200 and t at 0.25 the result is 125. When bInside is false the second
  // frame is not read, so its index need not be valid.
  if (stereo) {
    const float la = s[2 * ia], ra = s[2 * ia + 1];
    const float lb = bInside ? static_cast<float>(s[2 * ib]) : 0.0f;
    const float rb = bInside ? static_cast<float>(s[2 * ib + 1]) : 0.0f;
    l = la + (lb - la) * t;
    r = ra + (rb - ra) * t;
  } else {
    const float xa = s[ia], xb = bInside ? static_cast<float>(s[ib]) : 0.0f;
    l = r = xa + (xb - xa) * t;
  }
}
}  // namespace

// Starts from the present value, so a change made halfway through another ramp carries on without
// a jump. Going from 1 to 0 in 0.005 seconds takes 240 steps of 1/240; under one frame the value
// is set at once.
void Mixer::Ramp::Set(float to, float seconds) {
  target = to;
  const float frames = seconds * static_cast<float>(kSampleRate);
  if (frames < 1.0f) {
    value = to;
    return;
  }
  step = std::max(std::fabs(to - value), 1e-6f) / frames;
}

Mixer::Mixer(int channels) : channels_(std::max(1, channels)) {
  // Twice the channels, so a stolen sound can fade out in its own slot while the new one starts in
  // another.
  voices_.resize(static_cast<size_t>(channels_) * 2);
  effectsOn_.Jump(1.0f);
  musicOn_.Jump(1.0f);
  gameRunning_.Jump(1.0f);
  duck_.Jump(1.0f);
}

// An id stops matching once its voice has ended, so calls with an old id do nothing. Only effect
// voices are searched; music cannot be reached by id.
Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.active() && v.id == id) return &v;
  return nullptr;
}
const Mixer::Voice* Mixer::Find(VoiceId id) const {
  return const_cast<Mixer*>(this)->Find(id);
}

// Leaves the voice active: mixing carries it down to zero and then frees the slot. On a voice
// already fading, it starts a new ramp from the gain reached so far.
void Mixer::Release(Voice& v, float seconds) {
  v.stopping = true;
  v.gain.Set(0.0f, std::max(seconds, kClickFreeSeconds));
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const PlayOptions& o) {
  if (!clip || clip->frames() == 0 || clip->sampleRate <= 0 ||
      (clip->channels != 1 && clip->channels != 2))
    return 0;
  std::lock_guard lock(mutex_);
  int busy = 0;
  Voice* victim = nullptr;
  for (Voice& v : voices_) {
    // Fading voices have given up their channel, so they neither count as busy nor can be stolen.
    if (!v.active() || v.stopping) continue;
    ++busy;
    if (!victim || v.priority < victim->priority ||
        (v.priority == victim->priority && v.serial < victim->serial))
      victim = &v;
  }
  if (busy >= channels_) {
    // Equal priority is enough to steal. With all channels busy and a lowest priority of 2, a
    // request at 2 takes the oldest such voice, while one at 1 is refused.
    if (!victim || victim->priority > o.priority) return 0;
    Release(*victim, kClickFreeSeconds);
  }
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.active()) {
      slot = &v;
      break;
    }
  if (!slot) {  // every spare slot is still fading: the oldest fade gives way
    for (Voice& v : voices_)
      if (v.stopping && (!slot || v.serial < slot->serial)) slot = &v;
  }
  if (!slot) return 0;
  *slot = Start(std::move(clip));
  // A 44100 Hz clip moves 0.91875 clip frames per output frame at pitch 1, and 1.8375 at pitch 2.
  // The clamp keeps the rate above zero, so the position only moves forward, as FillWindow needs.
  slot->rate = static_cast<double>(slot->clip->sampleRate) / kSampleRate *
               std::clamp(static_cast<double>(o.pitch), 0.05, 8.0);
  slot->volume = std::max(0.0f, o.volume);
  slot->pan = std::clamp(o.pan, -1.0f, 1.0f);
  slot->loop = o.loop;
  slot->ducks = o.ducksMusic;
  slot->priority = o.priority;
  slot->group = o.group;
  if (o.fadeInSeconds > 0.0f) {
    slot->gain.Jump(0.0f);
    slot->gain.Set(1.0f, o.fadeInSeconds);
  } else {
    slot->gain.Jump(1.0f);
  }
  if (++nextId_ == 0) ++nextId_;
  slot->id = nextId_;
  slot->serial = ++serial_;
  return slot->id;
}

void Mixer::Stop(VoiceId id, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) Release(*v, fadeSeconds);
}

void Mixer::StopGroup(AudioGroup group, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.active() && v.group == group && !v.stopping) Release(v, fadeSeconds);
}

void Mixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = std::max(0.0f, volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id))
    v->rate = static_cast<double>(v->clip->sampleRate) / kSampleRate *
              std::clamp(static_cast<double>(pitch), 0.05, 8.0);
}

bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && !v->stopping;
}

int Mixer::playingCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.active() && !v.stopping;
  return n;
}

void Mixer::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, float crossfade) {
  if (!clip || clip->frames() == 0 || clip->sampleRate <= 0 ||
      (clip->channels != 1 && clip->channels != 2))
    return;
  std::lock_guard lock(mutex_);
  musicVolume_ = std::max(0.0f, volume);
  Voice& current = music_[0];
  // Asking for the piece already playing only changes the volume. If that piece is on its way out,
  // it starts again from its beginning while the old pass fades.
  if (current.active() && !current.stopping && current.clip == clip) return;
  if (current.active()) {
    // The copy takes position, gain and stream along, so the old piece goes on from where it was.
    // It has to be made before slot 0 is overwritten.
    music_[1] = current;
    Release(music_[1], crossfade);
  }
  current = Start(std::move(clip));
  current.rate = static_cast<double>(current.clip->sampleRate) / kSampleRate;
  current.loop = true;
  current.gain.Jump(0.0f);
  current.gain.Set(1.0f, std::max(crossfade, kClickFreeSeconds));
  current.id = 1;
}

void Mixer::StopMusic(float fadeSeconds) {
  std::lock_guard lock(mutex_);
  if (music_[0].active()) Release(music_[0], fadeSeconds);
}

const AudioClip* Mixer::music() const {
  std::lock_guard lock(mutex_);
  return music_[0].active() && !music_[0].stopping ? music_[0].clip.get() : nullptr;
}

void Mixer::SetMusicDuck(float gain) {
  std::lock_guard lock(mutex_);
  outsideDuck_ = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::musicDuck() const {
  std::lock_guard lock(mutex_);
  return outsideDuck_;
}

void Mixer::SetEffectsEnabled(bool on) {
  std::lock_guard lock(mutex_);
  if (on == effectsEnabled_) return;
  effectsEnabled_ = on;
  // Nothing sounding: nothing to fade, and the switch holds from the first sample on.
  bool sounding = false;
  for (const Voice& v : voices_) sounding = sounding || v.active();
  if (sounding)
    effectsOn_.Set(on ? 1.0f : 0.0f, kSwitchSeconds);
  else
    effectsOn_.Jump(on ? 1.0f : 0.0f);
}

void Mixer::SetMusicEnabled(bool on) {
  std::lock_guard lock(mutex_);
  if (on == musicEnabled_) return;
  musicEnabled_ = on;
  // A piece still fading out counts too, since a jump would cut it off.
  if (music_[0].active() || music_[1].active())
    musicOn_.Set(on ? 1.0f : 0.0f, kSwitchSeconds);
  else
    musicOn_.Jump(on ? 1.0f : 0.0f);
}

bool Mixer::effectsEnabled() const {
  std::lock_guard lock(mutex_);
  return effectsEnabled_;
}
bool Mixer::musicEnabled() const {
  std::lock_guard lock(mutex_);
  return musicEnabled_;
}

// Only starts the ramp; RenderLocked freezes the game's voices once it has reached 0. Resuming
// before that turns the ramp round from its present value.
void Mixer::SetGamePaused(bool paused) {
  std::lock_guard lock(mutex_);
  if (paused == gamePaused_) return;
  gamePaused_ = paused;
  gameRunning_.Set(paused ? 0.0f : 1.0f, kSwitchSeconds);
}

bool Mixer::gamePaused() const {
  std::lock_guard lock(mutex_);
  return gamePaused_;
}

int64_t Mixer::framesRendered() const {
  std::lock_guard lock(mutex_);
  return rendered_;
}

Mixer::Voice Mixer::Start(std::shared_ptr<const AudioClip> clip) {
  Voice v;
  // The stream must be opened before the next line moves `clip` away.
  if (clip->streamed()) v.stream = clip->openStream();  // none opened: the voice is silent
  v.clip = std::move(clip);
  return v;
}

void Mixer::FillWindow(Voice& v, int64_t first, int64_t last) {
  const size_t ch = static_cast<size_t>(v.clip->channels);
  int64_t next = v.windowStart + static_cast<int64_t>(v.window.size() / ch);
  if (first >= next) {
    v.window.clear();
    // Frames never heard (a silenced voice runs on): read and dropped, a block at a time.
    std::vector<int16_t> drop;
    while (next < first) {
      const int n = static_cast<int>(std::min<int64_t>(first - next, 1024));
      drop.resize(static_cast<size_t>(n) * ch);
      if (v.stream) v.stream->Read(drop.data(), n);
      next += n;
    }
    v.windowStart = first;
  } else if (first > v.windowStart) {
    v.window.erase(v.window.begin(),
                   v.window.begin() + static_cast<std::ptrdiff_t>((first - v.windowStart) * ch));
    v.windowStart = first;
  }
  if (last < next) return;
  const int n = static_cast<int>(last + 1 - next);
  const size_t have = v.window.size();
  v.window.resize(have + static_cast<size_t>(n) * ch);
  if (v.stream)
    v.stream->Read(v.window.data() + have, n);
  else
    std::fill(v.window.begin() + static_cast<std::ptrdiff_t>(have), v.window.end(), 0);
}

bool Mixer::Skip(Voice& v, int frames) {
  v.position += v.rate * frames;
  const double length = static_cast<double>(v.clip->frames());
  // Reading along during silence spares the first audible block from having to read and drop
  // everything that was passed over.
  if (v.clip->streamed()) {
    if (!v.loop && v.position >= length) return false;
    const int64_t at = static_cast<int64_t>(v.position);
    FillWindow(v, at, at + 1);
    return true;
  }
  if (v.position >= length) {
    if (!v.loop) return false;
    v.position = std::fmod(v.position, length);
  }
  return true;
}

// As MixVoice, reading the voice's window; positions run on past the clip's end when it loops,
// the stream having begun the clip again.
bool Mixer::MixStream(Voice& v, float* out, int frames, const float* master) {
  const AudioClip& clip = *v.clip;
  const int64_t length = clip.frames();
  const bool stereo = clip.channels == 2;
  // Pan only lowers the far side: at 0 both sides are full, at 0.5 the left is halved, at -1 the
  // right is silent.
  const float left = std::min(1.0f, 1.0f - v.pan) * v.volume / AudioClip::kFullScale;
  const float right = std::min(1.0f, 1.0f + v.pan) * v.volume / AudioClip::kFullScale;
  double pos = v.position;
  const int64_t first = static_cast<int64_t>(pos);
  // One frame to spare: the sum of the steps may round above their product.
  FillWindow(v, first, static_cast<int64_t>(pos + v.rate * frames) + 2);
  // Taken after FillWindow, which may move the window's storage.
  const int16_t* s = v.window.data();
  const int64_t base = v.windowStart;
  for (int i = 0; i < frames; ++i) {
    if (!v.loop && pos >= static_cast<double>(length)) return false;
    const int64_t a = static_cast<int64_t>(pos);
    const int64_t b = a + 1;
    const float t = static_cast<float>(pos - static_cast<double>(a));
    const bool bInside = b < length || v.loop;
    const float g = v.gain.Next() * master[i];
    const size_t ia = static_cast<size_t>(a - base), ib = static_cast<size_t>(b - base);
    float l, r;
    Interpolate(s, ia, ib, bInside, t, stereo, l, r);
    out[2 * i] += l * left * g;
    out[2 * i + 1] += r * right * g;
    pos += v.rate;
    if (v.stopping && v.gain.value <= 0.0f) return false;
  }
  v.position = pos;
  return true;
}

bool Mixer::MixVoice(Voice& v, float* out, int frames, const float* master) {
  if (v.clip->streamed()) return MixStream(v, out, frames, master);
  const AudioClip& clip = *v.clip;
  const int64_t length = clip.frames();
  const int16_t* s = clip.samples.data();
  const bool stereo = clip.channels == 2;
  // The samples' 16-bit scale is taken out with the pan and volume, once per voice.
  const float left = std::min(1.0f, 1.0f - v.pan) * v.volume / AudioClip::kFullScale;
  const float right = std::min(1.0f, 1.0f + v.pan) * v.volume / AudioClip::kFullScale;
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    // Wrapping before the read keeps `a` inside the clip. fmod also copes with a step longer than
    // the clip: with 3 frames, position 7.5 becomes 1.5.
    if (pos >= static_cast<double>(length)) {
      if (!v.loop) return false;
      pos = std::fmod(pos, static_cast<double>(length));
    }
    const int64_t a = static_cast<int64_t>(pos);
    int64_t b = a + 1;
    const float t = static_cast<float>(pos - static_cast<double>(a));
    const bool bInside = b < length || v.loop;
    // A looping clip blends its last frame into its first. Without a loop, Interpolate does not
    // read this index.
    if (b >= length) b = 0;
    const float g = v.gain.Next() * master[i];
    float l, r;
    Interpolate(s, static_cast<size_t>(a), static_cast<size_t>(b), bInside, t, stereo, l, r);
    out[2 * i] += l * left * g;
    out[2 * i + 1] += r * right * g;
    pos += v.rate;
    if (v.stopping && v.gain.value <= 0.0f) return false;
  }
  v.position = pos;
  return true;
}

void Mixer::RenderLocked(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kOutputChannels);
  const size_t n = static_cast<size_t>(frames);
  if (gameGain_.size() < n) {
    gameGain_.resize(n);
    uiGain_.resize(n);
    musicGain_.resize(n);
  }
  bool ducking = false;
  for (const Voice& v : voices_) ducking = ducking || (v.active() && v.ducks && !v.stopping);
  // The deeper duck wins and the two do not multiply: 0.4 from an effect and 0.3 from outside give
  // 0.3. Effects that are switched off do not duck.
  const float duckTarget = std::min(ducking && effectsEnabled_ ? kDuckGain : 1.0f, outsideDuck_);
  // Set only on a change: doing it every block would recompute the step from the shrinking
  // distance, and the ramp would slow down on its way. A full duck takes 3840 frames going down
  // and 28800 coming back.
  if (duckTarget != duck_.target)
    duck_.Set(duckTarget, duckTarget < duck_.value ? kDuckAttackSeconds : kDuckReleaseSeconds);
  // True only once the pause ramp has run out, after about 480 frames, so the game's voices fade
  // before they freeze.
  const bool gameHeld = gamePaused_ && gameRunning_.settled();
  float effectsPeak = 0.0f, musicPeak = 0.0f;
  // The shared ramps step once per frame here; stepped inside the voice loops they would run
  // faster with every voice.
  for (size_t i = 0; i < n; ++i) {
    const float fx = effectsOn_.Next();
    uiGain_[i] = fx;
    gameGain_[i] = fx * gameRunning_.Next();
    musicGain_[i] = musicOn_.Next() * duck_.Next() * musicVolume_;
    effectsPeak = std::max(effectsPeak, fx);
    musicPeak = std::max(musicPeak, musicGain_[i]);
  }
  for (Voice& v : voices_) {
    if (!v.active()) continue;
    // Tested before the silenced case, so a paused voice keeps its position even with effects
    // switched off.
    if (v.group == AudioGroup::Game && gameHeld) continue;  // holds its place
    const float* master = v.group == AudioGroup::Game ? gameGain_.data() : uiGain_.data();
    if (effectsPeak == 0.0f && !effectsEnabled_) {
      // Silenced: the voice runs on unheard, so a loop is where it should be when sound returns.
      if (v.stopping) {
        // Skip does not move the gain ramp, so a fade would not finish here; being unheard, the
        // voice is dropped at once.
        v = Voice{};
        continue;
      }
      if (!Skip(v, frames)) v = Voice{};
      continue;
    }
    if (!MixVoice(v, out, frames, master)) v = Voice{};
  }
  for (Voice& m : music_) {
    if (!m.active()) continue;
    // The peak can also be zero with music on, through a volume or duck of 0. The piece is then
    // mixed at no gain, so its own fades still run.
    if (musicPeak == 0.0f && !musicEnabled_) {
      if (m.stopping) {
        m = Voice{};
        continue;
      }
      Skip(m, frames);  // music always loops
      continue;
    }
    if (!MixVoice(m, out, frames, musicGain_.data())) m = Voice{};
  }
  rendered_ += frames;
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  RenderBlocks(out, frames);
}

// In short blocks: which voices duck the music and which have ended is looked at per block.
void Mixer::RenderBlocks(float* out, int frames) {
  // 600 frames render as 256, 256 and 88. The caller's lock spans them all, so changes from other
  // threads land between Render calls.
  constexpr int kBlock = 256;
  for (int done = 0; done < frames; done += kBlock)
    RenderLocked(out + static_cast<size_t>(done) * kOutputChannels,
                 std::min(kBlock, frames - done));
}

void Mixer::Render(int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  const size_t n = static_cast<size_t>(frames) * kOutputChannels;
  if (scratch_.size() < n) scratch_.resize(n);
  RenderBlocks(scratch_.data(), frames);
  for (size_t i = 0; i < n; ++i) {
    // Voices add up, so the sum can pass full scale: 1.5 is cut to 32767. The float Render hands
    // out the sum uncut.
    const float x = std::clamp(scratch_[i], -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lrint(x * 32767.0f));
  }
}

}  // namespace engine
