// Autoplay's inner workings, shared by the files it is defined in. Not for use outside
// app/autoplay.
#pragma once

#include "app/autoplay/Autoplay.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/VesselsData.h"
#include "game/hud/UIManager.h"
#include "game/mixing/ColorMath.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/MixPlanner.h"
#include "game/painting/MousePainter.h"
#include "game/progress/GalleryItemButton.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/PlayerData.h"
#include "game/progress/ShopButton.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/WinPanel.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ads/HouseAds.h"
#include "platform/analytics/AnalyticsBackend.h"
#include "platform/painting/PaintSurface.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Selectable.h"

namespace TintoryApp {

namespace autoplay_detail {

using engine::GameObject;
using engine::ui::Button;
using TintoryGame::Flow;
using TintoryGame::MousePainter;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::LevelManager;
using TintoryGame::Managers::PlayerData;
using TintoryGame::UI::UIManager;
namespace Mixing = TintoryGame::Mixing;
namespace Utils = TintoryGame::Utilities::Utils;

// Attempts kept in memory for levels() and Report().
constexpr size_t kKeptLevels = 200;

// The report on disk, written as a run goes so that memory stays flat however long it is: each
// attempt is added once at the end of "levels" and only the "run" part after it is rewritten, so
// the file is a whole JSON document after every attempt.
class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() {
    if (fd_ >= 0) close(fd_);
  }

  bool Append(const std::string& path, const nlohmann::ordered_json& level,
              const nlohmann::ordered_json& run, std::string& error) {
    if (fd_ < 0 && !Open(path, error)) return false;
    const std::string text =
        (levelsEnd_ == 0 ? std::string("{\n  \"levels\": [\n    ") : ",\n    ") +
        level.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!WriteAt(levelsEnd_ == 0 ? 0 : levelsEnd_, text)) return Failed(path, error);
    levelsEnd_ += static_cast<off_t>(text.size());
    return Finish(path, run, error);
  }

  // Rewrites what follows the attempts (also when there were none).
  bool Finish(const std::string& path, const nlohmann::ordered_json& run, std::string& error) {
    if (fd_ < 0 && !Open(path, error)) return false;
    std::string text = levelsEnd_ == 0 ? "{\n  \"levels\": [" : "\n  ";
    text += "],\n  \"run\": " + run.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
            "\n}\n";
    const off_t at = levelsEnd_;
    if (!WriteAt(at, text) || ftruncate(fd_, at + static_cast<off_t>(text.size())) != 0)
      return Failed(path, error);
    return true;
  }

