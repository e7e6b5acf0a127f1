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

// Thrown when the database cannot be opened, read or written. The message names the file.
class KeyValueStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyValueStore {
 public:
  // Opens (or creates) the database at `path`. A file that is not a database or is damaged
  // throws KeyValueStoreError and is left untouched, so the caller can decide what to do.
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

  const std::filesystem::path& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
