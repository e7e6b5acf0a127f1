/*
 * Builds the gear button and the settings card, and carries out what their buttons ask for.
 * AddSettings runs once per scene build, creates the widgets and ties each click to a
 * SettingsPanel method. Switches write to PlayerData first and then call Refresh, which redraws
 * from the profile, so the widgets hold no state of their own. An import is spread over frames:
 * one call asks the host for a file, Update polls until it arrives, and Import stores it and
 * reloads the scene. The result note lives outside the panel so that it outlasts that reload.
 */
#include "content/scene/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "game/progress/PlayerData.h"
#include "game/progress/SaveTool.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProfileTransfer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using engine::ui::Element;
using engine::ui::Fill;
using TintoryGame::Managers::PlayerData;

namespace {

// Returns a reference into the profile, so the same mapping serves Refresh for reading and Toggle
// for writing. Vibration leaves the switch and takes the last return, which also gives any value
// outside the enum a valid reference.
bool& Field(PlayerData& profile, SettingsPanel::Setting setting) {
  switch (setting) {
    case SettingsPanel::Sound:
      return profile.sound;
    case SettingsPanel::Music:
      return profile.music;
    case SettingsPanel::Vibration:
      break;
  }
  return profile.vibration;
}

// A white gear with eight teeth and a hole, drawn once.
const engine::Sprite* GearSprite(engine::AssetStore& assets) {
  // The name is the key in the asset store: a later call finds the finished sprite and skips the
  // drawing.
  const std::string name = "hud_gear";
  if (const engine::Sprite* existing = assets.Find<engine::Sprite>(name)) return existing;
  const int d = 128;
  auto texture =
      std::make_unique<engine::Texture>(name, d, d, engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  const float c = d * 0.5f;
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      // The half shifts the sample to the pixel's centre, so the gear is symmetric: x runs from
      // -63.5 to 63.5 around c = 64.
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy) / c;  // 0 centre, 1 edge
      const float angle = std::atan2(dy, dx);
      // Teeth: the outline swings between the body and the tips eight times round.
      const float tooth = std::clamp(std::cos(angle * 8.0f) * 3.0f, -1.0f, 1.0f) * 0.5f + 0.5f;
      // The outline lies between 0.7 in the gaps and 0.92 at the tips, so the teeth stay inside
      // the texture, whose edge is at 1. Tripling and clamping the cosine gives flat tips and gaps
      // with short flanks between them.
      const float outer = 0.7f + 0.22f * tooth;
      const float px = 1.0f / c;  // one pixel, for soft edges
      // Two ramps multiplied: the first fades out at the outline, the second fades in at the
      // hole's rim, 0.3. At r = 0.5 both come to 0.2 * 64 = 12.8 and clamp to 1, so the body is
      // opaque.
      const float alpha =
          std::clamp((outer - r) / px, 0.0f, 1.0f) * std::clamp((r - 0.3f) / px, 0.0f, 1.0f);
      texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, alpha));
    }
  }
  // The texture goes into the store first, because the sprite keeps only a plain pointer to the
  // stored one.
  const engine::Texture* stored = assets.Add(std::move(texture));
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = stored;
  return assets.Add(std::move(sprite));
}

// The last import's or export's note, kept over the scene reload an import brings.
std::string& LastNote() {
  static std::string note;
  return note;
}

