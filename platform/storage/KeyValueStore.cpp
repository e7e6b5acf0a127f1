#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/storage/WebPersist.h"

namespace engine {

namespace {

using Kind = KeyValueStoreError::Kind;

// Only a file SQLite itself finds malformed counts as damaged: a lock, a permission or a full
// disk says nothing about the data, and moving such a file aside would lose a healthy profile.
Kind KindOf(int code, int systemErrno) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Kind::Busy;
    case SQLITE_READONLY:
      return Kind::ReadOnly;
    case SQLITE_FULL:
      return Kind::DiskFull;
    default:
      break;
  }
  if (systemErrno == ENOSPC || systemErrno == EDQUOT) return Kind::DiskFull;
  if (systemErrno == EROFS) return Kind::ReadOnly;
  return Kind::Unavailable;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Leaves a cached statement ready for the next use, whichever way the current use ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

}  // namespace

const char* KeyValueStoreError::Describe(Kind kind) {
  switch (kind) {
    case Kind::Damaged:
      return "the save file is damaged";
    case Kind::Busy:
      return "another program has the save open";
    case Kind::ReadOnly:
      return "the save or its folder is read-only";
    case Kind::DiskFull:
      return "the disk is full";
    case Kind::Unavailable:
      break;
  }
  return "the save file cannot be used";
}

struct KeyValueStore::Impl {
  std::filesystem::path path;
  sqlite3* db = nullptr;
  Statement select;
  Statement upsert;
  Statement remove;
  Statement listKeys;
  // Changes since the last Save(); nullopt marks a deleted key.
  std::map<std::string, std::optional<std::string>> pending;

  ~Impl() {
    select.reset();
    upsert.reset();
    remove.reset();
    listKeys.reset();
    if (db) sqlite3_close_v2(db);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    std::string message = "key-value store '" + path.string() + "': " + what;
    Kind kind = Kind::Unavailable;
    if (db) {
      const int code = sqlite3_extended_errcode(db);
      const int systemErrno = sqlite3_system_errno(db);
      message += ": " + std::string(sqlite3_errmsg(db));
      // The system's reason says more than "unable to open database file" or "disk I/O error".
      if (systemErrno != 0 && (code & 0xff) != SQLITE_BUSY && (code & 0xff) != SQLITE_NOTADB &&
          (code & 0xff) != SQLITE_CORRUPT)
        message += " (" + std::string(std::strerror(systemErrno)) + ")";
      kind = KindOf(code, systemErrno);
      if (kind == Kind::Busy)
        message += " (held by another program for more than " +
                   std::to_string(KeyValueStore::kBusyTimeoutMs / 1000) + " s)";
    }
    throw KeyValueStoreError(message, kind);
  }

  void Exec(const char* sql, const char* what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
  }

  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      // A plain SQL error here means the table is not the one this store makes.
      Fail(sqlite3_errcode(db) == SQLITE_ERROR
               ? "cannot prepare a statement (is this another program's database?)"
               : "cannot prepare a statement");
    }
    return Statement(statement);
  }

  void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK) {
      Fail("cannot bind a parameter");
    }
  }

  // Reading every page once at open finds a damaged file before the game relies on it; the
  // store is small, so this is cheap.
  void CheckIntegrity() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
      Fail("cannot read the database");
    }
    Statement check(raw);
    std::string problems;
    int rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      std::string line = ColumnText(check.get(), 0);
      if (line == "ok") continue;
      if (!problems.empty()) problems += "; ";
      problems += line;
    }
    if (rc != SQLITE_DONE) Fail("cannot read the database");
    if (!problems.empty()) {
      throw KeyValueStoreError(
          "key-value store '" + path.string() + "': the database is damaged: " + problems,
          Kind::Damaged);
    }
  }

  void Open() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.string().c_str(), &db, flags, nullptr) != SQLITE_OK) {
      Fail("cannot open the file");
    }
    sqlite3_extended_result_codes(db, 1);
    // Waiting a little for a lock beats failing at once when a second process (a crashed run's
    // hot journal being rolled back, an external tool) briefly holds the file.
    sqlite3_busy_timeout(db, KeyValueStore::kBusyTimeoutMs);
    CheckIntegrity();
    // Rollback journal with full syncs: a killed process or a power cut leaves a hot journal
    // that the next open rolls back, and the database stays one self-contained file between
    // saves (nothing to lose when a player copies only the .db file).
    Exec("PRAGMA journal_mode=DELETE", "cannot set the journal mode");
    Exec("PRAGMA synchronous=FULL", "cannot set the sync mode");
    Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
         "cannot create the table");
    select = Prepare("SELECT value FROM prefs WHERE key = ?1");
    upsert = Prepare(
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    remove = Prepare("DELETE FROM prefs WHERE key = ?1");
    listKeys = Prepare("SELECT key FROM prefs");
  }

  std::optional<std::string> ReadStored(const std::string& key) {
    StatementUse use(select.get());
    BindText(select.get(), 1, key);
    const int rc = sqlite3_step(select.get());
    if (rc == SQLITE_ROW) return ColumnText(select.get(), 0);
    if (rc != SQLITE_DONE) Fail("cannot read key '" + key + "'");
    return std::nullopt;
  }

  std::optional<std::string> Read(const std::string& key) {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    return ReadStored(key);
  }

  void Step(sqlite3_stmt* statement, const std::string& what) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(what);
  }

  void WritePending() {
    for (const auto& [key, value] : pending) {
      if (value) {
        StatementUse use(upsert.get());
        BindText(upsert.get(), 1, key);
        BindText(upsert.get(), 2, *value);
        Step(upsert.get(), "cannot write key '" + key + "'");
      } else {
        StatementUse use(remove.get());
        BindText(remove.get(), 1, key);
        Step(remove.get(), "cannot delete key '" + key + "'");
      }
    }
  }
};

