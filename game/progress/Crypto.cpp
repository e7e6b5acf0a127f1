/*
 * Turns text into Base64 AES-CBC cipher text and back. Encrypt checks the parameters and the
 * UTF-8, runs the cipher and encodes the result; Decrypt checks the parameters, decodes, runs the
 * cipher the other way and checks the UTF-8 last. Both go through RunCipher, which derives the key
 * anew on each call with DeriveKey, so no key or other state is kept between calls. Failures
 * surface as CryptoError, and buffers that held the key or decrypted bytes are wiped along the
 * way.
 */
#include "game/progress/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>

namespace Assets::Scripts::Common {

namespace {

// The AES block size, which is also the length of the IV and the most that padding can add.
constexpr size_t kBlockBytes = 16;
// Block numbers start at 0, so this allows 1000 blocks.
constexpr int32_t kMaxBlockIndex = 999;
// EVP takes int lengths; larger texts go through in slices.
constexpr size_t kSliceBytes = size_t{1} << 30;

// Wipes a key buffer whichever way the operation ends.
class KeyBuffer {
 public:
  // Taking the vector by value and moving it hands over its storage, so a key passed as a
  // temporary is not duplicated.
  explicit KeyBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimised
  // away.
  ~KeyBuffer() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
  KeyBuffer(const KeyBuffer&) = delete;
  KeyBuffer& operator=(const KeyBuffer&) = delete;
  const uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Lets a unique_ptr free the context on every way out of RunCipher, the throws included.
struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, since std::equal reads as many characters from b as a has.
  // The casts matter because toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

const EVP_MD* FindHash(std::string_view name) {
  if (EqualsIgnoreCase(name, "SHA1")) return EVP_sha1();
  if (EqualsIgnoreCase(name, "SHA256")) return EVP_sha256();
  if (EqualsIgnoreCase(name, "SHA384")) return EVP_sha384();
  if (EqualsIgnoreCase(name, "SHA512")) return EVP_sha512();
  return nullptr;
}

const EVP_MD* RequireHash(std::string_view name) {
  const EVP_MD* md = FindHash(name);
  if (!md) {
    // The name comes from settings and may be long, so the message quotes at most 40 characters of
    // it.
    throw CryptoError("unsupported hash algorithm \"" + std::string(name.substr(0, 40)) +
                      "\" (supported: SHA1, SHA256, SHA384, SHA512)");
  }
  return md;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Returns the offset of the first byte that breaks UTF-8, or npos when the text is valid.
size_t FindInvalidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  // Each pass consumes one code point. For E2 82 AC the lead gives length 3 and value 2; the next
  // bytes make it 0x82 and then 0x20AC, which is above the minimum of 0x800 and accepted. C0 80
  // decodes to 0, below the minimum of 0x80, and is refused as overlong.
  while (i < size) {
    const unsigned char lead = bytes[i];
    size_t length;
    uint32_t min;
    uint32_t codePoint;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, min = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, min = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, codePoint = lead & 0x07;
    } else {
      // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by leads from
      // 0xF8 up.
      return i;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read. The
    // subtraction cannot wrap because i is below size here.
    if (size - i < length) return i;
    for (size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return i;
      codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// Feeding both parts to one digest gives the hash of their concatenation without building a joined
// buffer that would hold the pass phrase.
std::vector<uint8_t> Hash(const EVP_MD* md, std::string_view first,
                          const std::vector<uint8_t>& second) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  std::vector<uint8_t> digest(static_cast<size_t>(EVP_MD_get_size(md)));
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), first.data(), first.size()) != 1 ||
      EVP_DigestUpdate(context.get(), second.data(), second.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    throw CryptoError("key derivation: the hash function failed");
  }
  digest.resize(length);
  return digest;
}

const EVP_CIPHER* AesCbc(int32_t keySize) {
  switch (keySize) {
    case 128:
      return EVP_aes_128_cbc();
    case 192:
      return EVP_aes_192_cbc();
    // The default stands for 256. Encrypt and Decrypt call CheckParameters first, so no size other
    // than the three reaches this switch from them.
    default:
      return EVP_aes_256_cbc();
  }
}

// Runs the whole cipher in one direction; `decrypting` turns padding errors into a clear message.
std::vector<uint8_t> RunCipher(const uint8_t* input, size_t size, std::string_view pass,
                               std::string_view sol, std::string_view cryptographicAlgorithm,
                               int32_t passIter, std::string_view initVec, int32_t keySize,
                               bool decrypting) {
  // The size is given in bits and the derivation wants bytes: 256 becomes 32.
  const KeyBuffer key(Crypto::DeriveKey(pass, sol, cryptographicAlgorithm, passIter,
                                        static_cast<size_t>(keySize / 8)));
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  const auto* iv = reinterpret_cast<const unsigned char*>(initVec.data());
  // Padding is left at EVP's default, which is PKCS #7. The IV is passed as a bare pointer and 16
  // bytes are read from it, so its length must have been checked before.
  if (!context || EVP_CipherInit_ex(context.get(), AesCbc(keySize), nullptr, key.data(), iv,
                                    decrypting ? 0 : 1) != 1) {
    throw CryptoError("cannot set up the AES cipher");
  }
  // Padding always adds between 1 and 16 bytes when encrypting: 15 bytes become 16, and 16 become
  // 32. One extra block is therefore enough room.
  std::vector<uint8_t> output(size + kBlockBytes);
  size_t written = 0;
  // The context carries the chaining value and any partial block from one call to the next, so
  // slicing does not change the output.
  for (size_t done = 0; done < size;) {
    const size_t slice = std::min(kSliceBytes, size - done);
    int length = 0;
    if (EVP_CipherUpdate(context.get(), output.data() + written, &length, input + done,
                         static_cast<int>(slice)) != 1) {
      throw CryptoError("the AES cipher failed");
    }
    written += static_cast<size_t>(length);
    done += slice;
  }
  int length = 0;
  // Encrypting, this writes the last padded block; decrypting, it checks the padding and drops it.
  if (EVP_CipherFinal_ex(context.get(), output.data() + written, &length) != 1) {
    if (decrypting) {
      // The buffer already holds the blocks decrypted so far, so it is wiped before the throw.
      OPENSSL_cleanse(output.data(), output.size());
      throw CryptoError(
          "cannot decrypt: the padding check failed (wrong pass phrase, salt or IV, or damaged "
          "cipher text)");
    }
    throw CryptoError("the AES cipher failed");
  }
  // Cuts the spare room off; when decrypting this leaves the text without its padding.
  output.resize(written + static_cast<size_t>(length));
  return output;
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a character, or -1 for one outside the alphabet. '=' also gives -1, so
// the caller has to set padding aside first.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void InvalidBase64(const std::string& why) {
  throw CryptoError("invalid Base64 cipher text: " + why);
}

std::string DescribeCharacter(char c, size_t position) {
  char buffer[64];
  // The byte is printed in hex because it may be a control character or part of a multi-byte one.
  // The longest result, with a 20-digit position, is 47 characters and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "character 0x%02X at position %zu",
                static_cast<unsigned>(static_cast<unsigned char>(c)), position);
  return buffer;
}

}  // namespace

bool Crypto::IsSupportedHash(std::string_view cryptographicAlgorithm) {
  return FindHash(cryptographicAlgorithm) != nullptr;
}

void Crypto::CheckParameters(std::string_view sol, std::string_view cryptographicAlgorithm,
                             int32_t passIter, std::string_view initVec, int32_t keySize) {
  RequireHash(cryptographicAlgorithm);
  if (passIter < 1) {
    throw CryptoError("iteration count must be at least 1, got " + std::to_string(passIter));
  }
  if (passIter > Crypto::kMaxIterations) {
    throw CryptoError("iteration count must be at most " + std::to_string(Crypto::kMaxIterations) +
                      " (the key is derived at every save and load), got " +
                      std::to_string(passIter));
  }
  // This test only gives a more exact message: 100 stops here, while 136 passes it and is refused
  // by the next one.
  if (keySize % 8 != 0) {
    throw CryptoError("key size must be a multiple of 8 bits, got " + std::to_string(keySize));
  }
  if (keySize != 128 && keySize != 192 && keySize != 256) {
    throw CryptoError("AES takes a key of 128, 192 or 256 bits, got " + std::to_string(keySize));
  }
  if (!IsAscii(sol)) throw CryptoError("the salt must be ASCII text");
  if (initVec.size() != kBlockBytes || !IsAscii(initVec)) {
    throw CryptoError("the IV must be 16 ASCII characters, got " + std::to_string(initVec.size()) +
                      " bytes" + (IsAscii(initVec) ? "" : " with non-ASCII ones"));
  }
}

std::vector<uint8_t> Crypto::DeriveKey(std::string_view pass, std::string_view sol,
                                       std::string_view cryptographicAlgorithm, int32_t passIter,
                                       size_t keyBytes) {
  // The checks on hash, iterations and salt are repeated because DeriveKey is public and can be
  // called without CheckParameters.
  const EVP_MD* md = RequireHash(cryptographicAlgorithm);
  if (passIter < 1) {
    throw CryptoError("iteration count must be at least 1, got " + std::to_string(passIter));
  }
  if (passIter > Crypto::kMaxIterations) {
    throw CryptoError("iteration count must be at most " + std::to_string(Crypto::kMaxIterations) +
                      " (the key is derived at every save and load), got " +
                      std::to_string(passIter));
  }
  if (!IsAscii(sol)) throw CryptoError("the salt must be ASCII text");
  const size_t digestBytes = static_cast<size_t>(EVP_MD_get_size(md));
  // Rounds up to whole digests. A 32-byte key from SHA1, with 20-byte digests, needs (32 + 19) /
  // 20 = 2 blocks; from SHA256 it needs (32 + 31) / 32 = 1.
  const size_t blocks = (keyBytes + digestBytes - 1) / digestBytes;
  if (blocks > static_cast<size_t>(kMaxBlockIndex) + 1) {
    throw CryptoError("key derivation: " + std::to_string(keyBytes) + " key bytes need block " +
                      std::to_string(blocks - 1) + ", above the last block " +
                      std::to_string(kMaxBlockIndex));
  }

  const std::vector<uint8_t> saltBytes(sol.begin(), sol.end());
  std::vector<uint8_t> base = Hash(md, pass, saltBytes);
  // Runs passIter - 2 times, because the first hash is done above and the last one belongs to each
  // output block. A count of 5 gives three rounds here; 1 and 2 both give none and so yield the
  // same key.
  for (int32_t i = 1; i < passIter - 1; ++i) base = Hash(md, {}, base);

  std::vector<uint8_t> key;
  // Reserving the full size keeps the inserts from reallocating, which would leave unwiped key
  // bytes in freed memory.
  key.reserve(blocks * digestBytes);
  for (size_t k = 0; k < blocks; ++k) {
    // Block 0 has no prefix, block 1 has the text "1" and block 10 the text "10". Changing this
    // would change the keys of existing saves.
    const std::string prefix = k == 0 ? std::string() : std::to_string(k);
    std::vector<uint8_t> block = Hash(md, prefix, base);
    key.insert(key.end(), block.begin(), block.end());
    OPENSSL_cleanse(block.data(), block.size());
  }
  // Every block can be computed from the base alone, so it is wiped like the key material itself.
  OPENSSL_cleanse(base.data(), base.size());
  // Shrinking in place keeps the wiped tail inside the vector's own storage.
  OPENSSL_cleanse(key.data() + keyBytes, key.size() - keyBytes);
  key.resize(keyBytes);
  return key;
}

std::string Crypto::Encrypt(std::string_view ishText, std::string_view pass, std::string_view sol,
                            std::string_view cryptographicAlgorithm, int32_t passIter,
                            std::string_view initVec, int32_t keySize) {
  // Empty text returns before the parameters are looked at, so it succeeds even with bad ones.
  // Decrypt does the same.
  if (ishText.empty()) return {};
  // This must come before RunCipher, which relies on the IV length and key size without testing
  // them.
  CheckParameters(sol, cryptographicAlgorithm, passIter, initVec, keySize);
  // Refusing here beats writing a save that Decrypt would later reject.
  if (const size_t bad = FindInvalidUtf8(ishText); bad != std::string_view::npos) {
    throw CryptoError("the text to encrypt is not valid UTF-8 (at byte " + std::to_string(bad) +
                      ")");
  }
  const auto cipher =
      RunCipher(reinterpret_cast<const uint8_t*>(ishText.data()), ishText.size(), pass, sol,
                cryptographicAlgorithm, passIter, initVec, keySize, false);
  return ToBase64(cipher);
}

std::string Crypto::Decrypt(std::string_view ciphText, std::string_view pass, std::string_view sol,
                            std::string_view cryptographicAlgorithm, int32_t passIter,
                            std::string_view initVec, int32_t keySize) {
  if (ciphText.empty()) return {};
  CheckParameters(sol, cryptographicAlgorithm, passIter, initVec, keySize);
  const std::vector<uint8_t> cipher = FromBase64(ciphText);
  // Padded CBC output is always whole blocks, so any other length means damaged or foreign text.
  // 24 characters without padding decode to 18 bytes and stop here.
  if (cipher.size() % kBlockBytes != 0) {
    throw CryptoError("cannot decrypt: the cipher text is " + std::to_string(cipher.size()) +
                      " bytes, not a whole number of 16-byte blocks");
  }
  std::vector<uint8_t> plain = RunCipher(cipher.data(), cipher.size(), pass, sol,
                                         cryptographicAlgorithm, passIter, initVec, keySize, true);
  std::string text(plain.begin(), plain.end());
  // The text copy is what the caller gets; the intermediate buffer is wiped before anything below
  // can throw.
  OPENSSL_cleanse(plain.data(), plain.size());
  // A wrong key passes the padding check about once in 256 tries; the text check catches most
  // of those before garbage reaches the JSON reader.
  if (const size_t bad = FindInvalidUtf8(text); bad != std::string_view::npos) {
    throw CryptoError("cannot decrypt: the result is not valid UTF-8 (at byte " +
                      std::to_string(bad) + "); wrong pass phrase, salt or IV, or damaged data");
  }
  return text;
}

std::string Crypto::ToBase64(const std::vector<uint8_t>& bytes) {
  std::string text;
  // Each started group of 3 bytes takes 4 characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Packs 3 bytes into 24 bits and cuts them into four 6-bit indexes. Bytes 01 02 03 give 0, 16, 8
  // and 3, which is "AQID".
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    text += kBase64Alphabet[(group >> 18) & 63];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += kBase64Alphabet[(group >> 6) & 63];
    text += kBase64Alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and "==", two give three characters and "=". The
  // missing low bits are zero, as FromBase64 requires: 01 becomes "AQ==" and 01 02 becomes "AQI=".
  if (rest > 0) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
    text += kBase64Alphabet[(group >> 18) & 63];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::vector<uint8_t> Crypto::FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) {
    InvalidBase64("length " + std::to_string(text.size()) + " is not a multiple of 4");
  }
  size_t padding = 0;
  // Text that is not empty has at least 4 characters after the length test, so looking two back
  // stays in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t dataChars = text.size() - padding;
  // The whole text is validated first, so the decoding loop never meets a -1. At most two trailing
  // '=' are set aside; in "A===" the one at position 1 is still seen as data and refused.
  for (size_t i = 0; i < dataChars; ++i) {
    if (Base64Value(text[i]) < 0) {
      InvalidBase64(text[i] == '=' ? "padding '=' before the end at position " + std::to_string(i)
                                   : DescribeCharacter(text[i], i));
    }
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int bitCount = 0;
  for (size_t i = 0; i < dataChars; ++i) {
    // For "AQ==" the values 0 and 16 bring 12 bits; the top 8 give byte 01 and 4 zero bits remain.
    // "AR==" leaves 0001 there and is refused below. Older bits shifted out of the 32 do no harm,
    // as they have already been written.
    bits = (bits << 6) | static_cast<uint32_t>(Base64Value(text[i]));
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xFF));
    }
  }
  // Canonical encoders leave the unused low bits of the last character zero.
  if ((bits & ((1u << bitCount) - 1)) != 0) {
    InvalidBase64("unused bits of the last character are not zero");
  }
  return bytes;
}

}  // namespace Assets::Scripts::Common
