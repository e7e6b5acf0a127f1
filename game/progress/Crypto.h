// Crypto: the save file's cipher. The profile's JSON is encrypted with AES in CBC mode with
// PKCS #7 padding under a key derived from a pass phrase and salt, and stored as Base64. The
// bytes must stay exactly as they are so saves written by earlier versions remain readable.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Assets::Scripts::Common {

// Thrown for bad parameters, invalid Base64 and cipher text that does not decrypt. Messages
// never contain the pass phrase, salt, IV or key.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Crypto {
 public:
  // Each iteration is one hash, and the key is derived at every save and load: 100000 take
  // about 0.1 s on a desktop core, well under a second on a phone's.
  static constexpr int32_t kMaxIterations = 100000;

  // Returns the Base64 cipher text of the UTF-8 text `ishText`; empty text gives empty text.
  // `sol` (salt) and `initVec` (16 characters) are taken as ASCII; `keySize` is in bits
  // (128, 192 or 256).
  static std::string Encrypt(std::string_view ishText, std::string_view pass, std::string_view sol,
                             std::string_view cryptographicAlgorithm, int32_t passIter,
                             std::string_view initVec, int32_t keySize);
  // The inverse of Encrypt: empty text gives empty text.
  static std::string Decrypt(std::string_view ciphText, std::string_view pass, std::string_view sol,
                             std::string_view cryptographicAlgorithm, int32_t passIter,
                             std::string_view initVec, int32_t keySize);

  // The key derivation on its own: H(pass ‖ sol) hashed passIter − 2 more times gives the base;
  // output block k is H(k ‖ base), k written in decimal and left out for block 0; the key is
  // the first keyBytes bytes of the blocks. At most 1000 blocks (k up to 999) can be made.
  static std::vector<uint8_t> DeriveKey(std::string_view pass, std::string_view sol,
                                        std::string_view cryptographicAlgorithm, int32_t passIter,
                                        size_t keyBytes);

  // Hash names the key derivation accepts (case-insensitive): SHA1, SHA256, SHA384, SHA512.
  static bool IsSupportedHash(std::string_view cryptographicAlgorithm);

  // Checks everything but the text, so settings can be rejected before the first save.
  static void CheckParameters(std::string_view sol, std::string_view cryptographicAlgorithm,
                              int32_t passIter, std::string_view initVec, int32_t keySize);

  // Standard alphabet with "=" padding and no line breaks. Decoding accepts only canonical
  // text: no whitespace, no foreign characters, padding only at the end.
  static std::string ToBase64(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> FromBase64(std::string_view text);
};

}  // namespace Assets::Scripts::Common
