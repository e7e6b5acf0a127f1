#include "game/progress/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Assets::Scripts::Common::Crypto;
using Assets::Scripts::Common::CryptoError;

// The save file's parameters, as both call sites pass them.
constexpr const char* kPass = "QUARTZMELON";
constexpr const char* kSalt = "7WAFFLE93kqz!";
constexpr const char* kHash = "SHA1";
constexpr int32_t kIterations = 2;
constexpr const char* kIv = "Hm#v*KIWIPX8Q4tz";
constexpr int32_t kKeySize = 256;

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

std::string Encrypt(const std::string& text) {
  return Crypto::Encrypt(text, kPass, kSalt, kHash, kIterations, kIv, kKeySize);
}

std::string Decrypt(const std::string& text) {
  return Crypto::Decrypt(text, kPass, kSalt, kHash, kIterations, kIv, kKeySize);
}

// Expected keys were computed outside the program. With P‖S = 'QUARTZMELON7WAFFLE93kqz!':
//   BASE=$(printf '%s' 'QUARTZMELON7WAFFLE93kqz!' | openssl dgst -sha1 -binary | xxd -p)
//     (sha1sum gives the same: 0b7e66ab301ea5e071eb1cbaf06e2fc6eebd69d3)
//   B0=$(printf '%s' "$BASE" | xxd -r -p | openssl dgst -sha1 -binary | xxd -p)
//   Bk=$( (printf '%s' k; printf '%s' "$BASE" | xxd -r -p) | openssl dgst -sha1 -binary | xxd -p)
//   key = B0 ‖ B1 ‖ … cut to length.
// Three iterations hash BASE once more first (openssl dgst -sha1 -binary twice); SHA256 swaps
// -sha1 for -sha256.
struct KeyCase {
  const char* hash;
  int32_t iterations;
  size_t bytes;
  const char* hex;
};

TEST(CryptoKeyDerivation, MatchesIndependentlyComputedKeys) {
  const KeyCase cases[] = {
      {"SHA1", 2, 32, "d15c147b6c07bab00843c551e58ec3eb6974028f127620dd9fa5f12801465902"},
      // One and two iterations give the same base.
      {"SHA1", 1, 32, "d15c147b6c07bab00843c551e58ec3eb6974028f127620dd9fa5f12801465902"},
      {"sha1", 2, 20, "d15c147b6c07bab00843c551e58ec3eb6974028f"},
      {"SHA1", 3, 32, "71a73c2444dffc41d69cb648cc3ee5380e4ea4d75cda0a4dad192bd90390d7a2"},
      {"SHA1", 2, 64,
       "d15c147b6c07bab00843c551e58ec3eb6974028f127620dd9fa5f12801465902219ee06c2e277f37e365eaa5"
       "651e4d4f3289fb18000be9d343bc52d670b1af04"},
      {"SHA256", 2, 32, "68eea08061185e5f304a624f38d03264f00906b85034fd395fbc82765a1a132a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hash) + " x" + std::to_string(c.iterations) + " " +
                 std::to_string(c.bytes));
    EXPECT_EQ(Hex(Crypto::DeriveKey(kPass, kSalt, c.hash, c.iterations, c.bytes)), c.hex);
  }
}

TEST(CryptoKeyDerivation, StopsAfterBlock999) {
  // SHA-1 blocks are 20 bytes: blocks 0..999 make 20000 bytes, one byte more needs block 1000.
  EXPECT_EQ(Crypto::DeriveKey(kPass, kSalt, kHash, kIterations, 20000).size(), 20000u);
  EXPECT_THROW(Crypto::DeriveKey(kPass, kSalt, kHash, kIterations, 20001), CryptoError);
}

// Expected cipher texts were made with the key above:
//   printf '%s' TEXT | openssl enc -aes-256-cbc -K <key hex> -iv 486d23762a4b4957495058385134747a
//     -base64 -A
// (-aes-128-cbc with the first 16 key bytes for the 128-bit case).
struct CipherCase {
  const char* plain;
  int32_t keySize;
  const char* base64;
};

TEST(Crypto, MatchesOpenSslEncAndDecryptsBack) {
  const CipherCase cases[] = {
      {R"({"sound":true,"money":42})", 256, "SkyhXNNBIms4qSPWKeE/ZOs5Pxq5GaLhaWQd0FoApzY="},
      // 16 bytes of text get a whole block of padding.
      {"0123456789abcdef", 256, "/W38hzwI9+iRHjkIk4pNOhykDAxo10NIoKz72iGzaAY="},
      {"Grün café — 色", 256, "d5tqvJGVRF5ZsMa/MuOkl1/tIw7YIM//3ipwTMTLGYs="},
      {R"({"sound":true,"money":42})", 128, "1qm+fAHTESV6sonSzN2MFAIleumvi3vIXZQJYqCxur8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Crypto::Encrypt(c.plain, kPass, kSalt, kHash, kIterations, kIv, c.keySize), c.base64);
    EXPECT_EQ(Crypto::Decrypt(c.base64, kPass, kSalt, kHash, kIterations, kIv, c.keySize), c.plain);
  }
}

TEST(Crypto, CipherIsAlwaysWholeBlocksWithPaddingAdded) {
  for (size_t length = 1; length <= 49; ++length) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    const std::string cipher = Encrypt(text);
    EXPECT_EQ(Crypto::FromBase64(cipher).size(), (length / 16 + 1) * 16);
    EXPECT_EQ(Decrypt(cipher), text);
  }
}

