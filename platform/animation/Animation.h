// Legacy animation: clips of keyed local position, rotation and scale for an object and its
// children, with events that call a registered method by name on the animated object's
// components. An Animation component plays one clip at a time on scaled game time, stepped in the
// frame's animation stage (after LateUpdate).
#pragma once

#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct Vec3Key {
  float time;
  glm::vec3 value;
};

// Keys of one transform channel, sorted by time; sampled linearly, held before and after.
struct Vec3Curve {
  std::vector<Vec3Key> keys;
  bool empty() const { return keys.empty(); }
  glm::vec3 Evaluate(float t) const;
};

struct TransformTrack {
  std::string path;  // child path from the animated object ("" = itself, "Arm/Hand" = nested)
  Vec3Curve localPosition;
  Vec3Curve localEulerAngles;  // degrees, applied z, x, y
  Vec3Curve localScale;
};

struct AnimationEvent {
  float time;
  std::string functionName;  // a method registered with RegisterMethod on the object's components
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<TransformTrack> tracks;
  std::vector<AnimationEvent> events;
};

struct AnimationState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float time = 0.0f;
  float speed = 1.0f;
  float weight = 1.0f;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Once;
  float length() const { return clip ? clip->length : 0.0f; }
  float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation : public Component {
 public:
  bool playAutomatically = true;

  void AddClip(std::shared_ptr<const AnimationClip> clip);  // replaces a same-named clip
  void SetDefaultClip(const std::string& name);
  const AnimationClip* clip() const;  // the default clip (the first added unless set)
  AnimationState* operator[](const std::string& name);  // nullptr for an unknown clip
  AnimationState* State(const std::string& name) { return (*this)[name]; }

  bool Play();                         // the default clip from its start
  bool Play(const std::string& name);  // false (with a log line) for an unknown clip
  void Stop();                         // every state; the pose stays where it was
  void Stop(const std::string& name);
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  void Sample();  // applies the playing state's pose now

  // Engine: advances the playing state by `dt` seconds, fires events crossed, samples.
  void Step(float dt);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const AnimationState& state);
  void FireEvents(const AnimationState& state, float from, float to);
  Transform* Resolve(const std::string& path);

  std::vector<AnimationState> states_;
  std::string defaultClip_;
  std::string playing_;
  uint64_t system_ = 0;
};

}  // namespace engine