 private:
  bool Open(const std::string& path, std::string& error) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0 || Failed(path, error);
  }
  bool WriteAt(off_t at, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n =
          pwrite(fd_, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  static bool Failed(const std::string& path, std::string& error) {
    error = "cannot write the autoplay report " + path;
    return false;
  }

  int fd_ = -1;
  off_t levelsEnd_ = 0;  // where the last attempt's record ends
};

// Records the design and progression events the game sends, and passes them on.
class AnalyticsRecorder : public engine::AnalyticsBackend {
 public:
  explicit AnalyticsRecorder(engine::AnalyticsBackend* next) : next_(next) {}
  void Initialize() override {
    if (next_) next_->Initialize();
  }
  void NewDesignEvent(const std::string& eventId) override {
    events.push_back(eventId);
    if (next_) next_->NewDesignEvent(eventId);
  }
  void NewProgressionEvent(engine::ProgressionStatus status,
                           const std::string& progression) override {
    const char* prefix = status == engine::ProgressionStatus::Start      ? "start:"
                         : status == engine::ProgressionStatus::Complete ? "complete:"
                                                                         : "fail:";
    events.push_back(prefix + progression);
    if (next_) next_->NewProgressionEvent(status, progression);
  }
  engine::AnalyticsBackend* next() const { return next_; }

  std::vector<std::string> events;

 private:
  engine::AnalyticsBackend* next_;
};

// The bot's one finger, fed as the window's backend feeds the mouse: the pointer and a touch.
class Finger {
 public:
  static constexpr int kTouchId = 7;  // clear of the ids the backend gives real fingers

  void Down(engine::InputState& in, glm::vec2 p) {
    in.PointerMove(p);
    in.PointerDown(p);
    in.TouchDown(kTouchId, p);
    held_ = true;
    at_ = p;
  }
  void Move(engine::InputState& in, glm::vec2 p) {
    in.PointerMove(p);
    if (held_) in.TouchMove(kTouchId, p);
    at_ = p;
  }
  void Up(engine::InputState& in) {
    if (!held_) return;
    in.PointerUp(at_);
    in.TouchUp(kTouchId, at_);
    held_ = false;
  }
  bool held() const { return held_; }
  glm::vec2 at() const { return at_; }

 private:
  bool held_ = false;
  glm::vec2 at_{0.0f};
};

inline bool Shown(const GameObject* go) {
  return go && go->IsAlive() && go->activeInHierarchy();
}
inline bool Shown(const engine::Component* c) {
  return c && c->IsAlive() && Shown(c->gameObject());
}
inline bool Usable(const Button* b) {
  return Shown(b) && b->IsInteractable();
}

// The object that would take a press at `p`, as the overlay picks it: the first one with a
// handler up from the topmost element hit. Null when the press would reach the game.
GameObject* PressTarget(glm::vec2 p);
// A screen point inside the element where a press reaches it: its centre if nothing covers it
// there, else another point of its rectangle.
std::optional<glm::vec2> PressPoint(const GameObject* go);

// The screen rectangle of a renderer's world bounds, and the brush radius in pixels there.
struct ScreenArea {
  glm::vec2 lo{0.0f}, hi{0.0f};
  float brushPixels = 8.0f;
};

}  // namespace autoplay_detail

using namespace autoplay_detail;

struct Autoplay::Impl {
  explicit Impl(AutoplayOptions o);
  ~Impl();

  // One attempt at a level, while its scene is up.
  struct Attempt {
    engine::Ref<LevelManager> lm;
    AutoplayLevel entry;
    bool stuck = false;
    int64_t stuckSince = 0;
    bool sawCompleted = false, sawOverflow = false;
    bool tookSkip = false, tookRestart = false, leftByWinPanel = false;
    bool offlineTried = false, offlineVideo = false;
    double offlineAt = 0.0;
    bool multiplierTried = false;
    double winExitAt = -1.0;
    double skipAt = -1.0;
    // Side paths chosen for this attempt.
    bool wantShop = false, wantGallery = false, wantRestart = false, wantSkip = false;
    bool wantMultiplier = false, shopDone = false, galleryDone = false;
    int shopActions = 0;
    bool galleryItemTried = false;
    // Mixing.
    enum class Mix { Idle, Holding, Settling } mix = Mix::Idle;
    Mixing::Pipe pipe = Mixing::Pipe::Left;
    float volumeAtPress = 1.0f;
    int drops = 0;
    int pours = 0;
    double since = 0.0;
    int compareTries = 0;
    // The centre pipe's bursts, as seen: the planner places them on its own clock, so the bot
    // pours between them and tells the planner where in the cycle it is.
    int bursts = 0;
    double lastBurstStart = 0.0;  // scaled seconds since the level loaded
    bool burstPouring = false;
    bool replanFailed = false;
    // Painting.
    const engine::PaintSurface* surface = nullptr;
    int row = 0, pass = 0;
    float x = 0.0f;
    ScreenArea area;
  };

  AutoplayOptions options;
  std::mt19937_64 rng;
  AnalyticsRecorder recorder;
  engine::SocialBackend* social;
  engine::AttributionBackend* attribution;
  std::chrono::steady_clock::time_point started;

  Finger finger;
  bool upPending = false;  // a click's release is due this frame
  int cooldown = 0;        // frames to let a click take effect
  double adSince = -1.0;
  std::function<bool()> rewardEarned;  // after pressing for a rewarded video

