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

namespace {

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

// The compare button's own fill limit, which the level controller checks.
constexpr float kCompareMinLiquidLevel = 0.33f;
// Seconds a rewarded ad may play before the bot closes it without the reward.
constexpr double kRewardPatience = 20.0;
// Seconds the bot waits for the drops in the air to land before it decides again.
constexpr double kSettleLimit = 4.0;
// Seconds before the centre pipe's next burst: no new pour starts closer to it, and a pour
// lets go by then.
constexpr double kBurstStartGuard = 1.5;
constexpr double kBurstReleaseGuard = 0.6;
// Attempts at one running level that end without completing it before the bot gives it up.
constexpr int kAttemptsPerLevel = 5;

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;  // kilobytes on Linux
}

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

bool Shown(const GameObject* go) {
  return go && go->IsAlive() && go->activeInHierarchy();
}
bool Shown(const engine::Component* c) {
  return c && c->IsAlive() && Shown(c->gameObject());
}
bool Usable(const Button* b) {
  return Shown(b) && b->IsInteractable();
}

bool HasHandler(const GameObject* go) {
  for (const auto& c : go->components()) {
    const engine::Component* comp = c.get();
    if ((dynamic_cast<const engine::ui::EventTrigger*>(comp) ||
         dynamic_cast<const engine::ui::Selectable*>(comp)) &&
        comp->IsAlive() && comp->isActiveAndEnabled())
      return true;
  }
  return false;
}