// A command's message as a player reads it: without the command's name and the line end.
std::string PlayerWords(const std::string& message) {
  std::string text = message;
  const std::string prefix = "tintory save: ";
  // Searching backwards from position 0 can match only at the very start, so the same words later
  // in a message are kept.
  if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

void SettingsPanel::Open() {
  gameObject()->SetActive(true);
  // A file picked after the panel was closed is not imported behind the player's back.
  if (engine::ProfileTransfer* transfer = engine::ProfileTransfer::Host()) transfer->TakePicked();
  Refresh();
}

void SettingsPanel::Close() {
  gameObject()->SetActive(false);
}

void SettingsPanel::Toggle(Setting setting) {
  PlayerData* profile = PlayerData::Instance();
  // A reference, not a copy: the flip below changes the profile itself, which is then saved.
  bool& value = Field(*profile, setting);
  value = !value;
  profile->SaveData();  // a setting is kept the moment it changes
  Refresh();
}

void SettingsPanel::Refresh() {
  const PlayerData* profile = PlayerData::Existing();
  if (!profile) return;
  for (int i = 0; i < 3; ++i) {
    // The loop index serves as both array position and Setting, so the enum values, this array and
    // the names in AddSettings must keep one order.
    const Switch& s = switches[static_cast<size_t>(i)];
    const bool on = Field(const_cast<PlayerData&>(*profile), static_cast<Setting>(i));
    if (s.track) s.track->color = on ? onColor : offColor;
    // The knob is 90 wide on a 220 track: 50 off centre its edge reaches 95 of 110, leaving 15 at
    // either end.
    if (s.knob) s.knob->anchoredPosition = glm::vec2(on ? 50.0f : -50.0f, 0.0f);
    if (s.state) s.state->text = on ? "ON" : "OFF";
  }
  // Null where the host offers no file transfer, since AddSettings then builds no note.
  if (transferNote) transferNote->text = LastNote();
}

void SettingsPanel::Update() {
  engine::ProfileTransfer* transfer = engine::ProfileTransfer::Host();
  if (!transfer) return;
  if (std::optional<engine::ProfileTransfer::PickedFile> picked = transfer->TakePicked())
    Import(picked->name, picked->text);
}

void SettingsPanel::ExportProfile() {
  engine::ProfileTransfer* transfer = engine::ProfileTransfer::Host();
  PlayerData* profile = PlayerData::Instance();
  engine::KeyValueStore* store = engine::PlayerPrefs::Store();
  if (!transfer || !profile || !store) return;
  profile->SaveData();  // the file holds the profile as it is now
  std::ostringstream out, err;
  // Zero means success, with the file's text in `out`; otherwise `err` holds the reason, which
  // becomes the note.
  if (TintoryGame::SaveTool::Export(*store, PlayerData::cipherSettings(), out, err) == 0) {
    transfer->Offer("tintory-profile.json", out.str());
    LastNote() = "Saved as tintory-profile.json in your downloads";
  } else {
    LastNote() = PlayerWords(err.str());
    engine::Log::Error("export: ", LastNote());
  }
  Refresh();
}

void SettingsPanel::ImportProfile() {
  if (engine::ProfileTransfer* transfer = engine::ProfileTransfer::Host())
    transfer->Pick(TintoryGame::SaveTool::kMaxImportBytes);
}

void SettingsPanel::Import(const std::string& name, const std::string& text) {
  PlayerData* profile = PlayerData::Instance();
  engine::KeyValueStore* store = engine::PlayerPrefs::Store();
  if (!profile || !store) return;
  std::ostringstream out, err;
  // On a refusal this returns before Reload, so the profile in memory plays on and only the note
  // changes.
  if (TintoryGame::SaveTool::ImportText(*store, PlayerData::cipherSettings(), text, name, out,
                                        err) != 0) {
    LastNote() = PlayerWords(err.str());
    engine::Log::Warning("import: ", LastNote());
    Refresh();
    return;
  }
  engine::Log::Info(PlayerWords(out.str()));
  // Set before the reload and without a Refresh: the rebuilt panel's label starts from this text.
  LastNote() = "Imported " + name;
  // The level, the coins and the settings all come from the profile: the scene starts over
  // with the imported one.
  profile->Reload();
  // Comes after the profile's Reload, so the new scene is built from the imported values and not
  // the old ones.
  engine::SceneManager::ReloadActiveScene();
}

void AddSettings(GameObject* root, const HudKit& kit) {
  engine::AssetStore& assets = engine::World::Current().assets();
  // The gear: top right, clear of the level panel and the money in every phone shape.
  engine::ui::Button* gear = kit.button("SettingsButton", root, {1.0f, 1.0f}, {-75.0f, -95.0f},
                                        {110.0f, 110.0f}, HudShape::Round, kit.accent, "", 40.0f);
  GameObject* icon =
      Element("Gear", gear->gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
  engine::ui::Image* gearImage = kit.image(icon, HudShape::Round, Color::White());
  gearImage->sprite = GearSprite(assets);

  // The panel, over the gear: a card like the others, a row per setting, a close button like the
  // shop's.
  // Exporting and importing the profile where the host can hand files to the player.
  const bool transfer = engine::ProfileTransfer::Host() != nullptr;
  GameObject* card = kit.card("SettingsPanel", root, {0.0f, 100.0f},
                              {820.0f, transfer ? 960.0f : 780.0f}, "SETTINGS");
  auto* panel = card->AddComponent<SettingsPanel>();
  panel->onColor = kit.on;
  panel->offColor = kit.off;
  const char* names[] = {"Sound", "Music", "Vibration"};
  for (int i = 0; i < 3; ++i) {
    // Rows are 150 apart and 130 high, which leaves gaps of 20: y is -260, -410 and -560.
    const float y = -260.0f - 150.0f * static_cast<float>(i);
    GameObject* row = Element((std::string(names[i]) + "Row").c_str(), card, {0.5f, 1.0f},
                              {0.0f, y}, {700.0f, 130.0f});
    GameObject* caption = Element("Caption", row, {0.0f, 0.5f}, {190.0f, 0.0f}, {380.0f, 110.0f});
    kit.label(caption, names[i], 58.0f, kit.ink);
    engine::ui::Button* button =
        kit.button((std::string(names[i]) + "Switch").c_str(), row, {1.0f, 0.5f}, {-130.0f, 0.0f},
                   {220.0f, 110.0f}, HudShape::Pill, kit.on, "", 40.0f);
    SettingsPanel::Switch& s = panel->switches[static_cast<size_t>(i)];
    s.button = button;
    s.track = button->image();
    GameObject* knob =
        Element("Knob", button->gameObject(), {0.5f, 0.5f}, {50.0f, 0.0f}, {90.0f, 90.0f});
    kit.image(knob, HudShape::Round, Color::White());
    s.knob = engine::ui::Rect(knob);
    GameObject* state = Element("State", row, {1.0f, 0.5f}, {-310.0f, 0.0f}, {120.0f, 90.0f});
    s.state = kit.label(state, "ON", 40.0f, kit.ink);
    const auto setting = static_cast<SettingsPanel::Setting>(i);
    // Captures the setting by value, because the loop's locals are gone by the time of a click.
    button->onClick.Add([panel, setting] { panel->Toggle(setting); });
  }
  engine::ui::Button* close =
      kit.button("CloseSettingsButton", card, {1.0f, 1.0f}, {-70.0f, -70.0f}, {100.0f, 100.0f},
                 HudShape::Round, kit.close, "X", 56.0f);
  close->onClick.Add([panel] { panel->Close(); });
  if (transfer) {
    // The fourth row's place, -710, below the three switches; the taller card makes room for it
    // and for the note at -845.
    const float y = -260.0f - 150.0f * 3.0f;
    engine::ui::Button* exportButton =
        kit.button("ExportSaveButton", card, {0.5f, 1.0f}, {-180.0f, y}, {340.0f, 110.0f},
                   HudShape::Pill, kit.accent, "EXPORT SAVE", 40.0f);
    engine::ui::Button* importButton =
        kit.button("ImportSaveButton", card, {0.5f, 1.0f}, {180.0f, y}, {340.0f, 110.0f},
                   HudShape::Pill, kit.accent, "IMPORT SAVE", 40.0f);
    exportButton->onClick.Add([panel] { panel->ExportProfile(); });
    importButton->onClick.Add([panel] { panel->ImportProfile(); });
    GameObject* note =
        Element("TransferNote", card, {0.5f, 1.0f}, {0.0f, y - 135.0f}, {740.0f, 130.0f});
    panel->transferNote = kit.label(note, LastNote(), 32.0f, kit.ink);
  }
  // The switches are built in the "on" position; Open calls Refresh, which sets them to the
  // profile's values.
  card->SetActive(false);
  // The gear hangs on `root`, not on the card, so it can still be pressed while the card is
  // inactive.
  gear->onClick.Add([panel] { panel->Open(); });
}

}  // namespace TintoryContent
