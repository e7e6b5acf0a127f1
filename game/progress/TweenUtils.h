// Tweens and small UI operations of `Utils`. Each mover is a timed routine: calling it only
// builds the routine; it runs its first step when a component starts it, then one step per
// frame (at the end of the frame) on scaled frame time, and stops with its host component.
// Transforms and widgets are held weakly: once one is destroyed the routine ends without
// calling back.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

namespace TintoryGame::Utilities::Utils {

using TransformCallback = std::function<void(engine::Transform*)>;
using TextCounterCallback = std::function<void(engine::ui::Text*, float)>;

// Moves at `speedCoef` units per second straight towards the target's current position; with
// `rotate` eases the rotation towards the target's rotation at the start, with `changeScale`
// eases the local scale towards the target's current one. Ends (calling back with the mover)
// once within 0.02 units, 0.05 degrees of z Euler angle (a plain difference of angles in
// [0, 360)) and 0.01 of scale.
engine::Routine TransformToTarget(engine::Ref<engine::Transform> transformToMove,
                                  engine::Ref<engine::Transform> targetTransform, float speedCoef,
                                  TransformCallback callback, bool rotate, bool changeScale);

// Moves the world position only, at `speedCoef` units per second, and calls back once within
// 4 units of the target's current position: the mover stops short and is not snapped onto it.
engine::Routine RectTransformToTarget(engine::Ref<engine::RectTransform> transformToMove,
                                      engine::Ref<engine::RectTransform> targetTransform,
                                      float speedCoef, TransformCallback callback);

// Eases the world rotation towards `targetRotationAngles` (Euler degrees) and calls back once
// the Euler angles the transform reports, each in [0, 360), are within 0.1 of the target as a
// 3D vector. Targets outside [0, 360) are therefore never reached.
engine::Routine TransformRotateToAngles(engine::Ref<engine::Transform> transformToRotate,
                                        glm::vec3 targetRotationAngles, float speedCoef,
                                        TransformCallback callback);

// Eases the fill amount towards `targetFillAmount` (taken into 0..1, where a fill can go) until
// within 0.01 of it, without snapping.
engine::Routine SmoothImageFill(engine::Ref<engine::ui::Image> image, float targetFillAmount,
                                float fillSpeed);

// Counts the text from `startCount` to `endCount` in 60 / `countSpeed` steps, showing each value
// rounded (halves to even) followed by `addStringToText`; each step waits 1 / |difference|
// seconds of game time. Ends on exactly `endCount` and calls back with the text and it.
engine::Routine TextCounterAnimation(engine::Ref<engine::ui::Text> text, float startCount,
                                     float endCount, float countSpeed, std::string addStringToText,
                                     TextCounterCallback callback);

// `count` distinct numbers in random order, drawn from the `max` consecutive integers starting
// at `min` (`max` is a count of candidates, not an upper bound): all of them when count >= max.
std::vector<int32_t> GetRandomNumbers(int32_t min, int32_t max, int32_t count);

// Signed angle in degrees of vec2 - vec1 against the x axis: 0..180, negative when vec2 lies
// below vec1; 0 when the points coincide.
float AngleBetweenVector2(glm::vec2 vec1, glm::vec2 vec2);

// Adds one entry of kind `eventType` to `trigger` that calls `listener`; entries accumulate.
void AddListener(engine::ui::EventTrigger* trigger, engine::ui::EventTriggerType eventType,
                 std::function<void(engine::ui::PointerEventData&)> listener);

// True when the pointer (the first touch, else the mouse) is over a UI element.
bool IsPointerOverUIObject();

}  // namespace TintoryGame::Utilities::Utils
