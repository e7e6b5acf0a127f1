// SDL events as the game sees them: positions in drawable pixels from the bottom left, the
// mouse as the primary pointer and one touch, fingers as several touches with reused ids, and
// a lost focus letting go of everything, even what was pressed in the same frame.
#include <gtest/gtest.h>

#include "app/host/SdlInput.h"
#include "platform/Input.h"

using engine::InputState;
using engine::Key;
using engine::TouchPhase;
using TintoryApp::SdlInput;

namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // A high-DPI window: 100 x 200 points, 200 x 400 pixels.
  void SetUp() override { sdl.SetSizes(100, 200, 200, 400); }
  InputState input;
  SdlInput sdl{input};
};

TEST_F(SdlInputTest, PositionsBecomeDrawablePixelsFromTheBottomLeft) {
  struct Case {
    float x, y;
    glm::vec2 pixels;
  } points[] = {{0, 0, {0, 400}}, {10, 20, {20, 360}}, {100, 200, {200, 0}}};
  for (const Case& c : points) {
    const glm::vec2 p = sdl.FromWindow(c.x, c.y);
    EXPECT_FLOAT_EQ(p.x, c.pixels.x);
    EXPECT_FLOAT_EQ(p.y, c.pixels.y);
  }
  const glm::vec2 f = sdl.FromNormalized(0.25f, 0.1f);
  EXPECT_FLOAT_EQ(f.x, 50.0f);
  EXPECT_FLOAT_EQ(f.y, 360.0f);
}

TEST_F(SdlInputTest, MouseDrivesThePointerAndOneTouch) {
  sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(20, 360));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

  sdl.Handle(Mouse(SDL_MOUSEMOTION, 30, 20));
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(60, 360));

  sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 20));
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputTest, FingersAreSeveralTouchesAndMouseEventsMadeFromThemAddNone) {
  sdl.Handle(Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.5f));
  sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 100, SDL_TOUCH_MOUSEID));  // SDL's copy of it
  sdl.Handle(Finger(SDL_FINGERDOWN, 2002, 0.9f, 0.5f));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_TRUE(input.GetMouseButton(0));  // the first finger is the primary pointer

  // The first finger lifts; a new finger takes the free id 0 again, the second keeps 1.
  sdl.Handle(Finger(SDL_FINGERUP, 1001, 0.1f, 0.5f));
  input.BeginFrame();
  input.BeginFrame();
  sdl.Handle(Finger(SDL_FINGERDOWN, 3003, 0.5f, 0.5f));
  sdl.Handle(Finger(SDL_FINGERMOTION, 2002, 0.8f, 0.5f));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, ArrowKeysGivePressAndReleaseEdgesWithoutRepeats) {
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::LeftArrow));
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 1));  // auto-repeat while held
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::LeftArrow));
  EXPECT_TRUE(input.GetKey(Key::LeftArrow));
  sdl.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(Key::LeftArrow));
  EXPECT_FALSE(SdlInput::KeyFor(SDL_SCANCODE_A).has_value());
}

TEST_F(SdlInputTest, LosingFocusReleasesEverythingEvenPressesOfThisFrame) {
  sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  input.BeginFrame();  // the finger is down and applied
  sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.Handle(focus);
  // Whatever frames it takes for the queued presses and releases to apply, all end released.
  for (int i = 0; i < 3; ++i) input.BeginFrame();
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetKey(Key::RightArrow));
  EXPECT_EQ(input.touchCount(), 0);

  // Afterwards the ids are free again.
  sdl.Handle(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
}

}  // namespace
