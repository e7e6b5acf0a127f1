// The settings panel through the HUD's pointer input, and what the settings and the game's
// moments do to the sound and the haptics.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "GameHarness.h"
#include "content/scene/SettingsPanel.h"
#include "game/painting/MousePainter.h"
#include "game/services/VibrationManager.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using harness::Game;
using harness::LevelManager;
using harness::Profile;
using TintoryContent::SettingsPanel;

namespace {

// The search takes in inactive objects, so a button inside a closed panel is found as well; Tap is
// what insists that the button can be seen. With two buttons of one name the first found wins, and
// an unknown name gives nullptr.
engine::ui::Button* ButtonNamed(const std::string& name) {
  for (engine::ui::Button* b : engine::FindObjectsOfType<engine::ui::Button>(true))
    if (b->gameObject()->name() == name) return b;
  return nullptr;
}

// The profile as it is stored, decrypted.
nlohmann::json Stored() {
  // This reads the store and not the live profile, so a setting that was changed but never saved
  // still shows its old value here. Text that is not JSON makes parse throw, which fails the test.
  const std::string cipher =
      engine::PlayerPrefs::Store()->GetString(harness::PlayerData::kSaveKey, "");
  return nlohmann::json::parse(harness::PlayerData::cipherSettings().Decrypt(cipher));
}

// Runs a whole game with a mixer owned by the test, so that sounds can be counted from the mixer's
// state and nothing needs to be heard.
class SettingsAndSoundTest : public ::testing::Test {
 protected:
  // The order matters: the mixer is put in place before the game is built, so whatever the level
  // starts while loading already reaches it, and the render system is added before the first
  // frame. Without withMixer the game's sounds do not go to this mixer.
  void Start(const std::string& profile, bool withMixer) {
    if (withMixer) engine::Audio::Use(&mixer);
    game = std::make_unique<Game>(profile);
    // The frame clock pulls the mixer, as a recording does.
    game->world().AddSystem(engine::FrameStage::Render, [this] {
      // 1600 samples for 800 frames, two to a frame. The samples are thrown away; the tests look
      // only at what the mixer says it is playing.
      std::vector<int16_t> buffer(1600);
      mixer.Render(buffer.data(), 800);
    });
    game->Load();
    game->Step();
  }
  // The game goes first because its render system holds this fixture and its mixer. Audio then
  // lets go of the mixer before the member is destroyed.
  void TearDown() override {
    game.reset();
    engine::Audio::Use(nullptr);
  }
  // Finger down and finger up are given in separate frames, as a real tap would be, and the last
  // two frames let the click take effect. A failed ASSERT leaves only this helper, and the calling
  // test runs on.
  void Tap(const std::string& name) {
    engine::ui::Button* b = ButtonNamed(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << name;
    const glm::vec2 at(b->transform()->position());
    game->world().input().PointerDown(at);
    game->Step(2);
    game->world().input().PointerUp(at);
    game->Step(2);
  }
  engine::Mixer mixer;
  std::unique_ptr<Game> game;
};

// Reopens the profile's JSON by dropping its closing brace, then adds the three settings and
// closes it again. This relies on Profile ending in the brace and not already holding these keys.
std::string WithSettings(bool sound, bool music, bool vibration) {
  std::string p = Profile(3, 1);
  p.pop_back();
  return p + ",\"sound\":" + (sound ? "true" : "false") +
         ",\"music\":" + (music ? "true" : "false") +
         ",\"vibration\":" + (vibration ? "true" : "false") + "}";
}

TEST_F(SettingsAndSoundTest, TheGearOpensThePanelAndEachSwitchChangesAndSavesItsSetting) {
  Start(WithSettings(true, true, false), true);
  auto* panel = engine::FindObjectOfType<SettingsPanel>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  Tap("SettingsButton");
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->switches[SettingsPanel::Sound].state->text, "ON");
  EXPECT_EQ(panel->switches[SettingsPanel::Vibration].state->text, "OFF");

