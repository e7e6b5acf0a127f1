#include "game/mixing/Wobble.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace TintoryGame {

namespace {
float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void Wobble::Start() {
  rend = GetComponent<engine::Renderer>();
  // Start from where the vessel stands, so a vessel away from the origin does not slosh on its
  // first frame as if it had jumped there.
  prevPos = transform()->position();
  prevRot = transform()->eulerAngles();
}

void Wobble::Update() {
  const float dt = engine::Time::deltaTime();
  // A stopped clock moves nothing; dividing by its zero frame time would write NaN for good.
  if (!(dt > 0.0f)) return;
  const float T = static_cast<float>(engine::Time::time());

  wobbleAmountToAddX = Lerp(wobbleAmountToAddX, 0.0f, dt * RecoveryRate);
  wobbleAmountToAddZ = Lerp(wobbleAmountToAddZ, 0.0f, dt * RecoveryRate);

  const float s = std::sin(WobbleSpeed * T);
  if (engine::Material* m = rend ? rend->material() : nullptr) {
    m->SetFloat("_WobbleX", wobbleAmountToAddX * s);
    m->SetFloat("_WobbleZ", wobbleAmountToAddZ * s);
  }

  const glm::vec3 position = transform()->position();
  const glm::vec3 rotation = transform()->eulerAngles();
  const glm::vec3 v = (prevPos - position) / dt;
  const glm::vec3 w = rotation - prevRot;  // degrees per frame, not wrapped

  const float limit = std::fabs(MaxWobble);
  wobbleAmountToAddX += std::clamp(MaxWobble * (v.x + 0.2f * w.z), -limit, limit);
  wobbleAmountToAddZ += std::clamp(MaxWobble * (v.z + 0.2f * w.x), -limit, limit);

  prevPos = position;
  prevRot = rotation;
}

}  // namespace TintoryGame
