/*
 * Moves a profile between the store and plain JSON, and encrypts or decrypts loose text taken from
 * a stream. Import reads a file and hands its text to ImportText, which refuses oversized, blank,
 * malformed or invalid input before it touches the store. Import and Reset both copy the old value
 * with BackUp, then change the main key, then flush the store once, so the copy and the change are
 * saved together. Commands return 0 on success and 1 on failure, with the reason written to the
 * error stream.
 */
#include "game/progress/SaveTool.h"

#include <cstdio>
#include <iostream>

#include "game/progress/Crypto.h"
#include "game/progress/PlayerData.h"
#include "platform/BoundedRead.h"
#include "platform/Clock.h"

namespace TintoryGame::SaveTool {

using Managers::PlayerData;
using nlohmann::ordered_json;

namespace {

// An encrypted profile is a third longer than its JSON (kMaxImportBytes).
constexpr size_t kMaxInputBytes = 4 * 1024 * 1024;

std::string ReadAll(std::istream& in) {
  return engine::ReadBoundedStream(in, kMaxInputBytes, "standard input");
}

// Why a text cannot be a JSON profile before the parser looks at it, in a user's words; "" when
// it may be one.
std::string NotAProfile(const std::string& text) {
  if (const size_t nul = text.find('\0'); nul != std::string::npos)
    return "is not a text file (it holds a NUL byte at byte " + std::to_string(nul) + ")";
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return text.empty() ? "is empty" : "holds only blank space";
  return {};
}

std::string Stamp() {
  const engine::DateTime t = engine::Clock::Now();
  // The remainder of a day's ticks is the time of day, here in whole seconds: 3725 gives 01-02-05,
  // from 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
  const int64_t secs =
      (t.ticks % engine::DateTime::kTicksPerDay) / engine::DateTime::kTicksPerSecond;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d-%02d-%02d", t.Year(), t.Month(), t.Day(),
                static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return buf;
}

}  // namespace

std::string BackUp(engine::KeyValueStore& store) {
  if (!store.HasKey(PlayerData::kSaveKey)) return {};
  const std::string base = std::string(PlayerData::kSaveKey) + ".backup." + Stamp();
  std::string key = base;
  // A second copy within the same second gets "-2", the next "-3", so an earlier backup is not
  // overwritten.
  for (int n = 2; store.HasKey(key); ++n) key = base + "-" + std::to_string(n);
  // The value is copied still encrypted, so even a profile that cannot be decrypted can be backed
  // up. The caller must call Save() afterwards; nothing is flushed here.
  store.SetString(key, store.GetString(PlayerData::kSaveKey));
  return key;
}

int Export(engine::KeyValueStore& store, const CipherSettings& cipher, std::ostream& out,
           std::ostream& err) {
  if (!store.HasKey(PlayerData::kSaveKey)) {
    err << "tintory save: there is no saved profile in " << store.Path().string() << "\n";
    return 1;
  }
  try {
    out << cipher.Decrypt(store.GetString(PlayerData::kSaveKey)) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "tintory save: the stored profile cannot be read: " << e.what() << "\n";
    return 1;
  }
}

int Import(engine::KeyValueStore& store, const CipherSettings& cipher, const std::string& file,
           std::ostream& out, std::ostream& err) {
  std::string text;
  try {
    text = engine::ReadBoundedFile(file, kMaxImportBytes);
  } catch (const engine::BoundedReadError& e) {
    err << "tintory save: cannot import " << e.what() << "; nothing was changed\n";
    return 1;
  }
  return ImportText(store, cipher, text, file, out, err);
}

int ImportText(engine::KeyValueStore& store, const CipherSettings& cipher, const std::string& text,
               const std::string& file, std::ostream& out, std::ostream& err) {
  // Import has already bounded its file, but text can also reach this function directly, so the
  // limit is checked again.
  if (text.size() > kMaxImportBytes) {
    err << "tintory save: " << file << " is larger than the limit of "
        << engine::DescribeBytes(kMaxImportBytes) << "; nothing was changed\n";
    return 1;
  }
  if (const std::string why = NotAProfile(text); !why.empty()) {
    err << "tintory save: " << file << " " << why << ", not a JSON profile; nothing was changed\n";
    return 1;
  }
  ordered_json record;
  try {
    record = ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Keep the reader's position text, drop its "[json.exception.parse_error.101] " tag.
    std::string detail = e.what();
    if (const size_t tagEnd = detail.find("] "); tagEnd != std::string::npos)
      detail = detail.substr(tagEnd + 2);
    err << "tintory save: " << file << " is not valid JSON: " << detail << "\n";
    return 1;
  }
  // Must come before the reordering below, which copies known keys only: an unknown key has to be
  // reported here rather than silently dropped there.
  const std::vector<std::string> problems = PlayerData::Validate(record);
  if (!problems.empty()) {
    // One line, so a script or a player sees the whole verdict at once.
    err << "tintory save: " << file << " is not a profile: ";
    for (size_t i = 0; i < problems.size(); ++i) err << (i ? "; " : "") << problems[i];
    err << "; nothing was changed\n";
    return 1;
  }
  // Stored in field order, as the game writes it.
  ordered_json canonical = ordered_json::object();
  // A temporary profile supplies only the key order; its default values are not used. Keys the
  // file leaves out stay out, and a file listing "money" before "sound" is stored with "sound"
  // first.
  const ordered_json order = PlayerData().ToJson();
  for (const auto& [key, unused] : order.items())
    if (record.contains(key)) canonical[key] = record[key];
  try {
    const std::string backup = BackUp(store);
    // Encryption finishes before SetString is entered, so if it throws, the old profile is still
    // under its key.
    store.SetString(PlayerData::kSaveKey, cipher.Encrypt(canonical.dump()));
    store.Save();
    out << "Imported the profile from " << file;
    if (!backup.empty()) out << "; the previous one is kept under \"" << backup << "\"";
    out << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "tintory save: storing the profile failed: " << e.what() << "\n";
    return 1;
  }
}

int Encrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err) {
  try {
    const std::string text = ReadAll(in);
    out << cipher.Encrypt(text) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "tintory save: " << e.what() << "\n";
    return 1;
  }
}

int Decrypt(const CipherSettings& cipher, std::istream& in, std::ostream& out, std::ostream& err) {
  try {
    std::string text = ReadAll(in);
    // Encrypt ends its output with a newline, and pasted text often does too; these trailing
    // characters are not part of the cipher text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    // No newline is added, unlike in Export, so the output is exactly the decrypted text.
    out << cipher.Decrypt(text);
    return 0;
  } catch (const std::exception& e) {
    err << "tintory save: " << e.what() << "\n";
    return 1;
  }
}

int Reset(engine::KeyValueStore& store, std::ostream& out, std::ostream& err) {
  try {
    const std::string backup = BackUp(store);
    // An empty key means there was no profile to copy. That counts as success, and the store is
    // left unflushed.
    if (backup.empty()) {
      out << "There is no saved profile; nothing to reset\n";
      return 0;
    }
    // Deleted only after the copy was made; the single Save below writes out both changes.
    store.DeleteKey(PlayerData::kSaveKey);
    store.Save();
    out << "Deleted the profile; it is kept under \"" << backup << "\"\n";
    return 0;
  } catch (const std::exception& e) {
    err << "tintory save: reset failed: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace TintoryGame::SaveTool
