// Input: state fed from outside (window backend, tests, the autoplay bot) and read by game code.
// Events queue up between frames and are applied in the frame's input step, which computes the
// pressed/released edges. Screen coordinates are pixels, origin bottom left, y up.
//
// Two readers: the UI toolkit reads the raw state (InputState's own accessors); game code reads
// the game's view (the static Input interface, InputState::game()). They are the same unless an
// overlay holds the input capture:
//   - Capture(owner): one object (a full-screen advert, a modal screen) takes all input. While
//     its capture lasts the game's view has nothing held and nothing pressed: no mouse button,
//     no touches, no keys (the mouse position still moves).
//   - What the game's view had held when the capture began ends there on the next frame (a key
//     or mouse-up edge, a touch ending as Canceled), so a press in progress, such as a held pour
//     key, gets its release.
//   - Anything held during the capture stays out of the game's view until it is let go, also
//     after the capture ends: a press that began on the overlay belongs to the overlay.
//   - The overlay's pointer dispatch only reaches elements under the owner, and a press held on
//     any other element ends with a pointer-up and no click (see platform/ui/Overlay.h).
// One owner at a time: a new capture replaces the previous one; only the owner releases it, and
// a destroyed owner releases it by itself.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/Ref.h"

namespace engine {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { LeftArrow, RightArrow, UpArrow, DownArrow, Space, Escape, Return, F1, Count };
constexpr int kKeyCount = static_cast<int>(Key::Count);

// The game's view of one frame's input (see the capture rules above).
class InputView {
 public:
  bool GetMouseButton(int button) const { return button == 0 && mouseHeld; }
  bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown; }
  bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp; }
  glm::vec2 mousePosition() const { return mousePos; }
  int touchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int index) const { return touches[static_cast<size_t>(index)]; }
  bool GetKey(Key k) const { return keyHeld[static_cast<int>(k)]; }
  bool GetKeyDown(Key k) const { return keyDown[static_cast<int>(k)]; }
  bool GetKeyUp(Key k) const { return keyUp[static_cast<int>(k)]; }

 private:
  friend class InputState;
  glm::vec2 mousePos{0.0f};
  bool mouseHeld = false, mouseDown = false, mouseUp = false;
  std::vector<Touch> touches;
  bool keyHeld[kKeyCount] = {};
  bool keyDown[kKeyCount] = {};
  bool keyUp[kKeyCount] = {};
};

class InputState {
 public:
  // Feeding (any time between frames).
  void PointerMove(glm::vec2 pos);
  void PointerDown(glm::vec2 pos);  // primary button
  void PointerUp(glm::vec2 pos);
  void TouchDown(int id, glm::vec2 pos);
  void TouchMove(int id, glm::vec2 pos);
  void TouchUp(int id, glm::vec2 pos, bool canceled = false);
  void KeyDown(Key key);
  void KeyUp(Key key);
  void ReleaseAll();  // focus lost: every held pointer, touch and key lets go

  // The frame's input step.
  void BeginFrame();

  // The input capture (rules above). Capture takes effect in the game's view at the next frame.
  void Capture(GameObject* owner);
  void ReleaseCapture(const GameObject* owner);  // by anyone but the owner: nothing happens
  GameObject* captureOwner() const { return captureOwner_.Get(); }  // nullptr: not captured

  // The game's view, as of the last input step.
  const InputView& game() const { return game_; }

  // Reading the raw state (the UI toolkit).
  bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
  bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
  glm::vec2 mousePosition() const { return mousePos_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  bool GetKey(Key k) const { return keyHeld_[static_cast<int>(k)]; }
  bool GetKeyDown(Key k) const { return keyDown_[static_cast<int>(k)]; }
  bool GetKeyUp(Key k) const { return keyUp_[static_cast<int>(k)]; }

 private:
  enum class Kind {
    PointerMove,
    PointerDown,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    KeyDown,
    KeyUp
  };
  struct Pending {
    Kind kind;
    int id;
    glm::vec2 pos;
  };
  void Apply(const Pending& e);
  void UpdateGameView();

  std::vector<Pending> queue_;
  std::vector<Touch> touches_;
  glm::vec2 mousePos_{0.0f};
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  bool keyHeld_[kKeyCount] = {};
  bool keyDown_[kKeyCount] = {};
  bool keyUp_[kKeyCount] = {};

  Ref<GameObject> captureOwner_;
  InputView game_;
  // Held through a capture, so out of the game's view until let go.
  bool mouseHidden_ = false;
  bool keyHidden_[kKeyCount] = {};
  std::vector<int> hiddenTouches_;
};

// Static reading interface for game code: the current world's game view (InputState::game).
class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);  // set by the window backend (or tests)
};

}  // namespace engine
