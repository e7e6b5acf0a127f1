#include "content/scene/SaveNotice.h"

#include "game/progress/SaveProblemNotice.h"
#include "platform/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/Text.h"

namespace TintoryContent {

void AddSaveNotice(engine::AssetStore& assets) {
  using engine::Color;
  using engine::GameObject;
  using engine::ui::Element;
  using engine::ui::Fill;
  GameObject* canvasObject = GameObject::CreateUI("SaveNotice");
  auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortOrder = 10;  // over the HUD's panels
  engine::RectTransform* rootRect = engine::ui::Rect(canvasObject);
  rootRect->anchorMin = {0.0f, 0.0f};
  rootRect->anchorMax = {1.0f, 1.0f};

  // Along the top edge, where the player looks for the level and the coins; the foot of the
  // screen belongs to the advertising banner.
  GameObject* panel =
      Element("SaveNoticePanel", canvasObject, {0.5f, 1.0f}, {0.0f, -48.0f}, {1060.0f, 92.0f});
  auto* back = panel->AddComponent<engine::ui::Image>();
  back->sprite = engine::ui::ProceduralSprites::RoundedRect(assets, "save_notice", 256, 64, 24);
  back->color = Color(0.55f, 0.1f, 0.12f, 0.92f);
  back->raycastTarget = false;
  GameObject* label = Fill("SaveNoticeText", panel);
  engine::ui::Rect(label)->sizeDelta = {-40.0f, -8.0f};  // a margin inside the strip
  auto* text = label->AddComponent<engine::ui::Text>();
  text->fontSize = 32.0f;
  text->alignment = engine::ui::TextAnchor::MiddleCenter;
  text->color = Color::White();
  text->raycastTarget = false;

  auto* notice = canvasObject->AddComponent<TintoryGame::UI::SaveProblemNotice>();
  notice->panel = panel;
  notice->text = text;
  panel->SetActive(false);
}

}  // namespace TintoryContent