  std::optional<Attempt> attempt;
  std::vector<AutoplayLevel> levels;  // the latest kKeptLevels attempts
  int attempts = 0;
  int stuckAttempts = 0;
  long peakRssKb = 0;
  ReportFile report;
  bool reportFailed = false;  // said once; FinishReport says it again
  int completed = 0;
  int64_t frames = 0;
  std::map<int, int> failuresAt;  // attempts at each running level that did not finish it
  std::string failure;
  bool aborted = false;
  std::string lastUnpressable;
  std::set<int> pathsOffered;  // running levels whose side paths were drawn
  std::set<int> leaveBySkip;   // running levels that got stuck

  // The stop state: -1 until it shows, then frames left to hold still.
  int stopCountdown = -1;
  bool stopped = false;
  bool handedOver = false;  // stopped with handOver: the bot no longer touches the game
  bool missDone = false;
  // True while the bot holds still at (or ends at) the stop state.
  bool AtStop(engine::World& w);
  bool StopStateShows(engine::World& w) const;

  // With handOver the run goes on after the stop, the player's from then on.
  bool Done() const {
    return aborted || (stopped && !options.handOver) || completed >= options.levels;
  }
  double Now(const engine::World& w) const { return w.time().unscaledTime; }
  bool OneIn(int n) {
    if (n <= 0) return false;
    return std::uniform_int_distribution<int>(0, n - 1)(rng) == 0;
  }

  void Click(engine::World& w, glm::vec2 p);
  // Presses `go` if a press can reach it; false (with a log line) when something covers it.
  bool Press(engine::World& w, const engine::Component* c);
  bool PressObject(engine::World& w, GameObject* go) { return go && Press(w, go->transform()); }
  void Hold(engine::World& w, const Button* b);

  // ---------------------------------------------------------------- attempts

  void Open(engine::World& w, LevelManager& lm);

  void Close(engine::World& w);

  // A skip's reward moves the running level on (the profile outlives the scene).
  static std::function<bool()> SkipEarned(int curLevel);
  // Presses skip for the running attempt and notes it (the skip's video may follow).
  void PressSkip(engine::World& w, UIManager& hud);

  // Where the attempt stands, for the report of a stuck one.
  std::string Stage() const;

  void MarkStuck(const std::string& why);

  // A stuck attempt leaves by skip, else restart; without either the run cannot go on.
  void Recover(engine::World& w, LevelManager& lm, UIManager& hud);

  // ---------------------------------------------------------------- the frame

  void BeforeFrame(engine::World& w);

  // Follows the scene: closes the attempt whose scene is gone, opens one once a level is up.
  void Track(engine::World& w);

  // A full-screen house ad: let go of the game, wait for its close button (for a rewarded one,
  // for the reward too) and press it.
  bool HandleAd(engine::World& w);

  bool OfflineReward(engine::World& w, UIManager& hud);

  void Win(engine::World& w, UIManager& hud);

  void Shop(engine::World& w, UIManager& hud);

  void Gallery(engine::World& w, UIManager& hud);

  // ---------------------------------------------------------------- mixing

  Flow* FlowOf(LevelManager& lm, Mixing::Pipe pipe) {
    return pipe == Mixing::Pipe::Left ? lm.leftFlow : lm.rightFlow;
  }
  Button* ButtonOf(UIManager& hud, Mixing::Pipe pipe) {
    return pipe == Mixing::Pipe::Left ? hud.leftFlowButton : hud.rightFlowButton;
  }

  // Seconds of game time until the centre pipe pours again; a large number without one.
  double UntilNextBurst(const LevelManager& lm) const;

  // Where the planner's clock stands: its centre pipe pours at the start of every cycle.
  float PlannerTime(const LevelManager& lm) const;

  void FollowBursts(const LevelManager& lm);

  void Mix(engine::World& w, LevelManager& lm, UIManager& hud);

  // ---------------------------------------------------------------- painting

  void Paint(engine::World& w, LevelManager& lm);

  // ---------------------------------------------------------------- the report

  static nlohmann::ordered_json LevelJson(const AutoplayLevel& l);

  nlohmann::ordered_json RunJson() const;

  nlohmann::ordered_json Report() const;

  bool Succeeded() const {
    if (!options.stopAt.empty()) return stopped;
    return !aborted && completed >= options.levels && stuckAttempts == 0;
  }

  bool FinishReport(std::string& error);
};

}  // namespace TintoryApp
