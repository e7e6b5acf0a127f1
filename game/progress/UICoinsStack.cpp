/*
 * Sends the reward coins towards the target at intervals, each on its own tween, and hides each on
 * arrival with a vibration and a sound. The screen fit runs before the first coin leaves, because
 * the tweens take their speed from it.
 */
#include "game/progress/UICoinsStack.h"

#include "game/progress/TweenUtils.h"
#include "game/services/VibrationManager.h"
#include "platform/Input.h"
#include "platform/Ref.h"
#include "platform/audio/Audio.h"

namespace TintoryGame {

void UICoinsStack::Start() {
  FitToScreen();
}

void UICoinsStack::FitToScreen() {
  if (fitted_) return;
  fitted_ = true;
  const float height = static_cast<float>(engine::Screen::height());
  coinsSpeed = height;
  // The sizes are multiplied in place, so a second run would scale them again. A height of 2400
  // gives 1.25.
  sizeCoef = height / 1920.0f;
  for (engine::GameObject* coin : coins) {
    if (!coin) continue;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(coin->transform()))
      rect->sizeDelta *= sizeCoef;
  }
}

engine::Routine UICoinsStack::StartCoinsAnimation(float startDelay) {
  // The HUD runs this routine, so the stack may be gone by the time it resumes.
  engine::Ref<UICoinsStack> self = this;
  if (startDelay > 0.0f)
    co_await engine::WaitForSeconds{startDelay};
  else
    co_await engine::NextFrame{};
  if (!self) co_return;
  FitToScreen();
  for (size_t i = 0; i < coins.size(); ++i) {
    if (engine::GameObject* coin = coins[i]) {
      auto* rect = dynamic_cast<engine::RectTransform*>(coin->transform());
      // The tween is hosted by this component and stops with it, which is why its callback can
      // hold a plain this.
      StartCoroutine(Utilities::Utils::RectTransformToTarget(
          rect, coinsTarget, coinsSpeed, [this](engine::Transform* t) { HideCoin(t); }));
    }
    co_await engine::WaitForSeconds{delay};
    if (!self) co_return;
  }
}

void UICoinsStack::HideCoin(engine::Transform* coinTransform) {
  if (auto* haptics = Managers::VibrationManager::Instance()) haptics->VibrateOnRewardCoin();
  engine::Audio::Cue("RewardCoin");
  if (coinTransform) coinTransform->gameObject()->SetActive(false);
}

}  // namespace TintoryGame
