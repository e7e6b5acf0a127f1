/*
 * Builds the mixing overlay in code and wires it to the level manager. AddMixingHud creates a
 * canvas with a caption box, two round pour buttons and a compare button, all placed through the
 * small layout helpers at the top. Input goes from the widgets to the manager: holding a pour
 * button starts and stops a stream, and a click on the compare button calls CompareColors. State
 * comes back through the LevelLoaded event, on which a binder component on the canvas recolours
 * the pour buttons and rewrites the caption. The manager is held by raw pointer in the button
 * callbacks, so it must outlive them.
 */
#include "content/scene/MixingHud.h"

#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

using engine::GameObject;
using engine::RectTransform;
using TintoryGame::Flow;
using TintoryGame::Managers::LevelManager;

namespace {

// The cast is unchecked, so pass only objects whose transform really is a RectTransform, such as
// those made with CreateUI.
RectTransform* Rect(GameObject* go) {
  return static_cast<RectTransform*>(go->transform());
}

// An element anchored at (ax, ay) of its parent, placed at `pos` (reference pixels) from there.
GameObject* Element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
  GameObject* go = GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* r = Rect(go);
  // With both anchors on one point the element doesn't stretch with its parent, so sizeDelta below
  // is its full size. The centred pivot makes `pos` the place of its middle, not of a corner.
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return go;
}

engine::ui::Text* Label(GameObject* parent, const std::string& text, float size) {
  GameObject* go = GameObject::CreateUI("Label");
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* r = Rect(go);
  // Anchors on opposite corners with a zero sizeDelta make the label fill its parent, so the
  // centred text follows whatever size the parent has.
  r->anchorMin = {0.0f, 0.0f};
  r->anchorMax = {1.0f, 1.0f};
  r->sizeDelta = {0.0f, 0.0f};
  auto* t = go->AddComponent<engine::ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = engine::ui::TextAnchor::MiddleCenter;
  t->color = engine::Color::White();
  // The text covers the whole parent, so it must not catch presses meant for the button face
  // behind it.
  t->raycastTarget = false;
  return t;
}

// Keeps the overlay in step with the level: pour buttons in their pipes' colours, the caption.
class MixingHudBinder : public engine::Component {
 public:
  engine::ui::Image* leftButton = nullptr;
  engine::ui::Image* rightButton = nullptr;
  engine::ui::Text* caption = nullptr;
  Flow* left = nullptr;
  Flow* right = nullptr;

 protected:
  void Awake() override {
    // The manager has to exist before this component wakes: with a null Instance() nothing is
    // subscribed, and the caption and button colours stay as they were built.
    if (LevelManager* lm = LevelManager::Instance())
      lm->LevelLoaded.Add(this, &MixingHudBinder::OnLevelLoaded);
  }
  void OnDisable() override {
    if (LevelManager* lm = LevelManager::Instance())
      lm->LevelLoaded.Remove(this, &MixingHudBinder::OnLevelLoaded);
  }

 private:
  void OnLevelLoaded(LevelData*) {
    LevelManager* lm = LevelManager::Instance();
    // In a bonus level the spawned bonus pipes pour; their colour is the bonus liquid's.
    if (leftButton && lm->leftFlow) leftButton->color = lm->leftFlow->FlowColor();
    if (rightButton && lm->rightFlow) rightButton->color = lm->rightFlow->FlowColor();
    // The two strings are joined directly, so any separator between level and sublevel has to come
    // from SublevelNumberString().
    if (caption) caption->text = "Level " + lm->LevelNumberString() + lm->SublevelNumberString();
  }
};

