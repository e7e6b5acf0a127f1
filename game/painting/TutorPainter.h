// TutorPainter: the tutorial brush of transparent tutorial levels. When painting is announced it
// paints a demonstration stroke while the game brush is hidden; its animation calls HideTutor at
// the end, which wipes the demonstration and hands painting to the player.
#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/painting/PaintBrushSettings.h"

namespace engine {
class MeshRenderer;
}

namespace TintoryGame {

class TutorPainter : public engine::Component {
 public:
  TutorPainter() { RegisterMethod("HideTutor", &TutorPainter::HideTutor); }
  bool paintingEnabled = false;
  float brushScale = 0.25f;
  engine::PaintBrushSettings brush;

  void OnPaintingEnabled();
  void HideTutor();  // from the tutorial animation's last event

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  std::vector<engine::MeshRenderer*> brushMeshRenderers;
  bool subscribed_ = false;
};

}  // namespace TintoryGame
