// CipherSettings: the save cipher's parameters in one place, so the pass phrase, salt and IV
// are not spelled out at the save and load call sites. The defaults are the ones every shipped
// save was written with; a build may replace them through cipher.json or the environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Assets::Scripts::Common {

// A settings file or environment value that cannot be used. The message names the file (or
// variable) and the field, never a secret value.
class CipherSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CipherSettings {
  static constexpr const char* kFileName = "cipher.json";
  static constexpr size_t kMaxFileBytes = 64 * 1024;  // six short fields

  std::string pass = "QUARTZMELON";
  std::string salt = "7WAFFLE93kqz!";
  std::string hashName = "SHA1";
  int32_t iterations = 2;
  std::string iv = "Hm#v*KIWIPX8Q4tz";
  int32_t keySize = 256;

  // Returns the value of an environment variable, or nullopt when it is not set.
  using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
  static std::optional<std::string> ProcessEnvironment(const char* name);

  // Starts from the defaults, applies <contentDir>/cipher.json and then <dataDir>/cipher.json
  // field by field (a missing file or empty directory is skipped), then TINTORY_SAVE_PASS,
  // TINTORY_SAVE_SALT and TINTORY_SAVE_IV (an empty variable counts as unset). Every layer is
  // checked as it is applied; a bad one throws CipherSettingsError.
  static CipherSettings Load(const std::filesystem::path& dataDir,
                             const std::filesystem::path& contentDir,
                             const EnvironmentLookup& environment = ProcessEnvironment);

  // Crypto::Encrypt / Decrypt with these parameters.
  std::string Encrypt(std::string_view text) const;
  std::string Decrypt(std::string_view text) const;

  // For diagnostics: the pass phrase, salt and IV are redacted.
  std::string ToString() const;
};

}  // namespace Assets::Scripts::Common
