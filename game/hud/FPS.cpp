/*
 * Counts frames over windows of about one real second and shows the result in a label. Start
 * builds the label in development mode only, Update closes each window, and the label is shown,
 * hidden and destroyed together with the component.
 */
#include "game/hud/FPS.h"

#include <string>

#include "platform/Time.h"
#include "platform/ui/Canvas.h"

namespace TintoryGame {

namespace {
constexpr int kTargetFrameRate = 120;
constexpr float kLabelSize = 200.0f;  // screen pixels
constexpr int kSortOrder = 1000;      // above every game overlay
}  // namespace

void FPS::Start() {
  if (!engine::Application::developmentMode()) {
    SetEnabled(false);
    return;
  }
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  timeA = engine::Time::realtimeSinceStartup();
  CreateLabel();
}

void FPS::CreateLabel() {
  engine::GameObject* labelRoot = engine::GameObject::CreateUI("FPS Counter");
  // The label is a separate root object, so it needs its own persistence to outlive a scene load
  // along with the counter.
  if (gameObject()->isPersistent()) engine::DontDestroyOnLoad(labelRoot);
  labelRoot_ = labelRoot;
  auto* canvas = labelRoot->AddComponent<engine::ui::Canvas>();
  canvas->scaleMode = engine::ui::Canvas::ScaleMode::ConstantPixelSize;  // units are pixels
  canvas->sortOrder = kSortOrder;
  auto* root = static_cast<engine::RectTransform*>(labelRoot->transform());
  root->anchorMin = {0.0f, 0.0f};
  root->anchorMax = {1.0f, 1.0f};

  engine::GameObject* box = engine::GameObject::CreateUI("FPS Label");
  box->transform()->SetParent(root, false);
  auto* rect = static_cast<engine::RectTransform*>(box->transform());
  // Anchors and pivot share the top left corner, so the box hangs from it at any screen size.
  rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
  rect->pivot = {0.0f, 1.0f};
  rect->anchoredPosition = {0.0f, 0.0f};
  rect->sizeDelta = {kLabelSize, kLabelSize};
  auto* label = box->AddComponent<engine::ui::Text>();
  label->fontSize = textStyle.fontSize;
  label->color = textStyle.color;
  label->alignment = textStyle.alignment;
  label->font = textStyle.font;
  label->raycastTarget = false;  // never swallows a touch meant for the game
  label->text = std::to_string(lastFPS);
  label_ = label;
}

void FPS::Update() {
  ++fps;
  const double now = engine::Time::realtimeSinceStartup();
  // The count is not divided by the elapsed time: 5 frames in a 3 second stall show as 5.
  // Restarting from now means a stall leaves no backlog of windows.
  if (now - timeA > 1.0) {
    lastFPS = fps;
    timeA = now;
    fps = 0;
    if (label_) label_->text = std::to_string(lastFPS);
  }
}

void FPS::OnEnable() {
  if (labelRoot_) labelRoot_->SetActive(true);
}

void FPS::OnDisable() {
  if (labelRoot_) labelRoot_->SetActive(false);
}

void FPS::OnDestroy() {
  if (engine::GameObject* root = labelRoot_.Get()) engine::Destroy(root);
  labelRoot_.Reset();
  label_.Reset();
}

}  // namespace TintoryGame
