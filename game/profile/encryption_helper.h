#pragma once
// Reader of the enciphered form in which earlier versions stored local records: Base64 text of
// AES-256-CBC/PKCS#7 cipher bytes of the record's JSON text in UTF-16LE, with key and IV from
// PBKDF2-HMAC-SHA1 (1000 iterations) over the build's legacy password and salt (bytes 0-31 key, 32-47 IV).
// The present version never writes this form; Encrypt exists for tools and tests.

#include <optional>
#include <string>
#include <string_view>

#include "common/build_settings.h"

namespace zk {

class EncryptionHelper {
  public:
    static constexpr int ITERATIONS = 1000;

    // The record's JSON text (UTF-8), or nothing when the text is not Base64 (after spaces are read back as
    // "+", which a transport of the stored text may have made of them), its length is not a multiple of 16,
    // or its padding is wrong. The key is derived afresh on every call.
    static std::optional<std::string> Decrypt(std::string_view cipherText, const BuildSettings& settings);
    static std::optional<std::string> Encrypt(std::string_view plainText, const BuildSettings& settings);

    // UTF-8 <-> UTF-16LE. Characters outside the Basic Multilingual Plane become surrogate pairs and back;
    // malformed input becomes U+FFFD, as the earlier versions' text decoder did.
    static std::string Utf16LeToUtf8(std::string_view bytes);
    static std::string Utf8ToUtf16Le(std::string_view text);
};

}  // namespace zk
