/*
 * Moves the reward coins in two stages driven by coroutines. Animate schedules SpreadCoins, which
 * shows each coin, sends it to a random place near the heap and starts StartCoinsAnimation. That
 * routine releases the coins one by one towards coinsTarget, and HideCoin ends a flight with a
 * vibration, a sound and the coin switched off.
 */
#include "game/progress/CoinsStack.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "game/progress/TweenUtils.h"
#include "game/services/VibrationManager.h"
#include "platform/Random.h"
#include "platform/audio/Audio.h"

namespace TintoryGame {

namespace {

glm::vec3 RandomOnUnitSphere() {
  // A uniform z with a uniform angle spreads points evenly over the sphere; the max below keeps
  // rounding from giving sqrt a negative number.
  const float z = engine::Random::Range(-1.0f, 1.0f);
  const float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

CoinsStack::CoinsStack() {
  RegisterMethod("SpreadCoins", &CoinsStack::SpreadCoins);
}

void CoinsStack::Start() {
  for (engine::GameObject* coin : coins)
    if (coin) coin->SetActive(false);
}

void CoinsStack::Animate(float delay) {
  Invoke("SpreadCoins", delay);
}

void CoinsStack::SpreadCoins() {
  spread = true;
  const glm::vec3 origin = transform()->position();
  // One slot per coin, null coins included, keeps the indexes of both lists aligned.
  spreadMovers_.assign(coins.size(), {});
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::GameObject* coin = coins[i];
    if (!coin) continue;
    coin->SetActive(true);
    engine::GameObject* target = engine::GameObject::Create("Coin" + std::to_string(i) + "_Target");
    glm::vec3 place = origin + 3.0f * RandomOnUnitSphere();
    place.z = origin.z;  // in the heap's plane
    target->transform()->SetPosition(place);
    spreadMovers_[i] = StartCoroutine(Utilities::Utils::TransformToTarget(
        coin->transform(), target->transform(), coinsSpeed * 0.2f, {}, true, false));
  }
  StartCoroutine(StartCoinsAnimation(0.5f));
}

engine::Routine CoinsStack::StartCoinsAnimation(float startDelay) {
  co_await engine::WaitForSeconds{startDelay};
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::GameObject* coin = coins[i];
    if (coin) {
      if (i < spreadMovers_.size()) StopCoroutine(spreadMovers_[i]);
      StartCoroutine(Utilities::Utils::TransformToTarget(
          coin->transform(), coinsTarget, coinsSpeed, [this](engine::Transform* t) { HideCoin(t); },
          true, true));
    }
    // The wait is outside the null test, so an empty slot still takes its turn. With the default
    // delay of 1, coins leave about 0.5, 1.5 and 2.5 seconds after the spread.
    co_await engine::WaitForSeconds{delay};
  }
}

void CoinsStack::HideCoin(engine::Transform* coinTransform) {
  if (auto* haptics = Managers::VibrationManager::Instance()) haptics->VibrateOnRewardCoin();
  engine::Audio::Cue("RewardCoin");
  if (coinTransform) coinTransform->gameObject()->SetActive(false);
}

}  // namespace TintoryGame
