/*
 * Runs coroutine tweens for transforms, image fills and text counters, and holds a few stateless
 * UI and random-number helpers. A movement or fill tween measures the gap to its goal, takes a
 * step scaled by frame time, and yields until the end of the frame. After each yield it tests its
 * weak references again, since the objects may have been destroyed meanwhile. The transform movers
 * call back only when their loop ends by closing the gap, so a destroyed object means a silent
 * exit. The functions share no state; two tweens started on one object would both write to it.
 */
#include "game/progress/TweenUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <random>
#include <utility>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"

namespace TintoryGame::Utilities::Utils {

namespace {

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::Transform;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;

// A straight step of at most maxDelta that lands exactly on the target instead of overshooting.
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
  const glm::vec3 toTarget = target - current;
  const float distance = glm::length(toTarget);
  // Zero distance is tested first because the step below divides by it. With maxDelta 2, a target
  // 5 units away is approached by 2, while one 1.5 units away is returned exactly.
  if (distance == 0.0f || (maxDelta >= 0.0f && distance <= maxDelta)) return target;
  return current + toTarget / distance * maxDelta;
}

// Normalised linear interpolation along the shorter arc. q and -q are the same rotation; without
// the sign flip a blend between them would pass through zero and the rotation would go NaN.
glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
  // On a long frame speed times delta time can exceed 1; the clamp makes that land on the target
  // rotation instead of extrapolating past it.
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

// A plain difference of the reported angles, each in [0, 360): 359.99 and 0.01 are 359.98 apart.
float ZAngleGap(const Transform& a, const Transform& b) {
  return std::fabs(a.eulerAngles().z - b.eulerAngles().z);
}

double RoundHalfToEven(double v) {
  if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
  return std::round(v);
}

std::string FormatCount(float value) {
  // + 0.0 turns a rounded -0 into 0, so counting through zero never shows "-0".
  const double rounded = RoundHalfToEven(value) + 0.0;
  // The largest float has 39 integer digits, so with a sign and the terminator the text still
  // fits.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  return buffer;
}

}  // namespace

Routine TransformToTarget(Ref<Transform> transformToMove, Ref<Transform> targetTransform,
                          float speedCoef, TransformCallback callback, bool rotate,
                          bool changeScale) {
  if (!transformToMove || !targetTransform) {
    co_await NextFrame{};
    co_return;
  }
  float distance = glm::distance(transformToMove->position(), targetTransform->position());
  float angleGap = 0.0f;
  float scaleGap = 0.0f;
  // A gap that was not asked for stays at 0 and so never holds the loop open.
  if (changeScale)
    scaleGap = glm::distance(transformToMove->localScale(), targetTransform->localScale());
  // The rotation to ease towards is fixed here; the end test compares against the target's
  // current angle.
  const glm::quat targetRotation = engine::QuaternionEuler(targetTransform->eulerAngles());
  if (rotate) angleGap = ZAngleGap(*transformToMove, *targetTransform);

  // All the gaps must close before the loop ends. If they are already within tolerance, the
  // callback runs at once without waiting for a frame.
  while (distance > 0.02f || angleGap > 0.05f || scaleGap > 0.01f) {
    const float dt = Time::deltaTime();
    transformToMove->SetPosition(
        MoveTowards(transformToMove->position(), targetTransform->position(), speedCoef * dt));
    distance = glm::distance(transformToMove->position(), targetTransform->position());
    if (rotate) {
      // Each frame covers a fraction of the remaining turn, so the rotation slows as it nears the
      // target. It uses half the rate of the scale: speedCoef 5 at 0.02 s blends 0.05 here and 0.1
      // below.
      transformToMove->SetRotation(
          Nlerp(transformToMove->rotation(), targetRotation, speedCoef * dt * 0.5f));
      angleGap = ZAngleGap(*transformToMove, *targetTransform);
    }
    if (changeScale) {
      const float t = std::clamp(speedCoef * dt, 0.0f, 1.0f);
      const glm::vec3 scale = transformToMove->localScale();
      transformToMove->SetLocalScale(scale + (targetTransform->localScale() - scale) * t);
      scaleGap = glm::distance(transformToMove->localScale(), targetTransform->localScale());
    }
    co_await WaitForEndOfFrame{};
    // The next pass and the callback both dereference these references, so the test has to sit
    // directly after the wait.
    if (!transformToMove || !targetTransform) co_return;
  }
  if (callback) callback(transformToMove.Get());
}

