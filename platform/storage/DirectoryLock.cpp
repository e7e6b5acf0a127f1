#include "platform/storage/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

long ReadPid(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return pid > 0 ? pid : 0;
}

}  // namespace

DirectoryLock::~DirectoryLock() {
  Release();
}

bool DirectoryLock::Acquire(const std::filesystem::path& dir, std::string& error) {
  Release();
  holder_ = 0;
  const std::filesystem::path file = dir / kFileName;
  // A read-only folder may still hold a lock file from earlier runs; a lock taken through a
  // read-only descriptor excludes as well. Where even that is missing, the folder itself is
  // locked: nobody can write there, and two readers still must not both run the game.
  bool writable = true;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    writable = false;
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) {
    error = "cannot use the lock file " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      holder_ = ReadPid(fd);
      error = "the data directory " + dir.string() + " is in use by another Tintory process" +
              (holder_ ? " (process " + std::to_string(holder_) + ")" : std::string()) +
              "; close it first";
    } else {
      error = "cannot lock " + file.string() + ": " + std::strerror(why);
    }
    close(fd);
    return false;
  }
  fd_ = fd;
  if (writable) {
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    wrotePid_ = ftruncate(fd, 0) == 0 &&
                pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  }
  return true;
}

void DirectoryLock::Release() {
  if (fd_ < 0) return;
  // The file stays (removing it would let a newcomer lock a fresh file while a waiter holds
  // the old one); emptied, it names nobody.
  if (wrotePid_) {
    const int ignored = ftruncate(fd_, 0);  // a stale pid is only a worse message
    (void)ignored;
  }
  wrotePid_ = false;
  close(fd_);
  fd_ = -1;
}

}  // namespace engine
