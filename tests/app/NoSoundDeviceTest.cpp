// A window on a machine without a sound device (CI): the game starts, says so in one line of
// its log and plays on silently.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Standard error is folded into the pipe, so output holds both streams. Returns -1 if the pipe
// can't open, else the exit status, or 128 plus the signal: signal 11 gives 139.
int Execute(const std::string& command, std::string& output) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // Reached only after the read loop hits end of file; pclose then waits for the command and
  // yields its wait status.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Counts occurrences, so two on one line make 2. An unreadable file leaves all empty and gives 0.
int CountLines(const fs::path& file, const std::string& text, std::string& all) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  all = s.str();
  int n = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
  return n;
}

TEST(NoSoundDeviceTest, TheWindowedGameGoesOnSilentlyWithOneLineSaid) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/tintory-nosound-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::string output;
  const int code = Execute("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver '" TINTORY_BIN
                           "' --frames 5 --msaa 0 --data-dir '" +
                               dir.string() + "'",
                           output);
  EXPECT_EQ(code, 0) << output;
  std::string log;
  EXPECT_EQ(CountLines(dir / "tintory.log", "No sound", log), 1) << log;
  EXPECT_EQ(log.find("error"), std::string::npos) << log;
  // With an error code, remove_all reports a failed cleanup there instead of throwing.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
