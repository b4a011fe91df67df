/*
 * Signs and verifies Ed25519 messages with keys given as hexadecimal, decoding the key before each
 * call to the crypto library.
 */
#include "server/protocol/signature.h"

#include "common/crypto.h"
#include "common/ed25519.h"

namespace zk::server {

bool VerifyEd25519(std::string_view publicKeyHex, std::string_view message, std::string_view signature) {
    auto raw = crypto::HexDecode(publicKeyHex);
    // Undecodable hex gives false before the verifier is reached.
    return raw && crypto::Ed25519Verify(*raw, message, signature);
}

std::optional<std::string> SignEd25519(std::string_view privateKeyHex, std::string_view message) {
    auto raw = crypto::HexDecode(privateKeyHex);
    if (!raw) return std::nullopt;
    return crypto::Ed25519Sign(*raw, message);
}

}  // namespace zk::server
