/*
 * Plays one named clip at a time by moving its state's time forward and writing sampled curves
 * into the transforms of the object and its children. Play selects the state, and a system
 * registered while the component is enabled calls Step, which advances time, fires the events
 * crossed and then applies the pose. The playing state is looked up by name instead of being held
 * as a pointer. Events run outside code in the middle of a step, so the state and the component's
 * life are checked again afterwards.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {

glm::vec3 Vec3Curve::Evaluate(float t) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The two early returns guarantee that it exists and has a key
  // before it. With keys 0 at time 0 and 10 at time 2, t = 0.5 gives f = 0.25 and the value 2.5.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Vec3Key& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
  return lo->value + (hi->value - lo->value) * f;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (AnimationState& s : states_) {
    if (s.name == clip->name) {
      // The existing state keeps its time, speed and enabled flag, so a clip replaced while
      // playing goes on from the same time; the wrap mode is taken from the new clip.
      s.clip = clip;
      s.wrapMode = clip->wrapMode;
      return;
    }
  }
  AnimationState s;
  s.name = clip->name;
  s.wrapMode = clip->wrapMode;
  s.clip = std::move(clip);
  // Growing the vector can move the states, so a pointer obtained from operator[] must not be kept
  // across AddClip.
  states_.push_back(std::move(s));
  if (defaultClip_.empty()) defaultClip_ = states_.back().name;
}

void Animation::SetDefaultClip(const std::string& name) {
  // The name is not checked here: with an unknown one, clip() returns null and Play() logs an
  // error and returns false.
  defaultClip_ = name;
}

const AnimationClip* Animation::clip() const {
  for (const AnimationState& s : states_)
    if (s.name == defaultClip_) return s.clip.get();
  return nullptr;
}

AnimationState* Animation::operator[](const std::string& name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animation::Play() {
  return Play(defaultClip_);
}

bool Animation::Play(const std::string& name) {
  AnimationState* state = (*this)[name];
  if (!state) {
    Log::Error("Animation on '", gameObject()->name(), "' has no clip \"", name, "\"");
    return false;
  }
  for (AnimationState& s : states_) s.enabled = false;
  state->enabled = true;
  state->time = 0.0f;
  playing_ = name;
  Apply(*state);
  // The event range excludes its lower end, so it has to start below 0 to include an event at time
  // 0.
  FireEvents(*state, -1.0f, 0.0f);  // events at time 0 fire as the clip starts
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) s.enabled = false;
  playing_.clear();
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = (*this)[name]) s->enabled = false;
  if (playing_ == name) playing_.clear();
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

bool Animation::IsPlaying(const std::string& name) const {
  for (const AnimationState& s : states_)
    if (s.name == name) return s.enabled;
  return false;
}

void Animation::Sample() {
  if (AnimationState* s = (*this)[playing_]) Apply(*s);
}

void Animation::Step(float dt) {
  AnimationState* s = (*this)[playing_];
  if (!s || !s->enabled || !s->clip) return;
  const float length = s->length();
  const float from = s->time;
  s->time += dt * s->speed;
  float to = s->time;
  bool finished = false;
  if (length > 0.0f && s->time >= length) {
    switch (s->wrapMode) {
      case WrapMode::Once:
        finished = true;
        to = length;
        break;
      case WrapMode::ClampForever:
        // Only the local copy is capped. The state's time runs on past the length, so later steps
        // start at or beyond the end and do not repeat its events, while Apply holds the last
        // pose.
        to = length;
        break;
      case WrapMode::Loop:
      case WrapMode::PingPong:
        break;
    }
  }
  // Events crossed in this step; a looping clip's wrap fires the rest of the lap and the start.
  if (s->wrapMode == WrapMode::Loop && length > 0.0f && to >= length) {
    // For a clip of length 2 at time 1.8, a step of 0.5 reaches 2.3: events in (1.8, 2] fire, time
    // wraps to 0.3, then events from the start up to 0.3 fire.
    FireEvents(*s, from, length);
    s->time = std::fmod(s->time, length);
    FireEvents(*s, -1.0f, s->time);
  } else {
    FireEvents(*s, from, std::min(to, length));
  }
  s = (*this)[playing_];  // an event may have played another clip
  if (!s || !IsAlive()) return;
  Apply(*s);
  if (finished) {
    s->time = length;
    Apply(*s);
    s->enabled = false;
    s->time = 0.0f;
  }
}

void Animation::Apply(const AnimationState& state) {
  if (!state.clip) return;
  float t = state.time;
  const float length = state.length();
  if (state.wrapMode == WrapMode::PingPong && length > 0.0f) {
    // PingPong time is not wrapped in the state but folded here: with length 2, time 3 lies in the
    // return half and samples at 4 - 3 = 1.
    const float lap = std::fmod(t, 2.0f * length);
    t = lap > length ? 2.0f * length - lap : lap;
  } else if (length > 0.0f) {
    t = std::clamp(t, 0.0f, length);
  }
  for (const TransformTrack& track : state.clip->tracks) {
    Transform* target = Resolve(track.path);
    // A track whose child is not found is skipped, and a channel without keys leaves the
    // transform's own value alone.
    if (!target) continue;
    if (!track.localPosition.empty()) target->SetLocalPosition(track.localPosition.Evaluate(t));
    if (!track.localEulerAngles.empty())
      target->SetLocalEulerAngles(track.localEulerAngles.Evaluate(t));
    if (!track.localScale.empty()) target->SetLocalScale(track.localScale.Evaluate(t));
  }
}

// The range excludes `from` and includes `to`, so an event on the border between two steps fires
// once. Events fire in list order, which is not sorted here.
void Animation::FireEvents(const AnimationState& state, float from, float to) {
  if (!state.clip) return;
  for (const AnimationEvent& e : state.clip->events) {
    if (e.time > from && e.time <= to) {
      gameObject()->SendMessage(e.functionName);
      // The called method may have destroyed this component, so the loop must not go on.
      if (!IsAlive()) return;
    }
  }
}

// Walks one child per path segment: "Arm/Hand" finds Arm, then Hand below it. An empty path gives
// the object itself, and a missing child ends the walk with null.
Transform* Animation::Resolve(const std::string& path) {
  Transform* t = transform();
  size_t start = 0;
  while (t && start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    t = t->Find(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return t;
}

void Animation::OnEnable() {
  // The system holds a Ref instead of a raw pointer, so it does nothing if the component is gone
  // when it runs.
  Ref<Animation> self = this;
  system_ = World::Current().AddSystem(FrameStage::Animation, [self] {
    if (Animation* a = self.Get()) a->Step(Time::deltaTime());
  });
}

// The states are left as they are, so a clip interrupted by disabling resumes from its time once
// the component is enabled again.
void Animation::OnDisable() {
  if (system_) World::Current().RemoveSystem(system_);
  system_ = 0;
}

void Animation::Start() {
  // A clip already started by other code is not restarted.
  if (playAutomatically && !isPlaying() && !defaultClip_.empty()) Play();
}

}  // namespace engine
