// HeadlessRunner: drives a World without a window, at a fixed frame time. Tests, the autoplay
// bot and `--headless` use it; input is injected between frames through input().
#pragma once

#include <functional>

#include "platform/World.h"

namespace engine {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(World& world, float frameTime = 1.0f / 60.0f)
      : world_(world), frameTime_(frameTime) {
    world_.synchronousWorkers = true;  // repeatable: worker results arrive on the next frame
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.Frame(frameTime_);
  }
  void StepSeconds(double seconds) {  // of unscaled time
    const int frames = static_cast<int>(seconds / frameTime_ + 0.5);
    Step(frames < 1 ? 1 : frames);
  }
  // Steps until `done` holds (checked between frames); false if maxFrames passed first.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world_.Frame(frameTime_);
    }
    return done();
  }
  InputState& input() { return world_.input(); }
  World& world() { return world_; }
  float frameTime() const { return frameTime_; }

 private:
  World& world_;
  float frameTime_;
};

}  // namespace engine
