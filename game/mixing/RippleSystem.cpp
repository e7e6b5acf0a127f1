#include "game/mixing/RippleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>
#include <numbers>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace TintoryGame {

namespace {

constexpr engine::Color kRestLevel{0.5f, 0.5f, 0.5f, 1.0f};
// Height fields hold the rest level 0.5 and small waves around it, which 8 bits would round.
constexpr engine::TextureFormat kHeightFormat = engine::TextureFormat::RGBAFloat;

glm::vec3 RandomOnUnitSphere() {
  const float z = engine::Random::Range(-1.0f, 1.0f);
  const float phi = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

engine::Material* RippleSystem::GetMaterial(const std::string& shader) {
  auto it = _shaderMap.find(shader);
  if (it == _shaderMap.end())
    it = _shaderMap.emplace(shader, std::make_unique<engine::Material>(shader, shader)).first;
  return it->second.get();
}

void RippleSystem::OnEnable() {
  if (!_bufferCurrent) {
    if (!warnedNoBuffer_)
      engine::Log::Warning("RippleSystem on \"", gameObject()->name(),
                           "\": no height-field render texture (_bufferCurrent) is set, so the "
                           "surface does not ripple");
    warnedNoBuffer_ = true;
    return;
  }
  _waterSizeWidth = _bufferCurrent->width();
  _waterSizeHeight = _bufferCurrent->height();
  _bufferPrev = std::make_unique<engine::RenderTexture>(
      _bufferCurrent->name() + "_prev", _waterSizeWidth, _waterSizeHeight, kHeightFormat);
  // A new buffer holds nothing; the first frame's clear comes only once, so a system enabled
  // again would otherwise step against an empty field and throw the whole surface up.
  engine::Graphics::Clear(*_bufferPrev, kRestLevel);
  if (auto* r = GetComponent<engine::Renderer>())
    if (engine::Material* m = r->material()) m->SetMainTexture(&_bufferCurrent->cpu);
}

void RippleSystem::Start() {
  if (!_bufferCurrent || !_bufferPrev) return;
  engine::Graphics::Clear(*_bufferCurrent, kRestLevel);
  engine::Graphics::Clear(*_bufferPrev, kRestLevel);
}

engine::RenderTexture& RippleSystem::Scratch(std::unique_ptr<engine::RenderTexture>& slot,
                                             const char* name) {
  if (!slot || slot->width() != _waterSizeWidth || slot->height() != _waterSizeHeight)
    slot = std::make_unique<engine::RenderTexture>(name, _waterSizeWidth, _waterSizeHeight,
                                                   kHeightFormat);
  engine::Graphics::Clear(*slot, kRestLevel);
  return *slot;
}

void RippleSystem::Update() {
  damping = std::clamp(damping, 0.0f, 1.0f);
  if (std::isnan(damping)) damping = 1.0f;  // clamp keeps NaN; treat it as no setting
  if (!_bufferCurrent || !_bufferPrev) return;
  engine::Material& M = *GetMaterial(waterShader);
  M.SetFloat("_DropSize", dropSize);
  M.SetFloat("_Damping", damping);

  engine::RenderTexture& D = Scratch(dropScratch_, "RippleDrop");

  if (engine::Input::GetMouseButton(0)) {
    engine::Camera* camera = engine::Camera::main();
    auto* collider = GetComponent<engine::Collider>();
    engine::RaycastHit hit;
    if (camera && collider &&
        collider->Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit)) {
      glm::vec2 p;
      if (dynamic_cast<engine::MeshCollider*>(collider)) {
        p = hit.textureCoord;
      } else {
        // The hit is in world space: bring it into the collider's own space, where the surface
        // spans -0.5..0.5, and shift that to the texture's 0..1.
        const glm::vec3 local =
            glm::vec3(collider->transform()->worldToLocalMatrix() * glm::vec4(hit.point, 1.0f)) +
            glm::vec3(0.5f, 0.0f, 0.5f);
        p = {local.x, local.z};
      }
      M.SetVector("_MousePos", {p.x, p.y, 0.0f, 0.0f});
      AddDrop(M, D);
    }
  }

  if (rainDrops) {
    const glm::vec3 r = RandomOnUnitSphere();
    M.SetVector("_MousePos", {r.x, r.y, r.z, 0.0f});
    AddDrop(M, D);
  }

  UpdateWater(M);
}

void RippleSystem::AddDrop(engine::Material& m, engine::RenderTexture& scratch) {
  engine::Graphics::Blit(*_bufferCurrent, scratch, m, 0);
  engine::Graphics::Blit(scratch, *_bufferCurrent, m, 0);
}

void RippleSystem::UpdateWater(engine::Material& m) {
  engine::RenderTexture* source = _bufferCurrent.get();
  engine::RenderTexture* target = _bufferPrev.get();
  if (_count % 2 == 1) std::swap(source, target);
  ++_count;
  engine::RenderTexture& E = Scratch(stepScratch_, "RippleStep");
  m.SetTexture("_PrevTex", &target->cpu);
  engine::Graphics::Blit(*source, E, m, 1);
  engine::Graphics::Blit(E, *target, *GetMaterial(kCopyShader), 0);
}

void RippleSystem::OnDestroy() {
  // The renderer's own material copy belongs to the renderer and goes with it.
  _bufferPrev.reset();
  dropScratch_.reset();
  stepScratch_.reset();
  _shaderMap.clear();
}

}  // namespace TintoryGame