// The object that would take a press at `p`, as the overlay picks it: the first one with a
// handler up from the topmost element hit. Null when the press would reach the game.
GameObject* PressTarget(glm::vec2 p) {
  std::vector<engine::ui::RaycastResult> hits;
  engine::ui::Overlay::Raycast(p, hits);
  if (hits.empty() || !hits.front().gameObject) return nullptr;
  for (engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
    if (HasHandler(t->gameObject())) return t->gameObject();
  return nullptr;
}

// A screen point inside the element where a press reaches it: its centre if nothing covers it
// there, else another point of its rectangle.
std::optional<glm::vec2> PressPoint(const GameObject* go) {
  auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
  glm::vec2 corners[4];
  if (!rect || !engine::ui::Overlay::GetScreenCorners(*rect, corners)) return std::nullopt;
  const glm::vec2 lo = glm::min(corners[0], corners[2]), hi = glm::max(corners[0], corners[2]);
  static constexpr glm::vec2 kSpots[] = {{0.5f, 0.5f},   {0.3f, 0.5f},   {0.7f, 0.5f},
                                         {0.5f, 0.3f},   {0.5f, 0.7f},   {0.25f, 0.25f},
                                         {0.75f, 0.75f}, {0.25f, 0.75f}, {0.75f, 0.25f}};
  for (glm::vec2 s : kSpots) {
    const glm::vec2 p = lo + (hi - lo) * s;
    if (PressTarget(p) == go) return p;
  }
  return std::nullopt;
}

std::string KindOf(const LevelData& level) {
  if (level.isBonusLevel) return "bonus";
  if (level.isSubLevel || level.subLevels.Count() > 0) return "family stage";
  return "single";
}

const char* PipeName(Mixing::Pipe pipe) {
  return pipe == Mixing::Pipe::Left ? "left" : "right";
}

// The numbers of the attempt as the scene has them, for the planner.
Mixing::MixRules RulesOf(const LevelManager& lm) {
  Mixing::MixRules r;
  if (const TintoryGame::Liquid* liquid = lm.liquid) {
    r.mixingSpeed = liquid->mixingSpeed;
    r.fillingSpeed = liquid->fillingSpeed;
    r.vesselHeight = liquid->vesselHeight;
    r.vesselDiameter = liquid->vesselDiameter;
    r.bottomFillSpeedCoef = liquid->bottomFillSpeedCoef;
    r.startScale = liquid->transform()->localScale();
  }
  if (const Flow* f = lm.leftFlow) {
    r.outflowSpeed = f->outflowSpeed;
    if (const engine::ParticleSystem* ps = f->Particles())
      r.emissionRate = ps->emission.rateOverTime;
  }
  if (const Flow* f = lm.startFlow) r.startEmitTime = f->startEmitTime;
  if (const Flow* f = lm.centerFlow) {
    r.autoEmittingDuration = f->autoEmittingDuration;
    r.autoEmittingPause = f->autoEmittingPause;
  }
  // The controller already doubled its threshold on the very first level.
  r.similarColorsThreshold = lm.similarColorsThreshold;
  r.firstLevel = false;
  // By hand, the compare button's own limit decides; it sits on the drop just landed, the
  // planner's completion one drop earlier, which only makes the plan safer.
  r.minLiquidLevel = lm.compareColorsManually ? kCompareMinLiquidLevel : lm.minLiquidLevel;
  return r;
}

// What the vessel holds now.
Mixing::MixState StateOf(const LevelManager& lm, const Mixing::MixRules& rules, float gameTime) {
  Mixing::MixState s = Mixing::MixState::Empty(rules);
  if (const TintoryGame::Liquid* liquid = lm.liquid) {
    s.particlesCount = liquid->ParticlesCount();
    s.scale = liquid->transform()->localScale();
    s.liquidLevel = liquid->LiquidLevel();
  }
  s.color = lm.CurColor();
  if (lm.leftFlow) s.leftVolume = lm.leftFlow->Volume();
  if (lm.rightFlow) s.rightVolume = lm.rightFlow->Volume();
  if (lm.centerFlow) s.autoVolume = lm.centerFlow->Volume();
  if (lm.startFlow) s.startVolume = lm.startFlow->Volume();
  s.full = s.scale.y >= rules.vesselHeight;
  s.levelSeen = s.liquidLevel;
  s.gameTime = gameTime;
  return s;
}

bool CompareWouldMatch(const LevelManager& lm) {
  float difference = 0.0f;
  const bool match = Utils::CompareColors(lm.CurColor(), lm.level->targetColor, difference,
                                          lm.similarColorsThreshold);
  return match && lm.liquid && lm.liquid->LiquidLevel() >= kCompareMinLiquidLevel;
}

int InAir(const Flow* flow) {
  const engine::ParticleSystem* ps = flow ? flow->Particles() : nullptr;
  return ps ? ps->particleCount() : 0;
}

bool Pouring(const Flow* flow) {
  const engine::ParticleSystem* ps = flow ? flow->Particles() : nullptr;
  return ps && Shown(flow) && ps->isPlaying();
}

// The level's own streams (the start stream, the centre pipe) pour or their drops still fall.
bool AutomaticStreamsBusy(const LevelManager& lm) {
  for (const Flow* f : {lm.level->addFlowOnStart ? lm.startFlow : nullptr,
                        lm.level->addAutoFlow ? lm.centerFlow : nullptr})
    if (f && Shown(f) && (Pouring(f) || InAir(f) > 0)) return true;
  return false;
}

bool AnyInAir(const LevelManager& lm) {
  for (const Flow* f : {lm.leftFlow, lm.rightFlow, lm.centerFlow, lm.startFlow})
    if (f && Shown(f) && InAir(f) > 0) return true;
  return false;
}

// The planner counts the level's own streams by the drops they should pour (rate x time),
// give or take one. Once a stream's pour is over and has landed, whatever it did not pour of
// that count never comes: the state says so, so the planner owes it nothing more.
void MarkStreamsLanded(const LevelManager& lm, const Mixing::MixRules& rules, int bursts,
                       Mixing::MixState& s) {
  const float outflow = rules.outflowSpeed;
  const float rate = rules.emissionRate;
  const Flow* start = lm.startFlow;
  if (lm.level->addFlowOnStart && start && !Pouring(start) && InAir(start) == 0 &&
      engine::Time::timeSinceLevelLoad() > rules.startEmitTime) {
    const float all = static_cast<float>(std::lround(rate * rules.startEmitTime) + 1);
    s.startVolume = std::min(s.startVolume, 1.0f - all * outflow);
  }
  const Flow* centre = lm.centerFlow;
  if (lm.level->addAutoFlow && centre && bursts > 0 && !Pouring(centre) && InAir(centre) == 0) {
    const float all = static_cast<float>(bursts * std::lround(rate * rules.autoEmittingDuration));
    s.autoVolume = std::min(s.autoVolume, 1.0f - all * outflow);
  }
}

GameObject* Child(const engine::Component* parent, const char* name) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

// The screen rectangle of a renderer's world bounds, and the brush radius in pixels there.
struct ScreenArea {
  glm::vec2 lo{0.0f}, hi{0.0f};
  float brushPixels = 8.0f;
};

std::optional<ScreenArea> AreaOf(const engine::PaintSurface& surface, float brushRadius) {
  engine::Camera* camera = engine::Camera::main();
  const auto* renderer = surface.gameObject()->GetComponent<engine::MeshRenderer>();
  if (!camera || !renderer) return std::nullopt;
  const engine::Bounds b = renderer->bounds();
  ScreenArea area;
  area.lo = glm::vec2(1e9f);
  area.hi = glm::vec2(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        b.center +
        b.extents * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    const glm::vec3 s = camera->WorldToScreenPoint(corner);
    if (s.z <= 0.0f) return std::nullopt;  // behind the camera: not on screen
    area.lo = glm::min(area.lo, glm::vec2(s));
    area.hi = glm::max(area.hi, glm::vec2(s));
  }
  const glm::vec3 c = camera->WorldToScreenPoint(b.center);
  const glm::vec3 side =
      camera->WorldToScreenPoint(b.center + camera->transform()->right() * brushRadius);
  area.brushPixels = std::clamp(glm::distance(glm::vec2(c), glm::vec2(side)), 3.0f, 60.0f);
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
  area.lo = glm::clamp(area.lo, glm::vec2(1.0f), screen - 1.0f);
  area.hi = glm::clamp(area.hi, glm::vec2(1.0f), screen - 1.0f);
  if (area.hi.x - area.lo.x < 1.0f || area.hi.y - area.lo.y < 1.0f) return std::nullopt;
  return area;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Autoplay::Impl {
  explicit Impl(AutoplayOptions o)
      : options(std::move(o)),
        rng(engine::Random::NewSeed()),
        recorder(engine::Analytics::Service()),
        social(engine::Analytics::Social()),
        attribution(engine::Analytics::Attribution()),
        started(std::chrono::steady_clock::now()) {
    engine::Analytics::Use(&recorder, social, attribution);
  }
  ~Impl() {
    if (engine::Analytics::Service() == &recorder)
      engine::Analytics::Use(recorder.next(), engine::Analytics::Social(),
                             engine::Analytics::Attribution());
  }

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

  bool Done() const { return aborted || completed >= options.levels; }
  double Now(const engine::World& w) const { return w.time().unscaledTime; }
  bool OneIn(int n) {
    if (n <= 0) return false;
    return std::uniform_int_distribution<int>(0, n - 1)(rng) == 0;
  }

  void Click(engine::World& w, glm::vec2 p) {
    finger.Up(w.input());
    finger.Down(w.input(), p);
    upPending = true;
  }
  // Presses `go` if a press can reach it; false (with a log line) when something covers it.
  bool Press(engine::World& w, const engine::Component* c) {
    const std::optional<glm::vec2> p = PressPoint(c ? c->gameObject() : nullptr);
    if (!p) {
      const std::string name = c ? c->gameObject()->name() : "nothing";
      if (name != lastUnpressable) {  // once, not every frame it is tried
        lastUnpressable = name;
        engine::Log::Warning("autoplay: cannot press ", name, ": no point of it takes a press");
      }
      return false;
    }
    Click(w, *p);
    return true;
  }
  bool PressObject(engine::World& w, GameObject* go) { return go && Press(w, go->transform()); }
  void Hold(engine::World& w, const Button* b) {
    if (const std::optional<glm::vec2> p = PressPoint(b->gameObject())) {
      finger.Up(w.input());
      finger.Down(w.input(), *p);
    }
  }

  // ---------------------------------------------------------------- attempts

  void Open(engine::World& w, LevelManager& lm) {
    PlayerData* profile = PlayerData::Instance();
    Attempt a;
    a.lm = &lm;
    a.since = Now(w);
    AutoplayLevel& e = a.entry;
    e.curLevel = profile->curLevel;
    e.catalogueIndex = lm.levelIndex;
    e.name = lm.level->name;
    e.levelNumber = lm.LevelNumberString();
    e.stageSuffix = lm.SublevelNumberString();
    e.kind = KindOf(*lm.level);
    e.coinsBefore = profile->money;
    // Side paths, once per running level: a retried level plays straight.
    if (pathsOffered.insert(e.curLevel).second) {
      a.wantShop = OneIn(options.shopOdds);
      a.wantGallery = OneIn(options.galleryOdds);
      a.wantRestart = OneIn(options.restartOdds);
      a.wantSkip = !a.wantRestart && OneIn(options.skipOdds);
    }
    // A level that got stuck once is left at the next attempt.
    if (leaveBySkip.count(e.curLevel)) {
      a.wantRestart = false;
      a.wantSkip = true;
    }
    a.wantMultiplier = OneIn(options.multiplierOdds);
    a.offlineVideo = OneIn(options.dailyVideoOdds);
    attempt = std::move(a);
    if (attempts > options.levels * 6 + 30) {
      aborted = true;
      failure = "too many attempts for " + std::to_string(options.levels) + " levels";
    }
    if (failuresAt[e.curLevel] >= kAttemptsPerLevel)
      MarkStuck(std::to_string(kAttemptsPerLevel) + " attempts did not finish it");
  }

  void Close(engine::World& w) {
    Attempt& a = *attempt;
    AutoplayLevel& e = a.entry;
    PlayerData* profile = PlayerData::Instance();
    const bool movedOn = profile && profile->curLevel == e.curLevel + 1;
    if (a.stuck)
      e.outcome = "stuck";
    else if (movedOn && (a.leftByWinPanel || a.sawCompleted))
      e.outcome = "completed";
    else if (a.sawOverflow)
      e.outcome = "overflowed";
    else if (movedOn && a.tookSkip)
      e.outcome = "skipped";
    else {
      e.outcome = "restarted";
      if (!a.tookRestart) e.note = "the scene reloaded without the bot asking";
    }
    if (e.outcome == "completed") ++completed;
    if (e.outcome == "stuck") {
      leaveBySkip.insert(e.curLevel);
      ++stuckAttempts;
    }
    if (e.outcome != "completed" && e.outcome != "skipped") ++failuresAt[e.curLevel];
    e.coinsAfter = profile ? profile->money : 0;
    e.analytics = std::move(recorder.events);
    recorder.events.clear();
    e.rssKb = ResidentKb();
    peakRssKb = std::max(peakRssKb, e.rssKb);
    ++attempts;
    if (!options.reportPath.empty() && !reportFailed) {
      std::string error;
      if (!report.Append(options.reportPath, LevelJson(e), RunJson(), error)) {
        engine::Log::Error("autoplay: ", error);
        reportFailed = true;
      }
    }
    // A long run keeps only the latest attempts in memory; the report file has them all.
    if (levels.size() == kKeptLevels) levels.erase(levels.begin());
    levels.push_back(std::move(e));
    attempt.reset();
    finger.Up(w.input());
    upPending = false;
  }

  // A skip's reward moves the running level on (the profile outlives the scene).
  static std::function<bool()> SkipEarned(int curLevel) {
    return [curLevel] {
      const PlayerData* profile = PlayerData::Instance();
      return !profile || profile->curLevel != curLevel;
    };
  }

  // Where the attempt stands, for the report of a stuck one.
  std::string Stage() const {
    const LevelManager* lm = attempt->lm.Get();
    const UIManager* hud = UIManager::Instance();
    if (!lm) return "no level";
    if (hud && Shown(hud->winPanel)) return "at the win panel";
    if (lm->Overflow()) return "after an overflow";
    if (!lm->MixingComplete()) return "while mixing";
    if (lm->PaintingComplete()) return "after painting, before the win panel";
    const MousePainter* painter = MousePainter::Instance();
    if (!painter || !painter->paintingEnabled) return "waiting for painting to be enabled";
    const engine::PaintSurface* surface = painter->paintObject();
    std::string where = "while painting " + (surface ? surface->gameObject()->name() : "nothing");
    const Attempt& a = *attempt;
    where += " (pass " + std::to_string(a.pass) + ", screen area " +
             std::to_string(static_cast<int>(a.area.hi.x - a.area.lo.x)) + "x" +
             std::to_string(static_cast<int>(a.area.hi.y - a.area.lo.y)) + " px, brush " +
             std::to_string(static_cast<int>(a.area.brushPixels)) + " px, threshold " +
             std::to_string(painter->threshold) + ")";
    // What the paint rays meet across the object's middle: another object in front of it keeps
    // the brush off.
    if (const engine::Camera* camera = engine::Camera::main()) {
      std::string met;
      for (float f : {0.25f, 0.5f, 0.75f}) {
        const glm::vec2 p(a.area.lo.x + (a.area.hi.x - a.area.lo.x) * 0.5f,
                          a.area.lo.y + (a.area.hi.y - a.area.lo.y) * f);
        engine::RaycastHit hit;
        const bool any = engine::Physics::Raycast(camera->ScreenPointToRay(p), hit);
        met += std::string(met.empty() ? "" : ", ") +
               (any && hit.collider ? hit.collider->gameObject()->name() : "nothing");
      }
      where += "; the rays through its middle meet " + met;
    }
    return where;
  }

  void MarkStuck(const std::string& why) {
    Attempt& a = *attempt;
    if (a.stuck) return;
    a.stuck = true;
    a.stuckSince = a.entry.frames;
    a.entry.note = why + ", " + Stage();
    engine::Log::Warning("autoplay: level ", a.entry.levelNumber, a.entry.stageSuffix, " (",
                         a.entry.name, ") is stuck: ", why);
  }

  // A stuck attempt leaves by skip, else restart; without either the run cannot go on.
  void Recover(engine::World& w, LevelManager& lm, UIManager& hud) {
    Attempt& a = *attempt;
    if (a.entry.frames - a.stuckSince > options.stuckFrames / 2 + 600) {
      aborted = true;
      failure = "level " + a.entry.levelNumber + a.entry.stageSuffix + " (" + a.entry.name +
                ") is stuck and neither skip nor restart leaves it";
      return;
    }
    if (Shown(hud.galleryPanel)) return Gallery(w, hud);
    if (Shown(hud.shopPanel)) return Shop(w, hud);
    if (Usable(hud.skipLevelButton) && a.skipAt < 0.0) {
      a.skipAt = Now(w);
      a.tookSkip = true;
      a.entry.paths.push_back("skip");
      rewardEarned = SkipEarned(a.entry.curLevel);
      Press(w, hud.skipLevelButton);
      return;
    }
    if (a.skipAt >= 0.0 && Now(w) - a.skipAt < 3.0) return;  // the skip's video may come
    // The skip button comes with the first pour.
    if (!lm.level->isBonusLevel && !lm.MixingComplete() && a.pours == 0 && a.skipAt < 0.0 &&
        Usable(hud.leftFlowButton)) {
      a.pours = 1;
      Press(w, hud.leftFlowButton);
      return;
    }
    if (Usable(hud.restartButton) && !a.tookRestart) {
      a.tookRestart = true;
      a.entry.paths.push_back("restart");
      Press(w, hud.restartButton);
      return;
    }
    if (Shown(hud.winPanel)) Win(w, hud);
  }

  // ---------------------------------------------------------------- the frame

  void BeforeFrame(engine::World& w) {
    ++frames;
    if (Done()) return;
    engine::InputState& in = w.input();
    if (upPending) {
      finger.Up(in);
      upPending = false;
      cooldown = 3;
      Track(w);
      return;
    }
    Track(w);
    if (HandleAd(w)) return;
    if (cooldown > 0) {
      --cooldown;
      return;
    }
    if (!attempt) return;
    LevelManager* lm = attempt->lm.Get();
    UIManager* hud = UIManager::Instance();
    if (!lm || !hud) return;
    Attempt& a = *attempt;
    if (!a.stuck && a.entry.frames > options.stuckFrames)
      MarkStuck("not finished after " + std::to_string(options.stuckFrames) + " frames");
    if (a.stuck) return Recover(w, *lm, *hud);

    if (Shown(hud->galleryPanel)) return Gallery(w, *hud);
    if (Shown(hud->shopPanel)) return Shop(w, *hud);
    if (OfflineReward(w, *hud)) return;
    if (Shown(hud->winPanel)) return Win(w, *hud);
    if (lm->Overflow()) {
      finger.Up(in);  // the level restarts by itself
      return;
    }
    if (!lm->MixingComplete()) return Mix(w, *lm, *hud);
    if (a.mix == Attempt::Mix::Holding) {
      finger.Up(in);
      a.mix = Attempt::Mix::Idle;
      return;
    }
    if (!lm->PaintingComplete()) return Paint(w, *lm);
    finger.Up(in);
  }

  // Follows the scene: closes the attempt whose scene is gone, opens one once a level is up.
  void Track(engine::World& w) {
    LevelManager* lm = LevelManager::Instance();
    if (attempt && attempt->lm.Get() != lm) Close(w);
    if (!lm) return;
    if (!attempt) {
      if (lm->LevelNumberString().empty()) return;  // its first frame has not run yet
      Open(w, *lm);
    }
    Attempt& a = *attempt;
    ++a.entry.frames;
    a.sawCompleted = a.sawCompleted || lm->levelCompleted;
    a.sawOverflow = a.sawOverflow || lm->Overflow();
  }

  // A full-screen house ad: let go of the game, wait for its close button (for a rewarded one,
  // for the reward too) and press it.
  bool HandleAd(engine::World& w) {
    const auto* house = dynamic_cast<const engine::HouseAds*>(engine::Ads::Backend());
    if (!house || !house->IsFullScreenAdShowing()) {
      adSince = -1.0;
      return false;
    }
    if (adSince < 0.0) adSince = Now(w);
    if (finger.held()) {
      finger.Up(w.input());
      if (attempt && attempt->mix == Attempt::Mix::Holding) {
        attempt->mix = Attempt::Mix::Settling;
        attempt->since = Now(w);
      }
      return true;
    }
    if (cooldown > 0) {
      --cooldown;
      return true;
    }
    GameObject* close = house->CloseButton();
    if (!close) return true;
    if (house->IsRewardedShowing()) {
      // Closing before the countdown ends forfeits the reward.
      const bool paid = rewardEarned && rewardEarned();
      const double countdown = house->settings().rewardedSeconds + 1.0;
      if (!paid && Now(w) - adSince < (rewardEarned ? kRewardPatience : countdown)) return true;
      if (!paid && rewardEarned)
        engine::Log::Warning("autoplay: a rewarded ad ran ", Now(w) - adSince,
                             " s without paying; closing it");
    }
    if (PressObject(w, close)) {
      rewardEarned = nullptr;
      if (attempt) ++attempt->entry.adsClosed;
      cooldown = 10;
    }
    return true;
  }

  bool OfflineReward(engine::World& w, UIManager& hud) {
    TintoryGame::UI::OfflineRewardPanel* panel = hud.offlineRewardPanel;
    if (!Shown(panel) || panel->collected()) return false;
    Attempt& a = *attempt;
    if (!a.offlineTried) {
      a.offlineTried = true;
      a.offlineAt = Now(w);
      a.entry.paths.push_back(a.offlineVideo ? "daily reward with the video" : "daily reward");
      if (a.offlineVideo && Usable(panel->watchVideoButton)) {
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
      a.offlineAt = Now(w);
      Press(w, panel->rewardButton);
    }
    return true;
  }

  void Win(engine::World& w, UIManager& hud) {
    Attempt& a = *attempt;
    finger.Up(w.input());
    auto* win = hud.winPanel->GetComponent<TintoryGame::UI::WinPanel>();
    if (!win) return;
    if (a.winExitAt >= 0.0 && Now(w) - a.winExitAt < 3.0) return;  // leaving already
    if (a.wantMultiplier && !a.multiplierTried && !win->adWatched &&
        Usable(win->watchVideoButton)) {
      a.multiplierTried = true;
      a.entry.paths.push_back("reward multiplier");
      rewardEarned = [win = engine::Ref<TintoryGame::UI::WinPanel>(win)] {
        return !win || win->adWatched;
      };
      Press(w, win->watchVideoButton);
      return;
    }
    for (const Button* exit : {win->nextLevelButton, win->noThanksButton})
      if (Usable(exit) && Press(w, exit)) {
        a.leftByWinPanel = true;
        a.winExitAt = Now(w);
        return;
      }
  }

  void Shop(engine::World& w, UIManager& hud) {
    Attempt& a = *attempt;
    finger.Up(w.input());
    TintoryGame::UI::ShopPanel* shop = hud.shopPanel;
    a.shopDone = true;
    if (shop->buttons.empty()) return;  // built on its first frame
    const VesselsData* vessels = GameManager::Instance()->vesselsData;
    PlayerData* profile = PlayerData::Instance();
    int affordable = -1;
    for (int i = 0; vessels && i < vessels->vessels.Count(); ++i) {
      const bool owned = static_cast<size_t>(i) < profile->vesselsPurchased.size() &&
                         profile->vesselsPurchased[static_cast<size_t>(i)];
      if (!owned && vessels->vessels[i]->cost <= profile->money) {
        affordable = i;
        break;
      }
    }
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

  void Gallery(engine::World& w, UIManager& hud) {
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
      a.galleryItemTried = true;
      // The first complete picture opens; any other press does nothing.
      if (TintoryGame::UI::GalleryItemButton* item = gallery->buttons.front())
        if (Press(w, item)) return;
    }
    PressObject(w, Child(gallery, "CloseGalleryButton"));
  }

  // ---------------------------------------------------------------- mixing

  Flow* FlowOf(LevelManager& lm, Mixing::Pipe pipe) {
    return pipe == Mixing::Pipe::Left ? lm.leftFlow : lm.rightFlow;
  }
  Button* ButtonOf(UIManager& hud, Mixing::Pipe pipe) {
    return pipe == Mixing::Pipe::Left ? hud.leftFlowButton : hud.rightFlowButton;
  }

  // Seconds of game time until the centre pipe pours again; a large number without one.
  double UntilNextBurst(const LevelManager& lm) const {
    const Attempt& a = *attempt;
    if (!lm.level->addAutoFlow || !lm.centerFlow || a.bursts == 0) return 1e9;
    const Flow& f = *lm.centerFlow;
    return a.lastBurstStart + f.autoEmittingDuration + f.autoEmittingPause -
           engine::Time::timeSinceLevelLoad();
  }

  // Where the planner's clock stands: its centre pipe pours at the start of every cycle.
  float PlannerTime(const LevelManager& lm) const {
    const Attempt& a = *attempt;
    const double now = engine::Time::timeSinceLevelLoad();
    if (!lm.level->addAutoFlow || !lm.centerFlow || a.bursts == 0) return static_cast<float>(now);
    const double period = lm.centerFlow->autoEmittingDuration + lm.centerFlow->autoEmittingPause;
    return static_cast<float>((a.bursts - 1) * period + (now - a.lastBurstStart));
  }

  void FollowBursts(const LevelManager& lm) {
    Attempt& a = *attempt;
    const bool pouring = lm.level->addAutoFlow && Pouring(lm.centerFlow);
    if (pouring && !a.burstPouring) {
      ++a.bursts;
      // The first burst comes with the level's first frame, or with the clock's first tick.
      a.lastBurstStart = a.bursts == 1 ? 0.0 : engine::Time::timeSinceLevelLoad();
    }
    a.burstPouring = pouring;
  }

  void Mix(engine::World& w, LevelManager& lm, UIManager& hud) {
    Attempt& a = *attempt;
    engine::InputState& in = w.input();
    FollowBursts(lm);
    if (lm.level->isBonusLevel) {
      // The bonus vessel completes at the brim: one pipe held until then.
      if (!finger.held() && Usable(hud.leftFlowButton)) {
        Hold(w, hud.leftFlowButton);
        a.mix = Attempt::Mix::Holding;
        if (a.pours++ == 0) a.entry.poured = "left until full";
      }
      return;
    }
    switch (a.mix) {
      case Attempt::Mix::Holding: {
        Flow* flow = FlowOf(lm, a.pipe);
        const int landed = flow->outflowSpeed > 0.0f
                               ? static_cast<int>(std::lround((a.volumeAtPress - flow->Volume()) /
                                                              flow->outflowSpeed))
                               : 0;
        // Let go early by the drops still falling: they land after the release. Let go before
        // the centre pipe pours, too, so that its drops land after these.
        if (landed + InAir(flow) >= a.drops || flow->Volume() <= 0.0f ||
            UntilNextBurst(lm) < kBurstReleaseGuard || Now(w) - a.since > 60.0) {
          finger.Up(in);
          a.mix = Attempt::Mix::Settling;
          a.since = Now(w);
        }
        return;
      }
      case Attempt::Mix::Settling:
        if (AnyInAir(lm) && Now(w) - a.since < kSettleLimit) return;
        a.mix = Attempt::Mix::Idle;
        return;
      case Attempt::Mix::Idle:
        break;
    }
    if (finger.held()) finger.Up(in);

    // Side paths: the shop and the gallery before the first pour (it hides their buttons),
    // restart and skip after it (the skip button comes with it).
    if (a.pours == 0) {
      if (a.wantShop && !a.shopDone && Usable(hud.shopButton)) {
        a.shopDone = true;
        a.entry.paths.push_back("shop");
        Press(w, hud.shopButton);
        return;
      }
      if (a.wantGallery && !a.galleryDone && Usable(hud.galleryButton)) {
        a.galleryDone = true;
        a.entry.paths.push_back("gallery");
        Press(w, hud.galleryButton);
        return;
      }
    } else {
      if (a.wantRestart && !a.tookRestart && Usable(hud.restartButton)) {
        a.tookRestart = true;
        a.entry.paths.push_back("restart");
        Press(w, hud.restartButton);
        return;
      }
      if (a.wantSkip && a.skipAt < 0.0 && Usable(hud.skipLevelButton)) {
        a.skipAt = Now(w);
        a.tookSkip = true;
        a.entry.paths.push_back("skip");
        rewardEarned = SkipEarned(a.entry.curLevel);
        Press(w, hud.skipLevelButton);
        return;
      }
      if (a.skipAt >= 0.0 && Now(w) - a.skipAt < 3.0) return;  // the skip's video may come
    }

    if (lm.compareColorsManually && CompareWouldMatch(lm)) {
      if (a.compareTries >= 3) {
        MarkStuck("the compare button does not complete a matching colour");
        return;
      }
      ++a.compareTries;
      if (Usable(hud.compareColorsButton)) {
        Press(w, hud.compareColorsButton);
      } else {
        MarkStuck("the colour matches but the compare button is not there to press");
      }
      return;
    }

    // The planner has the level's own streams pour in blocks of their own: wait for them to
    // land, and start a stopped clock (the first pour does) before planning.
    if (AutomaticStreamsBusy(lm) && engine::Time::timeScale() > 0.0f) {
      if (Now(w) - a.since < kSettleLimit * 2) return;
    }
    if (lm.level->addAutoFlow && engine::Time::timeScale() <= 0.0f && a.pours == 0) {
      a.pours = 1;
      a.since = Now(w);
      Press(w, hud.leftFlowButton);  // a tap: the clock starts and the centre pipe pours
      return;
    }
    if (UntilNextBurst(lm) < kBurstStartGuard) return;

    const Mixing::MixRules rules = RulesOf(lm);
    Mixing::MixState state = StateOf(lm, rules, PlannerTime(lm));
    MarkStreamsLanded(lm, rules, a.bursts, state);
    const Mixing::Recipe recipe = Mixing::PlanMix(*lm.level, rules, state);
    if (a.entry.recipe.empty()) a.entry.recipe = recipe.found ? recipe.ToString() : "none";
    if (!recipe.found) {
      if (a.pours == 0) {
        MarkStuck("no pour plan reaches the target colour");
      } else if (!a.replanFailed && Usable(hud.restartButton)) {
        // A player who poured off the way starts again.
        a.replanFailed = a.tookRestart = true;
        a.entry.paths.push_back("restart");
        a.entry.note = "no pour plan from what the vessel holds after " + a.entry.poured;
        Press(w, hud.restartButton);
      } else {
        MarkStuck("no pour plan from what the vessel holds after " + a.entry.poured);
      }
      return;
    }
    if (recipe.steps.empty()) return;  // the automatic streams finish it by themselves
    const Mixing::PourStep step = recipe.steps.front();
    Button* button = ButtonOf(hud, step.pipe);
    if (!Usable(button)) return;
    Hold(w, button);
    a.mix = Attempt::Mix::Holding;
    a.pipe = step.pipe;
    a.drops = step.drops;
    a.volumeAtPress = FlowOf(lm, step.pipe)->Volume();
    a.since = Now(w);
    ++a.pours;
    if (!a.entry.poured.empty()) a.entry.poured += ", ";
    a.entry.poured += std::string(PipeName(step.pipe)) + " " + std::to_string(step.drops);
  }

  // ---------------------------------------------------------------- painting

  void Paint(engine::World& w, LevelManager& lm) {
    Attempt& a = *attempt;
    engine::InputState& in = w.input();
    MousePainter* painter = MousePainter::Instance();
    const engine::PaintSurface* surface = painter ? painter->paintObject() : nullptr;
    if (!painter || !painter->paintingEnabled || !surface ||
        (lm.level->isBonusLevel && painter->bonusObjectPainted)) {
      finger.Up(in);
      return;
    }
    if (surface != a.surface) {
      a.surface = surface;
      a.row = a.pass = 0;
      finger.Up(in);
    }
    // The paint lands this far above the finger.
    const float offset = painter->brushOffsetCoef * static_cast<float>(engine::Screen::height());
    if (!finger.held()) {
      // A stroke starts: measure the object where it is now (carousels and turntables move).
      const std::optional<ScreenArea> area = AreaOf(*surface, painter->brush.scale);
      if (!area) return;
      a.area = *area;
      const float spacing = a.area.brushPixels;
      const int rows = std::max(1, static_cast<int>((a.area.hi.y - a.area.lo.y) / spacing) + 1);
      if (a.row >= rows) {
        a.row = 0;
        ++a.pass;
      }
      // Every other pass runs between the rows of the one before.
      const float y =
          a.area.lo.y + spacing * (static_cast<float>(a.row) + (a.pass % 2 == 1 ? 0.5f : 0.0f));
      const bool leftToRight = (a.row + a.pass) % 2 == 0;
      a.x = leftToRight ? a.area.lo.x : a.area.hi.x;
      ++a.row;
      const glm::vec2 at(a.x, y - offset);
      if (at.y < 1.0f || PressTarget(at)) return;  // off screen, or a button would take it
      finger.Down(in, at);
      return;
    }
    const float step = std::clamp(a.area.brushPixels, 4.0f, 24.0f);
    const bool leftToRight = (a.row - 1 + a.pass) % 2 == 0;
    a.x += leftToRight ? step : -step;
    if (a.x < a.area.lo.x || a.x > a.area.hi.x) {
      finger.Up(in);
      return;
    }
    finger.Move(in, {a.x, finger.at().y});
  }

  // ---------------------------------------------------------------- the report

  static nlohmann::ordered_json LevelJson(const AutoplayLevel& l) {
    nlohmann::ordered_json j;
    j["curLevel"] = l.curLevel;
    j["catalogueIndex"] = l.catalogueIndex;
    j["name"] = l.name;
    j["levelNumber"] = l.levelNumber;
    j["stageSuffix"] = l.stageSuffix;
    j["kind"] = l.kind;
    j["outcome"] = l.outcome;
    if (!l.note.empty()) j["note"] = l.note;
    j["frames"] = l.frames;
    j["coinsBefore"] = l.coinsBefore;
    j["coinsAfter"] = l.coinsAfter;
    j["recipe"] = l.recipe;
    j["poured"] = l.poured;
    j["paths"] = l.paths;
    j["adsClosed"] = l.adsClosed;
    j["analytics"] = l.analytics;
    j["rssKb"] = l.rssKb;
    return j;
  }

  nlohmann::ordered_json RunJson() const {
    nlohmann::ordered_json run;
    run["asked"] = options.levels;
    run["levels"] = completed;
    run["attempts"] = attempts;
    run["frames"] = frames;
    run["wallSeconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run["peakRssKb"] = std::max(PeakResidentKb(), peakRssKb);
    run["finished"] = Done();
    run["succeeded"] = Succeeded();
    if (!failure.empty()) run["failure"] = failure;
    return run;
  }

  nlohmann::ordered_json Report() const {
    nlohmann::ordered_json out;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const AutoplayLevel& l : levels) list.push_back(LevelJson(l));
    out["levels"] = std::move(list);
    out["run"] = RunJson();
    return out;
  }

  bool Succeeded() const { return !aborted && completed >= options.levels && stuckAttempts == 0; }

  bool FinishReport(std::string& error) {
    if (options.reportPath.empty()) return true;
    if (reportFailed || !report.Finish(options.reportPath, RunJson(), error)) {
      if (error.empty()) error = "cannot write the autoplay report " + options.reportPath;
      return false;
    }
    return true;
  }
};

// ---------------------------------------------------------------------------------------------

Autoplay::Autoplay(AutoplayOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Autoplay::~Autoplay() = default;

void Autoplay::BeforeFrame(engine::World& world) {
  impl_->BeforeFrame(world);
}
bool Autoplay::Done() const {
  return impl_->Done();
}
bool Autoplay::Succeeded() const {
  return impl_->Succeeded();
}
int Autoplay::completed() const {
  return impl_->completed;
}
const std::vector<AutoplayLevel>& Autoplay::levels() const {
  return impl_->levels;
}
const std::string& Autoplay::failure() const {
  return impl_->failure;
}
nlohmann::ordered_json Autoplay::Report() const {
  return impl_->Report();
}
int Autoplay::attempts() const {
  return impl_->attempts;
}
bool Autoplay::FinishReport(std::string& error) {
  return impl_->FinishReport(error);
}

}  // namespace TintoryApp
