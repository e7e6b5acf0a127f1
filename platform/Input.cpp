#include "platform/Input.h"

#include <algorithm>

#include "platform/Object.h"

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
  UpdateGameView();
}

void InputState::Capture(GameObject* owner) {
  captureOwner_ = owner;
}

void InputState::ReleaseCapture(const GameObject* owner) {
  if (owner && captureOwner_.Get() == owner) captureOwner_.Reset();
}

// The game's view follows the raw state except for what the capture hides. Something hidden
// this frame was held through a capture (or the capture is on): the view shows it neither held
// nor pressed, and a press the view showed last frame ends with its release edge.
void InputState::UpdateGameView() {
  const bool captured = captureOwner_.Get() != nullptr;
  InputView& g = game_;
  g.mousePos = mousePos_;

  const bool mouseWasHidden = mouseHidden_;
  mouseHidden_ = mouseHeld_ && (captured || mouseWasHidden);
  if (captured || mouseWasHidden) {
    g.mouseUp = g.mouseHeld;
    g.mouseHeld = g.mouseDown = false;
  } else {
    g.mouseHeld = mouseHeld_;
    g.mouseDown = mouseDown_;
    g.mouseUp = mouseUp_;
  }

  for (int k = 0; k < kKeyCount; ++k) {
    const bool wasHidden = keyHidden_[k];
    keyHidden_[k] = keyHeld_[k] && (captured || wasHidden);
    if (captured || wasHidden) {
      g.keyUp[k] = g.keyHeld[k];
      g.keyHeld[k] = g.keyDown[k] = false;
    } else {
      g.keyHeld[k] = keyHeld_[k];
      g.keyDown[k] = keyDown_[k];
      g.keyUp[k] = keyUp_[k];
    }
  }

  // Touches: a finger the view showed going on last frame is shown once more, as Canceled.
  auto contains = [](const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  std::vector<int> shown;
  for (const Touch& t : g.touches)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      shown.push_back(t.fingerId);
  std::vector<int> hidden;
  g.touches.clear();
  for (const Touch& t : touches_) {
    const bool wasHidden = contains(hiddenTouches_, t.fingerId);
    const bool going = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    if (!captured && !wasHidden) {
      g.touches.push_back(t);
      continue;
    }
    if (going) hidden.push_back(t.fingerId);
    if (contains(shown, t.fingerId)) {
      g.touches.push_back(t);
      g.touches.back().phase = TouchPhase::Canceled;
    }
  }
  hiddenTouches_ = std::move(hidden);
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
