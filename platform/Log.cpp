/*
 * Builds prefixed log lines and sends them to stderr and an optional file, keeping the latest for
 * LastLine. One shared LogState holds the file, settings and counters. Write holds its mutex from
 * counting to flushing, so lines from several threads come out whole.
 */
#include "platform/Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // worker threads may log too
  FILE* file = nullptr;
  LogLevel minLevel = LogLevel::Info;
  bool echo = true;
  int errors = 0;
  int warnings = 0;
  std::string last;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Counting comes before the level filter, so an error or warning is counted even when its line
  // is dropped.
  if (level == LogLevel::Error) ++s.errors;
  if (level == LogLevel::Warning) ++s.warnings;
  if (level < s.minLevel) return;
  s.last = std::string(Prefix(level)) + ": " + std::string(message);
  if (s.echo) std::fprintf(stderr, "%s\n", s.last.c_str());
  if (s.file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(s.file, "%s %s\n", stamp, s.last.c_str());
    // Flushed after each line, so the lines already written survive if the process crashes.
    std::fflush(s.file);
  }
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed first; if the new one cannot be opened, file stays null and Write skips
  // it.
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetMinLevel(LogLevel level) {
  State().minLevel = level;
}
void Log::SetEcho(bool toStderr) {
  State().echo = toStderr;
}
int Log::ErrorCount() {
  return State().errors;
}
int Log::WarningCount() {
  return State().warnings;
}
void Log::ResetCounts() {
  State().errors = 0;
  State().warnings = 0;
}
std::string Log::LastLine() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.last;
}

}  // namespace engine
