// Runs a shell command the way the end-to-end tests start the game: what it printed (standard
// output and error together) and how it ended.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace TintoryAppTest {

struct Outcome {
  int exitCode = -1;  // 128 + the signal when a signal ended it; -1 when it did not start
  std::string output;
};

inline Outcome Execute(const std::string& command) {
  Outcome run;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace TintoryAppTest
