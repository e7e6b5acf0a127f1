// BoundedRead: reading a whole file that comes from outside the program (a player's import, a
// catalogue, a settings file). Only a regular file of at most a stated size is read: a folder,
// a device such as /dev/zero (endless), a FIFO (which would wait for a writer forever) or a
// file past the cap is refused before any of it is read, and a file that grows past the cap
// while it is read is refused too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace engine {

// what(): "<file>: <problem>"; problem() alone, for callers that name the file their own way.
class BoundedReadError : public std::runtime_error {
 public:
  BoundedReadError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), problem_(problem) {}
  const std::string& problem() const { return problem_; }

 private:
  std::string problem_;
};

// The whole file, or BoundedReadError ("file not found", "is a folder, not a file", "is not a
// regular file", "is larger than the limit of 1 MiB", "cannot be opened: ...", "could not be
// read: ...").
std::string ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes);

// The rest of a stream (standard input), at most maxBytes; BoundedReadError naming `what`
// beyond that or on a read error.
std::string ReadBoundedStream(std::istream& in, size_t maxBytes, const std::string& what);

// "64 KiB", "1 MiB", "300 bytes": a cap as a message names it.
std::string DescribeBytes(size_t bytes);

}  // namespace engine
