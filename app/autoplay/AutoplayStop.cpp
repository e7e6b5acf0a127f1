// Stopping the bot at a named state of the game (the contact sheet's screenshots): each state is
// recognised from what the game shows, then the bot holds still while its motion settles.
#include "app/autoplay/AutoplayInternal.h"
#include "game/progress/CoinsStack.h"
#include "game/progress/UICoinsStack.h"

namespace TintoryApp {

using namespace autoplay_detail;

namespace {

struct StopState {
  const char* name;
  int settleFrames;  // held still after it first shows
};

// Profiles prepared by the caller pick the level (a family stage, a bonus level, one past 30);
// "level" then stands for the running level's mixing a second after it starts. "coins" first
// shows as the coins gather over the object; about three seconds on they are spread out on their
// way to the counter.
constexpr StopState kStates[] = {
    {"first_launch", 45}, {"level", 1}, {"match", 24},         {"miss", 12}, {"painting", 1},
    {"painted", 40},      {"win", 200}, {"coins", 185},        {"shop", 20}, {"gallery", 20},
    {"daily", 30},        {"ad", 20},   {"bonus_painting", 1},
};

const StopState* Find(const std::string& name) {
  for (const StopState& s : kStates)
    if (name == s.name) return &s;
  return nullptr;
}

// Coins of a reward in the air: the burst at the vessel or the overlay coins of a video.
bool CoinsFlying(engine::World& w) {
  auto anyShown = [](const std::vector<GameObject*>& coins) {
    for (const GameObject* coin : coins)
      if (coin && coin->activeInHierarchy()) return true;
    return false;
  };
  for (GameObject* go : w.objects()) {
    if (!go->IsAlive() || !go->activeInHierarchy()) continue;
    if (auto* stack = go->GetComponent<TintoryGame::UICoinsStack>();
        stack && anyShown(stack->coins))
      return true;
    if (auto* stack = go->GetComponent<TintoryGame::CoinsStack>(); stack && anyShown(stack->coins))
      return true;
  }
  return false;
}

}  // namespace

const std::vector<std::string>& StopStates() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const StopState& s : kStates) v.push_back(s.name);
    return v;
  }();
  return names;
}

bool Autoplay::Impl::StopStateShows(engine::World& w) const {
  const std::string& st = options.stopAt;
  if (st == "ad") {
    const auto* house = dynamic_cast<const engine::HouseAds*>(engine::Ads::Backend());
    return house && house->IsFullScreenAdShowing();
  }
  if (st == "coins") return CoinsFlying(w);
  if (st == "first_launch") {  // as soon as the level shows, before the bot's first press
    const LevelManager* level = LevelManager::Instance();
    return level && !level->LevelNumberString().empty();
  }
  if (!attempt) return false;
  const LevelManager* lm = attempt->lm.Get();
  const UIManager* hud = UIManager::Instance();
  if (!lm || !hud) return false;
  const Attempt& a = *attempt;
  const bool bonus = lm->level && lm->level->isBonusLevel;
  if (st == "level") return a.entry.frames >= 70 && !lm->MixingComplete();
  if (st == "match") return lm->MixingComplete() && !bonus;
  if (st == "miss") return Shown(hud->missPanel);
  if (st == "painting")
    return lm->MixingComplete() && !lm->PaintingComplete() && !bonus && finger.held() &&
           hud->paintBar && hud->paintBar->fillAmount() >= 0.4f;
  if (st == "painted") return lm->PaintingComplete() && !bonus;
  if (st == "win") return Shown(hud->winPanel);
  if (st == "shop") return Shown(hud->shopPanel);
  if (st == "gallery")
    return Shown(hud->galleryPanel) && hud->galleryPanel->galleryScreenPanelTransform &&
           hud->galleryPanel->galleryScreenPanelTransform->gameObject()->activeInHierarchy();
  if (st == "daily") return Shown(hud->offlineRewardPanel);
  if (st == "bonus_painting")
    return bonus && lm->MixingComplete() && hud->paintBar && Shown(hud->paintBarPanel) &&
           hud->paintBar->fillAmount() < 0.75f;
  return false;
}

bool Autoplay::Impl::AtStop(engine::World& w) {
  if (options.stopAt.empty()) return false;
  const StopState* state = Find(options.stopAt);
  if (!state) {
    aborted = true;
    failure = "no state named '" + options.stopAt + "' to stop at";
    return true;
  }
  if (stopCountdown < 0) {
    if (!StopStateShows(w)) return false;
    stopCountdown = state->settleFrames;
  }
  if (--stopCountdown <= 0) stopped = true;
  return true;
}

}  // namespace TintoryApp
