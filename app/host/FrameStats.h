// FrameStats: per-frame timings of the windowed loop (input, logic, render, total), written as
// CSV and summarised as median and 99th percentile.
#pragma once

#include <string>
#include <vector>

namespace TintoryApp {

struct FrameTiming {
  double inputMs = 0.0;   // event polling and feeding
  double logicMs = 0.0;   // the engine frame without its render stage
  double renderMs = 0.0;  // the render stage and the buffer swap
  double totalMs = 0.0;   // all the frame's work (pacing waits excluded)
  int drawCalls = 0;
};

class FrameStats {
 public:
  void Reserve(size_t frames) { frames_.reserve(frames); }
  void Add(const FrameTiming& t) { frames_.push_back(t); }
  size_t size() const { return frames_.size(); }

  // Nearest-rank percentile (0..100) of one column; 0 when there are no frames.
  double Percentile(double FrameTiming::*column, double percent) const;

  // Writes the CSV (a header, then one row per frame). False with a message when it cannot.
  bool WriteCsv(const std::string& path, std::string& error) const;
  // "N frames: total median X ms, p99 Y ms; input ..., logic ..., render ..."
  std::string Summary() const;

 private:
  std::vector<FrameTiming> frames_;
};

}  // namespace TintoryApp
