/*
 * Reads a whole file or stream into a string under a byte cap, throwing BoundedReadError instead
 * of returning a partial result. For files, the type and size are checked on the open descriptor
 * first, and the read loop enforces the cap again.
 */
#include "platform/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

namespace engine {

namespace {

// Closes the descriptor on every way out, including the throws; copying is deleted because two
// owners would close it twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string TooLarge(size_t maxBytes) {
  return "is larger than the limit of " + DescribeBytes(maxBytes);
}

}  // namespace

// Uses a larger unit only when it divides evenly: 65536 gives "64 KiB", but 1536 stays "1536
// bytes".
std::string DescribeBytes(size_t bytes) {
  constexpr size_t kKiB = 1024;
  if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0)
    return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes) {
  const std::string name = file.string();
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; the
  // type is then checked on what was opened, not on a name that could change meanwhile.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, since later calls may overwrite errno.
    const int why = errno;
    if (why == ENOENT) throw BoundedReadError(name, "file not found");
    throw BoundedReadError(name, std::string("cannot be opened: ") + std::strerror(why));
  }
  Descriptor descriptor(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0)
    throw BoundedReadError(name, std::string("could not be read: ") + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw BoundedReadError(name, "is a folder, not a file");
  if (!S_ISREG(info.st_mode))
    throw BoundedReadError(name, "is not a regular file (a device, a pipe or a socket)");
  if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    throw BoundedReadError(name, TooLarge(maxBytes));
  std::string text;
  text.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  // The buffer always has room before a read, so 0 can only mean end of file. With a cap of 1024,
  // a 300-byte file fills its buffer, which grows to min(1025, 4696) = 1025; the next read returns
  // 0 and the text is cut back to 300.
  for (;;) {
    // One byte beyond the cap is asked for, to notice a file that grew.
    if (got == text.size()) text.resize(std::min(maxBytes + 1, text.size() * 2 + 4096));
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      throw BoundedReadError(name, std::string("could not be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > maxBytes) throw BoundedReadError(name, TooLarge(maxBytes));
  }
  text.resize(got);
  return text;
}

std::string ReadBoundedStream(std::istream& in, size_t maxBytes, const std::string& what) {
  std::string text;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto n = static_cast<size_t>(in.gcount());
    // Checked before appending, so the text never grows past the cap.
    if (text.size() + n > maxBytes) throw BoundedReadError(what, TooLarge(maxBytes));
    text.append(buffer, n);
  }
  // A short last block sets the end and fail flags, which is normal; only the bad flag marks a
  // real read error.
  if (in.bad()) throw BoundedReadError(what, "could not be read");
  return text;
}

}  // namespace engine
