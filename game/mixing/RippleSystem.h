// RippleSystem: a rippling height field simulated on the GPU in two render textures that swap
// roles every step. Touches on the object's collider and optional rain add drops. Without a
// graphics device (headless) the bookkeeping runs and the shader passes are skipped.
//
// The simulation shader (`waterShader`, "RippleSimulation" unless content names another):
//   pass 0 adds a drop at "_MousePos" of size "_DropSize" to the texture drawn;
//   pass 1 steps the height field drawn (current) against "_PrevTex" (previous) with "_Damping".
// Plain copies go through "BlitCopy". Mid grey is the surface at rest.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Object.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace TintoryGame {

class RippleSystem : public engine::Component {
 public:
  static constexpr const char* kCopyShader = "BlitCopy";

  bool rainDrops = false;  // a random drop every frame
  float dropSize = 1.0f;
  float damping = 1.0f;  // used clamped to 0..1
  // The current height field (content), also the main texture of the object's material; made
  // with TextureFormat::RGBAFloat, as the buffers this system adds are, so the rest level and
  // small waves keep their values on the CPU side.
  std::shared_ptr<engine::RenderTexture> _bufferCurrent;
  std::string waterShader = "RippleSimulation";

  // The material for a shader, made on first use and kept while the component lives.
  engine::Material* GetMaterial(const std::string& shader);

  int stepCount() const { return _count; }
  const engine::RenderTexture* bufferPrev() const { return _bufferPrev.get(); }

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void AddDrop(engine::Material& m, engine::RenderTexture& scratch);
  void UpdateWater(engine::Material& m);
  engine::RenderTexture& Scratch(std::unique_ptr<engine::RenderTexture>& slot, const char* name);

  int _waterSizeWidth = 0;
  int _waterSizeHeight = 0;
  int _count = 0;  // simulation steps so far; its parity picks the buffer roles
  std::map<std::string, std::unique_ptr<engine::Material>> _shaderMap;
  std::unique_ptr<engine::RenderTexture> _bufferPrev;
  // The frame's two temporary targets, kept between frames so nothing is allocated per frame.
  std::unique_ptr<engine::RenderTexture> dropScratch_, stepScratch_;
  bool warnedNoBuffer_ = false;
};

}  // namespace TintoryGame
