// MousePainter: the controller of the painting stage. Turns the player's drag into paint on the
// object's paintable surface, moves and turns the 3D brush with the finger, measures the painted
// share after each noticeable movement and decides when painting is complete.
#pragma once

#include <memory>
#include <vector>

#include "game/painting/CalculatePixels.h"
#include "platform/Assets.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/painting/PaintBrushSettings.h"

namespace engine {
class MeshRenderer;
class PaintSurface;
class RenderTexture;
class SpriteRenderer;
}  // namespace engine

namespace TintoryGame {

class Highlight;

enum class UseMethodType : int32_t {
  RaycastHitInfo = 0,
  WorldPoint = 1,
  NearestSurfacePoint = 2,
  DirectUV = 3
};

class MousePainter : public engine::Component {
 public:
  static MousePainter* Instance() { return instance.Get(); }
  MousePainter();

  bool paintingEnabled = false;
  bool threadedCalculation = true;
  bool debug = true;
  float vibrationDelay = 0.1f;
  float paintingAccuracy = 0.01f;
  float highlightActivateOnSleepDelay = 7.0f;
  float highlightBlinkTime = 1.0f;
  engine::PaintBrushSettings brush;
  float brushSpeed = 6.0f;
  float brushOffsetCoef = 0.2f;
  engine::SpriteRenderer* spriteMarker = nullptr;
  UseMethodType useMethodType = UseMethodType::RaycastHitInfo;
  bool erase = false;

  float threshold = 1.0f;
  bool bonusObjectPainted = false;
  engine::Event<float> ObjectPainted;  // painted share / threshold after each measurement
  static constexpr int defaultTextureSize = 128;

  engine::PaintSurface* paintObject() const { return paintObject_; }
  int pixelsCount() const { return pixelsCount_; }
  bool HasPaintingMask() const { return paintingMask_ != nullptr; }

  void ClearObject();  // the demonstration paint is wiped (tutorial end)
  void FillObject();   // the whole surface in the brush colour

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void OnMixingComplete();
  void OnPaintingEnabled();
  void OnPaintingCompleted();
  void OnBonusObjectChanged();
  void OnBonusTimeOver();
  void InitializeCanvas();
  void CalculateThresholdCallback(float t, Utilities::Utils::CountedTexels pixels);
  void OnPaint(float paintedSurface, Utilities::Utils::CountedTexels pixels);
  engine::Routine CheckPaintedSurface();
  void ClearTo(engine::Color color);

  static inline engine::Ref<MousePainter> instance;

  engine::Texture tex_;  // the readback copy (RGB: every alpha 1)
  bool hasReadback_ = false;
  int texWidth_ = 0, texHeight_ = 0;
  int pixelsCount_ = 0;
  engine::PaintSurface* paintObject_ = nullptr;
  engine::MeshRenderer* paintObjectMesh_ = nullptr;
  engine::Transform* brushTransform_ = nullptr;
  engine::Transform* targetBrushTransform_ = nullptr;
  glm::vec3 prevPos_{0.0f}, curPos_{0.0f};
  float brushYOffset_ = 0.0f;
  float t_ = 0.0f;
  float sleepTime_ = 0.0f;
  float paintedSurface_ = 0.0f;
  bool isDragging_ = false;
  engine::RoutineHandle moveBrushRoutine_;
  Utilities::Utils::PaintMask paintingMask_;
  Highlight* highlightComponent_ = nullptr;
  bool buildType4_ = false;
  bool subscribed_ = false;
};

}  // namespace TintoryGame
