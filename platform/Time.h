// Time: the frame clock as game code reads it. Scaled time stops with a time scale of 0;
// unscaled and real time keep running. The world advances it once per frame.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;                // scaled, clamped frame time
  float unscaledDeltaTime = 0.0f;        // clamped frame time before scaling
  float fixedDeltaTime = 0.02f;          // physics step length
  float timeScale = 1.0f;                // survives scene loads; 0 while the clock is paused
  float maximumDeltaTime = 1.0f / 3.0f;  // a stall never spirals into catch-up steps
  double time = 0.0;                     // scaled seconds since start-up
  double unscaledTime = 0.0;             // unscaled seconds since start-up
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  double levelLoadTime = 0.0;  // `time` at the last scene load
  int64_t frameCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = -1;  // -1: platform default
  int clockPauses = 0;       // PauseClock calls not yet resumed
  float resumeScale = 1.0f;  // the scale that comes back when the last pause ends
};

class Time {
 public:
  static float deltaTime();  // scaled frame time (fixed step length inside a physics step)
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  // Negative values are refused with a log line. While the clock is paused the scale is kept
  // for when the pause ends (a scene loaded under a full-screen advert may set its own).
  static void SetTimeScale(float scale);
  // Holds the game clock (time scale 0) while something covers the game, such as a full-screen
  // advert; unscaled and real time run on. Pauses nest: the scale from before the first pause,
  // or the last one set during the pause, comes back when the last pause ends. A resume without
  // a pause is refused with a log line.
  static void PauseClock();
  static void ResumeClock();
  static bool clockPaused();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static double timeSinceLevelLoad();
  static int64_t frameCount();
};

class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();  // asks the host loop to stop after this frame
  static bool QuitRequested();
  // The desktop development environment (arrow keys pour, frame counter); the host sets it.
  static bool developmentMode();
  static void SetDevelopmentMode(bool on);
};

}  // namespace engine
