/*
 * Checks that bounded reads return the whole content up to a byte cap and otherwise throw an error
 * that names the source and the problem. Files are told apart by kind as well as by size, using
 * real entries in a temporary folder; streams have just the cap.
 */
#include "platform/BoundedRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using tintory_test::TempDir;

namespace fs = std::filesystem;
using engine::BoundedReadError;
using engine::ReadBoundedFile;

// Returns the problem text, or "read" when nothing was thrown, which matches none of the expected
// texts. It also checks that the full message starts with the path.
std::string Problem(const fs::path& file, size_t cap) {
  try {
    ReadBoundedFile(file, cap);
    return "read";
  } catch (const BoundedReadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
    return e.problem();
  }
}

// Only a regular file up to the cap is read; everything else is refused at once, before any
// read that could be endless (a device) or wait forever (a FIFO without a writer).
TEST(BoundedReadTest, OnlyARegularFileUpToTheCapIsRead) {
  TempDir dir{"tintory-read"};
  std::ofstream(dir.path() / "small.json") << "{\"a\": 1}";
  // 64 and 65 bytes sit on either side of the cap of 64, so the limit itself is still allowed.
  std::ofstream(dir.path() / "at-cap.json") << std::string(64, 'x');
  std::ofstream(dir.path() / "over-cap.json") << std::string(65, 'x');
  fs::create_directory(dir.path() / "folder");
  // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would hang
  // the test.
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
  // The kind of the link's target decides, not the link itself.
  fs::create_symlink("/dev/zero", dir.path() / "zero-link");

  EXPECT_EQ(ReadBoundedFile(dir.path() / "small.json", 64), "{\"a\": 1}");
  EXPECT_EQ(ReadBoundedFile(dir.path() / "at-cap.json", 64), std::string(64, 'x'));
  const struct {
    const char* name;
    const char* problem;
  } refused[] = {
      {"over-cap.json", "is larger than the limit of 64 bytes"},
      {"folder", "is a folder, not a file"},
      {"fifo", "is not a regular file (a device, a pipe or a socket)"},
      {"zero-link", "is not a regular file (a device, a pipe or a socket)"},
      {"missing.json", "file not found"},
  };
  for (const auto& c : refused) EXPECT_EQ(Problem(dir.path() / c.name, 64), c.problem) << c.name;
  EXPECT_EQ(Problem("/dev/zero", 1024 * 1024),
            "is not a regular file (a device, a pipe or a socket)");
}

TEST(BoundedReadTest, AStreamIsReadUpToTheCap) {
  std::istringstream fits(std::string(100, 'y'));
  EXPECT_EQ(engine::ReadBoundedStream(fits, 100, "standard input"), std::string(100, 'y'));
  std::istringstream over(std::string(101, 'y'));
  try {
    engine::ReadBoundedStream(over, 100, "standard input");
    ADD_FAILURE() << "read past the cap";
  } catch (const BoundedReadError& e) {
    // A stream has no path, so the caller's label takes its place in the message.
    EXPECT_STREQ(e.what(), "standard input: is larger than the limit of 100 bytes");
  }
  EXPECT_EQ(engine::DescribeBytes(1024 * 1024), "1 MiB");
  EXPECT_EQ(engine::DescribeBytes(64 * 1024), "64 KiB");
}

}  // namespace