Routine RectTransformToTarget(Ref<engine::RectTransform> transformToMove,
                              Ref<engine::RectTransform> targetTransform, float speedCoef,
                              TransformCallback callback) {
  if (!transformToMove || !targetTransform) {
    co_await NextFrame{};
    co_return;
  }
  // At 600 units per second and 1/60 s a step is 10 units: a mover 13 units away stops 3 away and
  // the loop ends there, one wait before the callback.
  float distance = glm::distance(transformToMove->position(), targetTransform->position());
  while (distance > 4.0f) {
    transformToMove->SetPosition(MoveTowards(
        transformToMove->position(), targetTransform->position(), speedCoef * Time::deltaTime()));
    distance = glm::distance(transformToMove->position(), targetTransform->position());
    co_await WaitForEndOfFrame{};
    if (!transformToMove || !targetTransform) co_return;
  }
  if (callback) callback(transformToMove.Get());
}

Routine TransformRotateToAngles(Ref<Transform> transformToRotate, glm::vec3 targetRotationAngles,
                                float speedCoef, TransformCallback callback) {
  if (!transformToRotate) {
    co_await NextFrame{};
    co_return;
  }
  const glm::quat targetRotation = engine::QuaternionEuler(targetRotationAngles);
  // The gap is read at the top of each pass, after the wait and the null test, so a change made to
  // the rotation by other code during the frame is taken into account.
  while (glm::length(transformToRotate->eulerAngles() - targetRotationAngles) > 0.1f) {
    transformToRotate->SetRotation(
        Nlerp(transformToRotate->rotation(), targetRotation, speedCoef * Time::deltaTime()));
    co_await WaitForEndOfFrame{};
    if (!transformToRotate) co_return;
  }
  if (callback) callback(transformToRotate.Get());
}

Routine SmoothImageFill(Ref<engine::ui::Image> image, float targetFillAmount, float fillSpeed) {
  if (!image) {
    co_await NextFrame{};
    co_return;
  }
  // A fill cannot leave 0..1; chasing a target outside it would never end.
  const float target = std::clamp(targetFillAmount, 0.0f, 1.0f);
  float diff = std::fabs(target - image->fillAmount());
  while (diff > 0.01f) {
    const float current = image->fillAmount();
    // The step is a share of what is left, so the fill slows down towards the end. With fillSpeed
    // 5 and 0.02 s frames each step closes a tenth of the gap, and going from 0 to 1 takes about
    // 44 frames.
    const float t = std::clamp(Time::deltaTime() * fillSpeed, 0.0f, 1.0f);
    image->SetFillAmount(current + (target - current) * t);
    diff = std::fabs(target - image->fillAmount());
    co_await WaitForEndOfFrame{};
    if (!image) co_return;
  }
}

Routine TextCounterAnimation(Ref<engine::ui::Text> text, float startCount, float endCount,
                             float countSpeed, std::string addStringToText,
                             TextCounterCallback callback) {
  if (countSpeed == 0.0f) co_await NextFrame{};
  float value = startCount;
  const float interval = std::fabs(endCount - startCount);
  const float sign = endCount - startCount >= 0.0f ? 1.0f : -1.0f;
  // The step carries the direction. From 0 to 120 at countSpeed 2 it is 120 / 60 * 2 = 4, giving
  // 30 steps; from 100 to 40 at countSpeed 1 it is -1.
  const float step = interval / 60.0f * sign * countSpeed;
  while (true) {
    if (!text) co_return;
    // Exact float equality works because the overshoot test below assigns endCount itself. Equal
    // start and end values finish here on the first pass, leaving the text untouched and never
    // reaching the division by a zero interval.
    if (value == endCount) {
      if (callback) callback(text.Get(), endCount);
      co_return;
    }
    value += step;
    // Steps rarely add up to the exact end. From 0 to 10 at countSpeed 7 the ninth step would
    // reach about 10.5 and is pulled back to 10.
    if ((sign > 0.0f && value > endCount) || (sign < 0.0f && value < endCount)) value = endCount;
    text->text = FormatCount(value) + addStringToText;
    co_await WaitForSeconds{1.0f / interval};
  }
}

