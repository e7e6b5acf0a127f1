/*
 * Plays adverts made from the engine's own UI objects, so the game's advertising facade gets
 * loads, displays, rewards and banners without an outside service. Each full-screen format has one
 * slot that goes from idle to loading to ready, and back to idle when its advert is shown. A
 * driver component on a persistent object calls Tick once a frame; Tick delivers queued
 * notifications, settles due loads, then refreshes the open advert. Button taps and show requests
 * queue their notifications for a later frame, while load results and the reward are sent
 * directly. The handles to world objects go empty with their world, which is how the next request
 * notices that it must start afresh.
 */
#include "platform/ads/HouseAds.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/Text.h"

namespace engine {

// Ticks the network once per frame; it lives on a persistent object of the world.
class HouseAdsDriver : public Component {
 public:
  // Non-owning. The back end clears it before destroying the driver, because Destroy takes effect
  // only at the end of a frame step and Update may still run until then.
  HouseAds* owner = nullptr;

 protected:
  void Update() override {
    if (owner) owner->Tick();
  }
};

namespace {

using ui::Button;
using ui::Image;
using ui::Text;
using ui::TextAnchor;

// While a full-screen advert is up it covers the game: the game gets no input and its clock
// stands still. Tied to the overlay's enabled state, so it always ends with the overlay.
class HouseAdScreen : public Component {
 protected:
  // The advert's own countdowns read Time::unscaledTime, so they do not rely on the clock paused
  // here.
  void OnEnable() override {
    World::Current().input().Capture(gameObject());
    Time::PauseClock();
  }
  // Must mirror OnEnable, with the same object as the key for the capture. Destroying an enabled
  // overlay also passes through here, since OnDisable comes before OnDestroy.
  void OnDisable() override {
    World::Current().input().ReleaseCapture(gameObject());
    Time::ResumeClock();
  }
};

namespace palette {
const Color kBackdrop(0.05f, 0.06f, 0.12f, 0.96f);
const Color kCard(0.98f, 0.97f, 0.94f, 1.0f);
const Color kInk(0.18f, 0.2f, 0.3f, 1.0f);
const Color kSoftInk(0.35f, 0.37f, 0.47f, 1.0f);
const Color kGreen(0.3f, 0.75f, 0.35f, 1.0f);
const Color kGold(1.0f, 0.8f, 0.25f, 1.0f);
const Color kCloseDisc(0.0f, 0.0f, 0.0f, 0.55f);
}  // namespace palette

// Borrowed pointers, needed only while one overlay or banner is built. The images keep the raw
// pointers, so the sprites have to outlive them.
struct Sprites {
  const Sprite* panel = nullptr;
  const Sprite* pill = nullptr;
  const Sprite* round = nullptr;
  const Sprite* ring = nullptr;
};

// Needs a live world, because World::Current aborts without one; both builders run only after
// EnsureObjects has succeeded.
Sprites MakeSprites() {
  AssetStore& store = World::Current().assets();
  Sprites s;
  // The card's own proportions, so its corners stay round when it is stretched to size.
  s.panel = ui::ProceduralSprites::RoundedRect(store, "house_ad_card", 300, 440, 30);
  // A corner radius of 48 is half the height of 96, which makes both ends full half circles.
  s.pill = ui::ProceduralSprites::RoundedRect(store, "house_ad_pill", 256, 96, 48);
  s.round = ui::ProceduralSprites::Circle(store, "house_ad_round", 256);
  s.ring = ui::ProceduralSprites::Ring(store, "house_ad_ring", 256, 16.0f);
  return s;
}

using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Rect;

// A null sprite is passed for plain rectangles such as the backdrop, the banner strip and the bars
// of the cross. The raycast flag decides whether the image takes the pointer or lets it through to
// what lies behind.
Image* AddImage(GameObject* go, const Sprite* sprite, Color color, bool raycast) {
  auto* image = go->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

// Labels never take the pointer, so a tap on a button's caption lands on the button's own image.
Text* AddText(GameObject* go, const std::string& text, float size, Color color) {
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

// The full-screen advert calls this every frame with a text that changes about once a second, so
// an equal text is not assigned again. Null is accepted because callers pass what a Ref currently
// holds.
void SetText(Text* t, const std::string& text) {
  if (t && t->text != text) t->text = text;
}

// A small "AD" tag: players should always see that this is an advert.
void AdBadge(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float height, const Sprites& s) {
  // All sizes follow from the height: 60 gives a tag of 120 by 60 with lettering of 37.2.
  GameObject* badge = Element("AdBadge", parent, anchor, pos, {height * 2.0f, height});
  AddImage(badge, s.pill, palette::kGold, false);
  AddText(Fill("Label", badge), "AD", height * 0.62f, palette::kInk);
}

// Seconds left as the player reads them: 2.1 s is "3".
int WholeSecondsLeft(double seconds) {
  // The small subtraction absorbs rounding noise: 3.0000000001 reads "3", not "4". Time already
  // overrun, such as -2.5, reads "0".
  return std::max(0, static_cast<int>(std::ceil(seconds - 1e-6)));
}

// Brings one setting into lo..hi and logs any change. The finite test has to come first:
// comparisons with NaN are false, so NaN would slip through the range check. Infinity also takes
// the fallback and is not clamped, whereas a fill rate of 1.5 becomes 1.
void Sanitize(float& value, float lo, float hi, float fallback, const char* name) {
  if (!std::isfinite(value)) {
    Log::Warning("House ads: ", name, " is not a number; using ", fallback);
    value = fallback;
  } else if (value < lo || value > hi) {
    const float fixed = std::clamp(value, lo, hi);
    Log::Warning("House ads: ", name, " ", value, " is outside ", lo, "..", hi, "; using ", fixed);
    value = fixed;
  }
}

}  // namespace

// Touches no world, so a back end can be made before there is one; the objects come with the first
// request. The rest of the code relies on the ranges set here, for example on delays never being
// negative.
HouseAds::HouseAds(HouseAdsSettings settings) : settings_(std::move(settings)) {
  const HouseAdsSettings defaults;
  Sanitize(settings_.latencySeconds, 0.0f, 600.0f, defaults.latencySeconds, "latency");
  Sanitize(settings_.fillRate, 0.0f, 1.0f, defaults.fillRate, "fill rate");
  Sanitize(settings_.closeDelaySeconds, 0.0f, 600.0f, defaults.closeDelaySeconds, "close delay");
  Sanitize(settings_.rewardedSeconds, 0.0f, 600.0f, defaults.rewardedSeconds, "rewarded duration");
  Sanitize(settings_.earlyCloseSeconds, 0.0f, 600.0f, defaults.earlyCloseSeconds,
           "early close delay");
  Sanitize(settings_.bannerHeight, 20.0f, 600.0f, defaults.bannerHeight, "banner height");
}

HouseAds::~HouseAds() {
  // Live objects mean a live world: leave it nothing that calls back into this back end, and
  // give the game its input and clock back if an advert is up.
  if (GameObject* driver = driver_.Get()) {
    if (auto* d = driver->GetComponent<HouseAdsDriver>()) d->owner = nullptr;
    Destroy(driver);
  }
  if (GameObject* overlay = overlay_.Get()) {
    // Switched off ahead of Destroy, which is deferred to the end of the frame step; going
    // inactive is what makes HouseAdScreen return the input and the clock.
    overlay->SetActive(false);
    Destroy(overlay);
  }
  // The banner captures nothing and pauses nothing, so destroying it is enough.
  if (GameObject* banner = banner_.Get()) Destroy(banner);
}

// ------------------------------------------------------------------ the network

bool HouseAds::EnsureObjects() {
  // A living driver stands for a living world that already knows this back end. Once it is
  // destroyed the Ref tests false, and the next request goes through the set-up below.
  if (driver_) return true;
  if (!World::CurrentOrNull()) {
    Log::Error("House ads: there is no world to show adverts in");
    return false;
  }
  // The previous world is gone (or quit): its listener, loads and objects went with it.
  if (hadDriver_) ResetForNewWorld();
  GameObject* go = GameObject::Create("HouseAds");
  // Persistent, so loads, queued notifications and an open advert carry on across scene loads.
  DontDestroyOnLoad(go);
  go->AddComponent<HouseAdsDriver>()->owner = this;
  driver_ = go;
  // Tells a first use, with nothing to clear, from a later world, where old state must go before
  // new objects are made.
  hadDriver_ = true;
  return true;
}

// Returns to the state before Initialize, keeping only the settings. The game has to call
// Initialize again in the new world: the listener is dropped, and loads do not settle while
// initialized_ is false.
void HouseAds::ResetForNewWorld() {
  // Whatever outlived the driver in the same world goes too, handing back input and clock.
  if (GameObject* overlay = overlay_.Get()) {
    overlay->SetActive(false);
    Destroy(overlay);
  }
  if (GameObject* banner = banner_.Get()) Destroy(banner);
  listener_ = nullptr;
  initializeAsked_ = initialized_ = false;
  interstitial_ = {};
  rewarded_ = {};
  // These were meant for the listener just dropped and must not reach the next one.
  pending_.clear();
  overlay_.Reset();
  close_.Reset();
  title_.Reset();
  countdown_.Reset();
  message_.Reset();
  artwork_.Reset();
  timer_.Reset();
  timerText_.Reset();
  showing_ = false;
  banner_.Reset();
  bannerStrip_.Reset();
  bannerUnit_.clear();
  bannerShown_ = false;
}

// The key is ignored. A repeated call still swaps the listener, but queues no second notification.
// initialized_ turns true only when Tick delivers the queued one.
void HouseAds::Initialize(const std::string&, AdsListener* listener) {
  // Has to come before the listener is stored, since a reset for a new world clears listener_.
  if (!EnsureObjects()) return;
  listener_ = listener;
  if (initializeAsked_) return;  // one initialisation, one notification
  initializeAsked_ = true;
  Post(&AdsListener::sdkInitialized);
}

// Queues which field to call, not the function in it, so a handler set or replaced before delivery
// is the one that runs. Something posted in frame 10 is delivered in frame 11 at the earliest, so
// the game is not called back from inside its own request.
void HouseAds::Post(std::function<void()> AdsListener::*field) {
  pending_.push_back({field, Time::frameCount()});
}

// Calls the handler at once, or does nothing when there is no listener or the field is empty. The
// handler may load, show or tear things down, so callers must update their own state first and
// check it again afterwards.
void HouseAds::Notify(std::function<void()> AdsListener::*field) {
  if (!listener_ || !(listener_->*field)) return;
  // A copy: the handler may replace the listener's fields while it runs.
  const std::function<void()> fn = listener_->*field;
  fn();
}

// The order matters: delivering the initialisation first lets loads that were asked for earlier
// settle in the same call.
void HouseAds::Tick() {
  const int64_t frame = Time::frameCount();
  // Only what was posted before this frame: notifications posted by these handlers wait.
  while (!pending_.empty() && pending_.front().afterFrame < frame) {
    const Pending p = pending_.front();
    // Removed before its handler runs, because the handler may post more or cause the queue to be
    // cleared.
    pending_.pop_front();
    if (p.field == &AdsListener::sdkInitialized) initialized_ = true;
    Notify(p.field);
  }
  const double now = Time::unscaledTime();
  if (initialized_) {
    for (Format format : {Format::Interstitial, Format::Rewarded}) {
      Slot& slot = SlotOf(format);
      // The frame test keeps a load from finishing in the frame that asked for it, even with no
      // latency: requested in frame 10 with latency 0, it settles in frame 11. A handler that
      // retries on failure therefore gets one attempt per frame, not an endless loop.
      if (slot.state != LoadState::Loading || slot.requestFrame >= frame || now < slot.due)
        continue;
      const float fill = settings_.fillRate;
      // Drawn only when it can go either way, so a full fill leaves the game's draws alone.
      const bool filled = fill >= 1.0f || (fill > 0.0f && Random::Value() < fill);
      const bool interstitial = format == Format::Interstitial;
      // Set before the notification so that the handler can show the advert or ask for another at
      // once. A failed load goes back to idle and is not retried here.
      slot.state = filled ? LoadState::Ready : LoadState::Idle;
      if (!filled) Log::Info("House ads: no advert to fill ", slot.adUnit);
      Notify(filled
                 ? (interstitial ? &AdsListener::interstitialLoaded : &AdsListener::rewardedLoaded)
                 : (interstitial ? &AdsListener::interstitialFailedToLoad
                                 : &AdsListener::rewardedFailedToLoad));
    }
  }
  UpdateFullScreen(now);
}

void HouseAds::Load(Format format, const std::string& adUnit) {
  if (!EnsureObjects()) return;
  // Asking for another ad unit takes over the slot: the load in flight or the ready advert of the
  // old unit is dropped without a notification.
  Slot& slot = SlotOf(format);
  // One load in flight or one advert ready per format: asking again changes nothing.
  if (slot.state != LoadState::Idle && slot.adUnit == adUnit) return;
  slot.state = LoadState::Loading;
  slot.adUnit = adUnit;
  // Measured in unscaled time, so a load goes on while an advert holds the game's clock. The wait
  // counts from the request, not from the end of the initialisation.
  slot.due = Time::unscaledTime() + settings_.latencySeconds;
  slot.requestFrame = Time::frameCount();
}

bool HouseAds::IsReady(Format format, const std::string& adUnit) const {
  const Slot& slot = SlotOf(format);
  // The driver is checked because a slot may still say ready after its world has ended; it is
  // cleared only by the next request that calls EnsureObjects.
  return driver_ && slot.state == LoadState::Ready && slot.adUnit == adUnit;
}

void HouseAds::LoadInterstitial(const std::string& adUnit) {
  Load(Format::Interstitial, adUnit);
}
bool HouseAds::IsInterstitialReady(const std::string& adUnit) {
  return IsReady(Format::Interstitial, adUnit);
}
void HouseAds::ShowInterstitial(const std::string& adUnit) {
  Show(Format::Interstitial, adUnit);
}
void HouseAds::LoadRewarded(const std::string& adUnit) {
  Load(Format::Rewarded, adUnit);
}
bool HouseAds::IsRewardedReady(const std::string& adUnit) {
  return IsReady(Format::Rewarded, adUnit);
}
void HouseAds::ShowRewarded(const std::string& adUnit) {
  Show(Format::Rewarded, adUnit);
}

void HouseAds::ShowMediationDebugger() {
  auto state = [](const Slot& s) {
    switch (s.state) {
      case LoadState::Idle:
        return "idle";
      case LoadState::Loading:
        return "loading";
      case LoadState::Ready:
        return "ready";
    }
    return "?";
  };
  Log::Info("House ads: initialised ", initialized_ ? "yes" : "no", ", interstitial ",
            state(interstitial_), ", rewarded ", state(rewarded_), ", banner ",
            bannerShown_ ? "shown" : "hidden", ", latency ", settings_.latencySeconds,
            " s, fill rate ", settings_.fillRate);
}

// ------------------------------------------------------------------ full-screen adverts

void HouseAds::Show(Format format, const std::string& adUnit) {
  const bool interstitial = format == Format::Interstitial;
  auto failed = interstitial ? &AdsListener::interstitialFailedToDisplay
                             : &AdsListener::rewardedFailedToDisplay;
  // Without a world there is no Tick to deliver anything, so this refusal sends no notification.
  if (!EnsureObjects()) return;
  // Checked before the slot is touched, so an advert refused for this reason stays loaded for a
  // later try.
  if (IsFullScreenAdShowing()) {
    Log::Info("House ads: ", adUnit, " not shown, another advert is up");
    Post(failed);
    return;
  }
  if (!IsReady(format, adUnit)) {
    Log::Info("House ads: ", adUnit, " not shown, nothing is loaded for it");
    Post(failed);
    return;
  }
  SlotOf(format).state = LoadState::Idle;  // shown once; the next one needs a new load
  // Built on first use, then kept and shared by both formats; each showing only resets the parts
  // that change.
  if (!overlay_) BuildOverlay();
  // Must be set, along with the format and start time, before UpdateFullScreen, which returns at
  // once while nothing is showing.
  showing_ = true;
  showingFormat_ = format;
  shownAt_ = Time::unscaledTime();
  rewardGiven_ = false;
  close_->SetActive(false);
  timer_->SetActive(true);
  countdown_->gameObject()->SetActive(!interstitial);
  UpdateFullScreen(shownAt_);
  // Enabled only after the texts and buttons are set, so nothing left from the previous advert
  // appears.
  overlay_->SetActive(true);
  Post(interstitial ? &AdsListener::interstitialDisplayed : &AdsListener::rewardedDisplayed);
}

void HouseAds::UpdateFullScreen(double now) {
  if (!IsFullScreenAdShowing()) return;
  const double elapsed = now - shownAt_;
  if (showingFormat_ == Format::Interstitial) {
    // With a delay of 5 s, 3.2 s after showing leaves 1.8 and the timer reads "2"; at 5 s the
    // close button takes its place.
    const double left = settings_.closeDelaySeconds - elapsed;
    const bool closable = left <= 0.0;
    SetText(timerText_.Get(), std::to_string(WholeSecondsLeft(left)));
    timer_->SetActive(!closable);
    close_->SetActive(closable);
    return;
  }
  // Reward and closing run on separate limits. With 15 s for the reward and 5 s for early closing,
  // 6 s in the text reads "Reward in 9 s" and the close button is already there.
  const double left = settings_.rewardedSeconds - elapsed;
  if (!rewardGiven_ && left <= 0.0) {
    // Set before the handler is called, so the reward is given once per showing even if the
    // handler leads back here.
    rewardGiven_ = true;
    SetText(countdown_.Get(), "Reward earned!");
    Notify(&AdsListener::rewardedReceivedReward);
    if (!IsFullScreenAdShowing()) return;  // the handler may have torn things down
  } else if (!rewardGiven_) {
    SetText(countdown_.Get(), "Reward in " + std::to_string(WholeSecondsLeft(left)) + " s");
  }
  // An earned reward opens the close button even when the early close delay is longer than the
  // advert.
  const bool closable = rewardGiven_ || elapsed >= settings_.earlyCloseSeconds;
  SetText(timerText_.Get(),
          std::to_string(WholeSecondsLeft(settings_.earlyCloseSeconds - elapsed)));
  timer_->SetActive(!closable);
  close_->SetActive(closable);
}

// The first call clears showing_, so a second tap does nothing. The overlay is hidden and kept for
// the next advert. Closing a rewarded advert early sends only the hidden notification; the reward
// is lost.
void HouseAds::Close() {
  if (!IsFullScreenAdShowing()) return;
  showing_ = false;
  overlay_->SetActive(false);
  Post(showingFormat_ == Format::Interstitial ? &AdsListener::interstitialHidden
                                              : &AdsListener::rewardedHidden);
}

bool HouseAds::IsFullScreenAdShowing() const {
  // The flag alone is not enough: it stays true when the overlay is destroyed together with its
  // world.
  return showing_ && overlay_;
}

bool HouseAds::IsRewardedShowing() const {
  return IsFullScreenAdShowing() && showingFormat_ == Format::Rewarded;
}

GameObject* HouseAds::CloseButton() const {
  GameObject* close = close_.Get();
  // Null until closing is offered, so a caller cannot get hold of a button the player does not see
  // yet.
  return IsFullScreenAdShowing() && close && close->activeInHierarchy() ? close : nullptr;
}

void HouseAds::BuildOverlay() {
  const Sprites s = MakeSprites();
  // The click handlers hold this Ref instead of a pointer to the back end. They first check that
  // the driver is alive, then that its owner has not been cleared, so a tap after the back end has
  // gone does nothing. The banner does the same.
  const Ref<HouseAdsDriver> driver = driver_->GetComponent<HouseAdsDriver>();

  // Built inactive: showing it is what takes the input and pauses the clock.
  GameObject* root = GameObject::CreateUI(kOverlayName);
  root->SetActive(false);
  DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortOrder = kOverlaySortOrder;
  canvas->matchWidthOrHeight = 0.5f;
  root->AddComponent<HouseAdScreen>();
  overlay_ = root;

  // The backdrop takes every pointer, so nothing reaches the game's overlay through it.
  AddImage(Fill("Backdrop", root), nullptr, palette::kBackdrop, true);

  // Three times the card sprite's 300 by 440 in both directions. Change the two sizes together, or
  // the corners are stretched out of round.
  GameObject* card = Element("Card", root, {0.5f, 0.5f}, {0.0f, -30.0f}, {900.0f, 1320.0f});
  AddImage(card, s.panel, palette::kCard, true);
  AdBadge(card, {0.0f, 1.0f}, {120.0f, -80.0f}, 60.0f, s);
  title_ = AddText(Element("HouseAdTitle", card, {0.5f, 1.0f}, {0.0f, -200.0f}, {800.0f, 140.0f}),
                   settings_.title, 96.0f, palette::kInk);

  // A splash of the three pipe colours behind the picture: the game in one look.
  GameObject* splash = Element("Splash", card, {0.5f, 0.5f}, {0.0f, 90.0f}, {600.0f, 520.0f});
  // The upper two discs are 330 wide with centres 220 apart, so they overlap by 110; the third
  // sits below, between them.
  const struct {
    glm::vec2 pos;
    Color color;
  } blobs[] = {{{-110.0f, 60.0f}, Color(0.95f, 0.35f, 0.4f, 0.55f)},
               {{110.0f, 60.0f}, Color(0.3f, 0.6f, 0.95f, 0.55f)},
               {{0.0f, -110.0f}, Color(1.0f, 0.82f, 0.25f, 0.6f)}};
  for (const auto& b : blobs)
    AddImage(Element("Blob", splash, {0.5f, 0.5f}, b.pos, {330.0f, 330.0f}), s.round, b.color,
             false);
  GameObject* art = Element("HouseAdArtwork", splash, {0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 440.0f});
  artwork_ = AddImage(art, World::Current().assets().Find<Sprite>(settings_.artworkSprite),
                      Color::White(), false);
  artwork_->preserveAspect = true;
  // With no sprite under that name the image would be a plain white square over the splash, so it
  // is hidden and the splash stands alone.
  art->SetActive(artwork_->sprite != nullptr);

  GameObject* message =
      Element("HouseAdMessage", card, {0.5f, 0.0f}, {0.0f, 390.0f}, {780.0f, 170.0f});
  message_ = AddText(message, settings_.message, 52.0f, palette::kSoftInk);

  GameObject* action =
      Element("HouseAdAction", card, {0.5f, 0.0f}, {0.0f, 180.0f}, {540.0f, 150.0f});
  AddImage(action, s.pill, palette::kGreen, true);
  // A tap is only reported; the advert stays up and opens nothing by itself.
  action->AddComponent<Button>()->onClick.Add([driver] {
    if (driver && driver->owner && driver->owner->IsFullScreenAdShowing())
      driver->owner->Post(driver->owner->showingFormat_ == Format::Interstitial
                              ? &AdsListener::interstitialClicked
                              : &AdsListener::rewardedClicked);
  });
  Text* actionLabel = AddText(Fill("Label", action), settings_.actionText, 68.0f, Color::White());
  actionLabel->outlineWidth = 2.0f;
  actionLabel->outlineColor = Color(0.1f, 0.3f, 0.12f, 0.6f);

  // Rewarded: how long until the reward, above the card.
  Text* countdown =
      AddText(Element("HouseAdCountdown", root, {0.5f, 1.0f}, {0.0f, -120.0f}, {640.0f, 100.0f}),
              "", 56.0f, Color::White());
  countdown_ = countdown;

  // Top right: the seconds until closing is offered, then the close button in their place.
  const glm::vec2 corner{-110.0f, -120.0f};
  const glm::vec2 disc{124.0f, 124.0f};
  // Shares position and size with the close button, and UpdateFullScreen shows one or the other.
  // The timer takes no pointer, so an early tap ends at the backdrop.
  GameObject* timer = Element("HouseAdTimer", root, {1.0f, 1.0f}, corner, disc);
  AddImage(timer, s.round, palette::kCloseDisc, false);
  AddImage(Fill("Ring", timer), s.ring, Color(1.0f, 1.0f, 1.0f, 0.7f), false);
  timerText_ = AddText(Fill("Seconds", timer), "", 56.0f, Color::White());
  timer_ = timer;

  GameObject* close = Element(kCloseName, root, {1.0f, 1.0f}, corner, disc);
  AddImage(close, s.round, palette::kCloseDisc, true);
  AddImage(Fill("Ring", close), s.ring, Color(1.0f, 1.0f, 1.0f, 0.9f), false);
  // Two thin bars turned 45 degrees each way form the cross.
  for (float angle : {45.0f, -45.0f}) {
    GameObject* bar = Element("Cross", close, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 11.0f});
    bar->transform()->SetLocalEulerAngles({0.0f, 0.0f, angle});
    AddImage(bar, nullptr, Color::White(), false);
  }
  close->AddComponent<Button>()->onClick.Add([driver] {
    if (driver && driver->owner) driver->owner->Close();
  });
  close->SetActive(false);
  close_ = close;
}

// ------------------------------------------------------------------ the banner

void HouseAds::BuildBanner(BannerPosition position) {
  // Replaces an earlier banner. The new root is left inactive, so the caller decides whether it is
  // seen.
  if (GameObject* old = banner_.Get()) Destroy(old);
  const Sprites s = MakeSprites();
  const Ref<HouseAdsDriver> driver = driver_->GetComponent<HouseAdsDriver>();

  GameObject* root = GameObject::CreateUI(kBannerName);
  root->SetActive(false);
  DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortOrder = kBannerSortOrder;
  canvas->matchWidthOrHeight = 0.5f;
  banner_ = root;

  const bool top = position == BannerPosition::TopCenter;
  GameObject* strip = GameObject::CreateUI("Strip");
  strip->transform()->SetParent(root->transform(), false);
  RectTransform* r = Rect(strip);
  // Anchors and pivot share one edge, so the strip grows inwards from it: for a top banner all
  // three have y = 1 and it hangs down by bannerHeight. The anchors span the full width, hence a
  // width delta of 0.
  r->anchorMin = {0.0f, top ? 1.0f : 0.0f};
  r->anchorMax = {1.0f, top ? 1.0f : 0.0f};
  r->pivot = {0.5f, top ? 1.0f : 0.0f};
  r->sizeDelta = {0.0f, settings_.bannerHeight};
  // Takes the pointer over its whole area, so a tap on the banner does not also reach the game
  // beneath.
  bannerStrip_ = AddImage(strip, nullptr, settings_.bannerColor, true);
  strip->AddComponent<Button>()->onClick.Add([driver] {
    if (driver && driver->owner) driver->owner->Post(&AdsListener::bannerClicked);
  });

  // A hairline on the game's side keeps a white strip apart from a light scene.
  GameObject* edge = GameObject::CreateUI("Edge");
  edge->transform()->SetParent(strip->transform(), false);
  RectTransform* e = Rect(edge);
  // The opposite edge from the strip's own anchor: the lower one for a top banner, the upper one
  // for a bottom banner.
  e->anchorMin = {0.0f, top ? 0.0f : 1.0f};
  e->anchorMax = {1.0f, top ? 0.0f : 1.0f};
  e->sizeDelta = {0.0f, 4.0f};
  AddImage(edge, nullptr, Color(0.0f, 0.0f, 0.0f, 0.18f), false);

  const float h = settings_.bannerHeight;
  // The tag is 0.4 h high and 0.8 h wide; adding half its width to 30 keeps the same margin at any
  // height. For h = 100 the position is 70.
  AdBadge(strip, {0.0f, 0.5f}, {30.0f + h * 0.4f, 0.0f}, h * 0.4f, s);
  GameObject* label = Element("BannerText", strip, {0.5f, 0.5f}, {30.0f, 0.0f}, {820.0f, h});
  // The lettering grows with the strip up to 48: a height of 100 gives 42, while 150 would give 63
  // and is capped. Wrapping is off to keep it on one line.
  AddText(label, settings_.bannerText, std::min(48.0f, h * 0.42f), palette::kInk)->wrap = false;
}

void HouseAds::CreateBanner(const std::string& adUnit, BannerPosition position) {
  if (!EnsureObjects()) return;
  // Read after EnsureObjects, which clears it for a new world. Creating the banner again thus
  // keeps it visible if it was, and a first one starts hidden.
  const bool wasShown = bannerShown_;
  BuildBanner(position);
  bannerUnit_ = adUnit;
  banner_->SetActive(wasShown);
  Post(&AdsListener::bannerLoaded);
}

void HouseAds::SetBannerBackgroundColor(const std::string&, Color colour) {
  // Stored as well as applied, so a banner built later gets the colour too.
  settings_.bannerColor = colour;
  if (Image* strip = bannerStrip_.Get()) strip->color = colour;
}

void HouseAds::ShowBanner(const std::string& adUnit) {
  if (!EnsureObjects()) return;
  // An existing banner is shown whatever ad unit is named, as there is only one. One built here
  // sends no loaded notification, unlike CreateBanner.
  if (!banner_) {  // shown without being created: at the usual place
    BuildBanner(BannerPosition::BottomCenter);
    bannerUnit_ = adUnit;
  }
  bannerShown_ = true;
  banner_->SetActive(true);
}

// Keeps the object for the next ShowBanner and creates nothing, so it can be called before any
// banner or world exists.
void HouseAds::HideBanner(const std::string&) {
  bannerShown_ = false;
  if (GameObject* banner = banner_.Get()) banner->SetActive(false);
}

bool HouseAds::IsBannerShowing() const {
  // As with the overlay, the flag can outlast the object, so both are checked.
  return bannerShown_ && banner_;
}

}  // namespace engine
