/*
 * Checks the crypto helpers against answers that do not come from the helpers themselves:
 * published vectors for hashing, Base64 and key derivation, and OpenSSL output for AES. The
 * remaining checks feed malformed input, where a refusal shows as an empty optional. The cases
 * share no state, so they can run in any order.
 */
#include "common/crypto.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace zk::crypto {
namespace {

// value() throws on bad hex, so a mistyped literal stops the test instead of passing on as an
// empty key.
std::string Hex(std::string_view hex) {
    return HexDecode(hex).value();
}

TEST(Crypto, Sha256AndHmacMatchPublishedVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test case 2.
    EXPECT_EQ(HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, Base64MatchesRfc4648AndRoundTripsEveryByte) {
    const char* vectors[][2] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};
    for (auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
    std::string all;
    // Includes the zero byte and those above 0x7F, which break code that treats the data as a C
    // string or as signed characters.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(all)), all);
    // FB FF splits into the six-bit groups 62, 63 and 60, so it reaches the two characters in
    // which the alphabets differ; the URL form also drops the padding.
    EXPECT_EQ(Base64Encode("\xFB\xFF"), "+/8=");
    EXPECT_EQ(Base64UrlEncode("\xFB\xFF"), "-_8");
}

TEST(Crypto, Base64DecodeRejectsMalformedText) {
    // "Zh==" has the right shape, but its second character sets bits beyond the one decoded byte;
    // ignoring them would give "f" a second spelling besides "Zg==".
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v Yg==", "Zm9v\nYg==", "Zm9=vYg=", "Zh==", "Zm9v*g==", "===="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(Crypto, AesCbcMatchesTheOpensslCommandLine) {
    // Key and IV of NIST SP 800-38A F.2.5; cipher texts made with `openssl enc -aes-256-cbc -K … -iv …`.
    auto key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    auto block = Hex("6bc1bee22e409f96e93d7e117393172a");
    // A full 16-byte block still gets padding, a whole block of it, hence 32 bytes of cipher text.
    auto cipher = Aes256CbcEncrypt(key, iv, block);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(HexEncode(*cipher), "f58c4c04d6e5f1ba779eabfb5f7bfbd6485a5c81519cf378fa36d42b8547edc0");
    EXPECT_EQ(Aes256CbcDecrypt(key, iv, *cipher), block);
    EXPECT_EQ(Aes256CbcDecrypt(key, iv, Base64Decode("mR0mzA/MyCeK9wzWUUnIvQ==").value()), "Hello, Zipkart");
    // One block of nothing but padding: the result is a present, empty string, not a failure.
    EXPECT_EQ(Aes256CbcDecrypt(key, iv, Hex("7e9248e5d829ca7593f0c549db2f5b8c")), "");
}

TEST(Crypto, AesCbcFailsOnBadInput) {
    auto key = std::string(32, 'k');
    auto iv = std::string(16, 'i');
    auto good = Aes256CbcEncrypt(key, iv, "payload").value();
    EXPECT_FALSE(Aes256CbcDecrypt(key, iv, ""));
    // 15 bytes are not a whole block.
    EXPECT_FALSE(Aes256CbcDecrypt(key, iv, good.substr(0, 15)));
    EXPECT_FALSE(Aes256CbcEncrypt(key.substr(1), iv, "x"));
    EXPECT_FALSE(Aes256CbcDecrypt(key, iv.substr(1), good));
    // A wrong key almost always breaks the padding; over a few keys at least one must be refused.
    int refused = 0;
    // The keys run from 'a' to 'h' and so never meet the real one, 'k'.
    for (char c = 'a'; c < 'a' + 8; ++c) refused += !Aes256CbcDecrypt(std::string(32, c), iv, good).has_value();
    EXPECT_GT(refused, 0);
}

TEST(Crypto, Pbkdf2MatchesRfc6070) {
    EXPECT_EQ(HexEncode(Pbkdf2HmacSha1("password", "salt", 1, 20).value()), "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6");
    EXPECT_EQ(HexEncode(Pbkdf2HmacSha1("password", "salt", 4096, 20).value()),
              "4b007901b765489abead49d926f721d065a429c1");
    // 25 bytes are more than one 20-byte SHA-1 output, so this needs a second derived block, cut
    // short.
    EXPECT_EQ(
        HexEncode(Pbkdf2HmacSha1("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25).value()),
        "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    EXPECT_FALSE(Pbkdf2HmacSha1("p", "s", 0, 20));
}

TEST(Crypto, RandomBytesAreFreshAndHexRejectsNonDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) seen.insert(RandomBytes(16).value());
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(RandomBytes(0), "");
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    EXPECT_EQ(HexDecode("00fFaB"), std::string("\x00\xff\xab", 3));
    EXPECT_FALSE(HexDecode("abc"));
    EXPECT_FALSE(HexDecode("zz"));
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
}

}  // namespace
}  // namespace zk::crypto