std::vector<int32_t> GetRandomNumbers(int32_t min, int32_t max, int32_t count) {
  std::vector<int32_t> result;
  if (max <= 0 || count <= 0) return result;
  constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
  // The range is worked out in 64 bits so that adding min cannot overflow. With min 2147483640 and
  // max 10, the last candidate would be 2147483649, so the count is cut to 8.
  int64_t candidates = max;
  if (static_cast<int64_t>(min) + candidates - 1 > kTop) {
    engine::Log::Warning("GetRandomNumbers: ", max, " candidates from ", min,
                         " run past the largest int32; drawing from ", min, " to ", kTop);
    candidates = kTop - min + 1;
  }

  struct Keyed {
    uint64_t key;
    int32_t value;
  };
  // Giving every candidate a random key and sorting by it shuffles the range, and each value
  // occurs once, so the picks are distinct. The whole range is built first: time and memory grow
  // with max, even for a small count.
  std::mt19937_64 generator(engine::Random::NewSeed());
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(candidates));
  for (int64_t i = 0; i < candidates; ++i)
    keyed.push_back({generator(), static_cast<int32_t>(min + i)});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

  const size_t take = std::min(static_cast<size_t>(count), keyed.size());
  result.reserve(take);
  for (size_t i = 0; i < take; ++i) result.push_back(keyed[i].value);
  return result;
}

float AngleBetweenVector2(glm::vec2 vec1, glm::vec2 vec2) {
  const glm::vec2 d = vec2 - vec1;
  // atan2 of |y| gives the unsigned angle to the x axis (0..180, and 0 for a zero vector) more
  // precisely than acos of a dot product near 0 and 180 degrees.
  const float unsignedAngle = glm::degrees(std::atan2(std::fabs(d.y), d.x));
  // From (0, 0) to (1, -1) the unsigned angle is 45 and the result -45. A point straight to the
  // left has equal y and gives +180.
  return vec2.y < vec1.y ? -unsignedAngle : unsignedAngle;
}

void AddListener(engine::ui::EventTrigger* trigger, engine::ui::EventTriggerType eventType,
                 std::function<void(engine::ui::PointerEventData&)> listener) {
  const char* kind = engine::ui::EventTriggerTypeName(eventType);
  if (!trigger) {
    engine::Log::Warning("AddListener: no event trigger given for a ", kind, " listener");
    return;
  }
  // Calling an empty std::function throws, so one is refused here, where the trigger can still be
  // named in the log.
  if (!listener) {
    engine::Log::Warning("AddListener: empty ", kind, " listener for '", trigger->name(),
                         "' not added");
    return;
  }
  engine::ui::EventTrigger::Entry entry;
  entry.eventID = eventType;
  entry.callback.Add(std::move(listener));
  trigger->triggers.push_back(std::move(entry));
}

bool IsPointerOverUIObject() {
  if (!engine::ui::EventSystem::HasRaycaster()) return false;
  engine::ui::PointerEventData data;
  // A touch takes precedence over the mouse. Only the touch branch sets pointerId; for the mouse
  // it keeps its default.
  if (engine::Input::touchCount() > 0) {
    const engine::Touch touch = engine::Input::GetTouch(0);
    data.position = touch.position;
    data.pressPosition = touch.position;
    data.pointerId = touch.fingerId;
  } else {
    data.position = engine::Input::mousePosition();
    data.pressPosition = data.position;
  }
  return !engine::ui::EventSystem::RaycastAll(data).empty();
}

}  // namespace TintoryGame::Utilities::Utils