// Press pours, release (anywhere) stops: the event system sends the release to the pressed button.
void BindPour(GameObject* button, LevelManager& lm, bool leftPipe) {
  auto* trigger = button->AddComponent<engine::ui::EventTrigger>();
  engine::ui::EventTrigger::Entry down, up;
  down.eventID = engine::ui::EventTriggerType::PointerDown;
  up.eventID = engine::ui::EventTriggerType::PointerUp;
  LevelManager* controller = &lm;
  // The streams are looked up at press time from the controller, so bonus levels pour from
  // the spawned bonus pipes that level loading puts in their place.
  down.callback.Add([controller, leftPipe](engine::ui::PointerEventData&) {
    // A side without a stream is null here, and the press then does nothing.
    if (Flow* f = leftPipe ? controller->leftFlow : controller->rightFlow) f->Emit();
  });
  up.callback.Add([controller, leftPipe](engine::ui::PointerEventData&) {
    if (Flow* f = leftPipe ? controller->leftFlow : controller->rightFlow) f->StopEmitting();
  });
  // Both callbacks are attached before this point because the entries are moved into the list and
  // hold nothing dependable afterwards.
  trigger->triggers.push_back(std::move(down));
  trigger->triggers.push_back(std::move(up));
}

}  // namespace

void AddMixingHud(engine::AssetStore& assets, LevelManager& lm) {
  const engine::Sprite* round = engine::ui::ProceduralSprites::Circle(assets, "hud_round", 256);
  const engine::Sprite* panel =
      engine::ui::ProceduralSprites::RoundedRect(assets, "hud_panel", 256, 128, 48);

  GameObject* canvasObject = GameObject::CreateUI("HUD");
  auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  RectTransform* root = Rect(canvasObject);
  root->anchorMin = {0.0f, 0.0f};
  root->anchorMax = {1.0f, 1.0f};

  // Anchored to the middle of the top edge: the centre is 150 down and the box 120 high, so it
  // spans 90 to 210 below the top.
  GameObject* captionBox =
      Element("Caption", canvasObject, {0.5f, 1.0f}, {0.0f, -150.0f}, {560.0f, 120.0f});
  auto* captionBack = captionBox->AddComponent<engine::ui::Image>();
  captionBack->sprite = panel;
  captionBack->color = engine::Color(0.2f, 0.25f, 0.45f, 0.85f);
  captionBack->raycastTarget = false;
  engine::ui::Text* caption = Label(captionBox, "Level", 64.0f);

  GameObject* left =
      Element("LeftPourButton", canvasObject, {0.0f, 0.0f}, {230.0f, 260.0f}, {300.0f, 300.0f});
  // No colour is set here or on the right button, since the binder supplies both from the streams
  // when a level loads.
  auto* leftImage = left->AddComponent<engine::ui::Image>();
  leftImage->sprite = round;
  BindPour(left, lm, true);
  // Mirrors the left button: the same height, with x negated because it is measured from the right
  // edge, leaving 230 - 150 = 80 clear on either side.
  GameObject* right =
      Element("RightPourButton", canvasObject, {1.0f, 0.0f}, {-230.0f, 260.0f}, {300.0f, 300.0f});
  auto* rightImage = right->AddComponent<engine::ui::Image>();
  rightImage->sprite = round;
  BindPour(right, lm, false);

  GameObject* compare =
      Element("CompareButton", canvasObject, {0.5f, 0.0f}, {0.0f, 230.0f}, {260.0f, 150.0f});
  auto* compareImage = compare->AddComponent<engine::ui::Image>();
  compareImage->sprite = panel;
  compareImage->color = engine::Color(0.3f, 0.75f, 0.35f, 1.0f);
  auto* compareButton = compare->AddComponent<engine::ui::Button>();
  LevelManager* controller = &lm;
  compareButton->onClick.Add([controller] { controller->CompareColors(); });
  Label(compare, "OK", 72.0f);

  auto* binder = canvasObject->AddComponent<MixingHudBinder>();
  // The widgets are handed over after AddComponent returns, so they are still null while the
  // component is being added; OnLevelLoaded checks each one before use.
  binder->leftButton = leftImage;
  binder->rightButton = rightImage;
  binder->caption = caption;
}

}  // namespace TintoryContent
