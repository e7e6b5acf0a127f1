/*
 * Turns the level's events, named cues and the state read each frame into calls on the mixer.
 * OnEnable takes the mixer and subscribes; the event handlers fill in PlayOptions and go through
 * Play, which returns 0 until the mixer and the sound bank are both there. Update keeps trying for
 * the bank, then applies the settings and drives the pour and paint loops, whose voice ids are
 * kept so that they can be stopped when their cause ends. An event that comes before the bank is
 * dropped, not queued, while a loop still starts late because its cause is read afresh.
 */
#include "content/scene/GameAudio.h"

#include <cmath>

#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/painting/MousePainter.h"
#include "game/progress/PlayerData.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/particles/ParticleSystem.h"

namespace TintoryContent {

using TintoryGame::Flow;
using TintoryGame::MousePainter;
using TintoryGame::Managers::LevelManager;
using TintoryGame::Managers::PlayerData;

namespace {
constexpr float kLoopFadeIn = 0.04f;
constexpr float kLoopFadeOut = 0.12f;
// Priorities: the win and the level's results above everything, the loops above the drops.
constexpr int kLowPriority = 0, kLoopPriority = 2, kEventPriority = 4, kTopPriority = 6;
}  // namespace

// The seed follows the scene's load count, so one load differs from the next in its pitches and
// pans, yet a run with the same counts draws the same ones.
void GameAudio::Awake() {
  rng_.seed(0x7157u + static_cast<unsigned>(engine::World::Current().activeScene().loadCount));
}

void GameAudio::OnEnable() {
  mixer_ = engine::Audio::mixer();
  // The flag keeps a second enabling from adding the handlers twice. levelManager has to be set by
  // now: the flag goes up without it too, so a later assignment brings no events until the
  // component is disabled and enabled again.
  if (!mixer_ || subscribed_) return;
  engine::Audio::cues().Add(this, &GameAudio::OnCue);
  if (LevelManager* lm = levelManager) {
    lm->CurColorChanged.Add(this, &GameAudio::OnDrop);
    lm->Overfilled.Add(this, &GameAudio::OnOverfilled);
    lm->MixingCompleted.Add(this, &GameAudio::OnMixingCompleted);
    lm->MixingMiss.Add(this, &GameAudio::OnMixingMiss);
    lm->PaintingCompleted.Add(this, &GameAudio::OnPaintingCompleted);
    lm->BonusTimerTicked.Add(this, &GameAudio::OnBonusTimerTicked);
  }
  subscribed_ = true;
}

// Mirrors OnEnable: a handler added there needs its Remove here.
void GameAudio::OnDisable() {
  if (subscribed_) {
    engine::Audio::cues().Remove(this, &GameAudio::OnCue);
    if (LevelManager* lm = levelManager) {
      lm->CurColorChanged.Remove(this, &GameAudio::OnDrop);
      lm->Overfilled.Remove(this, &GameAudio::OnOverfilled);
      lm->MixingCompleted.Remove(this, &GameAudio::OnMixingCompleted);
      lm->MixingMiss.Remove(this, &GameAudio::OnMixingMiss);
      lm->PaintingCompleted.Remove(this, &GameAudio::OnPaintingCompleted);
      lm->BonusTimerTicked.Remove(this, &GameAudio::OnBonusTimerTicked);
    }
    subscribed_ = false;
  }
  // The scene's sounds end with it; the music and the interface's taps go on.
  if (mixer_) mixer_->StopGroup(engine::AudioGroup::Game, kLoopFadeOut);
  // The voices are already fading with their group, so their ids are just forgotten. After a new
  // enabling, Update's scan finds the pipes again within 30 frames.
  pours_.clear();
  paintVoice_ = 0;
}

// The bank may not be ready yet; that is no error, as Update asks again.
void GameAudio::Start() {
  if (!mixer_) return;
  TakeBank();
  FindPipes();
}

// The sounds are used once they are made (a window makes them after its first frame is shown);
// repeatable runs wait for them, so they always start on the same frame there.
bool GameAudio::Waits() const {
  return repeatable || engine::World::Current().synchronousWorkers;
}

// Cheap to call each frame: once the bank is held it returns at once. Callers must not touch bank_
// before this has returned true.
bool GameAudio::TakeBank() {
  if (bank_) return true;
  if (!Waits() && !SoundBank::EffectsReady()) return false;
  bank_ = &SoundBank::Get();
  ApplySettings();  // before the music starts, so a profile with music off hears none of it
  StartMusic();
  return true;
}

// Effects and music become ready separately, so this is tried again from Update until the music is
// there. It needs bank_ to be set. The flag goes up before the check for music already playing, so
// that check happens once per component.
void GameAudio::StartMusic() {
  if (musicStarted_) return;
  if (!Waits() && !SoundBank::MusicReady()) return;
  musicStarted_ = true;
  const SoundBank::ClipPtr& music = bank_->clip(Sound::Music);
  if (mixer_->music() == music.get()) return;  // playing on from the level before
  mixer_->PlayMusic(music, 1.0f, 2.0f);
  if (logStarts) engine::Log::Info("Sound music starts at ", mixer_->framesRendered(), " frames");
}

// The single way to the mixer for starting effects. A result of 0 means that no voice started; the
// loops store it as it is and take 0 for nothing to stop.
engine::VoiceId GameAudio::Play(Sound sound, engine::PlayOptions options) {
  if (!mixer_ || !bank_) return 0;
  const engine::VoiceId voice = mixer_->Play(bank_->clip(sound), options);
  if (logStarts && voice != 0)
    engine::Log::Info("Sound ", SoundName(sound), " starts at ", mixer_->framesRendered(),
                      " frames");
  return voice;
}

void GameAudio::Update() {
  if (!mixer_ || !TakeBank()) return;
  ApplySettings();
  StartMusic();
  // Searching the whole scene is kept to one frame in 30. It comes before UpdatePours, so a pipe
  // found now can sound in this same frame.
  if (++pipeScan_ >= 30) FindPipes();  // bonus levels bring their own pipes
  UpdatePours();
  UpdatePainting();
}

// The settings and the clock, every frame: the panel, an import or a new profile take at once.
void GameAudio::ApplySettings() {
  // With no profile yet, the mixer keeps the switches it has.
  if (const PlayerData* profile = PlayerData::Existing()) {
    mixer_->SetEffectsEnabled(profile->sound);
    mixer_->SetMusicEnabled(profile->music);
  }
  // Two separate stops: a time scale of exactly 0 pauses the game's sounds, slow motion does not,
  // and a paused clock lowers the music to adMusicDuck.
  mixer_->SetGamePaused(engine::Time::timeScale() == 0.0f);
  mixer_->SetMusicDuck(engine::Time::clockPaused() ? adMusicDuck : 1.0f);
}

void GameAudio::FindPipes() {
  pipeScan_ = 0;
  // Known pipes keep their entry because it holds their running voice; a second entry for the same
  // pipe would play a second loop over the first.
  for (Flow* flow : engine::FindObjectsOfType<Flow>()) {
    bool known = false;
    for (const Loop& l : pours_) known = known || l.flow.Get() == flow;
    if (known) continue;
    Loop loop;
    loop.flow = flow;
    const LevelManager* lm = levelManager;
    // A flow that is neither the left nor the right one, such as the start stream or a bonus pipe,
    // takes the centre sound.
    loop.sound = lm && flow == lm->leftFlow    ? Sound::PourLeft
                 : lm && flow == lm->rightFlow ? Sound::PourRight
                                               : Sound::PourCenter;
    pours_.push_back(loop);
  }
}

// An entry whose flow is gone counts as not pouring, so its loop fades out like that of a closed
// pipe.
void GameAudio::UpdatePours() {
  for (Loop& l : pours_) {
    const Flow* flow = l.flow.Get();
    const engine::ParticleSystem* particles = flow ? flow->Particles() : nullptr;
    const bool pouring =
        particles && particles->isPlaying() && flow->gameObject()->activeInHierarchy();
    // The mixer is asked, not just the stored id, so a loop whose voice has ended there starts
    // again while the pipe still pours.
    if (pouring && !mixer_->IsPlaying(l.voice)) {
      engine::PlayOptions o;
      o.loop = true;
      o.priority = kLoopPriority;
      o.fadeInSeconds = kLoopFadeIn;
      o.volume = 0.9f;
      o.pan = l.sound == Sound::PourLeft ? -0.35f : l.sound == Sound::PourRight ? 0.35f : 0.0f;
      l.voice = Play(l.sound, o);
    } else if (!pouring && l.voice) {
      mixer_->Stop(l.voice, kLoopFadeOut);
      l.voice = 0;
    }
  }
}

// Follows the press, not its movement: a finger held still keeps the loop going. A stopped clock
// or a finished painting ends it, even with the finger down.
void GameAudio::UpdatePainting() {
  const MousePainter* painter = MousePainter::Instance();
  const LevelManager* lm = levelManager;
  const bool held = engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
  const bool painting = painter && painter->paintingEnabled && held && lm &&
                        !lm->PaintingComplete() && engine::Time::timeScale() > 0.0f;
  if (painting && !mixer_->IsPlaying(paintVoice_)) {
    engine::PlayOptions o;
    o.loop = true;
    o.priority = kLoopPriority;
    o.fadeInSeconds = kLoopFadeIn;
    o.volume = 0.9f;
    paintVoice_ = Play(Sound::Paint, o);
  } else if (!painting && paintVoice_) {
    mixer_->Stop(paintVoice_, kLoopFadeOut);
    paintVoice_ = 0;
  }
}

void GameAudio::OnDrop() {
  if (!mixer_) return;
  const double now = engine::Time::time();
  // Thins out a dense stream to about 14 sounds a second. The gap is measured from the last
  // accepted drop: after one at 1.00 s, 1.05 is skipped and 1.08 plays. The starting value of -1
  // lets the first drop through.
  if (lastDrop_ >= 0.0 && now - lastDrop_ < dropInterval) return;
  lastDrop_ = now;
  engine::PlayOptions o;
  o.priority = kLowPriority;
  o.volume = 0.6f;
  o.pitch = std::uniform_real_distribution<float>(0.88f, 1.14f)(rng_);
  o.pan = std::uniform_real_distribution<float>(-0.2f, 0.2f)(rng_);
  Play(Sound::Drop, o);
}

void GameAudio::OnOverfilled() {
  engine::PlayOptions o;
  o.priority = kTopPriority;
  o.ducksMusic = true;
  Play(Sound::Overfill, o);
}

void GameAudio::OnMixingCompleted() {
  engine::PlayOptions o;
  o.priority = kTopPriority;
  o.ducksMusic = true;
  // The answer to the player's OK: heard at once, even when an advert stops the clock next.
  o.group = engine::AudioGroup::Interface;
  Play(Sound::Match, o);
  // The brush takes off 1.5 s later (its own delay); build type 4 has no painting stage.
  const PlayerData* profile = PlayerData::Existing();
  // A missing profile counts as having a painting stage. Without a mixer no routine is started, as
  // it would have nothing to play.
  if (mixer_ && !(profile && profile->buildType == 4)) StartCoroutine(BrushFlyIn(1.5f));
}

engine::Routine GameAudio::BrushFlyIn(float delay) {
  co_await engine::WaitForSeconds{delay};
  engine::PlayOptions o;
  o.priority = kEventPriority;
  Play(Sound::BrushIn, o);
}

void GameAudio::OnMixingMiss(const std::string&) {
  engine::PlayOptions o;
  o.priority = kEventPriority;
  Play(Sound::Miss, o);
}

// Ends the paint loop here instead of at the next Update, so it is fading before the closing sound
// begins. Clearing the id keeps UpdatePainting from stopping it again.
void GameAudio::OnPaintingCompleted() {
  if (mixer_ && paintVoice_) mixer_->Stop(paintVoice_, kLoopFadeOut);
  paintVoice_ = 0;
  engine::PlayOptions o;
  o.priority = kTopPriority;
  o.ducksMusic = true;
  Play(Sound::PaintDone, o);
}

void GameAudio::OnBonusTimerTicked(float left, float) {
  if (left <= 0.0f || left > countdownFrom) return;
  // Rounding up gives one tick per second however often the timer reports: 4.9 and 4.2 are both 5,
  // so the second is silent, and 4.0 ticks as 4. From 1.0 down the result is 1, which takes the
  // higher pitch. A later countdown starts from a different number than the 1 this one ends on, so
  // it ticks again.
  const int second = static_cast<int>(std::ceil(left));
  if (second == lastTick_) return;
  lastTick_ = second;
  engine::PlayOptions o;
  o.priority = kEventPriority;
  o.pitch = second <= 1 ? 1.5f : 1.0f;  // the last one higher
  Play(Sound::Tick, o);
}

// Cues are matched by their exact text, and one not listed here makes no sound. Those put in the
// Interface group are not cut off by OnDisable, which stops the Game group.
void GameAudio::OnCue(std::string_view cue) {
  engine::PlayOptions o;
  o.priority = kEventPriority;
  if (cue == "RewardCoin") {
    o.pitch = std::uniform_real_distribution<float>(0.97f, 1.06f)(rng_);
    o.volume = 0.8f;
    Play(Sound::Coin, o);
  } else if (cue == "WinPanel") {
    o.priority = kTopPriority;
    o.ducksMusic = true;
    Play(Sound::Win, o);
  } else if (cue == "ButtonTap") {
    o.group = engine::AudioGroup::Interface;
    Play(Sound::Tap, o);
  } else if (cue == "Purchase") {
    o.priority = kTopPriority;
    o.ducksMusic = true;
    o.group = engine::AudioGroup::Interface;
    Play(Sound::Purchase, o);
  } else if (cue == "GalleryComplete") {
    o.priority = kTopPriority;
    o.ducksMusic = true;
    Play(Sound::GalleryDone, o);
  } else if (cue == "DailyReward") {
    o.priority = kTopPriority;
    o.ducksMusic = true;
    o.group = engine::AudioGroup::Interface;  // may come while the clock waits for a pour
    Play(Sound::DailyReward, o);
  }
}

}  // namespace TintoryContent
