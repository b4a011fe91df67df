#pragma once
// Ed25519 signatures: the platform service signs receipts and access tokens with its private key, the server
// checks them with the public half and never holds the secret. Keys travel as raw bytes in std::string
// (32 bytes each), signatures as 64 raw bytes. Thread-safe; nothing throws.

#include <optional>
#include <string>
#include <string_view>

namespace zk::crypto {

struct Ed25519KeyPair {
    std::string privateKey;  // 32 raw bytes; a secret: never logged
    std::string publicKey;   // 32 raw bytes
};

// A fresh key pair from the operating system's secure random source; none when libcrypto fails.
std::optional<Ed25519KeyPair> Ed25519Generate();
// The public half of a 32-byte private key; none for a key of the wrong size.
std::optional<std::string> Ed25519PublicKey(std::string_view privateKey);
// The 64-byte signature of `message`; none for a private key of the wrong size.
std::optional<std::string> Ed25519Sign(std::string_view privateKey, std::string_view message);
// True when `signature` signs `message` under `publicKey` (both raw bytes).
bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature);

}  // namespace zk::crypto
