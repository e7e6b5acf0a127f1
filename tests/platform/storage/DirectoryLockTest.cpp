#include "platform/storage/DirectoryLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include "TempDir.h"

#include <filesystem>
#include <string>

namespace {

using tintory_test::TempDir;

using engine::DirectoryLock;
namespace fs = std::filesystem;

// Forks a process that takes the lock and holds it until killed; returns its pid once it holds
// the lock (or -1 if it could not take it).
pid_t HoldInChild(const fs::path& dir) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    DirectoryLock lock;
    std::string error;
    const char byte = lock.Acquire(dir, error) ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool held = read(ready[0], &byte, 1) == 1 && byte == 'y';
  close(ready[0]);
  if (!held) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// The second process is told who holds the directory; a holder killed outright leaves nothing
// that blocks the next start.
TEST(DirectoryLockTest, SecondProcessIsToldTheHolderAndAKilledHolderBlocksNobody) {
  TempDir dir{"tintory-lock"};
  const pid_t holder = HoldInChild(dir.path());
  ASSERT_GT(holder, 0);

  DirectoryLock lock;
  std::string error;
  EXPECT_FALSE(lock.Acquire(dir.path(), error));
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(lock.holder(), holder);
  EXPECT_NE(error.find("process " + std::to_string(holder)), std::string::npos) << error;
  EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(lock.Acquire(dir.path(), error)) << error;
  EXPECT_TRUE(lock.held());

  // Held here, refused to a child; released, the child gets it.
  const pid_t refused = HoldInChild(dir.path());
  EXPECT_EQ(refused, -1);
  lock.Release();
  const pid_t next = HoldInChild(dir.path());
  EXPECT_GT(next, 0);
  if (next > 0) {
    kill(next, SIGKILL);
    waitpid(next, nullptr, 0);
  }
}

TEST(DirectoryLockTest, MissingDirectoryIsReported) {
  TempDir dir{"tintory-lock"};
  DirectoryLock lock;
  std::string error;
  EXPECT_FALSE(lock.Acquire(dir.path() / "missing", error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
