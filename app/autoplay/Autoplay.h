// Autoplay: a bot that plays the game through its real input path. Before each frame it looks at
// the game (the level controller, the HUD's panels and buttons, the camera) and feeds the world's
// input as the window's input backend feeds a mouse: the pointer and one touch, going down,
// moving and going up at screen points. It never calls the game's operations itself.
//
// Each attempt at a level runs through: the daily reward (collected), optional side paths before
// the first pour (the shop, buying a vessel when one is affordable, and the gallery), mixing
// (pours planned with the level checker's planner from what the vessel holds, re-planned after
// every pour, then the compare button when the level compares by hand), optional restart or
// skip, painting (strokes over the object's screen area; bonus levels paint each carousel object
// in turn) and the win panel (sometimes the rewarded multiplier, usually "no thanks" or next).
// Full-screen house ads are closed through their close button, rewarded ones after the reward.
//
// The report (JSON) has "levels", one record per attempt at a level (AutoplayLevel's fields:
// which level it was, how it ended, its frames, the coins before and after, the pour plan, the
// side paths and the analytics events it produced, the resident memory after it), and "run":
// asked (levels to complete), levels (completed), attempts, frames, wallSeconds, peakRssKb,
// finished, succeeded and, when the bot gave up, failure. With a report path the file is written
// as the run goes, one line per attempt, and is a whole document after every attempt; in memory
// the bot keeps only the latest 200 attempts, so a long run's memory stays flat.
//
// An attempt is stuck when it takes more than stuckFrames, when no pour plan reaches the target,
// or when the same running level fails five times; the bot then leaves it (skip, else restart)
// and plays on, and the run does not succeed.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace TintoryApp {

struct AutoplayOptions {
  int levels = 1;           // completed levels to play
  int stuckFrames = 20000;  // frames one attempt may take before it counts as stuck
  // Side paths: each is taken at 1 in this many running levels (0: never), at the first attempt.
  int restartOdds = 15;
  int skipOdds = 15;  // not where a restart was drawn
  int shopOdds = 15;
  int galleryOdds = 15;
  // 1 in this many rewarding win panels / daily rewards is taken with the video (0: never).
  int multiplierOdds = 4;
  int dailyVideoOdds = 4;
  std::string reportPath;  // when set, the report is written there as the run goes
  // When set: play until this state shows, hold still (no new input) for a few frames so its
  // motion settles, then end the run; see StopStates() for the names. The side paths a state
  // needs are always taken (the shop, the gallery's picture, one early compare for "miss");
  // the others never, so that runs to a state are short and repeat exactly.
  std::string stopAt;
  // With stopAt: at the state the bot lets go of the screen and stops looking, and the game goes
  // on for the player (a test's touches, a person) instead of ending.
  bool handOver = false;
  // Press compare once before the colour matches (to show the miss).
  bool missOnce = false;
};

// The states --autoplay-stop knows, in the order the contact sheet shows them.
const std::vector<std::string>& StopStates();

// One attempt at a level.
struct AutoplayLevel {
  int curLevel = 0;        // the running level number in the profile
  int catalogueIndex = 0;  // the level's place in the catalogue
  std::string name;
  std::string levelNumber;  // as shown: LevelNumberString
  std::string stageSuffix;  // SublevelNumberString
  std::string kind;         // "single", "family stage" or "bonus"
  std::string outcome;      // "completed", "skipped", "restarted", "overflowed" or "stuck"
  std::string note;         // why, when the outcome alone does not say
  int64_t frames = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;
  std::string recipe;              // the first pour plan
  std::string poured;              // the pours actually made
  std::vector<std::string> paths;  // side paths taken: "shop", "bought Jar", "skip", ...
  int adsClosed = 0;
  std::vector<std::string> analytics;  // design and progression events, in order
  long rssKb = 0;                      // resident memory when the attempt ended
};

class Autoplay {
 public:
  explicit Autoplay(AutoplayOptions options);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Looks at the game and feeds this frame's input. Call before each World::Frame.
  void BeforeFrame(engine::World& world);

  // The asked-for levels were completed, or the bot cannot go on.
  bool Done() const;
  // Every asked-for level completed and no attempt stuck; with a stop state: it was reached.
  bool Succeeded() const;
  int completed() const;
  int attempts() const;
  // The latest attempts (at most 200), oldest first.
  const std::vector<AutoplayLevel>& levels() const;
  // Why the run ended early; empty when it did not.
  const std::string& failure() const;

  // The report of the kept attempts and the run.
  nlohmann::ordered_json Report() const;
  // Brings the report file's run part up to date at the end of the run; false with a message
  // naming the file when it could not be written, then or at any attempt.
  bool FinishReport(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace TintoryApp
