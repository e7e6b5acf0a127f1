// A model of one mixing attempt, drop by drop, with the same arithmetic the vessel liquid and
// the level controller use, and a search for a pour recipe that reaches a level's target colour
// at or above the line before the vessel is full or a pipe runs dry. The level checker proves
// levels with it; the autoplay bot plans (and re-plans, from what the vessel holds) with it.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/Color.h"

struct LevelData;

namespace TintoryGame::Mixing {

// The numbers of one attempt, as the scene's content sets them.
struct MixRules {
  // Liquid
  float mixingSpeed = 1.0f;
  float fillingSpeed = 1.0f;  // doubled in bonus levels by the liquid itself
  float vesselHeight = 0.6f;
  float vesselDiameter = 1.75f;
  float bottomFillSpeedCoef = 30.0f;
  glm::vec3 startScale{0.3f, 0.01f, 0.3f};  // the liquid's local scale before the first drop
  // Streams
  float outflowSpeed = 0.0015f;  // volume drained per landed drop (a pipe starts at 1)
  float emissionRate = 45.0f;    // drops per second while a pipe pours
  float startEmitTime = 0.5f;    // the start stream's first pour
  float autoEmittingDuration = 0.25f;
  float autoEmittingPause = 8.0f;
  // Level controller
  float similarColorsThreshold = 0.03f;  // doubled on the very first level
  float minLiquidLevel = 0.33f;
  bool firstLevel = false;  // curLevel 0: the threshold is doubled

  float Threshold() const {
    return firstLevel ? similarColorsThreshold * 2 : similarColorsThreshold;
  }
};

enum class Pipe { Left, Right, Auto, Start };

// What the vessel holds, drop by drop.
struct MixState {
  engine::Color color{1, 1, 1, 1};
  int particlesCount = 0;
  glm::vec3 scale{0.3f, 0.01f, 0.3f};
  float liquidLevel = 0.0f;
  float leftVolume = 1.0f, rightVolume = 1.0f, autoVolume = 1.0f, startVolume = 1.0f;
  bool full = false;  // the height reached vesselHeight: the next drop overfills
  // What the level controller saw with the last drop: the liquid reports its colour before it
  // updates its level, so completion is judged against the level before that drop.
  bool reported = false;  // the last drop landed below the brim and reported a colour
  float levelSeen = 0.0f;
  bool overflowed = false;  // a drop landed on the full vessel
  // Seconds of game time since the level's streams started: the centre pipe pours by this
  // clock. Land leaves it alone; the planner advances it with every player's drop.
  float gameTime = 0.0f;

  static MixState Empty(const MixRules& rules);
  // One landed drop of `c` from `pipe`: spread, then rise, blend, drain the pipe.
  void Land(const MixRules& rules, Pipe pipe, engine::Color c);
  // The level controller's automatic completion test.
  bool Matches(const MixRules& rules, engine::Color target) const;
  float Difference(engine::Color target) const;  // largest r/g/b difference
  // Whether the drop just landed completes mixing: the colour it reported matches and the
  // level before it was at the line (one drop later than Matches can tell).
  bool CompletesMixing(const MixRules& rules, engine::Color target) const;
  // Drops the vessel still takes before the next one overfills it.
  int DropsUntilFull(const MixRules& rules) const;
};

struct PourStep {
  Pipe pipe = Pipe::Left;  // Left or Right
  int drops = 0;
};

struct Recipe {
  bool found = false;
  std::vector<PourStep> steps;  // the player's pours in order
  int totalDrops = 0;           // every landed drop, the automatic streams' included
  MixState end;                 // the vessel when mixing completes
  // How far inside the threshold the final colour lies (threshold − difference), and how many
  // more drops the vessel took before overfilling: the slack a player has.
  float colorMargin = 0.0f;
  int dropsToSpare = 0;
  std::string ToString() const;  // "left 120, right 80, left 40"
};

// Searches simple strategies (one pipe then the other, alternations, corrections) from `from`
// for the level's target. Deterministic. The automatic streams pour as the level makes them:
// the start stream's drops land first, the centre pipe pours its share between pauses.
// The start stream's drops still owed are read from `from.startVolume`, the centre pipe's from
// `from.autoVolume` and `from.gameTime` (set it when re-planning mid-level). A recipe must also
// complete with one start drop more or less and with a player who loses half a second before
// each pour; colorMargin and dropsToSpare are the worst over those runs. A bonus level has no
// recipe (found is false). Takes some milliseconds: plan when something changed, not per frame.
Recipe PlanMix(const LevelData& level, const MixRules& rules, const MixState& from);
Recipe PlanMix(const LevelData& level, const MixRules& rules);

}  // namespace TintoryGame::Mixing
