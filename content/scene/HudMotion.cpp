#include "content/scene/HudMotion.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/LevelManager.h"
#include "game/hud/CFGAnimateUI.h"
#include "game/hud/UIManager.h"
#include "game/progress/UICoinsStack.h"
#include "platform/Ref.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::ui::Element;
using engine::ui::Fill;
using engine::ui::Image;
using engine::ui::Rect;
using TintoryGame::Managers::LevelManager;
using TintoryGame::UI::UIManager;
using namespace HudLook;

namespace {

float EaseOutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

float EaseInOut(float t) {
  return t * t * (3.0f - 2.0f * t);
}

// Plays the match beat on its own element; hidden until the colours match.
class MatchBeat : public engine::Component {
 public:
  engine::Ref<UIManager> hud;
  engine::Ref<LevelManager> lm;
  GameObject* bar = nullptr;   // the bar, in the goal colour
  Image* ring = nullptr;       // the target ring
  Image* marker = nullptr;     // the current colour's marker
  GameObject* tick = nullptr;  // shown when they meet
  float barWidth = 236.0f;
  // Stand-ins for the pour buttons, which the HUD hides at the match: they sink away instead.
  Image* ghosts[2] = {nullptr, nullptr};

  void Subscribe() {
    if (LevelManager* l = lm.Get()) l->MixingCompleted.Add(this, &MatchBeat::OnMatched);
  }

 protected:
  void OnDestroy() override {
    if (LevelManager* l = lm.Get()) l->MixingCompleted.Remove(this, &MatchBeat::OnMatched);
  }

 private:
  void OnMatched() {
    LevelManager* l = lm.Get();
    UIManager* h = hud.Get();
    if (!l || !l->level || l->level->isBonusLevel) return;
    // Where the two markers stood on the HUD's bar (a plain panel has none: from the left).
    const float from = h && h->curColorSlider ? h->curColorSlider->value() : 0.0f;
    const float to = h && h->targetColorSlider ? h->targetColorSlider->value() : 0.5f;
    if (Image* b = bar ? bar->GetComponent<Image>() : nullptr) b->color = l->level->targetColor;
    marker->color = l->CurColor();
    start_ = (from - 0.5f) * barWidth;
    target_ = (to - 0.5f) * barWidth;
    gameObject()->SetActive(true);
    StartCoroutine(Play());
    engine::ui::Button* buttons[2] = {h ? h->leftFlowButton : nullptr,
                                      h ? h->rightFlowButton : nullptr};
    for (int i = 0; i < 2; ++i)
      if (ghosts[i] && buttons[i] && buttons[i]->image()) {
        const Image* face = buttons[i]->image();
        ghosts[i]->sprite = face->sprite;
        ghosts[i]->color = face->color;
        ghosts[i]->SetFillAmount(face->fillAmount());
        ghosts[i]->gameObject()->SetActive(true);
        StartCoroutine(Sink(static_cast<RectTransform*>(ghosts[i]->transform())));
      }
  }

  engine::Routine Sink(RectTransform* ghost) {
    const glm::vec2 home = ghost->anchoredPosition;
    float t = 0.0f;
    while (t < 0.4f) {
      const float u = std::clamp(t / 0.4f, 0.0f, 1.0f);
      const float k = u * u;  // ease-in: they leave, gathering speed
      ghost->anchoredPosition = home - glm::vec2(0.0f, 420.0f * k);
      ghost->SetLocalScale(glm::vec3(1.0f - 0.3f * k, 1.0f - 0.3f * k, 1.0f));
      co_await engine::NextFrame{};
      t += engine::Time::unscaledDeltaTime();
    }
    ghost->anchoredPosition = home;
    ghost->SetLocalScale(glm::vec3(1.0f));
    ghost->gameObject()->SetActive(false);
  }

  engine::Routine Play() {
    auto* self = static_cast<RectTransform*>(transform());
    const glm::vec2 home = self->anchoredPosition;
    auto* ringRect = static_cast<RectTransform*>(ring->transform());
    auto* markerRect = static_cast<RectTransform*>(marker->transform());
    ringRect->anchoredPosition.x = target_;
    tick->SetActive(false);
    float t = 0.0f;
    // The marker slides into the ring.
    while (t < 0.3f) {
      markerRect->anchoredPosition.x = start_ + (target_ - start_) * EaseInOut(t / 0.3f);
      co_await engine::NextFrame{};
      t += engine::Time::unscaledDeltaTime();
    }
    markerRect->anchoredPosition.x = target_;
    tick->SetActive(true);
    // The ring swells around it with the tick.
    t = 0.0f;
    while (t < 0.35f) {
      const float k = 1.0f + 0.35f * std::sin(std::clamp(t / 0.35f, 0.0f, 1.0f) * 3.14159f);
      ringRect->SetLocalScale(glm::vec3(k, k, 1.0f));
      co_await engine::NextFrame{};
      t += engine::Time::unscaledDeltaTime();
    }
    ringRect->SetLocalScale(glm::vec3(1.0f));
    // A short hold, then the bar rises away and shrinks.
    t = 0.0f;
    while (t < 0.35f) {
      co_await engine::NextFrame{};
      t += engine::Time::unscaledDeltaTime();
    }
    t = 0.0f;
    while (t < 0.4f) {
      const float k = EaseInOut(std::clamp(t / 0.4f, 0.0f, 1.0f));
      self->anchoredPosition = home + glm::vec2(0.0f, 220.0f * k);
      self->SetLocalScale(glm::vec3(1.0f - 0.5f * k, 1.0f - 0.5f * k, 1.0f));
      co_await engine::NextFrame{};
      t += engine::Time::unscaledDeltaTime();
    }
    self->anchoredPosition = home;
    self->SetLocalScale(glm::vec3(1.0f));
    gameObject()->SetActive(false);
  }

