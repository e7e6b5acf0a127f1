// FPS: an on-screen frame counter for development. Acts only in the development environment
// (Application::developmentMode); elsewhere it switches itself off on its first frame, so a
// scene may carry it in every build. Raises the target frame rate to 120 so the count is not
// capped by the game's 60.
#pragma once

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace TintoryGame {

class FPS : public engine::Component {
 public:
  struct TextStyle {
    float fontSize = 40.0f;
    engine::Color color = engine::Color::White();
    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::UpperLeft;
    engine::ui::Font* font = nullptr;  // none: the system font
  };

  // Start of the current one-second window, real seconds. Real time, not the game clock: a
  // stopped or slowed game clock would stretch the window and report a wrong rate.
  double timeA = 0.0;
  int fps = 0;      // frames counted in the window
  int lastFPS = 0;  // frames of the last full window
  TextStyle textStyle;

  // The label showing lastFPS: a 200 x 200 pixel box at the top left of the screen, on an
  // overlay of its own above the game's. Null outside the development environment.
  engine::ui::Text* label() const { return label_.Get(); }

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CreateLabel();

  // Held weakly: a scene unload may destroy the label before this component.
  engine::Ref<engine::GameObject> labelRoot_;
  engine::Ref<engine::ui::Text> label_;
};

}  // namespace TintoryGame
