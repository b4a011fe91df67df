#pragma once
// Stored passwords: PBKDF2-HMAC-SHA256 with a random 16-byte salt, written as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The iteration count travels with each hash, so raising
// the setting later keeps old hashes readable. Thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace zk::server {

// A fresh random password for a new account or device: 24 characters of [A-Za-z0-9]. None when the system's
// random source fails.
std::optional<std::string> GeneratePassword();
// Hash of `password` for storing; none when the random source or libcrypto fails.
std::optional<std::string> HashPassword(std::string_view password, int iterations);
// True when `password` matches a stored hash (constant-time comparison); false for a malformed hash.
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace zk::server
