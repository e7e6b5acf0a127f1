/*
 * Exercises encrypting, decrypting, importing, exporting and resetting a saved profile against a
 * real key-value store in a temporary directory. The store tests put an encrypted profile under
 * one key, call an operation with string streams for output and errors, then decrypt what the
 * store holds. Operations return 0 for success and 1 for a refusal, and a refused import has to
 * leave the old profile as it was.
 */
#include "game/progress/SaveTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "game/progress/PlayerData.h"

namespace fs = std::filesystem;
namespace SaveTool = TintoryGame::SaveTool;
using TintoryGame::Managers::PlayerData;

namespace {

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("tintory-savetool-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.sqlite");
  }
  // The store goes first, so the database is closed before its directory is deleted.
  void TearDown() override {
    store.reset();
    fs::remove_all(dir);
  }
  std::string WriteFile(const std::string& text) {
    const fs::path p = dir / "profile.json";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned. Each call overwrites the same file.
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  Assets::Scripts::Common::CipherSettings cipher;
  std::ostringstream out, err;
};

TEST_F(SaveToolTest, DecryptReversesEncryptByteForByte) {
  std::istringstream in("{\"money\":5}\n");
  ASSERT_EQ(SaveTool::Encrypt(cipher, in, out, err), 0);
  std::istringstream back(out.str());
  std::ostringstream plain;
  ASSERT_EQ(SaveTool::Decrypt(cipher, back, plain, err), 0);
  EXPECT_EQ(plain.str(), "{\"money\":5}\n");
  std::istringstream junk("not a cipher text");
  EXPECT_EQ(SaveTool::Decrypt(cipher, junk, plain, err), 1);
  EXPECT_FALSE(err.str().empty());
}

TEST_F(SaveToolTest, ImportValidatesStoresInFieldOrderAndKeepsTheOldProfile) {
  store->SetString("PlayerData", cipher.Encrypt("{\"money\":1}"));
  store->Save();
  EXPECT_EQ(SaveTool::Import(*store, cipher, WriteFile(R"({"money":"lots"})"), out, err), 1);
  EXPECT_NE(err.str().find("\"money\""), std::string::npos);
  EXPECT_EQ(SaveTool::Import(*store, cipher, WriteFile("{oops"), out, err), 1);
  EXPECT_EQ(cipher.Decrypt(store->GetString("PlayerData")), "{\"money\":1}");  // untouched

  ASSERT_EQ(SaveTool::Import(*store, cipher, WriteFile(R"({"money":7,"sound":true})"), out, err),
            0);
  // The input had money first; the stored order is sound, then money.
  EXPECT_EQ(cipher.Decrypt(store->GetString("PlayerData")), R"({"sound":true,"money":7})");
  int backups = 0;
  for (const std::string& k : store->Keys())
    if (k.rfind("PlayerData.backup.", 0) == 0) {
      ++backups;
      EXPECT_EQ(cipher.Decrypt(store->GetString(k)), "{\"money\":1}");
    }
  // Only the successful import makes a backup; the two refused before it add none.
  EXPECT_EQ(backups, 1);
}

TEST_F(SaveToolTest, ImportedTextIsRefusedOrStoredUnderTheNameItCameWith) {
  store->SetString("PlayerData", cipher.Encrypt("{\"money\":1}"));
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // The first text is all blanks, so the size has to be tested ahead of the blank check. The
  // explicit length 11 carries the third character run past its NUL; without it the string would
  // end after 9 characters.
  const Case refused[] = {
      {"too large", std::string(SaveTool::kMaxImportBytes + 1, ' '),
       "larger than the limit of 1 MiB"},
      {"not text", std::string("{\"money\":\0}", 11), "NUL byte"},
      {"blank", "  \n", "only blank space"},
      {"not JSON", "{oops", "not valid JSON"},
      {"not a profile", R"({"money":"lots"})", "is not a profile"},
  };
  for (const Case& c : refused) {
    // Empties the stream, so the searches below see this case's message alone.
    err.str("");
    EXPECT_EQ(SaveTool::ImportText(*store, cipher, c.text, "phone.json", out, err), 1) << c.what;
    EXPECT_NE(err.str().find("phone.json"), std::string::npos) << c.what << ": " << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.what << ": " << err.str();
  }
  EXPECT_EQ(cipher.Decrypt(store->GetString("PlayerData")), "{\"money\":1}");  // untouched
  ASSERT_EQ(SaveTool::ImportText(*store, cipher, R"({"money":7})", "phone.json", out, err), 0);
  EXPECT_NE(out.str().find("from phone.json"), std::string::npos);
  EXPECT_EQ(cipher.Decrypt(store->GetString("PlayerData")), R"({"money":7})");
}

TEST_F(SaveToolTest, ExportAndResetReportWhatIsThere) {
  EXPECT_EQ(SaveTool::Export(*store, cipher, out, err), 1);
  EXPECT_EQ(SaveTool::Reset(*store, out, err), 0);  // nothing to reset is not a failure
  store->SetString("PlayerData", cipher.Encrypt("{\"money\":3}"));
  EXPECT_EQ(SaveTool::Export(*store, cipher, out, err), 0);
  // Searched, not compared whole, because out already holds whatever the first Reset wrote.
  EXPECT_NE(out.str().find("{\"money\":3}"), std::string::npos);
  EXPECT_EQ(SaveTool::Reset(*store, out, err), 0);
  EXPECT_FALSE(store->HasKey("PlayerData"));
  EXPECT_EQ(store->Keys().size(), 1u);  // the backup
}

}  // namespace
