/*
 * Turns body impacts into fading rings by writing numbered float properties of the surface
 * material. An impact takes the next slot in rotation and writes its position, offset and starting
 * amplitude; Update then reads the amplitudes back, widens the live rings and fades them. The
 * material holds the current amplitude, while each ring's distance is kept in the component and
 * copied out.
 */
#include "game/mixing/CollisionScript.h"

#include <glm/geometric.hpp>
#include <string>

#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace TintoryGame {

namespace {

// The property names of every slot, made once: they are written every frame.
struct SlotNames {
  std::string waveAmplitude, distance, xImpact, zImpact, offsetX, offsetZ;
};
const std::array<SlotNames, CollisionScript::kSlots>& Names() {
  static const auto names = [] {
    std::array<SlotNames, CollisionScript::kSlots> out;
    for (int k = 1; k <= CollisionScript::kSlots; ++k) {
      const std::string n = std::to_string(k);
      out[static_cast<size_t>(k - 1)] = {"_WaveAmplitude" + n, "_Distance" + n, "_xImpact" + n,
                                         "_zImpact" + n,       "_OffsetX" + n,  "_OffsetZ" + n};
    }
    return out;
  }();
  return names;
}

// A slot not written yet reads as a still surface, without a warning every frame.
float ReadFloat(const engine::Material& m, const std::string& name) {
  return m.HasFloat(name) ? m.GetFloat(name) : 0.0f;
}

}  // namespace

engine::Material* CollisionScript::SurfaceMaterial() {
  auto* r = GetComponent<engine::Renderer>();
  return r ? r->material() : nullptr;
}

void CollisionScript::Start() {
  if (auto* filter = GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh();
}

void CollisionScript::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.rigidbodyVelocity) return;
  // Slots run 1 to 8 and wrap, so a ninth impact takes over slot 1 even if its ring is still
  // spreading.
  waveNumber = waveNumber == kSlots ? 1 : waveNumber + 1;
  const size_t i = static_cast<size_t>(waveNumber - 1);
  waveAmplitude[i] = 0.0f;
  distance[i] = 0.0f;
  const glm::vec3 own = transform()->position();
  const glm::vec3 other = collision.gameObject->transform()->position();
  distanceX = own.x - other.x;
  distanceZ = own.z - other.z;
  impactPos[i] = {other.x, other.z};

  engine::Material* m = SurfaceMaterial();
  if (!m) return;
  glm::vec3 size(0.0f);
  if (mesh)
    size = mesh->bounds().size();
  else if (auto* filter = GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh())
    size = filter->sharedMesh()->bounds().size();  // hit before its first frame
  if ((size.x <= 0.0f || size.z <= 0.0f) && !warnedFlatMesh_) {
    engine::Log::Warning("CollisionScript on \"", gameObject()->name(),
                         "\": the surface mesh has no width or length, so ring offsets stay 0");
    warnedFlatMesh_ = true;
  }
  const SlotNames& n = Names()[i];
  m->SetFloat(n.xImpact, other.x);
  m->SetFloat(n.zImpact, other.z);
  // The offset is the gap between this object and the body as a share of the mesh size, times 2.5:
  // a gap of 1 on a mesh 5 wide gives 0.5. The size test prevents a division by zero.
  m->SetFloat(n.offsetX, size.x > 0.0f ? distanceX / size.x * 2.5f : 0.0f);
  m->SetFloat(n.offsetZ, size.z > 0.0f ? distanceZ / size.z * 2.5f : 0.0f);
  m->SetFloat(n.waveAmplitude, glm::length(*collision.rigidbodyVelocity) * magnitudeDivider);
}

void CollisionScript::OnCollisionEnter(const engine::Collision& collision) {
  Collision c;
  c.gameObject = collision.gameObject;
  if (collision.rigidbody) c.rigidbodyVelocity = collision.rigidbody->velocity;
  OnCollisionEnter(c);
}

void CollisionScript::Update() {
  engine::Material* m = SurfaceMaterial();
  if (!m) return;
  for (size_t i = 0; i < static_cast<size_t>(kSlots); ++i) {
    const SlotNames& n = Names()[i];
    // The impact handler writes the new amplitude only to the material, so it must be read back
    // here before the ring can start.
    waveAmplitude[i] = ReadFloat(*m, n.waveAmplitude);
    if (waveAmplitude[i] > 0.0f) {
      distance[i] += speedWaveSpread;
      m->SetFloat(n.distance, distance[i]);
      m->SetFloat(n.waveAmplitude, waveAmplitude[i] * 0.98f);
    }
    // The test uses the value from before this frame's fade. A ring that starts at 1 falls below
    // 0.01 after 228 fades; the slot is then zeroed.
    if (waveAmplitude[i] < 0.01f) {
      m->SetFloat(n.waveAmplitude, 0.0f);
      distance[i] = 0.0f;
    }
  }
}

}  // namespace TintoryGame
