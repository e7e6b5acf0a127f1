// The executable's memory in a window against without one: the window (context, driver and
// renderer) may cost a bounded amount on top of the game itself. Unpaced frames on SDL's
// offscreen driver are the hard case: nothing there waits for the display, so only the
// renderer keeps the CPU from queueing frame after frame in the software driver.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using tintory_test::TempDir;

struct Outcome {
  int exitCode = -1;
  long peakKb = 0;  // the child's peak resident memory
};

Outcome Execute(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  Outcome run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKb = usage.ru_maxrss;  // kilobytes on Linux
  return run;
}

TEST(WindowMemoryTest, UnpacedWindowedFramesCostABoundedAmountOverHeadless) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed blocks back (the driver's too), so peaks say nothing here.
  GTEST_SKIP() << "memory peaks are not measured under AddressSanitizer";
#endif
  constexpr int kFrames = 600;
  // The software driver, its compiled shaders and the renderer's copies come to ~130 MB here;
  // frames queued without bound came to well over a gigabyte within these frames.
  constexpr long kWindowBudgetKb = 350 * 1024;
  TempDir headlessData, windowData;
  const Outcome headless = Execute({TINTORY_BIN, "--headless", "--frames", std::to_string(kFrames),
                                    "--seed", "3", "--data-dir", headlessData.str()},
                                   {});
  ASSERT_EQ(headless.exitCode, 0);
  const Outcome window = Execute({TINTORY_BIN, "--frames", std::to_string(kFrames), "--fixed-step",
                                  "--seed", "3", "--data-dir", windowData.str()},
                                 {"SDL_VIDEODRIVER=offscreen"});
  ASSERT_EQ(window.exitCode, 0);
  EXPECT_LT(window.peakKb - headless.peakKb, kWindowBudgetKb)
      << "windowed peak " << window.peakKb / 1024 << " MB, headless " << headless.peakKb / 1024
      << " MB";
}

}  // namespace
