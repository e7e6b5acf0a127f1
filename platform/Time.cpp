/*
 * Gives game code static access to the current World's clock, quit flag, input and screen size.
 * The calls look up World::Current() anew, so they need a living World and follow a change of
 * world; the development-mode flag is the exception, a variable of its own. World::Frame advances
 * the clock. Here only the frame rate, the time scale and the pause count change, and
 * SetTimeScale, PauseClock and ResumeClock share the last two.
 */
#include "platform/Time.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {
namespace {
TimeState& T() {
  return World::Current().time();
}
}  // namespace

float Time::deltaTime() {
  // World::RunFixedSteps sets inFixedStep, so physics code gets the step length, 0.02 by default,
  // however long the frame took.
  return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return T().fixedDeltaTime;
}
float Time::timeScale() {
  return T().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Written as a negated comparison so that NaN is refused along with negative numbers.
  if (!(scale >= 0.0f)) {
    Log::Error("Time scale must be zero or positive, not ", scale);
    return;
  }
  if (T().clockPauses > 0)
    T().resumeScale = scale;
  else
    T().timeScale = scale;
}
void Time::PauseClock() {
  // Only the first of nested pauses saves the scale; a second save would store the 0 set here.
  // From a scale of 2, two pauses and two resumes give 0, 0, 0, 2.
  if (T().clockPauses++ == 0) {
    T().resumeScale = T().timeScale;
    T().timeScale = 0.0f;
  }
}
void Time::ResumeClock() {
  if (T().clockPauses == 0) {
    Log::Error("The game clock was resumed without being paused");
    return;
  }
  if (--T().clockPauses == 0) T().timeScale = T().resumeScale;
}
bool Time::clockPaused() {
  return T().clockPauses > 0;
}
double Time::time() {
  return T().inFixedStep ? T().fixedTime : T().time;
}
double Time::unscaledTime() {
  return T().unscaledTime;
}
double Time::realtimeSinceStartup() {
  return T().realtimeSinceStartup;
}
double Time::timeSinceLevelLoad() {
  return T().time - T().levelLoadTime;
}
int64_t Time::frameCount() {
  return T().frameCount;
}

int Application::targetFrameRate() {
  return T().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  T().targetFrameRate = fps;
}
void Application::Quit() {
  World::Current().quitRequested = true;
}
bool Application::QuitRequested() {
  return World::Current().quitRequested;
}
namespace {
bool g_developmentMode = false;
}  // namespace
bool Application::developmentMode() {
  return g_developmentMode;
}
void Application::SetDevelopmentMode(bool on) {
  g_developmentMode = on;
}

bool Input::GetMouseButton(int b) {
  return World::Current().input().game().GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  return World::Current().input().game().GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  return World::Current().input().game().GetMouseButtonUp(b);
}
glm::vec2 Input::mousePosition() {
  return World::Current().input().game().mousePosition();
}
int Input::touchCount() {
  return World::Current().input().game().touchCount();
}
Touch Input::GetTouch(int i) {
  return World::Current().input().game().GetTouch(i);
}
bool Input::GetKey(Key k) {
  return World::Current().input().game().GetKey(k);
}
bool Input::GetKeyDown(Key k) {
  return World::Current().input().game().GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
  return World::Current().input().game().GetKeyUp(k);
}

int Screen::width() {
  return World::Current().screenWidth;
}
int Screen::height() {
  return World::Current().screenHeight;
}
void Screen::SetSize(int w, int h) {
  World::Current().screenWidth = w;
  World::Current().screenHeight = h;
}

}  // namespace engine
