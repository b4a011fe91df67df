/*
 * Makes keys, signs and verifies through libcrypto's EVP interface, turning raw bytes into key
 * objects and back. Each call creates its own key and context and shares no state with other
 * calls. The smart pointers free these objects on every return path, and a failure comes back as
 * an empty optional or false.
 */
#include "common/ed25519.h"

#include <memory>

#include <openssl/evp.h>

namespace zk::crypto {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const unsigned char* AsUnsignedBytes(std::string_view data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

// Yields a null pointer both for a wrong length and when libcrypto refuses the bytes, so callers
// need a single null test.
KeyPtr PrivateKey(std::string_view raw) {
    if (raw.size() != 32) return KeyPtr(nullptr, EVP_PKEY_free);
    return KeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, AsUnsignedBytes(raw), raw.size()),
                  EVP_PKEY_free);
}

std::optional<std::string> RawPublic(EVP_PKEY* key) {
    std::string out(32, '\0');
    // Goes in as the buffer's capacity and comes back as the number of bytes written, hence the
    // check against 32 afterwards.
    std::size_t size = out.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(out.data()), &size) != 1 || size != 32)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<Ed25519KeyPair> Ed25519Generate() {
    EVP_PKEY* made = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!made) return std::nullopt;
    // Owned from here on, so the early returns below still free the key.
    KeyPtr key(made, EVP_PKEY_free);
    Ed25519KeyPair pair;
    pair.privateKey.assign(32, '\0');
    std::size_t size = pair.privateKey.size();
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(pair.privateKey.data()), &size) != 1 ||
        size != 32)
        return std::nullopt;
    auto publicKey = RawPublic(key.get());
    if (!publicKey) return std::nullopt;
    pair.publicKey = *publicKey;
    return pair;
}

std::optional<std::string> Ed25519PublicKey(std::string_view privateKey) {
    KeyPtr key = PrivateKey(privateKey);
    if (!key) return std::nullopt;
    return RawPublic(key.get());
}

std::optional<std::string> Ed25519Sign(std::string_view privateKey, std::string_view message) {
    KeyPtr key = PrivateKey(privateKey);
    ContextPtr context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return std::nullopt;
    // The digest argument stays null because Ed25519 does its own hashing; naming a digest makes
    // the call fail.
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    // Ed25519 takes the whole message in one call; the update and final steps used for other
    // algorithms do not support it.
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       AsUnsignedBytes(message), message.size()) != 1)
        return std::nullopt;
    signature.resize(size);
    return signature;
}

bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    // The sizes are checked first, so input of the wrong length is refused before any libcrypto
    // object is made.
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, AsUnsignedBytes(publicKey), publicKey.size()),
               EVP_PKEY_free);
    ContextPtr context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return false;
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match. A mismatch gives 0 and other errors may be negative, which a plain
    // conversion to bool would turn into true.
    return EVP_DigestVerify(context.get(), AsUnsignedBytes(signature), signature.size(), AsUnsignedBytes(message),
                            message.size()) == 1;
}

}  // namespace zk::crypto
