/*
 * Handle converts each SDL event's position to viewport pixels and passes it to the engine's
 * InputState, keeping its own record of what is held: the pointer, the mouse's touch, the fingers
 * and the keys. ReleaseAll uses that record to let everything go when the window loses focus.
 * SetSizes and SetViewportOrigin must be called again after a resize, or positions are scaled and
 * shifted by the old layout.
 */
#include "app/host/SdlInput.h"

#include <algorithm>

namespace TintoryApp {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // At least 1, as FromWindow divides by the window size and a minimised window may report 0.
  windowWidth_ = std::max(windowWidth, 1);
  windowHeight_ = std::max(windowHeight, 1);
  drawableWidth_ = std::max(drawableWidth, 1);
  drawableHeight_ = std::max(drawableHeight, 1);
}

glm::vec2 SdlInput::FromWindow(float x, float y) const {
  const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  // In a 400x300 point window with 800x600 pixels and a viewport starting at x 231, the point
  // (200, 100) becomes (400 - 231, 600 - 200), that is (169, 400). Points in the bars beside the
  // viewport come out negative or beyond its width.
  return {x * sx - static_cast<float>(viewportX_),
          static_cast<float>(drawableHeight_) - y * sy - static_cast<float>(viewportY_)};
}

glm::vec2 SdlInput::FromNormalized(float x, float y) const {
  return {x * static_cast<float>(drawableWidth_) - static_cast<float>(viewportX_),
          (1.0f - y) * static_cast<float>(drawableHeight_) - static_cast<float>(viewportY_)};
}

std::optional<engine::Key> SdlInput::KeyFor(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LEFT:
      return engine::Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return engine::Key::RightArrow;
    case SDL_SCANCODE_UP:
      return engine::Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return engine::Key::DownArrow;
    case SDL_SCANCODE_SPACE:
      return engine::Key::Space;
    case SDL_SCANCODE_ESCAPE:
      return engine::Key::Escape;
    case SDL_SCANCODE_RETURN:
      return engine::Key::Return;
    case SDL_SCANCODE_F1:
      return engine::Key::F1;
    default:
      return std::nullopt;
  }
}

int SdlInput::AcquireTouchId() {
  // Takes the lowest id that neither the mouse nor a finger holds. With fingers on 0 and 1 the
  // mouse gets 2; once finger 0 lifts, the next press gets 0 again.
  for (int id = 0;; ++id) {
    const bool used =
        (mouseTouch_ && *mouseTouch_ == id) ||
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

std::optional<int> SdlInput::TouchIdOf(SDL_FingerID finger) const {
  for (const Finger& f : fingers_)
    if (f.sdl == finger) return f.id;
  return std::nullopt;
}

void SdlInput::ForgetFinger(SDL_FingerID finger) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.sdl == finger; });
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      const glm::vec2 p =
          FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      mousePosition_ = p;
      input_.PointerMove(p);
      // Mouse events that SDL makes from a finger move the pointer only; the finger's own events
      // move its touch.
      if (mouseTouch_ && e.motion.which != SDL_TOUCH_MOUSEID) input_.TouchMove(*mouseTouch_, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 p =
          FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mousePosition_ = p;
      // Set for presses made from a finger too, unlike mouseTouch_, so ReleaseAll lets the pointer
      // go in either case.
      pointerHeld_ = true;
      input_.PointerDown(p);
      // A press that SDL made up from a finger is already that finger's touch.
      if (e.button.which != SDL_TOUCH_MOUSEID && !mouseTouch_) {
        mouseTouch_ = AcquireTouchId();
        input_.TouchDown(*mouseTouch_, p);
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 p =
          FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mousePosition_ = p;
      pointerHeld_ = false;
      input_.PointerUp(p);
      if (mouseTouch_ && e.button.which != SDL_TOUCH_MOUSEID) {
        input_.TouchUp(*mouseTouch_, p);
        mouseTouch_.reset();
      }
      break;
    }
    case SDL_FINGERDOWN: {
      if (TouchIdOf(e.tfinger.fingerId)) break;  // SDL repeated a press it already sent
      const glm::vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
      const int id = AcquireTouchId();
      fingers_.push_back({e.tfinger.fingerId, id, p});
      input_.TouchDown(id, p);
      break;
    }
    case SDL_FINGERMOTION: {
      const std::optional<int> id = TouchIdOf(e.tfinger.fingerId);
      // No id means the press was never seen or ReleaseAll has already ended it, so the rest of
      // that gesture is dropped.
      if (!id) break;
      const glm::vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
      // Remembered so that ReleaseAll can lift the finger where it was last seen.
      for (Finger& f : fingers_)
        if (f.sdl == e.tfinger.fingerId) f.position = p;
      input_.TouchMove(*id, p);
      break;
    }
    case SDL_FINGERUP: {
      const std::optional<int> id = TouchIdOf(e.tfinger.fingerId);
      if (!id) break;
      input_.TouchUp(*id, FromNormalized(e.tfinger.x, e.tfinger.y));
      // Forgotten only after TouchUp, as this frees the id for the next press.
      ForgetFinger(e.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;  // held keys repeat; the game wants one press
      const std::optional<engine::Key> key = KeyFor(e.key.keysym.scancode);
      if (!key) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Indexed by the engine's key value, so ReleaseAll can turn the index back into a key.
      keysHeld_[static_cast<int>(*key)] = down;
      if (down)
        input_.KeyDown(*key);
      else
        input_.KeyUp(*key);
      break;
    }
    case SDL_WINDOWEVENT:
      // The releases may go to another window from now on, which would leave keys and buttons
      // stuck down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      break;
    default:
      break;
  }
}

void SdlInput::ReleaseAll() {
  // Presses fed this frame are not applied yet, so the input state alone would miss them.
  if (pointerHeld_) input_.PointerUp(mousePosition_);
  pointerHeld_ = false;
  if (mouseTouch_) input_.TouchUp(*mouseTouch_, mousePosition_, true);
  mouseTouch_.reset();
  for (const Finger& f : fingers_) input_.TouchUp(f.id, f.position, true);
  // A finger still on the screen has no id after this, so its later motion and lift are ignored
  // until it presses anew.
  fingers_.clear();
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    if (keysHeld_[k]) input_.KeyUp(static_cast<engine::Key>(k));
    keysHeld_[k] = false;
  }
  // Last, after the individual releases have been fed from this class's own record.
  input_.ReleaseAll();
}

}  // namespace TintoryApp
