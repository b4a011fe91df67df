#pragma once
// PBKDF2 with HMAC-SHA256 (RFC 8018), the derivation behind stored passwords. Its output is byte for byte
// that of OpenSSL's PKCS5_PBKDF2_HMAC with SHA-256, at about a third of the time per iteration: the keyed
// HMAC states are made once per derivation, and each iteration then runs just the two SHA-256 compressions
// (OpenSSL re-initialises its HMAC through the provider layer on every iteration). Same iteration count,
// same work for an attacker; only the server's overhead goes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zk::server {

// `length` derived bytes of `password` (any length, any bytes) and `salt`, after `iterations` rounds. Fails
// when `iterations` is below 1 or `length` exceeds what the block counter allows; a `length` of 0 gives an
// empty string. Intermediate key material is wiped before returning. Thread-safe, never throws.
std::optional<std::string> Pbkdf2HmacSha256(std::string_view password, std::string_view salt, int iterations,
                                            std::size_t length);

}  // namespace zk::server
