// Brush: the game's 3D paint brush. When mixing completes it takes the mixed colour and flies in;
// its fly-in animation calls EnablePainting on arrival, which poses it on the object and
// announces PaintingEnabled.
#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/Object.h"

namespace engine {
class Animation;
class Material;
}  // namespace engine

namespace TintoryGame {

class Brush : public engine::Component {
 public:
  Brush();
  std::shared_ptr<engine::Material> brushPaintMaterial;  // shows the paint on the brush
  engine::Event<> PaintingEnabled;

  void EnablePainting();       // from the fly-in animation's event
  void PlayCameraAnimation();  // from the fly-in animation's event
  void Animate();              // by name, after a delay
  void OnMixingComplete();
  void OnPaintingComplete() {}

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Animation* anim = nullptr;
  bool subscribed_ = false;
};

}  // namespace TintoryGame
