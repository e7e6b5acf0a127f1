// Input: state fed from outside (window backend, tests, the autoplay bot) and read by game code.
// Events queue up between frames and are applied in the frame's input step, which computes the
// pressed/released edges. Screen coordinates are pixels, origin bottom left, y up.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { LeftArrow, RightArrow, UpArrow, DownArrow, Space, Escape, Return, F1, Count };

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

  // Reading.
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

  std::vector<Pending> queue_;
  std::vector<Touch> touches_;
  glm::vec2 mousePos_{0.0f};
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  bool keyHeld_[static_cast<int>(Key::Count)] = {};
  bool keyDown_[static_cast<int>(Key::Count)] = {};
  bool keyUp_[static_cast<int>(Key::Count)] = {};
};

// Static reading interface for game code (the current world's input).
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
