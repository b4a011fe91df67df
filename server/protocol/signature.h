#pragma once
// Ed25519 signatures of the local services whose statements the server must be able to trust without holding
// their secret: the purchase service's receipts and the social network's access tokens. Thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace zk::server {

// True when `signature` (64 raw bytes) signs `message` under `publicKeyHex` (32 bytes as hexadecimal).
bool VerifyEd25519(std::string_view publicKeyHex, std::string_view message, std::string_view signature);
// Signs `message` with a raw 32-byte private key given as hexadecimal; none on a bad key. For the tools and
// tests that play the local services.
std::optional<std::string> SignEd25519(std::string_view privateKeyHex, std::string_view message);

}  // namespace zk::server