  float start_ = 0.0f, target_ = 0.0f;
};

// Swells the counter when its number changes or one of the flying coins has landed.
class CounterPulse : public engine::Component {
 public:
  engine::Ref<UIManager> hud;

 protected:
  void LateUpdate() override {
    UIManager* h = hud.Get();
    if (!h) return;
    const std::string text = h->moneyText ? h->moneyText->text : std::string();
    int flying = 0;
    for (GameObject* go : engine::World::Current().objects())
      if (go->IsAlive() && go->activeInHierarchy())
        if (auto* stack = go->GetComponent<TintoryGame::UICoinsStack>())
          for (GameObject* coin : stack->coins)
            if (coin && coin->activeSelf()) ++flying;
    if ((text != lastText_ && !lastText_.empty()) || flying < lastFlying_) pulse_ = 0.0f;
    lastText_ = text;
    lastFlying_ = flying;
    if (pulse_ >= 0.0f) {
      pulse_ += engine::Time::unscaledDeltaTime();
      const float u = std::clamp(pulse_ / kLength, 0.0f, 1.0f);
      const float k = 1.0f + 0.18f * std::sin(u * 3.14159f);
      transform()->SetLocalScale(glm::vec3(k, k, 1.0f));
      if (u >= 1.0f) pulse_ = -1.0f;
    }
  }

 private:
  static constexpr float kLength = 0.18f;
  std::string lastText_;
  int lastFlying_ = 0;
  float pulse_ = -1.0f;
};

// A hint breathes gently while it is up, so the eye finds it without it growing over the scene.
class HintPulse : public engine::Component {
 protected:
  void OnEnable() override { t_ = 0.0f; }
  void Update() override {
    t_ += engine::Time::unscaledDeltaTime();
    const float k = 1.0f + 0.025f * (0.5f - 0.5f * std::cos(t_ * 2.0f * 3.14159f / kPeriod));
    transform()->SetLocalScale(glm::vec3(k, k, 1.0f));
  }
  void OnDisable() override { transform()->SetLocalScale(glm::vec3(1.0f)); }

 private:
  static constexpr float kPeriod = 1.6f;
  float t_ = 0.0f;
};

// While the first level's tutorial says "hold the buttons", the tap-to-start hint would only say
// it again over the glass: it stands down. It is only ever hidden here, never shown, so when it
// shows is left to the HUD.
class OneHintAtATime : public engine::Component {
 public:
  engine::Ref<GameObject> tutorial, repeat;

 protected:
  void LateUpdate() override {
    GameObject* t = tutorial.Get();
    GameObject* r = repeat.Get();
    if (t && r && t->activeSelf() && r->activeSelf()) r->SetActive(false);
  }
};

// Watches buttons and shrinks their twins away when they are hidden (real time).
class LeavingTwins : public engine::Component {
 public:
  struct Pair {
    engine::Ref<GameObject> source, twin;
    bool wasShown = false;
    float t = -1.0f;  // seconds into the pop-out; negative while idle
  };
  std::vector<Pair> pairs;

 protected:
  void LateUpdate() override {
    const float dt = engine::Time::unscaledDeltaTime();
    for (Pair& p : pairs) {
      GameObject* source = p.source.Get();
      GameObject* twin = p.twin.Get();
      if (!source || !twin) continue;
      const bool shown = source->activeSelf();
      if (p.wasShown && !shown) {
        p.t = 0.0f;
        twin->SetActive(true);
      } else if (shown && p.t >= 0.0f) {
        p.t = kLength;  // back before its twin left: the real one takes over
      }
      p.wasShown = shown;
      if (p.t < 0.0f) continue;
      const float u = std::clamp(p.t / kLength, 0.0f, 1.0f);
      // Shrinks away, never past its own size: neighbours stay clear.
      const float k = 1.0f - EaseInOut(u);
      twin->transform()->SetLocalScale(glm::vec3(k, k, 1.0f));
      if (u >= 1.0f) {
        p.t = -1.0f;
        twin->transform()->SetLocalScale(glm::vec3(1.0f));
        twin->SetActive(false);
      } else {
        p.t += dt;
      }
    }
  }

 private:
  static constexpr float kLength = 0.3f;
};

}  // namespace