  // Sound is switched twice, off and then on again, to show that a switch goes both ways. Starting
  // from on, on, off, the four taps end with sound on, music off and vibration on.
  const struct {
    const char* button;
    const char* key;
    bool after;
  } steps[] = {{"SoundSwitch", "sound", false},
               {"MusicSwitch", "music", false},
               {"VibrationSwitch", "vibration", true},
               {"SoundSwitch", "sound", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    Tap(s.button);
    EXPECT_EQ(Stored().at(s.key).get<bool>(), s.after) << "not saved at once";
    // The sound label is compared after every tap, so a tap on another switch that disturbed it
    // would show up too.
    EXPECT_EQ(panel->switches[SettingsPanel::Sound].state->text,
              game->profile()->sound ? "ON" : "OFF");
  }
  EXPECT_TRUE(game->profile()->sound);
  EXPECT_FALSE(game->profile()->music);
  EXPECT_TRUE(game->profile()->vibration);
  // The mixer follows on the next frame.
  EXPECT_TRUE(mixer.effectsEnabled());
  EXPECT_FALSE(mixer.musicEnabled());
  Tap("CloseSettingsButton");
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsAndSoundTest, VibrationOffKeepsHapticRequestsFromTheDevice) {
  Start(WithSettings(true, true, false), false);
  auto* haptics = TintoryGame::Managers::VibrationManager::Instance();
  // The count of pulses sent is kept outside the game object, so the test compares with the count
  // before and does not expect a fixed number.
  const int64_t before = engine::Haptics::pulsesSent();
  const int requests = haptics->pulses;
  haptics->VibrateOnComplete();
  EXPECT_EQ(haptics->pulses, requests + 1);  // the moment is still counted
  EXPECT_EQ(engine::Haptics::pulsesSent(), before);
  // The setting is changed on the live profile with no save and no frame between, so the manager
  // must read it afresh at each request.
  game->profile()->vibration = true;
  haptics->VibrateOnComplete();
  EXPECT_EQ(engine::Haptics::pulsesSent(), before + 1);
}

TEST_F(SettingsAndSoundTest, APourSoundsWhileThePipePoursAndTheClockHoldsIt) {
  Start(WithSettings(true, true, false), true);
  EXPECT_NE(mixer.music(), nullptr);  // the music starts with the level
  game->Seconds(1.0);
  // The baseline is taken after a second of play and may include sounds that are still running, so
  // later checks are relative to it.
  const int quiet = mixer.playingCount();
  game->lm()->leftFlow->Emit();
  game->Step(3);
  EXPECT_GT(mixer.playingCount(), quiet);
  game->lm()->leftFlow->StopEmitting();
  game->Seconds(1.5);  // the stream's last drops land, then quiet
  EXPECT_EQ(mixer.playingCount(), quiet);

  game->lm()->rightFlow->Emit();
  // The right pipe is pouring when the clock stops, so the hold is tested with a pour under way. A
  // step still runs a frame at time scale zero, which is how the mixer learns of the change.
  game->Step(2);
  engine::Time::SetTimeScale(0.0f);
  game->Step();
  EXPECT_TRUE(mixer.gamePaused());
  engine::Time::SetTimeScale(1.0f);
  game->Step();
  EXPECT_FALSE(mixer.gamePaused());
}

TEST_F(SettingsAndSoundTest, AFullScreenAdvertHoldsTheGamesSoundsAndDucksTheMusic) {
  Start(WithSettings(true, true, false), true);
  // This pause is apart from the time scale used for the pour: it must hold the effects and also
  // lower the music, whose duck goes back to exactly 1 on resuming.
  engine::Time::PauseClock();  // what an advert's overlay does
  game->Step();
  EXPECT_TRUE(mixer.gamePaused());
  EXPECT_LT(mixer.musicDuck(), 1.0f);
  engine::Time::ResumeClock();
  game->Step();
  EXPECT_FALSE(mixer.gamePaused());
  EXPECT_EQ(mixer.musicDuck(), 1.0f);
}

TEST_F(SettingsAndSoundTest, PaintingSoundsWhileTheFingerIsDownAndStopsWithIt) {
  Start(WithSettings(true, true, false), true);
  game->Seconds(1.0);
  auto* painter = TintoryGame::MousePainter::Instance();
  ASSERT_NE(painter, nullptr);
  // Painting is switched on by hand, which saves playing through the mixing stage first.
  painter->paintingEnabled = true;
  const int quiet = mixer.playingCount();
  const glm::vec2 middle(game->world().screenWidth * 0.5f, game->world().screenHeight * 0.45f);
  game->world().input().PointerDown(middle);
  game->Step(2);
  // Exactly one more sound: two frames with the finger down must not start a second one.
  EXPECT_EQ(mixer.playingCount(), quiet + 1);
  game->world().input().PointerUp(middle);
  game->Step(2);
  EXPECT_EQ(mixer.playingCount(), quiet);
}

TEST_F(SettingsAndSoundTest, EachMomentOfTheGameStartsASound) {
  Start(WithSettings(true, true, false), true);
  game->Seconds(1.0);
  LevelManager* lm = game->lm();
  const struct {
    const char* what;
    std::function<void()> raise;
  } moments[] = {
      {"overfill", [&] { lm->Overfilled(); }},
      {"miss", [&] { lm->MixingMiss("too dark"); }},
      {"the countdown's last seconds", [&] { lm->BonusTimerTicked(3.5f, 30.0f); }},
      {"a reward coin", [] { engine::Audio::Cue("RewardCoin"); }},
      {"the win panel", [] { engine::Audio::Cue("WinPanel"); }},
      {"a purchase", [] { engine::Audio::Cue("Purchase"); }},
      {"a gallery picture complete", [] { engine::Audio::Cue("GalleryComplete"); }},
      {"the daily reward", [] { engine::Audio::Cue("DailyReward"); }},
      {"a button tap", [] { engine::Audio::Cue("ButtonTap"); }},
  };
  // No frame runs inside this loop, so the mixer is not pulled and no earlier sound can end and
  // hide a new one. Each moment must therefore raise the count by exactly one.
  for (const auto& m : moments) {
    const int before = mixer.playingCount();
    m.raise();
    EXPECT_EQ(mixer.playingCount(), before + 1) << m.what;
  }
  // The countdown ticks once a second, not once a physics step.
  const int before = mixer.playingCount();
  // The table already ticked at 3.5 seconds left, and 3.4 lies in the same whole second, so
  // nothing new may start.
  lm->BonusTimerTicked(3.4f, 30.0f);
  EXPECT_EQ(mixer.playingCount(), before);
  lm->BonusTimerTicked(12.0f, 30.0f);  // not yet its last seconds
  EXPECT_EQ(mixer.playingCount(), before);
}

TEST_F(SettingsAndSoundTest, SoundOffInTheProfileSilencesEffectsFromTheStart) {
  // Only sound is off here, so the music must stay on: the two settings are independent.
  Start(WithSettings(false, true, false), true);
  EXPECT_FALSE(mixer.effectsEnabled());
  EXPECT_TRUE(mixer.musicEnabled());
}

}  // namespace
