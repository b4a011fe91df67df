#include "server/protocol/pbkdf2.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zk::server {

namespace {

constexpr std::size_t BLOCK = SHA256_CBLOCK;
constexpr std::size_t DIGEST = SHA256_DIGEST_LENGTH;

// OpenSSL 3 marks its low-level SHA-256 calls deprecated in favour of EVP. EVP's dispatch and context copies
// cost more than the compression itself on a 32-byte message, which is all PBKDF2 hashes after the first
// round; these calls reach the same (hardware-accelerated) compression without that overhead.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void Start(SHA256_CTX& state) {
    SHA256_Init(&state);
}
void Add(SHA256_CTX& state, const void* data, std::size_t size) {
    SHA256_Update(&state, data, size);
}
void Finish(SHA256_CTX& state, unsigned char* digest) {
    SHA256_Final(digest, &state);
}
void Compress(SHA256_CTX& state, const unsigned char* block) {
    SHA256_Transform(&state, block);
}
#pragma GCC diagnostic pop

void StoreBigEndian(std::uint32_t value, unsigned char* out) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// The HMAC key's inner and outer states: SHA-256 after absorbing the key XOR ipad and XOR opad blocks.
struct KeyedStates {
    SHA256_CTX inner;
    SHA256_CTX outer;
};

void MakeKeyedStates(std::string_view password, KeyedStates& states) {
    unsigned char key[BLOCK] = {};
    if (password.size() > BLOCK) {
        SHA256_CTX state;
        Start(state);
        Add(state, password.data(), password.size());
        Finish(state, key);
        OPENSSL_cleanse(&state, sizeof state);
    } else if (!password.empty()) {
        std::memcpy(key, password.data(), password.size());
    }
    unsigned char pad[BLOCK];
    for (std::size_t i = 0; i < BLOCK; ++i) pad[i] = key[i] ^ 0x36;
    Start(states.inner);
    Add(states.inner, pad, BLOCK);
    for (std::size_t i = 0; i < BLOCK; ++i) pad[i] = key[i] ^ 0x5c;
    Start(states.outer);
    Add(states.outer, pad, BLOCK);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
}

// `block` holds a 32-byte message already padded as the second block of a keyed hash: 0x80, zeros, and the
// bit length (64 key bytes + 32 message bytes = 768). Replaces the message with its digest under `keyed`,
// keeping the padding, so inner and outer hashes can feed each other with one compression each.
void DigestPaddedMessage(const SHA256_CTX& keyed, unsigned char* block, SHA256_CTX& work) {
    work = keyed;
    Compress(work, block);
    for (std::size_t i = 0; i < DIGEST / 4; ++i) StoreBigEndian(work.h[i], block + 4 * i);
}

}  // namespace

std::optional<std::string> Pbkdf2HmacSha256(std::string_view password, std::string_view salt, int iterations,
                                            std::size_t length) {
    // Blocks are numbered by a 32-bit counter from 1.
    constexpr std::size_t MAX_BLOCKS = std::numeric_limits<std::uint32_t>::max();
    if (iterations < 1 || length / DIGEST + (length % DIGEST != 0) > MAX_BLOCKS) return std::nullopt;

    KeyedStates states;
    MakeKeyedStates(password, states);
    SHA256_CTX work;
    unsigned char message[BLOCK] = {};
    message[DIGEST] = 0x80;
    StoreBigEndian((BLOCK + DIGEST) * 8, message + BLOCK - 4);
    unsigned char sum[DIGEST];

    std::string out(length, '\0');
    for (std::size_t offset = 0, index = 1; offset < length; offset += DIGEST, ++index) {
        // U1 = HMAC(password, salt || big-endian block index): the only message of arbitrary length.
        unsigned char counter[4];
        StoreBigEndian(static_cast<std::uint32_t>(index), counter);
        work = states.inner;
        Add(work, salt.data(), salt.size());
        Add(work, counter, sizeof counter);
        Finish(work, message);
        DigestPaddedMessage(states.outer, message, work);
        std::memcpy(sum, message, DIGEST);
        // U(j) = HMAC(password, U(j-1)); the block is the XOR of all of them.
        for (int round = 1; round < iterations; ++round) {
            DigestPaddedMessage(states.inner, message, work);
            DigestPaddedMessage(states.outer, message, work);
            for (std::size_t i = 0; i < DIGEST; ++i) sum[i] ^= message[i];
        }
        std::memcpy(out.data() + offset, sum, std::min(DIGEST, length - offset));
    }
    OPENSSL_cleanse(&states, sizeof states);
    OPENSSL_cleanse(&work, sizeof work);
    OPENSSL_cleanse(message, DIGEST);
    OPENSSL_cleanse(sum, sizeof sum);
    return out;
}

}  // namespace zk::server
