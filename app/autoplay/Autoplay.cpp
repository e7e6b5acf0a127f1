/*
 * Steers the bot frame by frame and keeps the record of every level attempt. BeforeFrame settles a
 * pending click, lets Track open or close the current Attempt, then hands the frame to at most one
 * handler, chosen by what the game shows. Handlers share the finger, the cooldown and the Attempt,
 * whose flags Close later turns into an outcome and a report record. Presses are aimed through the
 * overlay's own raycast, so a covered button is not pressed. Next to each other here stand the
 * stuck handling and the JSON report; the run counters must be updated before a record is written,
 * because each write carries both.
 */
#include "app/autoplay/Autoplay.h"

#include <cstdio>

#include "app/autoplay/AutoplayInternal.h"

namespace TintoryApp {

namespace {

// Attempts at one running level that end without completing it before the bot gives it up.
constexpr int kAttemptsPerLevel = 5;

// The second field of statm is resident memory in pages, so 1000 pages of 4096 bytes give 4000 KB.
// An unreadable file gives 0.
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

// Only live, enabled components count. Whether a button is interactable is not asked here; Usable
// does that.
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

// The bonus test comes first, so a bonus level that also has sublevels is still "bonus".
std::string KindOf(const LevelData& level) {
  if (level.isBonusLevel) return "bonus";
  if (level.isSubLevel || level.subLevels.Count() > 0) return "family stage";
  return "single";
}

}  // namespace

namespace autoplay_detail {

// Only the topmost hit is followed upwards. An element without a handler in its parent chain
// therefore hides a button beneath it, and the result is null.
GameObject* PressTarget(glm::vec2 p) {
  std::vector<engine::ui::RaycastResult> hits;
  engine::ui::Overlay::Raycast(p, hits);
  if (hits.empty() || !hits.front().gameObject) return nullptr;
  for (engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
    if (HasHandler(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Demands that the press lands on `go` itself: a child with its own handler, or a cover, makes a
// spot fail and the next one is tried.
std::optional<glm::vec2> PressPoint(const GameObject* go) {
  auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
  glm::vec2 corners[4];
  if (!rect || !engine::ui::Overlay::GetScreenCorners(*rect, corners)) return std::nullopt;
  // Corners 0 and 2 are taken as opposite ones; min and max put them in order even if the
  // rectangle is flipped. With x from 100 to 300, the spot 0.3 lies at 160.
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

}  // namespace autoplay_detail

Autoplay::Impl::Impl(AutoplayOptions o)
    : options(std::move(o)),
      rng(engine::Random::NewSeed()),
      recorder(engine::Analytics::Service()),
      social(engine::Analytics::Social()),
      attribution(engine::Analytics::Attribution()),
      started(std::chrono::steady_clock::now()) {
  // The recorder already holds the previous backend as its next one, read before this call; read
  // afterwards, it would forward events to itself.
  engine::Analytics::Use(&recorder, social, attribution);
  if (!options.stopAt.empty()) {
    const std::string& st = options.stopAt;
    // Odds of 1 always hit, since OneIn(1) can only draw 0, and odds of 0 never do. This makes
    // runs to a stop state repeatable.
    options.shopOdds = st == "shop" ? 1 : 0;
    options.galleryOdds = st == "gallery" ? 1 : 0;
    options.restartOdds = options.skipOdds = 0;
    options.multiplierOdds = options.dailyVideoOdds = 0;
    options.missOnce = options.missOnce || st == "miss";
    options.levels = std::max(options.levels, 3);  // a state may come after the first level
  }
}

Autoplay::Impl::~Impl() {
  // Restores the earlier backend only while the recorder is still the installed one, so a backend
  // set later by someone else stays in place.
  if (engine::Analytics::Service() == &recorder)
    engine::Analytics::Use(recorder.next(), engine::Analytics::Social(),
                           engine::Analytics::Attribution());
}

// The release waits for the next BeforeFrame, so the game gets a frame with the finger down. Any
// earlier touch is lifted first.
void Autoplay::Impl::Click(engine::World& w, glm::vec2 p) {
  finger.Up(w.input());
  finger.Down(w.input(), p);
  upPending = true;
}

// True means the finger went down, not that the game has reacted.
bool Autoplay::Impl::Press(engine::World& w, const engine::Component* c) {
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

// Leaves upPending unset, so the finger stays down until other code lifts it. `b` must not be
// null.
void Autoplay::Impl::Hold(engine::World& w, const Button* b) {
  if (const std::optional<glm::vec2> p = PressPoint(b->gameObject())) {
    finger.Up(w.input());
    finger.Down(w.input(), *p);
  }
}

// ---------------------------------------------------------------- attempts

void Autoplay::Impl::Open(engine::World& w, LevelManager& lm) {
  PlayerData* profile = PlayerData::Instance();
  Attempt a;
  a.lm = &lm;
  a.since = Now(w);
  AutoplayLevel& e = a.entry;
  // Close compares the profile with this number to see whether the level moved on.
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
    // Restart and skip both end the attempt, so at most one of them is drawn.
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
  // Bounds the whole run: for 1 level the limit is 36, so the run aborts when an attempt opens
  // after 37 have closed.
  if (attempts > options.levels * 6 + 30) {
    aborted = true;
    failure = "too many attempts for " + std::to_string(options.levels) + " levels";
  }
  // With five failures on record, the next attempt at this level is stuck from its start.
  // MarkStuck reads `attempt`, so this has to follow the assignment above.
  if (failuresAt[e.curLevel] >= kAttemptsPerLevel)
    MarkStuck(std::to_string(kAttemptsPerLevel) + " attempts did not finish it");
}

void Autoplay::Impl::Close(engine::World& w) {
  Attempt& a = *attempt;
  AutoplayLevel& e = a.entry;
  PlayerData* profile = PlayerData::Instance();
  // The profile is still there when the level's scene is gone, so progress is read from it: an
  // attempt opened at 12 moved on if it now says 13.
  const bool movedOn = profile && profile->curLevel == e.curLevel + 1;
  // The order decides between overlapping signs: stuck outranks everything, and an overflow
  // outranks a skip.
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
  // A skipped level is not a failure; stuck, overflowed and restarted attempts all count towards
  // the limit that Open checks.
  if (e.outcome != "completed" && e.outcome != "skipped") ++failuresAt[e.curLevel];
  e.coinsAfter = profile ? profile->money : 0;
  e.analytics = std::move(recorder.events);
  // A moved-from vector has unspecified contents, so it is cleared before the next attempt's
  // events arrive.
  recorder.events.clear();
  e.rssKb = ResidentKb();
  peakRssKb = std::max(peakRssKb, e.rssKb);
  ++attempts;
  if (!options.reportPath.empty() && !reportFailed) {
    std::string error;
    if (!report.Append(options.reportPath, LevelJson(e), RunJson(), error)) {
      engine::Log::Error("autoplay: ", error);
      // After one failed write no further record is tried, and FinishReport returns false at the
      // end.
      reportFailed = true;
    }
  }
  // A long run keeps only the latest attempts in memory; the report file has them all.
  if (levels.size() == kKeptLevels) levels.erase(levels.begin());
  // `e` lives inside `attempt`, so it is moved out before the reset and after LevelJson has read
  // it.
  levels.push_back(std::move(e));
  attempt.reset();
  finger.Up(w.input());
  upPending = false;
}

// Captures the number by value, so the check can outlive the attempt. A missing profile counts as
// earned.
std::function<bool()> Autoplay::Impl::SkipEarned(int curLevel) {
  return [curLevel] {
    const PlayerData* profile = PlayerData::Instance();
    return !profile || profile->curLevel != curLevel;
  };
}

// Tests the latest phases first and names the first that fits. Needs an open attempt.
std::string Autoplay::Impl::Stage() const {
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
    // Samples a quarter, half and three quarters of the height: an area from y 200 to 600 is
    // probed at 300, 400 and 500.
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

void Autoplay::Impl::MarkStuck(const std::string& why) {
  Attempt& a = *attempt;
  // The first reason stands; later calls change neither the note nor the frame Recover counts
  // from.
  if (a.stuck) return;
  a.stuck = true;
  a.stuckSince = a.entry.frames;
  a.entry.note = why + ", " + Stage();
  engine::Log::Warning("autoplay: level ", a.entry.levelNumber, a.entry.stageSuffix, " (",
                       a.entry.name, ") is stuck: ", why);
}

void Autoplay::Impl::PressSkip(engine::World& w, UIManager& hud) {
  Attempt& a = *attempt;
  // Any time from 0 up marks the skip as tried, which keeps Recover from pressing it again.
  a.skipAt = Now(w);
  a.tookSkip = true;
  a.entry.paths.push_back("skip");
  rewardEarned = SkipEarned(a.entry.curLevel);
  Press(w, hud.skipLevelButton);
}

void Autoplay::Impl::Recover(engine::World& w, LevelManager& lm, UIManager& hud) {
  Attempt& a = *attempt;
  // With 20000 stuckFrames, recovery gets 10600 frames before the run aborts.
  if (a.entry.frames - a.stuckSince > options.stuckFrames / 2 + 600) {
    aborted = true;
    failure = "level " + a.entry.levelNumber + a.entry.stageSuffix + " (" + a.entry.name +
              ") is stuck and neither skip nor restart leaves it";
    return;
  }
  // Open panels are dealt with before the buttons of the level are tried.
  if (Shown(hud.galleryPanel)) return Gallery(w, hud);
  if (Shown(hud.shopPanel)) return Shop(w, hud);
  if (Usable(hud.skipLevelButton) && a.skipAt < 0.0) {
    PressSkip(w, hud);
    return;
  }
  if (a.skipAt >= 0.0 && Now(w) - a.skipAt < 3.0) return;  // the skip's video may come
  // The skip button comes with the first pour.
  if (!lm.level->isBonusLevel && !lm.MixingComplete() && a.pours == 0 && a.skipAt < 0.0 &&
      Usable(hud.leftFlowButton)) {
    // Setting the count first makes this a single pour, whether or not the press lands.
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

void Autoplay::Impl::BeforeFrame(engine::World& w) {
  ++frames;
  if (Done() || handedOver) return;
  // Comes before Track, so frames spent holding still are not added to the attempt.
  if (AtStop(w)) {
    if (stopped && options.handOver) {
      finger.Up(w.input());
      handedOver = true;
      std::printf("Autoplay: stopped at %s, the game is the player's\n", options.stopAt.c_str());
      std::fflush(stdout);
    }
    return;
  }
  engine::InputState& in = w.input();
  // A click pressed in frame N is released in N+1, frames N+2 to N+4 wait, and the bot acts again
  // in N+5, unless an ad or a stop intervenes.
  if (upPending) {
    finger.Up(in);
    upPending = false;
    cooldown = 3;
    Track(w);
    return;
  }
  Track(w);
  // Ads are looked at before the cooldown, so a click's waiting time does not delay them.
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
  // The finger may still be on a pipe button when mixing completes. Lifting it takes this frame,
  // and painting starts on a later one.
  if (a.mix == Attempt::Mix::Holding) {
    finger.Up(in);
    a.mix = Attempt::Mix::Idle;
    return;
  }
  if (!lm->PaintingComplete()) return Paint(w, *lm);
  finger.Up(in);
}

void Autoplay::Impl::Track(engine::World& w) {
  LevelManager* lm = LevelManager::Instance();
  // A different or missing level manager means the scene was left. Close runs first, so the new
  // level can open in the same frame.
  if (attempt && attempt->lm.Get() != lm) Close(w);
  if (!lm) return;
  if (!attempt) {
    if (lm->LevelNumberString().empty()) return;  // its first frame has not run yet
    Open(w, *lm);
  }
  Attempt& a = *attempt;
  ++a.entry.frames;
  // Latched every frame, because the level manager can no longer be asked when Close runs.
  a.sawCompleted = a.sawCompleted || lm->levelCompleted;
  a.sawOverflow = a.sawOverflow || lm->Overflow();
}

// ---------------------------------------------------------------- the report

nlohmann::ordered_json Autoplay::Impl::LevelJson(const AutoplayLevel& l) {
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

nlohmann::ordered_json Autoplay::Impl::RunJson() const {
  nlohmann::ordered_json run;
  run["asked"] = options.levels;
  run["levels"] = completed;
  run["attempts"] = attempts;
  run["frames"] = frames;
  run["wallSeconds"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Takes the larger of the system's peak and the bot's own samples, so a failed reading of 0 does
  // no harm.
  run["peakRssKb"] = std::max(PeakResidentKb(), peakRssKb);
  // After a hand-over this can be false while succeeded is true, as the stop alone does not end
  // such a run.
  run["finished"] = Done();
  run["succeeded"] = Succeeded();
  if (!failure.empty()) run["failure"] = failure;
  return run;
}

nlohmann::ordered_json Autoplay::Impl::Report() const {
  nlohmann::ordered_json out;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Holds the kept attempts only: after 250 attempts the list has 200 records while the run part
  // says 250.
  for (const AutoplayLevel& l : levels) list.push_back(LevelJson(l));
  out["levels"] = std::move(list);
  out["run"] = RunJson();
  return out;
}

bool Autoplay::Impl::FinishReport(std::string& error) {
  if (options.reportPath.empty()) return true;
  // An earlier failure skips the write and leaves `error` untouched, so the message is filled in
  // below.
  if (reportFailed || !report.Finish(options.reportPath, RunJson(), error)) {
    if (error.empty()) error = "cannot write the autoplay report " + options.reportPath;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

Autoplay::Autoplay(AutoplayOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the public header only
// declares it.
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
// Refers to the live list: a later BeforeFrame may add or erase entries, so don't keep references
// to elements across frames.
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
