// DirectoryLock: one process at a time owns a data directory. The lock is an advisory lock on a
// small file in the directory that also names the holder's process id; the system drops it when
// the holder exits, however it exits, so a killed game never blocks the next start.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DirectoryLock {
 public:
  static constexpr const char* kFileName = "tintory.lock";

  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock on `dir` without waiting. False when another process holds it (then
  // `holder` is its process id, 0 when it could not be read) or the lock file cannot be used;
  // `error` then says which, naming the directory.
  bool Acquire(const std::filesystem::path& dir, std::string& error);
  bool held() const { return fd_ >= 0; }
  long holder() const { return holder_; }
  // Lets go (also done by the destructor).
  void Release();

 private:
  int fd_ = -1;
  long holder_ = 0;
  bool wrotePid_ = false;
};

}  // namespace engine
