// PaintedSurfaceJob: the painted share of a texel array, counted on a ThreadedJob's thread.
#pragma once

#include <vector>

#include "game/painting/ThreadedJob.h"
#include "platform/Color.h"

namespace TintoryGame::Utilities {

class PaintedSurfaceJob final : public ThreadedJob {
 public:
  ~PaintedSurfaceJob() override { Abort(); }  // the count reads pixels until it is joined

  // Set before Start; not touched by the owner until the job is done.
  std::vector<engine::Color> pixels;
  engine::Color baseColor;
  // Texels that differ from baseColor / all texels (0 for no texels); valid once done.
  float paintedSurface = 0.0f;

 protected:
  void ThreadFunction() override;
};

}  // namespace TintoryGame::Utilities
