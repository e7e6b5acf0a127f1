#include "app/autoplay/AutoplayInternal.h"

namespace TintoryApp {

namespace {

// The compare button's own fill limit, which the level controller checks.
constexpr float kCompareMinLiquidLevel = 0.33f;
// Seconds the bot waits for the drops in the air to land before it decides again.
constexpr double kSettleLimit = 4.0;
// Seconds before the centre pipe's next burst: no new pour starts closer to it, and a pour
// lets go by then.
constexpr double kBurstStartGuard = 1.5;
constexpr double kBurstReleaseGuard = 0.6;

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

}  // namespace

double Autoplay::Impl::UntilNextBurst(const LevelManager& lm) const {
  const Attempt& a = *attempt;
  if (!lm.level->addAutoFlow || !lm.centerFlow || a.bursts == 0) return 1e9;
  const Flow& f = *lm.centerFlow;
  return a.lastBurstStart + f.autoEmittingDuration + f.autoEmittingPause -
         engine::Time::timeSinceLevelLoad();
}

float Autoplay::Impl::PlannerTime(const LevelManager& lm) const {
  const Attempt& a = *attempt;
  const double now = engine::Time::timeSinceLevelLoad();
  if (!lm.level->addAutoFlow || !lm.centerFlow || a.bursts == 0) return static_cast<float>(now);
  const double period = lm.centerFlow->autoEmittingDuration + lm.centerFlow->autoEmittingPause;
  return static_cast<float>((a.bursts - 1) * period + (now - a.lastBurstStart));
}

void Autoplay::Impl::FollowBursts(const LevelManager& lm) {
  Attempt& a = *attempt;
  const bool pouring = lm.level->addAutoFlow && Pouring(lm.centerFlow);
  if (pouring && !a.burstPouring) {
    ++a.bursts;
    // The first burst comes with the level's first frame, or with the clock's first tick.
    a.lastBurstStart = a.bursts == 1 ? 0.0 : engine::Time::timeSinceLevelLoad();
  }
  a.burstPouring = pouring;
}

void Autoplay::Impl::Mix(engine::World& w, LevelManager& lm, UIManager& hud) {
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
      PressSkip(w, hud);
      return;
    }
    if (a.skipAt >= 0.0 && Now(w) - a.skipAt < 3.0) return;  // the skip's video may come
  }

  // A compare pressed early, once, to show the miss.
  if (options.missOnce && !missDone && a.pours > 0 && lm.compareColorsManually &&
      !CompareWouldMatch(lm) && Usable(hud.compareColorsButton)) {
    missDone = true;
    a.entry.paths.push_back("early compare");
    Press(w, hud.compareColorsButton);
    return;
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

}  // namespace TintoryApp