KeyValueStore::KeyValueStore(const std::filesystem::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  impl_->Open();
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& key) const {
  return impl_->Read(key).has_value();
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  auto value = impl_->Read(key);
  return value ? *value : defaultValue;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  // Refusing here rather than at Save() keeps one oversized value from blocking every later save.
  const auto limit = static_cast<size_t>(sqlite3_limit(impl_->db, SQLITE_LIMIT_LENGTH, -1));
  constexpr size_t kRowOverhead = 64;
  if (key.size() > limit || value.size() > limit - key.size() ||
      key.size() + value.size() > limit - kRowOverhead) {
    throw std::length_error("key-value store '" + impl_->path.string() + "': value of " +
                            std::to_string(value.size()) + " bytes under a key of " +
                            std::to_string(key.size()) + " bytes exceeds the limit of " +
                            std::to_string(limit) + " bytes");
  }
  impl_->pending[key] = value;
}

void KeyValueStore::DeleteKey(const std::string& key) {
  impl_->pending[key] = std::nullopt;
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::set<std::string> keys;
  {
    sqlite3_stmt* statement = impl_->listKeys.get();
    StatementUse use(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) keys.insert(ColumnText(statement, 0));
    if (rc != SQLITE_DONE) impl_->Fail("cannot list the keys");
  }
  for (const auto& [key, value] : impl_->pending) {
    if (value) {
      keys.insert(key);
    } else {
      keys.erase(key);
    }
  }
  return {keys.begin(), keys.end()};
}

void KeyValueStore::Save() {
  if (impl_->pending.empty()) return;
  try {
    impl_->Exec("BEGIN IMMEDIATE", "cannot start the save");
    impl_->WritePending();
    impl_->Exec("COMMIT", "cannot commit the save");
  } catch (...) {
    // A failed COMMIT can leave the transaction open; roll it back so the file keeps the old
    // values and the changes stay pending for the next try.
    if (!sqlite3_get_autocommit(impl_->db)) {
      sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
  impl_->pending.clear();
  PersistStorage();  // a browser keeps the file only once written through
}

void KeyValueStore::CheckWritable() {
  // A write that reaches the journal, undone before anything reaches the database file. An
  // open transaction would mean a Save() is under way, which cannot be on this thread.
  if (!sqlite3_get_autocommit(impl_->db)) return;
  try {
    impl_->Exec("BEGIN IMMEDIATE", "cannot write");
    impl_->Exec("INSERT OR REPLACE INTO prefs (key, value) VALUES (' write check', '')",
                "cannot write");
    impl_->Exec("ROLLBACK", "cannot write");
  } catch (...) {
    if (!sqlite3_get_autocommit(impl_->db))
      sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

bool KeyValueStore::HasUnsavedChanges() const {
  return !impl_->pending.empty();
}

const std::filesystem::path& KeyValueStore::Path() const {
  return impl_->path;
}

}  // namespace engine
