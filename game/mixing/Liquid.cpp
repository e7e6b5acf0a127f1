/*
 * Grows the liquid by one small step per landed particle and reports the result to the level
 * manager. Particles first widen the body until it spans the vessel, later ones raise it, and the
 * first to land at full height triggers the overfill, or completion in a bonus level. Landings
 * also blend the colour and restart the surface waves. MixState::Land repeats this growth and
 * blending for the planner, so both must change together.
 */
#include "game/mixing/Liquid.h"

#include <algorithm>
#include <cmath>

#include "game/core/LevelManager.h"
#include "game/mixing/ColorMath.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Overflow.h"
#include "game/services/VibrationManager.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame {

using Managers::LevelManager;

void Liquid::Awake() {
  mRenderer = GetComponent<engine::MeshRenderer>();
  if (LevelManager* lm = LevelManager::Instance())
    lm->LevelLoaded.Add(this, &Liquid::OnLevelLoaded);
}

void Liquid::OnDisable() {
  if (LevelManager* lm = LevelManager::Instance())
    lm->LevelLoaded.Remove(this, &Liquid::OnLevelLoaded);
}

// Runs after the level controller's first frame, so in a bonus level the instance taken here is
// of the bonus liquid material that level loading put on the renderer.
void Liquid::Start() {
  if (mRenderer) mRenderer->SetEnabled(false);  // shown by the first landed particle
  if (shineParticles) shineParticles->SetActive(false);
  mat = mRenderer ? mRenderer->material() : nullptr;
  shaderStartScale = mat && mat->HasFloat("_WaveScale") ? mat->GetFloat("_WaveScale") : 0.0f;
  shaderStartStrength = 0.0f;
}

void Liquid::OnLevelLoaded(LevelData* level) {
  if (level->isBonusLevel) fillingSpeed *= 2.0f;
}

void Liquid::OnFlowCollision(glm::vec3 /*point*/, const Flow* flow) {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || !flow) return;
  ++particlesCount;
  if (mRenderer && !mRenderer->enabled()) mRenderer->SetEnabled(true);
  engine::Transform* tr = transform();
  const glm::vec3 S = tr->localScale();
  const glm::vec3 P = tr->position();
  const engine::Color C = flow->FlowColor();
  const bool bonus = lm->level->isBonusLevel;

  if (S.y < vesselHeight) {
    // With the defaults d is 0.001, so a drop widens the body by 0.03 or raises it by 0.001.
    const float d = fillingSpeed * fillValue;
    if (S.x < vesselDiameter) {
      tr->SetLocalScale({S.x + d * bottomFillSpeedCoef, S.y, S.z + d * bottomFillSpeedCoef});
    } else {
      tr->SetLocalScale({S.x, S.y + d, S.z});
      // Position and height grow by the same d, so P.y - S.y stays constant while the surface at
      // P.y + S.y climbs.
      tr->SetPosition({P.x, P.y + d, P.z});
    }
    if (mat) {
      if (bonus) {
        if (shineParticles) shineParticles->SetActive(true);
      } else if (liquidLevel != 0.0f) {
        // The count includes this particle: at mixing speed 1 the second drop weighs 1/2, and
        // MixColors moves the colour a quarter of the way. From the 100th drop on the weight stays
        // at 0.01.
        const float w =
            std::clamp(1.0f / static_cast<float>(particlesCount), minMixValue, 1.0f) * mixingSpeed;
        mat->SetColor(Utilities::Utils::MixColors(mat->color(), C, w));
      } else {
        mat->SetColor(C);  // the first drop of the attempt sets the colour
      }
      // The colour is reported before liquidLevel is updated, so anything reading the level during
      // this call gets the one from before this drop. The planner's levelSeen mirrors that order.
      lm->SetCurColor(mat->color());
    }
    liquidLevel = tr->localScale().y / vesselHeight;
  } else if (!lm->Overflow() && !overfilled) {
    if (overfillCirclePrefab && lm->vessel) {
      const engine::GameObject* proto = engine::Prototype(*overfillCirclePrefab);
      overfillCircle =
          engine::Instantiate(*overfillCirclePrefab, lm->vessel->transform()->position(),
                              proto->transform()->rotation());
      overfillCircle->transform()->SetPosition({P.x, P.y + S.y + 0.025f, P.z});
      if (auto* sprite = overfillCircle->GetComponent<engine::SpriteRenderer>())
        sprite->color = mat ? mat->color() : C;
    }
    if (!lm->MixingComplete() && !bonus) lm->SetOverflow(true);
    if (bonus) {
      lm->SetMixingComplete(true);
      StartCoroutine(HideOverfillCircle(0.3f));
    }
    overfilled = true;
  }

  shaderStartScale = vesselHeight - S.y + 0.05f;
  // The old routine has to stop first, or two would write different values to _WaveScale.
  if (wavesRoutine) StopCoroutine(wavesRoutine);
  if (isActiveAndEnabled()) wavesRoutine = StartCoroutine(OffLiquidWaves(liquidWobbleDuration));

  t += engine::Time::deltaTime();
  if (t >= vibrationDelay) {
    Managers::VibrationManager::Instance()->VibrateOnFlow();
    t = 0.0f;
  }
}

engine::Routine Liquid::OffLiquidWaves(float delay) {
  const float strength = shaderStartStrength;
  float scale = shaderStartScale;
  while (true) {
    if (scale <= 0.01f && std::fabs(strength) <= 0.01f) {
      if (mat) mat->SetFloat("_WaveScale", 0.0f);
      co_return;
    }
    if (mat) mat->SetFloat("_WaveScale", scale);
    // Each step removes a share of what is left, so delay sets the rate of decay, not its length:
    // steps of 0.02 s with a delay of 2 take off one percent each.
    if (scale > 0.0f) scale = scale - (engine::Time::fixedDeltaTime() * scale) / delay;
    co_await engine::WaitForFixedUpdate{};
  }
}

engine::Routine Liquid::HideOverfillCircle(float delay) {
  co_await engine::WaitForSeconds{delay};
  // The circle may have been destroyed during the wait.
  if (overfillCircle && overfillCircle->IsAlive())
    if (auto* o = overfillCircle->GetComponent<Overflow>()) o->DisableRenderer();
}

}  // namespace TintoryGame
