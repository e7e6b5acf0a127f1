#include "game/mixing/MixPlanner.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/core/LevelsData.h"
#include "game/mixing/ColorMath.h"

namespace TintoryGame::Mixing {

namespace Utils = Utilities::Utils;

// ---------------------------------------------------------------------------------------------
// One drop, as the vessel liquid and the streams count it.

MixState MixState::Empty(const MixRules& rules) {
  MixState s;
  s.scale = rules.startScale;
  return s;
}

void MixState::Land(const MixRules& rules, Pipe pipe, engine::Color c) {
  ++particlesCount;
  const glm::vec3 S = scale;
  reported = false;
  if (S.y < rules.vesselHeight) {
    // Same float operations, in the same order, as Liquid::OnFlowCollision: the planner must
    // land on the very drop the game does.
    const float d = rules.fillingSpeed * 0.001f;
    if (S.x < rules.vesselDiameter)
      scale = {S.x + d * rules.bottomFillSpeedCoef, S.y, S.z + d * rules.bottomFillSpeedCoef};
    else
      scale = {S.x, S.y + d, S.z};
    if (liquidLevel != 0.0f) {
      const float w =
          std::clamp(1.0f / static_cast<float>(particlesCount), 0.01f, 1.0f) * rules.mixingSpeed;
      color = Utils::MixColors(color, c, w);
    } else {
      color = c;
    }
    reported = true;
    levelSeen = liquidLevel;
    liquidLevel = scale.y / rules.vesselHeight;
  } else {
    overflowed = true;
  }
  full = scale.y >= rules.vesselHeight;
  // Flow drains its pipe by one outflow per landed drop, whatever the drop did.
  float* volume = pipe == Pipe::Left    ? &leftVolume
                  : pipe == Pipe::Right ? &rightVolume
                  : pipe == Pipe::Auto  ? &autoVolume
                                        : &startVolume;
  *volume -= rules.outflowSpeed;
}

bool MixState::Matches(const MixRules& rules, engine::Color target) const {
  float d = 0.0f;
  return Utils::CompareColors(color, target, d, rules.Threshold()) &&
         liquidLevel >= rules.minLiquidLevel;
}

float MixState::Difference(engine::Color target) const {
  float d = 0.0f;
  Utils::CompareColors(color, target, d, 0.0f);
  return d;
}

bool MixState::CompletesMixing(const MixRules& rules, engine::Color target) const {
  float d = 0.0f;
  return reported && Utils::CompareColors(color, target, d, rules.Threshold()) &&
         levelSeen >= rules.minLiquidLevel;
}

int MixState::DropsUntilFull(const MixRules& rules) const {
  MixState s = *this;
  int n = 0;
  while (!s.full && n < 100000) {
    s.Land(rules, Pipe::Left, s.color);
    ++n;
  }
  return n;
}

std::string Recipe::ToString() const {
  std::string out;
  for (const PourStep& step : steps) {
    if (!out.empty()) out += ", ";
    switch (step.pipe) {
      case Pipe::Left:
        out += "left ";
        break;
      case Pipe::Right:
        out += "right ";
        break;
      case Pipe::Auto:
        out += "auto ";
        break;
      case Pipe::Start:
        out += "start ";
        break;
    }
    out += std::to_string(step.drops);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The attempt: the player's pours with the automatic streams around them.

namespace {

constexpr int kUntilDone = INT_MAX;  // a last step that pours until mixing completes

// The level's streams as the planner sees them.
struct Streams {
  engine::Color left, right, target;
  bool start = false, autoFlow = false;
  engine::Color startColor, autoColor;
  int startDrops = 0;  // the start stream's whole first pour
  int burstDrops = 0;  // one pour of the centre pipe
  float period = 0.0f;
  float secondsPerDrop = 0.0f;
};

Streams StreamsOf(const LevelData& level, const MixRules& rules) {
  Streams s;
  s.left = level.leftFlowColor;
  s.right = level.rightFlowColor;
  s.target = level.targetColor;
  const float rate = rules.emissionRate > 0.0f ? rules.emissionRate : 1.0f;
  s.secondsPerDrop = 1.0f / rate;
  // Every drop the start stream emits lands, those still in the air when it stops included:
  // rate x pour time, give or take the frame the pour ends on (the timings below try both).
  s.start = level.addFlowOnStart;
  s.startColor = level.startFlowColor;
  s.startDrops = static_cast<int>(std::lround(rate * rules.startEmitTime));
  s.autoFlow = level.addAutoFlow;
  s.autoColor = level.autoFlowColor;
  s.burstDrops = static_cast<int>(std::lround(rate * rules.autoEmittingDuration));
  s.period = rules.autoEmittingDuration + rules.autoEmittingPause;
  return s;
}

// How a real attempt may differ from the plan's nominal clock.
struct Timing {
  int startDelta = 0;      // the start stream lands one drop more or less
  float stepPause = 0.0f;  // seconds a player loses before each pour (the centre pipe goes on)
};

int Landed(float volume, float outflow) {
  return outflow > 0.0f ? static_cast<int>(std::lround((1.0f - volume) / outflow)) : 0;
}

class Attempt {
 public:
  Attempt(const Streams& streams, const MixRules& rules, const Timing& timing, MixState from)
      : st_(&streams), rules_(&rules), timing_(timing), s(from) {}

  bool Ended() const { return done || failed; }

  // The start stream's drops land before anything the player pours; the centre pipe's drops
  // land as a block when its pour is due on the game clock. Lumping a pour into one moment
  // and starting the player only after the start stream is an approximation; the timings the
  // planner checks a recipe under (a drop more or less, a slower player) cover its slack.
  void Settle() {
    if (Ended()) return;
    if (st_->start) {
      const int owed =
          st_->startDrops + timing_.startDelta - Landed(s.startVolume, rules_->outflowSpeed);
      for (int i = 0; i < owed && s.startVolume > 0.0f && !Ended(); ++i)
        Drop(Pipe::Start, st_->startColor);
      if (owed > 0) s.gameTime = std::max(s.gameTime, rules_->startEmitTime);
    }
    if (st_->autoFlow && st_->period > 0.0f) {
      const int due =
          (static_cast<int>(std::floor(s.gameTime / st_->period)) + 1) * st_->burstDrops;
      const int owed = due - Landed(s.autoVolume, rules_->outflowSpeed);
      for (int i = 0; i < owed && s.autoVolume > 0.0f && !Ended(); ++i)
        Drop(Pipe::Auto, st_->autoColor);
    }
  }

  void BeginStep() { s.gameTime += timing_.stepPause; }

  enum class Result { Poured, Dry, Ended };
  // One drop of the player's. Dry when that pipe is (Flow stops it at volume <= 0); Ended
  // when the automatic streams finished the attempt first.
  Result Pour(Pipe pipe) {
    Settle();
    if (Ended()) return Result::Ended;
    const float volume = pipe == Pipe::Left ? s.leftVolume : s.rightVolume;
    if (volume <= 0.0f) return Result::Dry;
    Drop(pipe, pipe == Pipe::Left ? st_->left : st_->right);
    s.gameTime += st_->secondsPerDrop;
    return Result::Poured;
  }

  // True when only the player's pipes pour from here on, so a pour moves the colour along one
  // straight line towards its pipe.
  bool OnlyPlayerPipes() const {
    if (st_->autoFlow && s.autoVolume > 0.0f) return false;
    return !st_->start ||
           Landed(s.startVolume, rules_->outflowSpeed) >= st_->startDrops + timing_.startDelta;
  }

  const Streams* st_;
  const MixRules* rules_;
  Timing timing_;
  MixState s;
  int landed = 0;
  bool done = false, failed = false;

 private:
  void Drop(Pipe pipe, engine::Color c) {
    s.Land(*rules_, pipe, c);
    ++landed;
    if (s.overflowed)
      failed = true;
    else if (s.CompletesMixing(*rules_, st_->target))
      done = true;
  }
};

Pipe Other(Pipe p) {
  return p == Pipe::Left ? Pipe::Right : Pipe::Left;
}

// Pours `pipe` until mixing completes, the vessel overfills or the pipe runs dry. `poured`
// counts this step's drops. Stops early once no later drop of this pour can match.
void PourUntilDone(Attempt& a, Pipe pipe, int& poured) {
  const float threshold = std::clamp(a.rules_->Threshold(), 0.0f, 1.0f);
  const engine::Color target = a.st_->target;
  float previous = a.s.Difference(target);
  while (!a.Ended()) {
    if (a.Pour(pipe) != Attempt::Result::Poured) return;
    ++poured;
    if (a.Ended()) return;
    // One pipe alone moves the colour along a straight line, and the distance to a point along
    // a line only falls then rises: once it rises outside the threshold it never comes back.
    const float d = a.s.Difference(target);
    if (d > previous && d > threshold && a.OnlyPlayerPipes()) return;
    previous = d;
  }
}

struct Candidate {
  std::vector<PourStep> plan;  // the last step's drops may be kUntilDone
  Recipe recipe;               // the nominal run
};

// Runs a plan whose last step pours until done; fills the recipe when mixing completes.
Recipe Run(const Streams& streams, const MixRules& rules, const Timing& timing,
           const MixState& from, const std::vector<PourStep>& plan) {
  Attempt a(streams, rules, timing, from);
  Recipe r;
  a.Settle();
  for (size_t i = 0; i < plan.size() && !a.Ended(); ++i) {
    a.BeginStep();
    int poured = 0;
    if (plan[i].drops == kUntilDone) {
      PourUntilDone(a, plan[i].pipe, poured);
    } else {
      while (poured < plan[i].drops && !a.Ended()) {
        const Attempt::Result result = a.Pour(plan[i].pipe);
        if (result == Attempt::Result::Dry) return r;  // the player cannot pour this plan
        if (result == Attempt::Result::Ended) break;
        ++poured;
      }
    }
    if (poured > 0) r.steps.push_back({plan[i].pipe, poured});
  }
  if (!a.done) return r;
  r.found = true;
  r.totalDrops = a.landed;
  r.end = a.s;
  r.colorMargin = std::clamp(rules.Threshold(), 0.0f, 1.0f) - a.s.Difference(streams.target);
  r.dropsToSpare = a.s.DropsUntilFull(rules);
  return r;
}

// The timings a recipe must also survive.
std::vector<Timing> Timings(const Streams& streams) {
  std::vector<Timing> t{{}};
  if (streams.start) {
    t.push_back({-1, 0.0f});
    t.push_back({+1, 0.0f});
  }
  if (streams.autoFlow) t.push_back({0, 0.5f});
  return t;
}

// The recipe re-run under every timing: the worst margin counts, and every run must complete.
Recipe Robust(const Streams& streams, const MixRules& rules, const MixState& from,
              const Candidate& c) {
  Recipe nominal = c.recipe;
  for (const Timing& t : Timings(streams)) {
    if (t.startDelta == 0 && t.stepPause == 0.0f) continue;
    // Replay the nominal steps, the last one until done.
    std::vector<PourStep> plan = nominal.steps;
    if (!plan.empty()) plan.back().drops = kUntilDone;
    const Recipe other = Run(streams, rules, t, from, plan);
    if (!other.found) return Recipe{};
    nominal.colorMargin = std::min(nominal.colorMargin, other.colorMargin);
    nominal.dropsToSpare = std::min(nominal.dropsToSpare, other.dropsToSpare);
  }
  return nominal;
}

bool Better(const Recipe& a, const Recipe& b) {
  if (a.found != b.found) return a.found;
  if (a.colorMargin != b.colorMargin) return a.colorMargin > b.colorMargin;
  if (a.steps.size() != b.steps.size()) return a.steps.size() < b.steps.size();
  return a.dropsToSpare > b.dropsToSpare;
}

// The best few of one kind of plan, by their nominal run.
class Shortlist {
 public:
  explicit Shortlist(size_t size) : size_(size) {}
  void Offer(Candidate c) {
    if (!c.recipe.found) return;
    items_.push_back(std::move(c));
    std::stable_sort(items_.begin(), items_.end(), [](const Candidate& x, const Candidate& y) {
      return Better(x.recipe, y.recipe);
    });
    if (items_.size() > size_) items_.pop_back();
  }
  const std::vector<Candidate>& Items() const { return items_; }

 private:
  size_t size_;
  std::vector<Candidate> items_;
};

// Offers [X a, Y until] for every a, reusing the state after a drops of X.
void TwoSteps(const Streams& st, const MixRules& rules, const MixState& from, Pipe x,
              Shortlist& out) {
  Attempt prefix(st, rules, {}, from);
  prefix.Settle();
  prefix.BeginStep();
  for (int a = 1; !prefix.Ended(); ++a) {
    if (prefix.Pour(x) != Attempt::Result::Poured || prefix.Ended()) break;
    Attempt rest = prefix;
    rest.BeginStep();
    int b = 0;
    PourUntilDone(rest, Other(x), b);
    if (!rest.done || b == 0) continue;
    Candidate c;
    c.plan = {{x, a}, {Other(x), kUntilDone}};
    c.recipe = Run(st, rules, {}, from, c.plan);
    out.Offer(std::move(c));
  }
}

// Offers [X a, Y b, X until] on a grid of a and b.
void ThreeSteps(const Streams& st, const MixRules& rules, const MixState& from, Pipe x, int grid,
                Shortlist& out) {
  Attempt first(st, rules, {}, from);
  first.Settle();
  first.BeginStep();
  for (int a = grid; !first.Ended(); a += grid) {
    bool ok = true;
    for (int i = 0; i < grid && ok; ++i) ok = first.Pour(x) == Attempt::Result::Poured;
    if (!ok || first.Ended()) break;
    Attempt second = first;
    second.BeginStep();
    for (int b = grid; !second.Ended(); b += grid) {
      for (int i = 0; i < grid && ok; ++i) ok = second.Pour(Other(x)) == Attempt::Result::Poured;
      if (!ok || second.Ended()) break;
      Attempt rest = second;
      rest.BeginStep();
      int c = 0;
      PourUntilDone(rest, x, c);
      if (!rest.done || c == 0) continue;
      Candidate cand;
      cand.plan = {{x, a}, {Other(x), b}, {x, kUntilDone}};
      cand.recipe = Run(st, rules, {}, from, cand.plan);
      out.Offer(std::move(cand));
    }
    ok = true;
  }
}

// Offers [X a, Y b] repeated until done, for short chunks: an even blend for a player who
// cannot time one long pour.
void Alternations(const Streams& st, const MixRules& rules, const MixState& from, Pipe x,
                  Shortlist& out) {
  static constexpr int kChunks[] = {2, 3, 5, 8, 12, 20, 30};
  for (int a : kChunks) {
    for (int b : kChunks) {
      std::vector<PourStep> plan;
      for (int i = 0; i < 700 / (a + b) + 2; ++i) {
        plan.push_back({x, a});
        plan.push_back({Other(x), b});
      }
      Candidate c;
      c.plan = plan;
      c.recipe = Run(st, rules, {}, from, plan);
      out.Offer(std::move(c));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Recipe PlanMix(const LevelData& level, const MixRules& rules, const MixState& from) {
  // Bonus levels are not mixed to a colour: their vessel completes at the brim.
  if (level.isBonusLevel) return Recipe{};
  const Streams st = StreamsOf(level, rules);
  const float threshold = std::clamp(rules.Threshold(), 0.0f, 1.0f);

  // Kinds of plan from simple to elaborate; a more elaborate kind must buy a clearly wider
  // margin (a fifth of the threshold) to win over a simpler one.
  Recipe best;
  auto consider = [&](const Shortlist& list) {
    for (const Candidate& c : list.Items()) {
      Recipe r = Robust(st, rules, from, c);
      if (!r.found) continue;
      if (!best.found) {
        best = r;
      } else if (r.steps.size() <= best.steps.size()
                     ? Better(r, best)
                     : r.colorMargin > best.colorMargin + 0.2f * threshold) {
        best = r;
      }
    }
  };
  auto goodEnough = [&] { return best.found && best.colorMargin >= 0.5f * threshold; };

  {
    Shortlist one(2);
    for (Pipe x : {Pipe::Left, Pipe::Right}) {
      Candidate c;
      c.plan = {{x, kUntilDone}};
      c.recipe = Run(st, rules, {}, from, c.plan);
      one.Offer(std::move(c));
    }
    // The automatic streams alone may complete mixing before the player pours at all.
    Attempt idle(st, rules, {}, from);
    idle.Settle();
    if (idle.done) {
      Candidate c;
      c.recipe.found = true;
      c.recipe.totalDrops = idle.landed;
      c.recipe.end = idle.s;
      c.recipe.colorMargin = threshold - idle.s.Difference(st.target);
      c.recipe.dropsToSpare = idle.s.DropsUntilFull(rules);
      one.Offer(std::move(c));
    }
    consider(one);
  }
  {
    Shortlist two(6);
    for (Pipe x : {Pipe::Left, Pipe::Right}) TwoSteps(st, rules, from, x, two);
    consider(two);
  }
  if (!goodEnough()) {
    Shortlist three(6);
    const int grid = st.autoFlow ? 8 : 4;
    for (Pipe x : {Pipe::Left, Pipe::Right}) ThreeSteps(st, rules, from, x, grid, three);
    consider(three);
  }
  if (!goodEnough()) {
    Shortlist alternating(6);
    for (Pipe x : {Pipe::Left, Pipe::Right}) Alternations(st, rules, from, x, alternating);
    consider(alternating);
  }
  return best;
}

Recipe PlanMix(const LevelData& level, const MixRules& rules) {
  return PlanMix(level, rules, MixState::Empty(rules));
}

}  // namespace TintoryGame::Mixing
