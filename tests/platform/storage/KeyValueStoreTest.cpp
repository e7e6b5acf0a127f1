/*
 * Checks that the key-value store keeps exactly what was saved and says precisely why when it
 * cannot. Most tests write through one store, close it or let something go wrong, then judge the
 * result through a freshly opened store or by comparing the raw file bytes. Failures are provoked
 * for real: damaged files, a second process holding the database lock, read-only and full file
 * systems, and a child process killed while saving. Catch turns the thrown error into a kind and a
 * message that the tests can compare. In the failed saves, the pending changes must stay in
 * memory.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "TempDir.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using tintory_test::TempDir;

using engine::KeyValueStore;
using engine::KeyValueStoreError;
namespace fs = std::filesystem;

// Binary mode keeps every byte as it is, so results can be compared exactly. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the stream is flushed and closed on return, so a store opened next sees
// all the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// dir must be declared before dbPath, which is built from it. Nothing exists at dbPath until a
// test writes there or opens a store.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  TempDir dir{"tintory-kvs"};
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
    // "gone" is saved first and deleted afterwards, so the second Save has to remove something
    // already on disk, not merely drop a pending change.
    store.SetString("gone", "y");
    store.Save();
    store.DeleteKey("gone");
    store.Save();
  }
  KeyValueStore store(dbPath);
  EXPECT_EQ(store.GetString("PlayerData"), "second");
  EXPECT_EQ(store.GetString("other"), "x");
  EXPECT_FALSE(store.HasKey("gone"));
  // The comparison includes the order: keys come sorted, with the capital P before the lower-case
  // o.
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
    // Keys() has to merge the saved keys with the pending changes: "added" appears and "doomed" is
    // missing, although the disk still says the opposite.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"added", "kept"}));
  }  // closed without Save()
  KeyValueStore store(dbPath);
  EXPECT_EQ(store.GetString("kept"), "old");
  EXPECT_EQ(store.GetString("doomed"), "old");
  EXPECT_FALSE(store.HasKey("added"));
}

// Quotes, SQL text and parameter marks must be treated as plain data in both keys and values. The
// empty key and the empty value are legal and must not be confused with a missing entry.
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
    // The fallback "missing" makes a lost entry differ from the stored empty value.
    EXPECT_TRUE(store.GetString(key, "missing") == value);  // no gtest dump of 8 MB
  }
  EXPECT_EQ(store.Keys().size(), cases.size());
}

// What kind of failure an operation threw, and its message ("" and "no error" when none).
struct Thrown {
  std::string message = "no error";
  // Empty when nothing was thrown, so a test must assert that it is set before dereferencing it.
  std::optional<KeyValueStoreError::Kind> kind;
};
// Only KeyValueStoreError is turned into a result; any other exception passes through and fails
// the test.
template <class F>
Thrown Catch(F&& operation) {
  Thrown thrown;
  try {
    operation();
  } catch (const KeyValueStoreError& e) {
    thrown.message = e.what();
    thrown.kind = e.kind();
  }
  return thrown;
}

// The constructor itself must detect the foreign file, name its path and classify it as damaged,
// without overwriting it with a new database.
TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
  const std::string garbage = "this is a text file, not a database\n" + std::string(5000, 'z');
  WriteFile(dbPath, garbage);
  try {
    KeyValueStore store(dbPath);
    FAIL() << "opening a text file should throw";
  } catch (const KeyValueStoreError& e) {
    EXPECT_NE(std::string(e.what()).find(dbPath.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    EXPECT_EQ(e.kind(), KeyValueStoreError::Kind::Damaged) << e.what();
  }
  EXPECT_EQ(ReadFile(dbPath), garbage);
}

TEST_F(KeyValueStoreTest, DamagedDatabaseIsReportedAndLeftAlone) {
  {
    KeyValueStore store(dbPath);
    // 300 values of 1500 bytes come to 450,000 bytes, enough to spread the data over many pages.
    for (int i = 0; i < 300; ++i) {
      store.SetString("key" + std::to_string(i),
                      std::string(1500, static_cast<char>('a' + i % 26)));
    }
    store.Save();
  }
  std::string bytes = ReadFile(dbPath);
  // Guards the loop below, which writes up to byte 28671. The start of the file stays intact, so
  // the damage cannot be recognised from the header alone.
  ASSERT_GT(bytes.size(), 40000u);
  // Scribble over a few pages in the middle, as a bad sector or a stray write would.
  for (size_t i = 16384; i < 28672; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(dbPath, bytes);

  // The inner handler checks the message and kind, then rethrows so that EXPECT_THROW still sees
  // the exception. No key is read: opening alone has to find the damage.
  EXPECT_THROW(
      {
        try {
          KeyValueStore store(dbPath);
        } catch (const KeyValueStoreError& e) {
          EXPECT_NE(std::string(e.what()).find(dbPath.string()), std::string::npos) << e.what();
          EXPECT_EQ(e.kind(), KeyValueStoreError::Kind::Damaged) << e.what();
          throw;
        }
      },
      KeyValueStoreError);
  EXPECT_EQ(ReadFile(dbPath), bytes);
}

// Covers a path that is itself a directory and one whose parent folder does not exist. The second
// also shows that the store does not create missing folders.
TEST_F(KeyValueStoreTest, PathThatCannotBeOpenedIsReportedAsNotDamaged) {
  fs::create_directory(dir / "a-directory");
  for (const fs::path& path : {dir / "a-directory", dir / "missing-folder" / "prefs.db"}) {
    const Thrown thrown = Catch([&] { KeyValueStore store(path); });
    ASSERT_TRUE(thrown.kind) << path;
    EXPECT_EQ(*thrown.kind, KeyValueStoreError::Kind::Unavailable) << thrown.message;
    EXPECT_NE(thrown.message.find(path.string()), std::string::npos) << thrown.message;
  }
}

// A second process (an external tool, another game) that holds the database locked until told
// to let go; the lock is taken before the constructor returns.
class LockingProcess {
 public:
  // Two pipes coordinate the processes: the child reports through ready whether it has the lock,
  // and the parent's end of release_ keeps it waiting until the destructor closes it.
  explicit LockingProcess(const fs::path& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      close(ready[0]);
      // The child must close its own copy of the write end, or its later read would never see the
      // end of the pipe and the child would never exit.
      close(release_[1]);
      sqlite3* db = nullptr;
      char byte = 'x';
      // BEGIN EXCLUSIVE takes the lock at once, whereas a plain BEGIN would wait until the
      // database is first used.
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        byte = 'f';
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      (void)!read(release_[0], &byte, 1);  // until the test ends or closes its end
      // _exit skips the destructors and exit handlers the child inherited from the test process;
      // the lock goes when the process ends.
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char byte = 0;
    // Blocks until the child reports. If the child died instead, the read returns 0 and locked_
    // stays false.
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'x';
    close(ready[0]);
  }
  ~LockingProcess() {
    // Closing the pipe ends the child's read and lets it exit. Waiting for it afterwards
    // guarantees that the lock is gone when the destructor returns, which the test relies on when
    // it saves again.
    close(release_[1]);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  // A copy would close the same descriptor and wait for the same child twice.
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;
  bool locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

// A healthy database that another process keeps locked past the busy timeout is busy, not
// damaged: opening, checking and saving say so, and the file keeps its bytes.
TEST_F(KeyValueStoreTest, DatabaseLockedByAnotherProcessIsBusyNotDamaged) {
  {
    KeyValueStore store(dbPath);
    store.SetString("PlayerData", "coins");
    store.Save();
  }
  // Opened before the lock is taken, so that checking and saving can be tested on a live store,
  // separately from opening.
  KeyValueStore open(dbPath);
  const std::string bytes = ReadFile(dbPath);
  {
    LockingProcess other(dbPath);
    ASSERT_TRUE(other.locked());
    const Thrown opening = Catch([&] { KeyValueStore store(dbPath); });
    ASSERT_TRUE(opening.kind) << "opening a locked database succeeded";
    EXPECT_EQ(*opening.kind, KeyValueStoreError::Kind::Busy) << opening.message;
    EXPECT_NE(opening.message.find("another program"), std::string::npos) << opening.message;
    const Thrown checking = Catch([&] { open.CheckWritable(); });
    ASSERT_TRUE(checking.kind) << "a locked database passed the write check";
    EXPECT_EQ(*checking.kind, KeyValueStoreError::Kind::Busy) << checking.message;
    open.SetString("PlayerData", "more coins");
    const Thrown saving = Catch([&] { open.Save(); });
    ASSERT_TRUE(saving.kind) << "saving into a locked database succeeded";
    EXPECT_EQ(*saving.kind, KeyValueStoreError::Kind::Busy) << saving.message;
    EXPECT_TRUE(open.HasUnsavedChanges());
    EXPECT_EQ(ReadFile(dbPath), bytes);
  }
  // The same store recovers without being reopened, and the value set during the lock is saved
  // without being set again.
  open.CheckWritable();  // the lock is gone
  open.Save();
  EXPECT_EQ(KeyValueStore(dbPath).GetString("PlayerData"), "more coins");
}

// A folder the test can make read-only even as root (whom permissions do not stop): a
// read-only bind mount of it. Not every machine lets a test mount; then the test is skipped.
class ReadOnlyView {
 public:
  ReadOnlyView(const fs::path& source, const fs::path& view) : view_(view) {
    fs::create_directories(view);
    if (geteuid() != 0) {
      // Without root, permissions do the job: the view is the folder itself.
      fs::remove(view);
      // A symlink cannot be created where a directory already stands, so the folder made above is
      // removed first.
      fs::create_directory_symlink(source, view);
      // Recorded before the permissions change, so that the destructor knows what to restore.
      chmodded_ = source;
      // Without write permission on the folder no new file can be made in it, which also stops
      // SQLite from creating a journal.
      chmod(source.c_str(), 0555);
      for (const auto& entry : fs::directory_iterator(source)) chmod(entry.path().c_str(), 0444);
      ok_ = true;
      return;
    }
    if (mount(source.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = std::strerror(errno);
      return;
    }
    // Set between the two mounts, so the destructor unmounts the view even if making it read-only
    // fails.
    mounted_ = true;
    // Linux ignores the read-only flag on the first bind call, so a second call has to remount the
    // view with it.
    if (mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      why_ = std::strerror(errno);
      return;
    }
    ok_ = true;
  }
  ~ReadOnlyView() {
    // A lazy unmount succeeds even while files beneath the view are still open.
    if (mounted_) umount2(view_.c_str(), MNT_DETACH);
    if (!chmodded_.empty()) {
      chmod(chmodded_.c_str(), 0755);
      for (const auto& entry : fs::directory_iterator(chmodded_)) chmod(entry.path().c_str(), 0644);
    }
  }
  ReadOnlyView(const ReadOnlyView&) = delete;
  ReadOnlyView& operator=(const ReadOnlyView&) = delete;
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  fs::path view_;
  fs::path chmodded_;
  bool mounted_ = false;
  bool ok_ = false;
  std::string why_;
};

TEST_F(KeyValueStoreTest, ReadOnlyFolderIsReportedAsReadOnly) {
  fs::create_directory(dir / "data");
  {
    KeyValueStore store(dir / "data" / "prefs.db");
    store.SetString("PlayerData", "coins");
    store.Save();
  }
  const std::string bytes = ReadFile(dir / "data" / "prefs.db");
  ReadOnlyView view(dir / "data", dir / "view");
  if (!view.ok()) GTEST_SKIP() << "cannot make a read-only folder here: " << view.why();

  // The save can be read, so the store opens; writing is what fails, and says why.
  KeyValueStore store(dir / "view" / "prefs.db");
  EXPECT_EQ(store.GetString("PlayerData"), "coins");
  const Thrown checking = Catch([&] { store.CheckWritable(); });
  ASSERT_TRUE(checking.kind) << "a read-only folder passed the write check";
  store.SetString("PlayerData", "more coins");
  const Thrown saving = Catch([&] { store.Save(); });
  ASSERT_TRUE(saving.kind) << "saving into a read-only folder succeeded";
  // The exact kind is checked only with the read-only mount. With plain permissions the error may
  // be classified differently, so there it only must not be Damaged.
  if (geteuid() == 0) {
    EXPECT_EQ(*checking.kind, KeyValueStoreError::Kind::ReadOnly) << checking.message;
    EXPECT_EQ(*saving.kind, KeyValueStoreError::Kind::ReadOnly) << saving.message;
  }
  EXPECT_NE(*saving.kind, KeyValueStoreError::Kind::Damaged) << saving.message;
  EXPECT_TRUE(store.HasUnsavedChanges());

  // A new store cannot be made there at all.
  const Thrown creating = Catch([&] { KeyValueStore other(dir / "view" / "new.db"); });
  ASSERT_TRUE(creating.kind) << "a store was created in a read-only folder";
  EXPECT_NE(*creating.kind, KeyValueStoreError::Kind::Damaged) << creating.message;
  // Looks in the real folder, which the view merely shows, so a file that slipped through would be
  // found.
  EXPECT_FALSE(fs::exists(dir / "data" / "new.db"));
  EXPECT_EQ(ReadFile(dir / "data" / "prefs.db"), bytes);
}

// A tiny file system filled to the last byte (root only: others skip).
class FullDisk {
 public:
  explicit FullDisk(const fs::path& where) : where_(where) {
    fs::create_directories(where);
    if (geteuid() != 0) {
      why_ = "mounting needs root";
      return;
    }
    // Caps the file system at 64 KiB, small enough to fill at once without touching the machine's
    // real disk.
    if (mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  // Writes a filler file until the file system has no room left.
  void Fill() const {
    std::ofstream filler(where_ / "filler", std::ios::binary);
    // Flushing after every 4096-byte block hands it to the file system at once, so running out of
    // room puts the stream in an error state and ends the loop.
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(KeyValueStoreTest, FullDiskIsReportedAsFull) {
  FullDisk disk(dir / "disk");
  if (!disk.ok()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
  const fs::path existing = dir / "disk" / "prefs.db";
  // This store is created and saved before the disk is filled, so there is an earlier save that
  // must survive the failed one.
  KeyValueStore store(existing);
  store.SetString("PlayerData", "coins");
  store.Save();
  disk.Fill();

  const fs::path fresh = dir / "disk" / "new.db";
  const Thrown creating = Catch([&] { KeyValueStore other(fresh); });
  ASSERT_TRUE(creating.kind) << "a store was created on a full disk";
  EXPECT_EQ(*creating.kind, KeyValueStoreError::Kind::DiskFull) << creating.message;
  EXPECT_NE(creating.message.find("full"), std::string::npos) << creating.message;

  // The value alone is 65,536 bytes, as large as the whole file system, so it could not fit even
  // without the filler.
  store.SetString("PlayerData", std::string(64 * 1024, 'x'));
  const Thrown saving = Catch([&] { store.Save(); });
  ASSERT_TRUE(saving.kind) << "a save larger than the disk succeeded";
  EXPECT_EQ(*saving.kind, KeyValueStoreError::Kind::DiskFull) << saving.message;
  EXPECT_TRUE(store.HasUnsavedChanges());
  // The check may pass or fail on a full disk; either is accepted as long as it does not report
  // damage. An empty kind also compares unequal to Damaged.
  const Thrown checking = Catch([&] { store.CheckWritable(); });
  EXPECT_NE(checking.kind, KeyValueStoreError::Kind::Damaged) << checking.message;
  EXPECT_EQ(KeyValueStore(existing).GetString("PlayerData"), "coins");
}

TEST_F(KeyValueStoreTest, FailedSaveKeepsChangesPending) {
  fs::path dataDir = dir / "data";
  fs::create_directory(dataDir);
  KeyValueStore store(dataDir / "prefs.db");
  store.SetString("coins", "10");
  store.Save();

  // The data folder disappears under the running game: the journal cannot be created.
  fs::remove_all(dataDir);
  // Setting a value only touches memory, so it works without the folder; the failure must come
  // from Save().
  store.SetString("coins", "20");
  EXPECT_THROW(store.Save(), KeyValueStoreError);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetString("coins"), "20");
}

// A child process saves in a tight loop and is killed at random moments, many of them in the
// middle of Save(). Every reopen must find a sound file holding the values of one whole save.
constexpr int kKillRounds = 200;
// Every save gives all these keys the same counter. By name they lie on both sides of the payload
// keys, so a save that was applied in part would show as counters that disagree.
const std::vector<std::string> kCounterKeys = {"a", "b", "z"};
const std::vector<std::string> kPayloadKeys = {"payload1", "payload2"};

// The text depends only on key and counter, so the parent can rebuild what the child wrote. It is
// cut at no exact size: "payload1:7;" has 11 bytes and is repeated 8937 times, giving 98,307
// bytes, just over 96 KiB. Large values make each save longer and a kill in the middle likelier.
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
    // Counting continues from the last saved value, so the counter grows across rounds and a lost
    // save would show as a step back.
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
    // Leaves with a normal exit status, which the parent tells apart from its own SIGKILL, and
    // keeps the exception from unwinding into the child's copy of the test.
    _exit(3);
  }
}

TEST_F(KeyValueStoreTest, KilledWhileSavingLeavesOneWholeSave) {
  std::mt19937 random(20240611);  // fixed seed: a failure replays the same kill moments
  std::uniform_int_distribution<int> delayUs(0, 12000);
  // SQLite keeps its rollback journal beside the database under this name; one left with content
  // points to a save cut short.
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
    // Without this the parent would hold the pipe open itself, and the read below would hang if
    // the child died before reporting.
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    // The delay, up to 12 ms, starts only once the child has opened its store, so the kill falls
    // among saves and not during start-up.
    if (got == 1) usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver stopped by itself with status " << status;
    // Has to be looked at before the store is reopened, because SQLite rolls back an unfinished
    // transaction and uses up the journal when it next reads the database.
    if (fs::exists(journal) && fs::file_size(journal) > 0) ++killedMidSave;

    KeyValueStore store(dbPath);  // throws if the file was damaged
    const std::string counterText = store.GetString("a", "0");
    const long counter = std::stol(counterText);
    for (const auto& key : kCounterKeys) ASSERT_EQ(store.GetString(key, "0"), counterText) << key;
    for (const auto& key : kPayloadKeys) {
      // A counter of 0 means that no save has completed yet, so the payloads must be absent and
      // read as empty.
      ASSERT_TRUE(store.GetString(key) == (counter ? Payload(key, counter) : "")) << key;
    }
    // Equal is allowed, since a child may be killed before it completes its first save of the
    // round.
    ASSERT_GE(counter, lastCounter) << "a committed save was lost";
    lastCounter = counter;
  }
  // The kills must have landed among real saves, some of them half-written.
  EXPECT_GT(lastCounter, 0);
  // Without a kill that left a journal behind, the rounds would have proved nothing about
  // interrupted saves.
  EXPECT_GT(killedMidSave, 0);
  RecordProperty("saves", std::to_string(lastCounter));
  RecordProperty("killedMidSave", std::to_string(killedMidSave));
}

}  // namespace
