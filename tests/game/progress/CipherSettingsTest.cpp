/*
 * Checks how the save cipher's settings are assembled from built-in defaults, a JSON file in each
 * of two directories and environment variables, and what is reported when one of them is bad. Each
 * test gets a fresh temporary directory tree and a map that stands for the environment. Files and
 * map entries have to be in place before Load is called, because the settings it returns are what
 * the checks look at. Errors and the printed description must help to find a problem without
 * giving away the secret values.
 */
#include "game/progress/CipherSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>

namespace {

using Assets::Scripts::Common::CipherSettings;
using Assets::Scripts::Common::CipherSettingsError;
namespace fs = std::filesystem;

class CipherSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "tintory-cipher-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dataDir = root / "data";
    contentDir = root / "content";
    fs::create_directories(dataDir);
    fs::create_directories(contentDir);
  }
  void TearDown() override {
    // The overload taking an error code keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The temporary stream closes at the end of the statement, so the text is written out before
  // Load reads it. Opening it also truncates the file, so a second call replaces the first one's
  // content.
  static void Write(const fs::path& dir, const std::string& json) {
    std::ofstream(dir / CipherSettings::kFileName, std::ios::binary) << json;
  }

  // Looks variables up in the map instead of the process environment, so variables set on the
  // machine cannot change a result. A name not in the map gives nullopt, while one mapped to an
  // empty string is passed on as empty.
  CipherSettings Load() const {
    return CipherSettings::Load(dataDir, contentDir, [this](const char* name) {
      auto it = environment.find(name);
      return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
  }

  fs::path root;
  fs::path dataDir;
  fs::path contentDir;
  std::map<std::string, std::string> environment;
};

// Pins each default by value: a save written with these settings can no longer be decrypted if one
// that feeds the key or the IV changes.
TEST_F(CipherSettingsTest, WithoutFilesOrEnvironmentTheShippedSavesStayReadable) {
  const CipherSettings settings = Load();
  EXPECT_EQ(settings.pass, "QUARTZMELON");
  EXPECT_EQ(settings.salt, "7WAFFLE93kqz!");
  EXPECT_EQ(settings.hashName, "SHA1");
  EXPECT_EQ(settings.iterations, 2);
  EXPECT_EQ(settings.iv, "Hm#v*KIWIPX8Q4tz");
  EXPECT_EQ(settings.keySize, 256);
  // The same cipher text as openssl enc gives with the derived key (see CryptoTest).
  EXPECT_EQ(settings.Decrypt("SkyhXNNBIms4qSPWKeE/ZOs5Pxq5GaLhaWQd0FoApzY="),
            R"({"sound":true,"money":42})");
}

// Each field shows one step of the order: pass is in both files and the data file wins, salt is in
// the content file and the environment wins, iterations come from the data file alone, and
// hashName is set nowhere and keeps its default.
TEST_F(CipherSettingsTest, DataFileOverridesContentFileAndEnvironmentOverridesBoth) {
  Write(dataDir, R"({"pass": "from-data", "iterations": 5, "keySize": 128})");
  Write(contentDir, R"({"pass": "from-content", "salt": "content-salt"})");
  environment = {{"TINTORY_SAVE_SALT", "env-salt"},
                 {"TINTORY_SAVE_IV", "0123456789abcdef"},
                 {"TINTORY_SAVE_PASS", ""}};  // empty: treated as unset

  const CipherSettings settings = Load();
  EXPECT_EQ(settings.pass, "from-data");
  EXPECT_EQ(settings.salt, "env-salt");
  EXPECT_EQ(settings.iv, "0123456789abcdef");
  EXPECT_EQ(settings.iterations, 5);
  EXPECT_EQ(settings.keySize, 128);
  EXPECT_EQ(settings.hashName, "SHA1");
  EXPECT_EQ(settings.Decrypt(settings.Encrypt("{}")), "{}");
}

// A directory that does not exist and an empty path both count as having no file, so the result
// equals default-constructed settings.
TEST_F(CipherSettingsTest, MissingDirectoriesAreSkipped) {
  const CipherSettings settings =
      CipherSettings::Load(root / "nowhere", fs::path(), [](const char*) { return std::nullopt; });
  EXPECT_EQ(settings.pass, CipherSettings{}.pass);
}

// One settings file that must be refused, with a fragment the error text has to contain.
struct BadFile {
  const char* json;
  const char* messagePart;
};

TEST_F(CipherSettingsTest, BadSettingsFileNamesTheFileAndTheField) {
  // 4294967298 is 2^32 + 2 and would wrap to a valid count of 2 in 32 bits, so the range has to be
  // checked before narrowing. 256.0 is refused although its value is whole.
  const BadFile cases[] = {
      {R"({"iterations": "2"})", "\"iterations\" must be an integer, not string"},
      {R"({"keySize": 256.0})", "\"keySize\" must be an integer, not a fractional number"},
      {R"({"iterations": 4294967298})", "\"iterations\" is out of range"},
      {R"({"pass": 12345})", "\"pass\" must be a string, not number"},
      {R"({"iv": null})", "\"iv\" must be a string, not null"},
      {R"({"Pass": "hunter2"})", "unknown field \"Pass\""},
      {R"(["hunter2"])", "must hold a JSON object"},
      {R"({"pass": "hunter2)", "not valid JSON"},
      {R"({"iv": "too-short"})", "IV must be 16 ASCII characters"},
      {R"({"hashName": "MD5"})", "unsupported hash"},
      {R"({"iterations": 0})", "iteration count"},
      {R"({"iterations": 2147483647})", "iteration count must be at most 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Write(contentDir, c.json);
    try {
      Load();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const CipherSettingsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find((contentDir / CipherSettings::kFileName).string()), std::string::npos)
          << message;
      EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
      // Three of the cases carry this marker: under an unknown field, inside an array and in
      // broken JSON. Even a parse error must not quote the file's content.
      EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
    }
  }
}

TEST_F(CipherSettingsTest, BadEnvironmentValueNamesTheVariable) {
  // Fifteen characters, one short of the sixteen an IV needs.
  environment = {{"TINTORY_SAVE_IV", "only-fifteen-ch"}};
  try {
    Load();
    ADD_FAILURE() << "no error";
  } catch (const CipherSettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("TINTORY_SAVE_IV"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("only-fifteen-ch"), std::string::npos) << e.what();
  }
}

// Something that exists at the path but is no readable file is an error, unlike a missing file,
// which is skipped.
TEST_F(CipherSettingsTest, SettingsPathThatIsADirectoryIsAnError) {
  fs::create_directory(dataDir / CipherSettings::kFileName);
  EXPECT_THROW(Load(), CipherSettingsError);
}

TEST_F(CipherSettingsTest, DescriptionRedactsTheSecrets) {
  // The three values share one word, so a single search covers them all. The IV is exactly 16
  // characters long, or Load would throw before there was anything to print.
  environment = {{"TINTORY_SAVE_PASS", "secret-pass"},
                 {"TINTORY_SAVE_SALT", "secret-salt"},
                 {"TINTORY_SAVE_IV", "secret-iv-16byte"}};
  const std::string text = Load().ToString();
  for (const char* secret : {"secret", "QUARTZMELON", "7WAFFLE", "Hm#v"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }
  EXPECT_NE(text.find("SHA1"), std::string::npos) << text;
  EXPECT_NE(text.find("256"), std::string::npos) << text;
}

}  // namespace
