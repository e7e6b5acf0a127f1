/*
 * Turns the collected frame timings into percentiles, a CSV table and a one-line summary. Summary
 * asks Percentile for each of its figures, and each call copies and sorts a whole column, so it
 * suits the end of a run better than every frame.
 */
#include "app/host/FrameStats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace TintoryApp {

double FrameStats::Percentile(double FrameTiming::*column, double percent) const {
  if (frames_.empty()) return 0.0;
  std::vector<double> values;
  values.reserve(frames_.size());
  for (const FrameTiming& f : frames_) values.push_back(f.*column);
  std::sort(values.begin(), values.end());
  const double rank =
      std::ceil(std::clamp(percent, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
  // Ranks count from 1, the index from 0: with 4 frames, 50 percent gives rank 2 and index 1, and
  // 99 percent gives 3.96, rounded up to rank 4 and index 3. Zero percent gives rank 0, which is
  // raised to 1 so the unsigned index cannot wrap.
  const size_t index = static_cast<size_t>(std::max(rank, 1.0)) - 1;
  return values[std::min(index, values.size() - 1)];
}

bool FrameStats::WriteCsv(const std::string& path, std::string& error) const {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(f, "frame,input_ms,logic_ms,render_ms,total_ms,draw_calls\n");
  for (size_t i = 0; i < frames_.size(); ++i) {
    const FrameTiming& t = frames_[i];
    std::fprintf(f, "%zu,%.3f,%.3f,%.3f,%.3f,%d\n", i + 1, t.inputMs, t.logicMs, t.renderMs,
                 t.totalMs, t.drawCalls);
  }
  // Closing flushes the rows still buffered, so a full disk may show only here.
  const bool ok = std::fclose(f) == 0;
  if (!ok) error = "cannot finish " + path + ": " + std::strerror(errno);
  return ok;
}

std::string FrameStats::Summary() const {
  char line[256];
  std::snprintf(line, sizeof(line),
                "%zu frames: frame time median %.2f ms, p99 %.2f ms (median input %.2f, logic "
                "%.2f, render %.2f ms)",
                frames_.size(), Percentile(&FrameTiming::totalMs, 50),
                Percentile(&FrameTiming::totalMs, 99), Percentile(&FrameTiming::inputMs, 50),
                Percentile(&FrameTiming::logicMs, 50), Percentile(&FrameTiming::renderMs, 50));
  return line;
}

}  // namespace TintoryApp
