#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::KeyValueStore;
using engine::KeyValueStoreError;
namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tintory-kvs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path dbPath = dir / "prefs.db";
};

TEST_F(KeyValueStoreTest, SavedValuesSurviveReopen) {
  {
    KeyValueStore store(dbPath);
    EXPECT_FALSE(store.HasKey("PlayerData"));
    EXPECT_EQ(store.GetString("PlayerData", "none"), "none");
    store.SetString("PlayerData", "first");
    store.SetString("PlayerData", "second");
    store.SetString("other", "x");
    store.SetString("gone", "y");
    store.Save();
    store.DeleteKey("gone");
    store.Save();
  }
  KeyValueStore store(dbPath);
  EXPECT_EQ(store.GetString("PlayerData"), "second");
  EXPECT_EQ(store.GetString("other"), "x");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"PlayerData", "other"}));
  EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(KeyValueStoreTest, ChangesAreReadableAtOnceButReachDiskOnlyOnSave) {
  {
    KeyValueStore store(dbPath);
    store.SetString("kept", "old");
    store.SetString("doomed", "old");
    store.Save();

    store.SetString("kept", "new");
    store.SetString("added", "new");
    store.DeleteKey("doomed");
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("kept"), "new");
    EXPECT_EQ(store.GetString("added"), "new");
    EXPECT_FALSE(store.HasKey("doomed"));
    EXPECT_EQ(store.GetString("doomed", "default"), "default");
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"added", "kept"}));
  }  // closed without Save()
  KeyValueStore store(dbPath);
  EXPECT_EQ(store.GetString("kept"), "old");
  EXPECT_EQ(store.GetString("doomed"), "old");
  EXPECT_FALSE(store.HasKey("added"));
}

TEST_F(KeyValueStoreTest, AwkwardKeysAndValuesRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"quote'single", "it's"},
      {"quote\"double", "say \"hi\""},
      {"'; DROP TABLE prefs; --", "?1 ?2 :name @x $y"},
      {"unicode-Grün-色-🎨", "Ünïcødé ✓ 漢字 🎨"},
      {"", "empty key"},
      {"empty value", ""},
      {"large", std::string(8 * 1024 * 1024, 'L') + "end"},
      {"newlines", "line1\nline2\r\n\ttab"},
  };
  {
    KeyValueStore store(dbPath);
    for (const auto& [key, value] : cases) store.SetString(key, value);
    store.Save();
  }
  KeyValueStore store(dbPath);
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.HasKey(key));
    EXPECT_TRUE(store.GetString(key, "missing") == value);  // no gtest dump of 8 MB
  }
  EXPECT_EQ(store.Keys().size(), cases.size());
}

TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
  const std::string garbage = "this is a text file, not a database\n" + std::string(5000, 'z');
  WriteFile(dbPath, garbage);
  try {
    KeyValueStore store(dbPath);
    FAIL() << "opening a text file should throw";
  } catch (const KeyValueStoreError& e) {
    EXPECT_NE(std::string(e.what()).find(dbPath.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(dbPath), garbage);
}

TEST_F(KeyValueStoreTest, DamagedDatabaseIsReportedAndLeftAlone) {
  {
    KeyValueStore store(dbPath);
    for (int i = 0; i < 300; ++i) {
      store.SetString("key" + std::to_string(i),
                      std::string(1500, static_cast<char>('a' + i % 26)));
    }
    store.Save();
  }
  std::string bytes = ReadFile(dbPath);
  ASSERT_GT(bytes.size(), 40000u);
  // Scribble over a few pages in the middle, as a bad sector or a stray write would.
  for (size_t i = 16384; i < 28672; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(dbPath, bytes);

  EXPECT_THROW(
      {
        try {
          KeyValueStore store(dbPath);
        } catch (const KeyValueStoreError& e) {
          EXPECT_NE(std::string(e.what()).find(dbPath.string()), std::string::npos) << e.what();
          throw;
        }
      },
      KeyValueStoreError);
  EXPECT_EQ(ReadFile(dbPath), bytes);
}

TEST_F(KeyValueStoreTest, PathThatCannotBeOpenedIsReported) {
  fs::create_directory(dir / "a-directory");
  EXPECT_THROW(KeyValueStore store(dir / "a-directory"), KeyValueStoreError);
  EXPECT_THROW(KeyValueStore store(dir / "missing-folder" / "prefs.db"), KeyValueStoreError);
}

TEST_F(KeyValueStoreTest, FailedSaveKeepsChangesPending) {
  fs::path dataDir = dir / "data";
  fs::create_directory(dataDir);
  KeyValueStore store(dataDir / "prefs.db");
  store.SetString("coins", "10");
  store.Save();

  // The data folder disappears under the running game: the journal cannot be created.
  fs::remove_all(dataDir);
  store.SetString("coins", "20");
  EXPECT_THROW(store.Save(), KeyValueStoreError);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetString("coins"), "20");
}

// A child process saves in a tight loop and is killed at random moments, many of them in the
// middle of Save(). Every reopen must find a sound file holding the values of one whole save.
constexpr int kKillRounds = 200;
const std::vector<std::string> kCounterKeys = {"a", "b", "z"};
const std::vector<std::string> kPayloadKeys = {"payload1", "payload2"};

std::string Payload(const std::string& key, long counter) {
  const std::string stamp = key + ":" + std::to_string(counter) + ";";
  std::string payload;
  payload.reserve(96 * 1024);
  while (payload.size() < 96 * 1024) payload += stamp;
  return payload;
}

[[noreturn]] void SaveForever(const fs::path& dbPath, int readyFd) {
  try {
    KeyValueStore store(dbPath);
    long counter = std::stol(store.GetString("a", "0"));
    const char ready = 'r';
    if (write(readyFd, &ready, 1) != 1) _exit(2);
    for (;;) {
      ++counter;
      const std::string value = std::to_string(counter);
      for (const auto& key : kCounterKeys) store.SetString(key, value);
      for (const auto& key : kPayloadKeys) store.SetString(key, Payload(key, counter));
      store.Save();
    }
  } catch (...) {
    _exit(3);
  }
}

TEST_F(KeyValueStoreTest, KilledWhileSavingLeavesOneWholeSave) {
  std::mt19937 random(20240611);  // fixed seed: a failure replays the same kill moments
  std::uniform_int_distribution<int> delayUs(0, 12000);
  const fs::path journal = dbPath.string() + "-journal";
  long lastCounter = 0;
  int killedMidSave = 0;
  for (int round = 0; round < kKillRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      SaveForever(dbPath, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    if (got == 1) usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver stopped by itself with status " << status;
    if (fs::exists(journal) && fs::file_size(journal) > 0) ++killedMidSave;

    KeyValueStore store(dbPath);  // throws if the file was damaged
    const std::string counterText = store.GetString("a", "0");
    const long counter = std::stol(counterText);
    for (const auto& key : kCounterKeys) ASSERT_EQ(store.GetString(key, "0"), counterText) << key;
    for (const auto& key : kPayloadKeys) {
      ASSERT_TRUE(store.GetString(key) == (counter ? Payload(key, counter) : "")) << key;
    }
    ASSERT_GE(counter, lastCounter) << "a committed save was lost";
    lastCounter = counter;
  }
  // The kills must have landed among real saves, some of them half-written.
  EXPECT_GT(lastCounter, 0);
  EXPECT_GT(killedMidSave, 0);
  RecordProperty("saves", std::to_string(lastCounter));
  RecordProperty("killedMidSave", std::to_string(killedMidSave));
}

}  // namespace
