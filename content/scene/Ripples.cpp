#include "content/scene/Ripples.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "content/scene/SceneParts.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/RippleSystem.h"
#include "game/progress/TweenUtils.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

using engine::GameObject;
using TintoryGame::RippleSystem;
using TintoryGame::Managers::LevelManager;

namespace {

// The height field's texels across the surface: rings stay round and smooth on the widest
// glass on a large phone, and the simulation costs a few small passes a frame.
constexpr int kFieldTexels = 96;
constexpr engine::Color kRest{0.5f, 0.5f, 0.5f, 1.0f};

// A flat disc of diameter 1 in the x-z plane, facing up, its texture coordinates the x-z
// position shifted into 0..1: the drop a touch makes lands where the finger is.
std::shared_ptr<engine::Mesh> Disc(int segments) {
  auto mesh = std::make_shared<engine::Mesh>("ripple_disc");
  std::vector<glm::vec3> positions{{0.0f, 0.0f, 0.0f}};
  std::vector<glm::vec2> uv{{0.5f, 0.5f}};
  std::vector<glm::uvec3> triangles;
  for (int i = 0; i < segments; ++i) {
    const float a =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec2 p(0.5f * std::cos(a), 0.5f * std::sin(a));
    positions.emplace_back(p.x, 0.0f, p.y);
    uv.emplace_back(p.x + 0.5f, p.y + 0.5f);
    const auto at = static_cast<uint32_t>(i + 1);
    const auto next = static_cast<uint32_t>((i + 1) % segments + 1);
    triangles.emplace_back(0u, next, at);  // clockwise seen from above: the face looks up
  }
  mesh->SetPositions(std::move(positions));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->SetNormals(std::vector<glm::vec3>(static_cast<size_t>(segments) + 1, {0, 1, 0}));
  return mesh;
}

}  // namespace

void LiquidRipples::Place() {
  GameObject* l = liquid.Get();
  engine::Transform* surface = transform()->parent();
  if (!l || !surface) return;
  const glm::vec3 c = l->transform()->position();
  transform()->SetPosition({c.x, surface->position().y + lift, c.z});
  const float diameter = 2.0f * liquidRadius * l->transform()->lossyScale().x;
  transform()->SetLocalScale({diameter, 1.0f, diameter});
}

void LiquidRipples::Run(bool on) {
  if (on == running_) return;
  running_ = on;
  auto* ripples = GetComponent<RippleSystem>();
  // A surface that starts to ripple again starts calm, whatever the last rings left behind.
  if (on && ripples && ripples->_bufferCurrent)
    engine::Graphics::Clear(*ripples->_bufferCurrent, kRest);
  if (ripples) ripples->SetEnabled(on);
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetEnabled(on);
}

void LiquidRipples::Update() {
  Place();  // where the disc is drawn this frame is where a touch meets it
  auto* collider = GetComponent<engine::MeshCollider>();
  const LevelManager* lm = LevelManager::Instance();
  const bool mixing = lm && lm->level && !lm->MixingComplete() && !lm->Overflow();
  bool pressed = false, onOverlay = false;
  if (mixing && engine::Input::GetMouseButton(0)) {
    onOverlay = TintoryGame::Utilities::Utils::IsPointerOverUIObject();
    const engine::Camera* camera = engine::Camera::main();
    if (!onOverlay && collider && camera) {
      collider->SetEnabled(true);
      engine::RaycastHit hit;
      pressed = collider->Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit);
    }
  }
  // The RippleSystem casts against the collider in its own Update, which comes next.
  if (collider) collider->SetEnabled(mixing && !onOverlay);
  const double now = engine::Time::time();
  if (pressed) lastPress_ = now;
  Run(mixing && (pressed || now - lastPress_ < settleSeconds));
}

void LiquidRipples::LateUpdate() {
  // Only this surface's own touches look for the disc: no other ray (the paint brush, the
  // bot) and no drop meets it.
  if (auto* collider = GetComponent<engine::MeshCollider>()) collider->SetEnabled(false);
  if (!running_) return;
  Place();
  auto* r = GetComponent<engine::MeshRenderer>();
  engine::Material* m = r ? r->material() : nullptr;
  GameObject* l = liquid.Get();
  if (!m || !l) return;
  if (auto* lr = l->GetComponent<engine::MeshRenderer>())
    if (const engine::Material* lmat = lr->material()) m->SetColor(lmat->color());
}

void AddLiquidRipples(LevelManager& lm) {
  GameObject* surface = GameObject::Find("LiquidSurface");
  if (!surface || !lm.liquid) return;
  static const auto disc = Disc(48);
  GameObject* layer = AddChild(*surface, "LiquidRipples");
  // Before the RippleSystem: it decides each frame whether the ripples run at all.
  auto* look = layer->AddComponent<LiquidRipples>();
  look->liquid = lm.liquid->gameObject();
  layer->AddComponent<engine::MeshFilter>()->SetSharedMesh(disc);
  auto material = std::make_shared<engine::Material>("LiquidRipples", "liquid_ripples");
  // Slopes taken a texel and a half apart: the step's texel-sized noise stays out of the light.
  material->SetFloat("_TexelStep", 1.5f / static_cast<float>(kFieldTexels));
  material->SetFloat("_Tilt", 24.0f);
  auto* renderer = layer->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
  auto* collider = layer->AddComponent<engine::MeshCollider>();
  collider->SetSharedMesh(disc);
  collider->isTrigger = true;  // streams and drops pass through; only touches are cast at it
  auto* ripples = layer->AddComponent<RippleSystem>();
  ripples->dropSize = 4.0f;  // a fingertip: a twenty-fifth of the surface across
  ripples->damping = 0.98f;  // rings fade within about two seconds, before their echoes pile up
  ripples->_bufferCurrent = std::make_shared<engine::RenderTexture>(
      "liquid_ripples", kFieldTexels, kFieldTexels, engine::TextureFormat::RGBAFloat);
}

}  // namespace TintoryContent