void AddLeavingTwin(GameObject* watcher, GameObject* source, GameObject* twin) {
  auto* twins = watcher->GetComponent<LeavingTwins>();
  if (!twins) twins = watcher->AddComponent<LeavingTwins>();
  // The twin only shows: it takes no presses and has no button behaviour.
  for (engine::ui::Graphic* g : twin->GetComponentsInChildren<engine::ui::Graphic>(true))
    g->raycastTarget = false;
  if (auto* button = twin->GetComponent<engine::ui::Button>()) button->SetEnabled(false);
  twin->SetActive(false);
  LeavingTwins::Pair pair;
  pair.source = source;
  pair.twin = twin;
  // Not yet seen shown: the HUD hides buttons at its creation, and that is no leaving.
  pair.wasShown = false;
  twins->pairs.push_back(pair);
}

std::shared_ptr<engine::AnimationClip> PopInClip(const char* name, float seconds) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = seconds;
  engine::TransformTrack track;
  constexpr int kKeys = 10;
  for (int i = 0; i <= kKeys; ++i) {
    const float u = static_cast<float>(i) / kKeys;
    const float k = 0.6f + 0.4f * EaseOutBack(u);
    track.localScale.keys.push_back({u * seconds, glm::vec3(k, k, 1.0f)});
  }
  clip->tracks.push_back(track);
  return clip;
}

void AddPopIn(GameObject* panel, const char* clipName) {
  auto clip = PopInClip(clipName);
  auto* animation = panel->GetComponent<engine::Animation>();
  if (!animation) animation = panel->AddComponent<engine::Animation>();
  animation->AddClip(clip);
  auto* intro = panel->AddComponent<TintoryGame::CFGAnimateUI>();
  intro->introAnimation = clip;
}

void AddMatchBeat(GameObject* root, UIManager* hud, LevelManager& lm, const Sprites& s) {
  GameObject* go = Element("MatchBeat", root, {0.5f, 1.0f}, {0.0f, -125.0f}, {290.0f, 120.0f});
  AddPanelImage(go, s, palette::kPanel, false);
  auto* beat = go->AddComponent<MatchBeat>();
  beat->hud = hud;
  beat->lm = &lm;
  GameObject* frame = Element("Frame", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {250.0f, 58.0f});
  AddImage(frame, s.pill, Color::White());
  GameObject* bar = Element("Bar", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {236.0f, 44.0f});
  AddImage(bar, s.pill, Color::White());
  beat->bar = bar;
  GameObject* marker = Element("Marker", bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 34.0f});
  beat->marker = AddImage(marker, s.round, Color::White());
  AddImage(Fill("Edge", marker), s.thinRing, palette::kInk);
  GameObject* ring = Element("Ring", bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f});
  beat->ring = AddImage(ring, s.ring, Color::White());
  // A dark edge keeps the white ring visible on a pale goal colour.
  GameObject* edge = Element("Edge", ring, {0.5f, 0.5f}, {0.0f, 0.0f}, {78.0f, 78.0f});
  AddImage(edge, s.thinRing, palette::kInk);
  GameObject* tick = Element("Tick", ring, {0.5f, 0.5f}, {0.0f, 62.0f}, {64.0f, 64.0f});
  AddImage(tick, s.round, palette::kGreen);
  GameObject* mark = Element("Mark", tick, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f});
  AddImage(mark, s.tick, Color::White());
  beat->tick = tick;
  for (int i = 0; i < 2; ++i) {
    const engine::ui::Button* button = i == 0 ? hud->leftFlowButton : hud->rightFlowButton;
    if (!button) continue;
    const auto* from = static_cast<const RectTransform*>(button->transform());
    GameObject* ghost = Element("PourButtonLeaving", root, from->anchorMin, from->anchoredPosition,
                                from->sizeDelta);
    Image* face = AddImage(ghost, s.round, Color::White());
    face->type = Image::Type::Filled;
    face->fillMethod = Image::FillMethod::Vertical;
    face->fillOrigin = Image::Bottom;
    GameObject* ghostEdge =
        Element("Edge", ghost, {0.5f, 0.5f}, {0.0f, 0.0f}, from->sizeDelta + 14.0f);
    AddImage(ghostEdge, s.thinRing, Color(0.12f, 0.14f, 0.24f, 0.65f));
    AddImage(Fill("Rim", ghost), s.ring, Color(1.0f, 1.0f, 1.0f, 0.95f));
    beat->ghosts[i] = face;
    ghost->SetActive(false);
  }
  beat->Subscribe();
  go->SetActive(false);
}

void AddCounterPulse(GameObject* moneyPanel, UIManager* hud) {
  moneyPanel->AddComponent<CounterPulse>()->hud = hud;
}

void AddHintPulse(GameObject* hint) {
  hint->AddComponent<HintPulse>();
}

void AddOneHintAtATime(GameObject* watcher, GameObject* tutorial, GameObject* repeat) {
  auto* one = watcher->AddComponent<OneHintAtATime>();
  one->tutorial = tutorial;
  one->repeat = repeat;
}

}  // namespace TintoryContent
