/*
 * Deals with what covers or follows the level: full-screen ads, the daily reward, the win panel,
 * the shop and the gallery. Each handler is written to be called again and again, doing a small
 * step per call, while flags and times in the attempt remember what was tried. The reward handlers
 * leave a check in rewardEarned before they press a video button, and the ad handler asks it
 * whether the ad may be closed.
 */
#include "app/autoplay/AutoplayInternal.h"

namespace TintoryApp {

namespace {

// Seconds a rewarded ad may play before the bot closes it without the reward.
constexpr double kRewardPatience = 20.0;

GameObject* Child(const engine::Component* parent, const char* name) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

// Returns true as long as a full-screen ad shows, including the calls that only wait. A negative
// adSince means no ad is being timed.
bool Autoplay::Impl::HandleAd(engine::World& w) {
  const auto* house = dynamic_cast<const engine::HouseAds*>(engine::Ads::Backend());
  if (!house || !house->IsFullScreenAdShowing()) {
    adSince = -1.0;
    return false;
  }
  if (adSince < 0.0) adSince = Now(w);
  // The ad interrupts a pour, so the finger is lifted first and the pour goes to Settling. Left at
  // Holding, Mix would go on measuring a pour that no finger holds.
  if (finger.held()) {
    finger.Up(w.input());
    if (attempt && attempt->mix == Attempt::Mix::Holding) {
      attempt->mix = Attempt::Mix::Settling;
      attempt->since = Now(w);
    }
    return true;
  }
  // Counted in calls, not seconds: ten calls pass after a close press before the next one.
  if (cooldown > 0) {
    --cooldown;
    return true;
  }
  GameObject* close = house->CloseButton();
  if (!close) return true;
  if (house->IsRewardedShowing()) {
    // Closing before the countdown ends forfeits the reward.
    const bool paid = rewardEarned && rewardEarned();
    // This limit applies when no reward check is set: 5 rewarded seconds give a wait of 6. With a
    // check that stays false, the longer patience applies instead.
    const double countdown = house->settings().rewardedSeconds + 1.0;
    if (!paid && Now(w) - adSince < (rewardEarned ? kRewardPatience : countdown)) return true;
    if (!paid && rewardEarned)
      engine::Log::Warning("autoplay: a rewarded ad ran ", Now(w) - adSince,
                           " s without paying; closing it");
  }
  if (PressObject(w, close)) {
    // The check belongs to the ad just closed and must not decide about a later one.
    rewardEarned = nullptr;
    if (attempt) ++attempt->entry.adsClosed;
    cooldown = 10;
  }
  return true;
}

// Returns true while the panel shows. The first call presses the video or the plain button; later
// calls wait and fall back to the plain one.
bool Autoplay::Impl::OfflineReward(engine::World& w, UIManager& hud) {
  TintoryGame::UI::OfflineRewardPanel* panel = hud.offlineRewardPanel;
  if (!Shown(panel)) return false;
  if (panel->collected()) return true;  // it blocks the level until it has gone
  Attempt& a = *attempt;
  if (!a.offlineTried) {
    a.offlineTried = true;
    a.offlineAt = Now(w);
    a.entry.paths.push_back(a.offlineVideo ? "daily reward with the video" : "daily reward");
    if (a.offlineVideo && Usable(panel->watchVideoButton)) {
      // A panel that has gone counts as paid, so the ad need not run out the patience limit.
      rewardEarned = [panel = engine::Ref<TintoryGame::UI::OfflineRewardPanel>(panel)] {
        return !panel || panel->collected();
      };
      Press(w, panel->watchVideoButton);
    } else {
      Press(w, panel->rewardButton);
    }
    return true;
  }
  // No video came: the plain amount is still there.
  if (Now(w) - a.offlineAt > 3.0 && Usable(panel->rewardButton)) {
    // Restarting the time keeps repeated presses more than three seconds apart.
    a.offlineAt = Now(w);
    Press(w, panel->rewardButton);
  }
  return true;
}

void Autoplay::Impl::Win(engine::World& w, UIManager& hud) {
  Attempt& a = *attempt;
  finger.Up(w.input());
  auto* win = hud.winPanel->GetComponent<TintoryGame::UI::WinPanel>();
  if (!win) return;
  if (a.winExitAt >= 0.0 && Now(w) - a.winExitAt < 3.0) return;  // leaving already
  if (a.wantMultiplier && !a.multiplierTried && !win->adWatched && Usable(win->watchVideoButton)) {
    a.multiplierTried = true;
    a.entry.paths.push_back("reward multiplier");
    rewardEarned = [win = engine::Ref<TintoryGame::UI::WinPanel>(win)] {
      return !win || win->adWatched;
    };
    Press(w, win->watchVideoButton);
    return;
  }
  // The next level button is tried first. If the panel is still there three seconds after an exit
  // press, it is pressed again.
  for (const Button* exit : {win->nextLevelButton, win->noThanksButton})
    if (Usable(exit) && Press(w, exit)) {
      a.leftByWinPanel = true;
      a.winExitAt = Now(w);
      return;
    }
}

void Autoplay::Impl::Shop(engine::World& w, UIManager& hud) {
  Attempt& a = *attempt;
  finger.Up(w.input());
  TintoryGame::UI::ShopPanel* shop = hud.shopPanel;
  a.shopDone = true;
  if (shop->buttons.empty()) return;  // built on its first frame
  const VesselsData* vessels = GameManager::Instance()->vesselsData;
  PlayerData* profile = PlayerData::Instance();
  // Takes the first vessel in list order that is not owned and costs no more than the money held,
  // not the cheapest. An index past the end of vesselsPurchased counts as not owned.
  int affordable = -1;
  for (int i = 0; vessels && i < vessels->vessels.Count(); ++i) {
    const bool owned = static_cast<size_t>(i) < profile->vesselsPurchased.size() &&
                       profile->vesselsPurchased[static_cast<size_t>(i)];
    if (!owned && vessels->vessels[i]->cost <= profile->money) {
      affordable = i;
      break;
    }
  }
  // Buying takes two calls, one to select and one to purchase. The count rises on each call that
  // gets here, so from the fifth on the bot only closes the shop, even if a purchase never went
  // through.
  if (++a.shopActions <= 4 && affordable >= 0 &&
      static_cast<size_t>(affordable) < shop->buttons.size()) {
    if (shop->selectedIndex != affordable) {
      if (TintoryGame::UI::ShopButton* b = shop->buttons[static_cast<size_t>(affordable)].Get())
        if (Press(w, b)) return;
    } else if (Usable(shop->purchaseButton) && Press(w, shop->purchaseButton)) {
      a.entry.paths.push_back("bought " + vessels->vessels[affordable]->name);
      return;  // buying closes the shop
    }
  }
  PressObject(w, Child(shop, "CloseShopButton"));
}

// Works from the inside out: an open picture screen is closed first, then one picture is tried if
// wanted, then the gallery itself is closed.
void Autoplay::Impl::Gallery(engine::World& w, UIManager& hud) {
  Attempt& a = *attempt;
  finger.Up(w.input());
  TintoryGame::UI::GalleryPanel* gallery = hud.galleryPanel;
  a.galleryDone = true;
  engine::RectTransform* screen = gallery->galleryScreenPanelTransform;
  if (Shown(screen)) {
    PressObject(w, Child(screen, "CloseScreenButton"));
    return;
  }
  if (a.wantGallery && !a.galleryItemTried && !gallery->buttons.empty()) {
    // Set before the press, so a picture that does not open is not tried again and the next call
    // closes the gallery.
    a.galleryItemTried = true;
    // The first complete picture opens; any other press does nothing.
    if (TintoryGame::UI::GalleryItemButton* item = gallery->buttons.front())
      if (Press(w, item)) return;
  }
  PressObject(w, Child(gallery, "CloseGalleryButton"));
}

}  // namespace TintoryApp
