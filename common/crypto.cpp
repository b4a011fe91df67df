/*
 * Wraps OpenSSL for hashing, HMAC, AES-256-CBC, PBKDF2 and random bytes, and codes hexadecimal and
 * Base64 by hand. The public Base64 and AES functions are thin fronts that choose the alphabet,
 * padding rule or direction for shared workers. Malformed text or a wrong key size comes back as
 * an empty optional. What lasts between calls is the pair of fetched algorithm objects, created on
 * first use.
 */
#include "common/crypto.h"

#include <array>
#include <memory>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace zk::crypto {
namespace {

const unsigned char* Bytes(std::string_view data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char BASE64_URL_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Base64EncodeWith(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    // Without padding this is an upper bound.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to unsigned char comes first: a plain char may be signed, and a byte such as
        // 0xFF would then spread ones over its neighbours' bits.
        auto n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16 |
                 static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                 static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 2]));
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero. The single byte 0x4D gives n = 0x4D0000, whose top
        // two six-bit groups are 19 and 16: "TQ", then "==" when padding is on.
        unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (rest == 2) out += alphabet[n >> 6 & 63];
        if (pad) out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

// Decodes unpadded or padded text; `requirePadding` makes the length rule of standard Base64 binding.
std::optional<std::string> Base64DecodeWith(std::string_view text, const char* alphabet, bool requirePadding) {
    std::array<int, 256> value;
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(alphabet[i])] = i;

    // Counts at most two signs; a third stays among the digits and fails the alphabet look-up
    // below.
    std::size_t padding = 0;
    while (padding < text.size() && padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    if (requirePadding && text.size() % 4 != 0) return std::nullopt;
    // Where padding is optional, text that has it must still be padded fully: "TQ" and "TQ=="
    // decode, "TQ=" does not.
    if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
    std::string_view digits = text.substr(0, text.size() - padding);
    // One digit left over holds six bits, too few for a byte.
    if (digits.size() % 4 == 1) return std::nullopt;

    std::string out;
    out.reserve(digits.size() * 3 / 4);
    // New bits enter at the low end and old ones drift out of the top, which is well defined for
    // an unsigned value. "TQ" gives 19 << 6 | 16 = 1232 with 12 bits; shifting right by 4 yields
    // 77 (0x4D), and the 4 bits left are zero. "TR" would leave 0001 there and be refused.
    unsigned buffer = 0;
    int bits = 0;
    for (char c : digits) {
        int v = value[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, so that each byte string has exactly one encoding.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<std::string> Aes256Cbc(std::string_view key, std::string_view iv, std::string_view input, bool encrypt) {
    // OpenSSL takes the key and iv as bare pointers and reads a fixed number of bytes, so their
    // sizes must be checked first.
    if (key.size() != AES256_KEY_SIZE || iv.size() != AES_BLOCK_SIZE) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes: 5 bytes of plain text become 16, and 16 become 32.
    std::string out(input.size() + AES_BLOCK_SIZE, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), outBytes, &written, Bytes(input), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // When encrypting, this step writes the padded last block; when decrypting, it checks and
    // strips the padding and fails if that is malformed. It writes where the update stopped, so
    // the two counts together give the true length.
    if (EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

namespace {

// EVP_sha256() makes OpenSSL 3 look the algorithm up again on every use (a walk of its name table under a
// global lock, which serialises threads); fetched once, the algorithms are shared read-only by all threads.
const EVP_MD* Sha256Algorithm() {
    // A static local is initialised once even when several threads arrive together, and nothing
    // here frees the object.
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm;
}

EVP_MAC* HmacAlgorithm() {
    static EVP_MAC* const algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return algorithm;
}

}  // namespace

std::string Sha256(std::string_view data) {
    std::string digest(SHA256_SIZE, '\0');
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &size, Sha256Algorithm(),
               nullptr);
    return digest;
}

std::string Sha256Hex(std::string_view data) {
    return HexEncode(Sha256(data));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    std::string mac(SHA256_SIZE, '\0');
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(EVP_MAC_CTX_new(HmacAlgorithm()),
                                                                      &EVP_MAC_CTX_free);
    // A writable array because the parameter constructor takes a char*; the length 0 tells it to
    // measure the string itself.
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                 OSSL_PARAM_construct_end()};
    std::size_t size = 0;
    if (!context || EVP_MAC_init(context.get(), Bytes(key), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), Bytes(data), data.size()) != 1 ||
        EVP_MAC_final(context.get(), reinterpret_cast<unsigned char*>(mac.data()), &size, mac.size()) != 1)
        return std::string(SHA256_SIZE, '\0');
    return mac;
}

std::string HexEncode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += HEX_DIGITS[b >> 4];
        out += HEX_DIGITS[b & 15];
    }
    return out;
}

std::optional<std::string> HexDecode(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]);
        int low = digit(hex[i + 1]);
        // Tested before the shift, as `digit` returns -1 for a non-digit. "5a" gives 5 << 4 | 10 =
        // 90, the byte 0x5A.
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64EncodeWith(bytes, BASE64_ALPHABET, true);
}

std::optional<std::string> Base64Decode(std::string_view text) {
    return Base64DecodeWith(text, BASE64_ALPHABET, true);
}

std::string Base64UrlEncode(std::string_view bytes) {
    return Base64EncodeWith(bytes, BASE64_URL_ALPHABET, false);
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    return Base64DecodeWith(text, BASE64_URL_ALPHABET, false);
}

std::optional<std::string> Aes256CbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
    return Aes256Cbc(key, iv, plain, true);
}

std::optional<std::string> Aes256CbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
    // Padding makes even an empty plain text one 16-byte block, so encryption cannot have produced
    // an empty or ragged length.
    if (cipher.empty() || cipher.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    return Aes256Cbc(key, iv, cipher, false);
}

std::optional<std::string> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                          std::size_t length) {
    if (iterations < 1) return std::nullopt;
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    // Asking for no bytes succeeds with an empty string and leaves the generator alone.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Empty views are settled first because their data pointer may be null.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zk::crypto
