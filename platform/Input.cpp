#include "platform/Input.h"

#include <algorithm>

namespace engine {

void InputState::PointerMove(glm::vec2 pos) {
  queue_.push_back({Kind::PointerMove, 0, pos});
}
void InputState::PointerDown(glm::vec2 pos) {
  queue_.push_back({Kind::PointerDown, 0, pos});
}
void InputState::PointerUp(glm::vec2 pos) {
  queue_.push_back({Kind::PointerUp, 0, pos});
}
void InputState::TouchDown(int id, glm::vec2 pos) {
  queue_.push_back({Kind::TouchDown, id, pos});
}
void InputState::TouchMove(int id, glm::vec2 pos) {
  queue_.push_back({Kind::TouchMove, id, pos});
}
void InputState::TouchUp(int id, glm::vec2 pos, bool canceled) {
  queue_.push_back({canceled ? Kind::TouchCancel : Kind::TouchUp, id, pos});
}
void InputState::KeyDown(Key key) {
  queue_.push_back({Kind::KeyDown, static_cast<int>(key), {}});
}
void InputState::KeyUp(Key key) {
  queue_.push_back({Kind::KeyUp, static_cast<int>(key), {}});
}

void InputState::ReleaseAll() {
  if (mouseHeld_) PointerUp(mousePos_);
  for (const Touch& t : touches_) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      TouchUp(t.fingerId, t.position, true);
  }
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (keyHeld_[k]) KeyUp(static_cast<Key>(k));
}

void InputState::BeginFrame() {
  mouseDown_ = mouseUp_ = false;
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  std::fill(std::begin(keyUp_), std::end(keyUp_), false);
  // Touches that ended last frame are gone; the rest become stationary until they move.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  // A touch that begins and ends between two frames is seen as Began this frame and Ended the
  // next, so no press is lost: events after such an end wait for the next frame.
  size_t applied = 0;
  for (; applied < queue_.size(); ++applied) {
    const Pending& e = queue_[applied];
    if (e.kind == Kind::TouchUp || e.kind == Kind::TouchCancel) {
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.id; });
      if (it != touches_.end() && it->phase == TouchPhase::Began) break;
    }
    if (e.kind == Kind::PointerUp && mouseDown_) break;
    if (e.kind == Kind::PointerDown && mouseUp_) break;
    Apply(e);
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void InputState::Apply(const Pending& e) {
  auto find = [&](int id) {
    return std::find_if(touches_.begin(), touches_.end(),
                        [&](const Touch& t) { return t.fingerId == id; });
  };
  switch (e.kind) {
    case Kind::PointerMove:
      mousePos_ = e.pos;
      break;
    case Kind::PointerDown:
      mousePos_ = e.pos;
      if (!mouseHeld_) mouseDown_ = true;
      mouseHeld_ = true;
      break;
    case Kind::PointerUp:
      mousePos_ = e.pos;
      if (mouseHeld_) mouseUp_ = true;
      mouseHeld_ = false;
      break;
    case Kind::TouchDown: {
      auto it = find(e.id);
      if (it != touches_.end()) break;  // already down: a duplicate press is ignored
      touches_.push_back({e.id, e.pos, glm::vec2(0.0f), TouchPhase::Began});
      break;
    }
    case Kind::TouchMove: {
      auto it = find(e.id);
      if (it == touches_.end()) break;
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      break;
    }
    case Kind::TouchUp:
    case Kind::TouchCancel: {
      auto it = find(e.id);
      if (it == touches_.end()) break;
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      it->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      break;
    }
    case Kind::KeyDown:
      if (!keyHeld_[e.id]) keyDown_[e.id] = true;
      keyHeld_[e.id] = true;
      break;
    case Kind::KeyUp:
      if (keyHeld_[e.id]) keyUp_[e.id] = true;
      keyHeld_[e.id] = false;
      break;
  }
}

}  // namespace engine
