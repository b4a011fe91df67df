/*
 * Checks and makes Ed25519 signatures through OpenSSL's one-shot EVP calls, with keys handed in as
 * hexadecimal. Both functions decode the key, refuse a wrong length, wrap it in an EVP_PKEY and
 * run one init and one digest call on a fresh context. Nothing is kept between calls, and the
 * owning pointers free key and context on every return path.
 */
#include "server/protocol/signature.h"

#include <openssl/evp.h>

#include <memory>

#include "common/crypto.h"

namespace zk::server {

namespace {
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
}  // namespace

bool VerifyEd25519(std::string_view publicKeyHex, std::string_view message, std::string_view signature) {
    auto raw = crypto::HexDecode(publicKeyHex);
    if (!raw || raw->size() != 32 || signature.size() != 64) return false;
    KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char*>(raw->data()), raw->size()),
               EVP_PKEY_free);
    ContextPtr context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return false;
    // The digest argument stays null because Ed25519 does its own hashing; OpenSSL refuses the
    // init if one is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // A mismatch gives 0 and other errors may be negative, so only exactly 1 counts as valid.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<std::string> SignEd25519(std::string_view privateKeyHex, std::string_view message) {
    auto raw = crypto::HexDecode(privateKeyHex);
    if (!raw || raw->size() != 32) return std::nullopt;
    KeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char*>(raw->data()), raw->size()),
               EVP_PKEY_free);
    ContextPtr context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return std::nullopt;
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
    std::string signature(64, '\0');
    // In: the room in the buffer. Out: the bytes written.
    std::size_t size = signature.size();
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return std::nullopt;
    signature.resize(size);
    return signature;
}

}  // namespace zk::server
