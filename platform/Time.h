// Time: the frame clock as game code reads it. Scaled time stops with a time scale of 0;
// unscaled and real time keep running. The world advances it once per frame.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;                // scaled, clamped frame time
  float unscaledDeltaTime = 0.0f;        // clamped frame time before scaling
  float fixedDeltaTime = 0.02f;          // physics step length
  float timeScale = 1.0f;                // survives scene loads
  float maximumDeltaTime = 1.0f / 3.0f;  // a stall never spirals into catch-up steps
  double time = 0.0;                     // scaled seconds since start-up
  double unscaledTime = 0.0;             // unscaled seconds since start-up
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  double levelLoadTime = 0.0;  // `time` at the last scene load
  int64_t frameCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = -1;  // -1: platform default
};

class Time {
 public:
  static float deltaTime();  // scaled frame time (fixed step length inside a physics step)
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are refused with a log line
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
