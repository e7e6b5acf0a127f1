/*
 * Builds the save cipher's settings in layers and hands them to Crypto. Load starts from the
 * struct's defaults, then applies the content directory's file, the data directory's file and the
 * environment, so a later layer overrides an earlier one field by field. The merged result is
 * checked after each file and each variable, which lets the error name the layer that broke it.
 * Encrypt and Decrypt pass the same members on, so a text can be read back only while the settings
 * still match those it was written with.
 */
#include "game/progress/CipherSettings.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/progress/Crypto.h"
#include "platform/BoundedRead.h"

namespace Assets::Scripts::Common {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw CipherSettingsError("cipher settings " + source + ": " + what);
}

std::string FileSource(const std::filesystem::path& file) {
  return "file '" + file.string() + "'";
}

// Rejects a layer whose values Crypto would refuse, so a bad setting shows up at start-up
// with its source rather than as a failed save later.
void Check(const CipherSettings& settings, const std::string& source) {
  try {
    // The pass phrase is not handed over, so no value of it is refused here.
    Crypto::CheckParameters(settings.salt, settings.hashName, settings.iterations, settings.iv,
                            settings.keySize);
  } catch (const CryptoError& e) {
    Fail(source, e.what());
  }
}

// An absent field leaves the target as the earlier layer set it. A present one must be a string:
// null is refused, while an empty string is stored as it is.
void ReadText(const Json& json, const char* field, std::string& target, const std::string& source) {
  if (!json.contains(field)) return;
  const Json& value = json.at(field);
  if (!value.is_string()) {
    Fail(source, "field \"" + std::string(field) + "\" must be a string, not " + value.type_name());
  }
  target = value.get<std::string>();
}

void ReadInt(const Json& json, const char* field, int32_t& target, const std::string& source) {
  if (!json.contains(field)) return;
  const Json& value = json.at(field);
  const std::string name = "field \"" + std::string(field) + "\"";
  if (!value.is_number_integer()) {
    Fail(source, name + " must be an integer, not " +
                     (value.is_number_float() ? std::string("a fractional number")
                                              : std::string(value.type_name())));
  }
  // The parser keeps non-negative integers as unsigned, so they are compared as uint64_t; read as
  // int64_t, a value of 2^63 or more would turn negative. 2147483647 fits and 2147483648 does not;
  // without this test 4294967298 would be cut down to 2.
  const bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) Fail(source, name + " is out of range");
  target = static_cast<int32_t>(value.get<int64_t>());
}

void ApplyFile(CipherSettings& settings, const std::filesystem::path& dir) {
  if (dir.empty()) return;
  const std::filesystem::path file = dir / CipherSettings::kFileName;
  const std::string source = FileSource(file);
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // A missing file is a normal case and must be tested before the error code, which may be set for
  // it as well.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) Fail(source, "cannot be read: " + error.message());
  std::string text;
  try {
    text = engine::ReadBoundedFile(file, CipherSettings::kMaxFileBytes);
  } catch (const engine::BoundedReadError& e) {
    Fail(source, e.problem());
  }

  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser's own message quotes the text around the error, which may be a secret.
    Fail(source, "is not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")");
  }
  if (!json.is_object())
    Fail(source, std::string("must hold a JSON object, not ") + json.type_name());
  static const char* const kFields[] = {"pass", "salt", "hashName", "iterations", "iv", "keySize"};
  for (const auto& item : json.items()) {
    bool known = false;
    // Names are compared exactly, so "Salt" is as unknown as a misspelling.
    for (const char* field : kFields) known = known || item.key() == field;
    // A misspelt field would otherwise be ignored and the default silently kept.
    if (!known) Fail(source, "unknown field \"" + item.key() + "\"");
  }
  ReadText(json, "pass", settings.pass, source);
  ReadText(json, "salt", settings.salt, source);
  ReadText(json, "hashName", settings.hashName, source);
  ReadInt(json, "iterations", settings.iterations, source);
  ReadText(json, "iv", settings.iv, source);
  ReadInt(json, "keySize", settings.keySize, source);
  // The check runs once all fields are in and covers the merged values, not just those this file
  // names. A content file with keySize 100 therefore fails even if the player's file would set
  // 256.
  Check(settings, source);
}

void ApplyEnvironment(CipherSettings& settings, const CipherSettings::EnvironmentLookup& lookup) {
  const std::pair<const char*, std::string CipherSettings::*> variables[] = {
      {"TINTORY_SAVE_PASS", &CipherSettings::pass},
      {"TINTORY_SAVE_SALT", &CipherSettings::salt},
      {"TINTORY_SAVE_IV", &CipherSettings::iv},
  };
  for (const auto& [name, field] : variables) {
    std::optional<std::string> value = lookup(name);
    if (!value || value->empty()) continue;
    settings.*field = std::move(*value);
    Check(settings, std::string("environment variable ") + name);
  }
}

}  // namespace

std::optional<std::string> CipherSettings::ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  // Copied at once, because a later change to the environment may invalidate the pointer from
  // getenv. A variable set to nothing gives an empty string, not nullopt; ApplyEnvironment skips
  // both.
  return std::string(value);
}

CipherSettings CipherSettings::Load(const std::filesystem::path& dataDir,
                                    const std::filesystem::path& contentDir,
                                    const EnvironmentLookup& environment) {
  CipherSettings settings;
  ApplyFile(settings, contentDir);  // the shipped setting, then the player's own
  ApplyFile(settings, dataDir);
  ApplyEnvironment(settings, environment);
  return settings;
}

std::string CipherSettings::Encrypt(std::string_view text) const {
  return Crypto::Encrypt(text, pass, salt, hashName, iterations, iv, keySize);
}

std::string CipherSettings::Decrypt(std::string_view text) const {
  return Crypto::Decrypt(text, pass, salt, hashName, iterations, iv, keySize);
}

std::string CipherSettings::ToString() const {
  return "CipherSettings{pass=<redacted>, salt=<redacted>, hashName=" + hashName +
         ", iterations=" + std::to_string(iterations) +
         ", iv=<redacted>, keySize=" + std::to_string(keySize) + "}";
}

}  // namespace Assets::Scripts::Common
