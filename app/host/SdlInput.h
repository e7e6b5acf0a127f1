// SdlInput: turns SDL's events into the engine's input feed. The mouse drives the primary
// pointer and also acts as one touch; fingers become touches (several at once) with small ids
// that are reused once free; the arrow keys and a few others reach the development keys.
// SDL measures in window points from the top left: positions become drawable pixels from the
// bottom left (high-DPI windows have more pixels than points).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "platform/Input.h"

namespace TintoryApp {

class SdlInput {
 public:
  explicit SdlInput(engine::InputState& input) : input_(input) {}

  // The window's size in points and its drawable size in pixels.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  // Feeds one event; ignores the ones that are not input.
  void Handle(const SDL_Event& event);

  // Focus lost: every held pointer, touch and key lets go (also those pressed this frame).
  void ReleaseAll();

  static std::optional<engine::Key> KeyFor(SDL_Scancode scancode);

  // Where the game's viewport starts in the drawable (a letterboxed window): positions are
  // given to the game from there.
  void SetViewportOrigin(int x, int y) { viewportX_ = x, viewportY_ = y; }

  // Window points to game viewport pixels, origin bottom left, y up.
  glm::vec2 FromWindow(float x, float y) const;
  // SDL's normalised finger position (0..1 of the window, y down) to drawable pixels.
  glm::vec2 FromNormalized(float x, float y) const;

 private:
  int AcquireTouchId();
  std::optional<int> TouchIdOf(SDL_FingerID finger) const;
  void ForgetFinger(SDL_FingerID finger);

  engine::InputState& input_;
  int windowWidth_ = 1, windowHeight_ = 1;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  int viewportX_ = 0, viewportY_ = 0;
  struct Finger {
    SDL_FingerID sdl;
    int id;
    glm::vec2 position;
  };
  std::vector<Finger> fingers_;
  std::optional<int> mouseTouch_;  // the touch the held mouse button stands for
  glm::vec2 mousePosition_{0.0f};
  bool pointerHeld_ = false;
  bool keysHeld_[static_cast<int>(engine::Key::Count)] = {};
};

}  // namespace TintoryApp
