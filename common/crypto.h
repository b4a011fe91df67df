#pragma once
// Cryptographic primitives on OpenSSL's libcrypto. Byte strings travel in std::string (any byte values).
// Every function is safe to call from any thread; none throws.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zk::crypto {

inline constexpr std::size_t SHA256_SIZE = 32;
inline constexpr std::size_t AES256_KEY_SIZE = 32;
inline constexpr std::size_t AES_BLOCK_SIZE = 16;

// Raw 32-byte SHA-256 digest of `data`.
std::string Sha256(std::string_view data);
// Lower-case hexadecimal SHA-256 (64 characters).
std::string Sha256Hex(std::string_view data);
// Raw 32-byte HMAC-SHA256 of `data` under `key`.
std::string HmacSha256(std::string_view key, std::string_view data);

// Lower-case hexadecimal of the bytes; HexDecode accepts either case and fails on odd length or a non-digit.
std::string HexEncode(std::string_view bytes);
std::optional<std::string> HexDecode(std::string_view hex);

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);
// Strict: fails on any character outside the alphabet (blanks and line breaks included), a length that is not
// a multiple of 4, or misplaced padding.
std::optional<std::string> Base64Decode(std::string_view text);
// URL-safe alphabet (- and _), no padding, as JWTs use; the decoder also accepts padded input.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// AES-256-CBC with PKCS#7 padding. `key` must be 32 bytes and `iv` 16 bytes, or the call fails.
std::optional<std::string> Aes256CbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);
// Fails on a wrong key/iv size, a cipher text whose length is not a positive multiple of 16, or bad padding.
std::optional<std::string> Aes256CbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

// PBKDF2 with HMAC-SHA1 (RFC 2898): `length` derived bytes. Fails only when libcrypto does.
std::optional<std::string> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                          std::size_t length);

// `count` bytes from the operating system's secure random source; fails when it cannot supply them.
std::optional<std::string> RandomBytes(std::size_t count);

// Compares in time that depends on the length only, so a digest check does not leak where it first differs.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace zk::crypto
