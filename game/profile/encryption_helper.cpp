/*
 * Converts text to and from Base64 of AES-256-CBC over UTF-16LE, with key and IV derived from the
 * build settings. Encrypt and Decrypt run the same steps in opposite order and return nullopt as
 * soon as one fails. The two UTF converters do not fail: malformed input becomes U+FFFD.
 */
#include "game/profile/encryption_helper.h"

#include <cstdint>

#include "common/crypto.h"

namespace zk {
namespace {

struct KeyAndIv {
    std::string key;
    std::string iv;
};

// Splits one 48-byte stream into the 32-byte key of AES-256 and the 16-byte CBC IV. Both follow
// from the settings alone, so Decrypt rebuilds what Encrypt used; changing password, salt or
// iteration count makes existing texts unreadable.
std::optional<KeyAndIv> Derive(const BuildSettings& settings) {
    auto salt = crypto::HexDecode(settings.legacyCipherSaltHex);
    if (!salt) return std::nullopt;
    auto stream = crypto::Pbkdf2HmacSha1(settings.legacyCipherPassword, *salt, EncryptionHelper::ITERATIONS, 48);
    if (!stream) return std::nullopt;
    return KeyAndIv{stream->substr(0, 32), stream->substr(32, 16)};
}

// Expects a code point up to 0x10FFFF that is not a surrogate; the caller replaces those first.
// U+20AC takes the three-byte form E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Low byte first, so 0x20AC is written as AC 20. The unit must fit in 16 bits.
void AppendUtf16(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

constexpr std::uint32_t REPLACEMENT = 0xFFFD;

}  // namespace

std::string EncryptionHelper::Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        // A pair needs four bytes, hence the i + 3 bound. D83D DE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // An unpaired surrogate uses up only its own two bytes, so the next unit is still decoded.
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? REPLACEMENT : unit);
    }
    if (i < bytes.size()) AppendUtf8(out, REPLACEMENT);  // a lone trailing byte
    return out;
}

std::string EncryptionHelper::Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t code = REPLACEMENT;
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
        } else {
            // The mask strips the length bits from the lead byte: for length 3 it is 0x0F.
            code = length == 1 ? byte : byte & (0x7F >> length);
            bool valid = true;
            for (std::size_t k = 1; k < length; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                valid = valid && (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            // Rejects overlong forms: C0 80 decodes to 0, below the 0x80 minimum for two bytes.
            static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
            if (!valid || code < MIN_FOR_LENGTH[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                code = REPLACEMENT;
                // Skips only the lead byte, so E2 41 42 yields U+FFFD, then A and B.
                ++i;
            } else {
                i += length;
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            // 0x1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            AppendUtf16(out, 0xD800 + (code >> 10));
            AppendUtf16(out, 0xDC00 + (code & 0x3FF));
        } else {
            AppendUtf16(out, code);
        }
    }
    return out;
}

std::optional<std::string> EncryptionHelper::Decrypt(std::string_view cipherText, const BuildSettings& settings) {
    std::string text(cipherText);
    // Base64 has no space but does use '+', which form decoding turns into a space.
    for (char& c : text)
        if (c == ' ') c = '+';
    auto cipher = crypto::Base64Decode(text);
    if (!cipher) return std::nullopt;
    auto keys = Derive(settings);
    if (!keys) return std::nullopt;
    auto plain = crypto::Aes256CbcDecrypt(keys->key, keys->iv, *cipher);
    if (!plain) return std::nullopt;
    return Utf16LeToUtf8(*plain);
}

std::optional<std::string> EncryptionHelper::Encrypt(std::string_view plainText, const BuildSettings& settings) {
    auto keys = Derive(settings);
    if (!keys) return std::nullopt;
    auto cipher = crypto::Aes256CbcEncrypt(keys->key, keys->iv, Utf8ToUtf16Le(plainText));
    if (!cipher) return std::nullopt;
    return crypto::Base64Encode(*cipher);
}

}  // namespace zk
