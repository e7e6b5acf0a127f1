#include "game/hud/TimeScaleIndependentUpdate.h"

#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Time.h"

namespace TintoryGame {

void TimeScaleIndependentUpdate::Awake() {
  previousTimeSinceStartup = engine::Time::realtimeSinceStartup();
}

void TimeScaleIndependentUpdate::Update() {
  const double now = engine::Time::realtimeSinceStartup();
  deltaTime_ = static_cast<float>(now - previousTimeSinceStartup);
  previousTimeSinceStartup = now;
  // A clock that steps back must not play anything backwards.
  if (deltaTime_ < 0.0f) {
    engine::Log::Warning("Delta time less than zero, discarding (delta time was ", deltaTime_, ")");
    deltaTime_ = 0.0f;
  }
}

engine::Routine TimeScaleIndependentUpdate::TimeScaleIndependentWaitForSeconds(float seconds) {
  // The routine may run on another component than the one whose clock it reads.
  engine::Ref<TimeScaleIndependentUpdate> self = this;
  float elapsed = 0.0f;
  while (elapsed < seconds) {
    co_await engine::NextFrame{};
    if (!self) co_return;
    elapsed += self->deltaTime_;
  }
}

}  // namespace TintoryGame
