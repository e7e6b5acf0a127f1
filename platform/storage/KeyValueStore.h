// KeyValueStore: the engine's player-prefs store, one SQLite database file holding text values
// under text keys. Sets are visible to reads at once but reach the disk only on Save(), which
// commits everything pending as one transaction: a process killed at any moment leaves the file
// with either the old or the new values. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Thrown when the database cannot be opened, read or written. The message names the file; the
// kind says whether the file itself is at fault (only then is it worth moving aside) or the
// place it lives in.
class KeyValueStoreError : public std::runtime_error {
 public:
  enum class Kind {
    Damaged,      // not a database, or its integrity check failed
    Busy,         // another process held it locked for longer than the busy timeout
    ReadOnly,     // the file or its folder cannot be written
    DiskFull,     // no space left (or over quota)
    Unavailable,  // any other failure to open, read or write (permissions, I/O errors, ...)
  };
  explicit KeyValueStoreError(const std::string& message, Kind kind = Kind::Unavailable)
      : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }
  // What went wrong in a player's words, e.g. "the disk is full".
  static const char* Describe(Kind kind);

 private:
  Kind kind_;
};

class KeyValueStore {
 public:
  // Opens (or creates) the database at `path`. A file that is not a database or is damaged
  // throws KeyValueStoreError of kind Damaged; a locked, unreadable or unwritable one another
  // kind. The file is left untouched either way, so the caller can decide what to do.
  explicit KeyValueStore(const std::filesystem::path& path);
  // Pending changes are discarded, not saved: only Save() writes.
  ~KeyValueStore();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // Throws std::length_error when the key plus value exceed what the database can store; the
  // pending changes are left as they were.
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  // All keys, including pending ones, sorted bytewise.
  std::vector<std::string> Keys() const;

  // Commits every change made since the last successful Save() as one transaction. On failure
  // nothing is written, the changes stay pending (a later Save() retries) and
  // KeyValueStoreError is thrown.
  void Save();
  bool HasUnsavedChanges() const;
  // Throws KeyValueStoreError when a save could not be written now (a read-only file or folder,
  // a full disk, a lock held too long); writes nothing. For telling the player at start-up
  // rather than at the first save.
  void CheckWritable();

  const std::filesystem::path& Path() const;

  // How long a locked database is waited for before an operation fails as Busy.
  static constexpr int kBusyTimeoutMs = 2000;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