TEST(Crypto, RoundTripsJsonUnicodeAndLargeTexts) {
  std::string large = "[";
  for (int i = 0; i < 100000; ++i) large += "0.125,";
  large += "1]";
  const std::string texts[] = {
      R"({"sound":true,"music":true,"levelsCompleted":[true,false],"lastRewardTime":638000000000000000})",
      "日本語のテキスト 🎨🖌️ Ünïcødé",
      std::string("\0embedded\0nul", 13),
      large,
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_TRUE(Decrypt(Encrypt(text)) == text);
  }
}

TEST(Crypto, EmptyTextGivesEmptyText) {
  EXPECT_EQ(Encrypt(""), "");
  EXPECT_EQ(Decrypt(""), "");
}

struct FailureCase {
  const char* name;
  std::function<void()> call;
  const char* messagePart;
};

TEST(Crypto, FailuresThrowCryptoErrorNamingTheProblem) {
  const std::string good = Encrypt("{\"money\":42}");
  std::string tampered = good;  // a flipped character in the last block breaks its padding
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const std::string fifteenBytes = Crypto::ToBase64(std::vector<uint8_t>(15, 7));
  const auto decrypt = [](std::string text) { return [text] { Decrypt(text); }; };

  const FailureCase cases[] = {
      {"foreign character", decrypt("SkyhXNNB!ms4qSPWKeE/ZOs5Pxq5GaLhaWQd0FoApzY="), "0x21"},
      {"line break", decrypt("SkyhXNNBIms4qSPW\nKeE/ZOs5Pxq5GaLhaWQd0FoApz="), "0x0A"},
      {"url-safe alphabet", decrypt("SkyhXNNBIms4qSPWKeE_ZOs5Pxq5GaLhaWQd0FoApzY="), "0x5F"},
      {"length", decrypt("SkyhXNNBIms4qSPWKeE/ZOs5Pxq5GaLhaWQd0FoApzY"), "multiple of 4"},
      {"inner padding", decrypt("Sk==XNNBIms4qSPWKeE/ZOs5Pxq5GaLhaWQd0FoApzY="), "padding"},
      {"padding only", decrypt("===="), "padding"},
      {"non-zero unused bits", decrypt("QR=="), "unused bits"},
      {"partial block", decrypt(fifteenBytes), "16-byte blocks"},
      {"tampered cipher text", decrypt(tampered), "cannot decrypt"},
      {"wrong pass phrase",
       [&] { Crypto::Decrypt(good, "QUARTZMELOM", kSalt, kHash, kIterations, kIv, kKeySize); },
       "cannot decrypt"},
      {"unsupported hash", [] { Crypto::Encrypt("x", kPass, kSalt, "MD5", 2, kIv, kKeySize); },
       "unsupported hash"},
      {"zero iterations", [] { Crypto::Encrypt("x", kPass, kSalt, kHash, 0, kIv, kKeySize); },
       "iteration count"},
      {"negative iterations",
       [&] { Crypto::Decrypt(good, kPass, kSalt, kHash, -1, kIv, kKeySize); }, "iteration count"},
      {"iterations that would stall every save",
       [&] { Crypto::Decrypt(good, kPass, kSalt, kHash, 2147483647, kIv, kKeySize); },
       "at most 100000"},
      {"key derivation past the cap",
       [] { Crypto::DeriveKey(kPass, kSalt, kHash, Crypto::kMaxIterations + 1, 32); },
       "at most 100000"},
      {"key size not whole bytes", [] { Crypto::Encrypt("x", kPass, kSalt, kHash, 2, kIv, 255); },
       "multiple of 8"},
      {"key size AES lacks", [] { Crypto::Decrypt("QUJD", kPass, kSalt, kHash, 2, kIv, 512); },
       "128, 192 or 256"},
      {"short IV",
       [] { Crypto::Encrypt("x", kPass, kSalt, kHash, 2, "Hm#v*KIWIPX8Q4t", kKeySize); },
       "16 ASCII"},
      {"non-ASCII IV",
       [] { Crypto::Encrypt("x", kPass, kSalt, kHash, 2, "Hm#v*KIWIPX8Q4\xc3\xbc", kKeySize); },
       "16 ASCII"},
      {"non-ASCII salt",
       [] { Crypto::Encrypt("x", kPass, "7WAFFLE93kqz\xc3\xbc", kHash, 2, kIv, kKeySize); },
       "salt"},
      {"invalid UTF-8 text", [] { Encrypt("money\xff"); }, "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const CryptoError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
      for (const char* secret : {kPass, kSalt, kIv}) {
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
