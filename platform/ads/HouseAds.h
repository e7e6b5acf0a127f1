// HouseAds: the desktop game's own ad network. It serves house adverts drawn with the UI
// toolkit instead of fetching them: an interstitial with a close button that appears after a
// delay, a rewarded advert with a countdown that pays when it runs out, and a banner strip.
//
// Timing: loads take `latencySeconds` of the engine's unscaled time (never the wall clock, so
// headless runs repeat and a paused game clock does not stall them) and fail with probability
// 1 - `fillRate`, drawn from engine::Random (so --seed repeats them). A loaded ad is ready until
// it is shown. The SDK-initialised notification comes a frame after Initialize.
//
// Notifications: delivered on the main thread from the frame loop (a component of the back end
// updates every frame), never from inside the call that caused them: a call's own notification
// (displayed, failed to display, hidden, clicked) waits for the next frame. A field is called
// only while it is set. Showing while nothing is loaded, or while another full-screen advert is
// up, reports failed to display. Rewarded: the reward comes when the countdown reaches zero,
// always before hidden; closing earlier pays nothing.
//
// While a full-screen advert is up its overlay holds the input capture (the game sees no
// pointer, touch or key, and presses in progress end) and the game clock is paused; both come
// back when it closes. Its objects survive scene loads, so an advert shown right before a
// reload stays up through it.
//
// The objects are made in the current world when first needed and belong to it; a back end used
// in a new world starts afresh there. The back end may outlive its world.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/Color.h"
#include "platform/Ref.h"
#include "platform/ads/AdsBackend.h"

namespace engine {

class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

struct HouseAdsSettings {
  float latencySeconds = 1.0f;     // from a load request to its result (unscaled time)
  float fillRate = 1.0f;           // share of loads that succeed, 0..1
  float closeDelaySeconds = 3.0f;  // interstitial: before its close button appears
  float rewardedSeconds = 5.0f;    // rewarded: the countdown to the reward
  float earlyCloseSeconds = 1.0f;  // rewarded: before closing (without the reward) is offered
  float bannerHeight = 110.0f;     // canvas units of a 1080 x 1920 screen
  Color bannerColor = Color::White();
  // What the house advert promotes. The artwork is a sprite of the world's asset store, looked
  // up when the advert is first drawn; none found: the advert goes without a picture.
  std::string title = "Tintory";
  std::string message = "Mix the colour, then paint the picture!";
  std::string actionText = "PLAY";
  std::string artworkSprite;
  std::string bannerText = "Mix, pour and paint in Tintory!";
};

class HouseAds : public AdsBackend {
 public:
  // Object names, for tools and the autoplay bot.
  static constexpr const char* kOverlayName = "HouseAdOverlay";
  static constexpr const char* kCloseName = "HouseAdClose";
  static constexpr const char* kBannerName = "HouseAdBanner";
  static constexpr int kBannerSortOrder = 5000;   // above the game's canvases
  static constexpr int kOverlaySortOrder = 9000;  // above the banner and everything else

  // Out-of-range settings are brought into range with a log line.
  explicit HouseAds(HouseAdsSettings settings = {});
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void Initialize(const std::string& sdkKey, AdsListener* listener) override;
  void LoadInterstitial(const std::string& adUnit) override;
  bool IsInterstitialReady(const std::string& adUnit) override;
  void ShowInterstitial(const std::string& adUnit) override;
  void LoadRewarded(const std::string& adUnit) override;
  bool IsRewardedReady(const std::string& adUnit) override;
  void ShowRewarded(const std::string& adUnit) override;
  void CreateBanner(const std::string& adUnit, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnit, Color colour) override;
  void ShowBanner(const std::string& adUnit) override;
  void HideBanner(const std::string& adUnit) override;
  void ShowMediationDebugger() override;  // writes the network's state to the log

  // Queries.
  bool IsFullScreenAdShowing() const;
  bool IsRewardedShowing() const;
  // The close button while it can be pressed (its advert is up and the delay has passed).
  GameObject* CloseButton() const;
  bool IsBannerShowing() const;
  const HouseAdsSettings& settings() const { return settings_; }

 private:
  enum class Format { Interstitial, Rewarded };
  enum class LoadState { Idle, Loading, Ready };
  struct Slot {
    LoadState state = LoadState::Idle;
    std::string adUnit;
    double due = 0.0;  // unscaled time of the result
    int64_t requestFrame = 0;
  };
  struct Pending {
    std::function<void()> AdsListener::*field;
    int64_t afterFrame;  // delivered in a later frame than this one
  };
  friend class HouseAdsDriver;

  bool EnsureObjects();  // false without a world
  void ResetForNewWorld();
  void BuildOverlay();
  void BuildBanner(BannerPosition position);
  void Load(Format format, const std::string& adUnit);
  bool IsReady(Format format, const std::string& adUnit) const;
  void Show(Format format, const std::string& adUnit);
  void Close();
  void Tick();  // once per frame, from the driver component
  void UpdateFullScreen(double now);
  void Post(std::function<void()> AdsListener::*field);
  void Notify(std::function<void()> AdsListener::*field);
  Slot& SlotOf(Format format) { return format == Format::Interstitial ? interstitial_ : rewarded_; }
  const Slot& SlotOf(Format format) const {
    return format == Format::Interstitial ? interstitial_ : rewarded_;
  }

  HouseAdsSettings settings_;
  AdsListener* listener_ = nullptr;
  bool initializeAsked_ = false;
  bool initialized_ = false;
  Slot interstitial_, rewarded_;
  std::deque<Pending> pending_;

  Ref<GameObject> driver_;  // its component ticks the network; its life marks the world's
  bool hadDriver_ = false;

  // The full-screen advert.
  Ref<GameObject> overlay_;
  Ref<GameObject> close_;
  Ref<GameObject> timer_;  // the seconds until closing is offered, where the close button goes
  Ref<ui::Text> title_, countdown_, message_, timerText_;
  Ref<ui::Image> artwork_;
  bool showing_ = false;
  Format showingFormat_ = Format::Interstitial;
  double shownAt_ = 0.0;
  bool rewardGiven_ = false;

  // The banner.
  Ref<GameObject> banner_;
  Ref<ui::Image> bannerStrip_;
  std::string bannerUnit_;
  bool bannerShown_ = false;
};

}  // namespace engine
