/*
 * Builds a flat grid once, then each frame sets its vertex heights by summing a circular wave from
 * each source. Awake must set the size and point counts before CreateMesh reads them. Update
 * advances the clock first, so all heights of a frame share one time.
 */
#include "game/mixing/WaterController.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace TintoryGame {

void WaterController::Awake() {
  waterLevelY = 0.0f;
  surfaceActualWidth = 1.0f;
  surfaceActualLength = 1.0f;
  surfaceWidthPoints = 20;
  surfaceLengthPoints = 20;
  localTime = 0.0f;
  localTimeScale = 2.0f;
  CreateMesh();
  waveSources.clear();
  for (engine::GameObject* go : engine::AllObjects())
    if (go->IsAlive() && go->activeInHierarchy() && go->CompareTag("wavesource"))
      waveSources.emplace_back(go);
}

void WaterController::CreateMesh() {
  const float W = surfaceActualWidth, L = surfaceActualLength;
  const int NW = surfaceWidthPoints, NL = surfaceLengthPoints;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  if (NW > 0 && NL > 0) {
    positions.reserve(static_cast<size_t>(NW) * static_cast<size_t>(NL));
    uv.reserve(positions.capacity());
  }
  // The grid starts at -W/2, -L/2 and stops one step short of +W/2, +L/2.
  for (int x = 0; x < NW; ++x) {
    for (int z = 0; z < NL; ++z) {
      const glm::vec3 p(-W / 2 + W * static_cast<float>(x) / static_cast<float>(NW), 0.0f,
                        -L / 2 + L * static_cast<float>(z) / static_cast<float>(NL));
      positions.push_back(p);
      uv.emplace_back(p.x, p.z);
      // Points in the first row or column have no earlier neighbours to close a cell with; a 20 by
      // 20 grid gives 19 by 19 cells, 722 triangles.
      if (x > 0 && z > 0) {
        // Matches the push order, z running fastest: with NL 20, point (1, 1) is vertex 21 and (0,
        // 1) is vertex 1.
        const auto i = [NL](int a, int b) { return static_cast<unsigned>(a * NL + b); };
        triangles.emplace_back(i(x, z), i(x, z - 1), i(x - 1, z - 1));
        triangles.emplace_back(i(x - 1, z - 1), i(x - 1, z), i(x, z));
      }
    }
  }
  mesh_ = std::make_shared<engine::Mesh>("WaterSurface");
  mesh_->SetPositions(std::move(positions));
  mesh_->SetUV(std::move(uv));
  mesh_->SetTriangles(std::move(triangles));
  mesh_->RecalculateNormals();
  if (auto* filter = GetComponent<engine::MeshFilter>())
    filter->SetSharedMesh(mesh_);
  else
    engine::Log::Warning("WaterController on \"", gameObject()->name(),
                         "\": the object has no mesh filter, so its water surface is not drawn");
}

void WaterController::Update() {
  localTime += engine::Time::deltaTime() * localTimeScale;
  UpdateWaterMesh();
}

void WaterController::UpdateWaterMesh() {
  if (!mesh_) return;
  vertices_.assign(mesh_->positions().begin(), mesh_->positions().end());
  // Only y is replaced and the old y is not read, so heights do not build up from frame to frame.
  for (glm::vec3& v : vertices_) v.y = RecalculatePointY(v);
  mesh_->SetPositions(vertices_);
  mesh_->RecalculateNormals();
}

float WaterController::RecalculatePointY(glm::vec3 point) const {
  float sum = 0.0f;
  for (const engine::Ref<engine::GameObject>& source : waveSources) {
    const engine::GameObject* go = source.Get();
    if (!go) continue;
    const glm::vec3 s = go->transform()->position();
    const float d = std::hypot(point.x - s.x, point.z - s.z);
    // Subtracting the time sends crests outward, about 2.09 units (2π/3) apart. The divisor is at
    // least 5, so a wave reaches at most 0.2 at its source and 1/15 one unit away.
    sum += std::sin(3.0f * d - localTime) / (10.0f * d + 5.0f);
  }
  return sum + waterLevelY;
}

float WaterController::MapValue(float refValue, float refMin, float refMax, float targetMin,
                                float targetMax) {
  // Linear and not clamped: 15 mapped from 0..10 to 0..1 gives 1.5. refMin and refMax must differ.
  return (refValue - refMin) * (targetMax - targetMin) / (refMax - refMin) + targetMin;
}

}  // namespace TintoryGame
