#include "game/profile/encryption_helper.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Made with the default legacy password and salt by the command line tools, independently of this code:
//   openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:<password> -kdfopt hexsalt:<salt>
//     -kdfopt iter:1000 PBKDF2                       (bytes 0-31 key, 32-47 IV)
//   printf '%s' "$json" | iconv -f UTF-8 -t UTF-16LE | openssl enc -aes-256-cbc -K $key -iv $iv | base64 -w0
struct Vector {
    const char* plain;
    const char* cipher;
};
const Vector VECTORS[] = {
    {"", "pVb56Jrz8NPjajaDUvbsSA=="},
    {R"({"IsAudioMuted":true})", "YYrTFTRb8kO8SarNLsHQgdQJP5aZ2VvQ6Fovi+gfYCZYD3Nz5jbHCqMzzfOnEKhT"},
    {"{\"NickName\":\"Ra\xF0\x9F\x9A\x97"
     "ce \xF0\x9D\x84\x9E \xC3\xA9\",\"Gold\":12}",
     "K+rtuEulys0YshaLpm+gfQP0soQgqLdtmEkWuXnoioSuWMeboL3Qeo8rEgS3804pCwu6PDCOsSJDPOsPk8aJN0rIF82F0ElgNM4bZRg2rQQ="},
    {R"({"UserId":"u-1","Password":"pw+/=","Token":"tok","Trophy":140,"Gold":75,"CarInventory":[0,3]})",
     "dBnV9OHqO22baTpSBHx84rFxLj0Z3qgyiEQGnW0NtywwjY0Ji+DlT4xpeydVzrYUqJHQYv56Um9OMMzSRt23QaTkdn8UP7ZBX136sdvc0cM5vr/"
     "kX89ePEhSihhGDe0Y0hYzcXT32tH17f9YH/KrlAoJEi67LEdYhQSf/zA5VSV7DT1H4WE35Ee0Oahoe2W/"
     "KVEqAkQ1aPjr9ntt3C5+Dr4kJsdM0fK8b8u/C4rDrhQ468UcfONSBqoMOO7BHRxs"},
};

TEST(EncryptionHelper, DecryptsRecordsEncipheredByAnIndependentTool) {
    BuildSettings settings;
    for (const auto& vector : VECTORS) {
        EXPECT_EQ(EncryptionHelper::Decrypt(vector.cipher, settings), std::string(vector.plain)) << vector.cipher;
        EXPECT_EQ(EncryptionHelper::Encrypt(vector.plain, settings), std::string(vector.cipher));
    }
    EXPECT_EQ(std::string_view(VECTORS[0].cipher).size(), 24u);  // the empty text is one full padding block
}

TEST(EncryptionHelper, SpacesInPlaceOfPlusSignsReadTheSame) {
    BuildSettings settings;
    for (const auto& vector : VECTORS) {
        std::string mangled = vector.cipher;
        for (char& c : mangled)
            if (c == '+') c = ' ';
        EXPECT_EQ(EncryptionHelper::Decrypt(mangled, settings), std::string(vector.plain));
    }
}

TEST(EncryptionHelper, RefusesTextThatIsNotAnEncipheredRecord) {
    BuildSettings settings;
    std::string good = VECTORS[1].cipher;
    const std::string bad[] = {
        "",                               // no cipher block at all
        "{\"IsAudioMuted\":true}",        // a plain record
        "not*base64",                     // outside the alphabet
        good.substr(0, good.size() - 1),  // broken Base64 length
        "AAAAAAAAAAAAAAAAAAAAAAA=",       // 17 bytes: not whole blocks
        "AAAAAAAAAAAAAAAAAAAAAA==",       // one block whose padding cannot be right with this key
    };
    for (const auto& text : bad) EXPECT_FALSE(EncryptionHelper::Decrypt(text, settings)) << text;

    BuildSettings otherPassword;
    otherPassword.legacyCipherPassword = "Other9Pass";
    auto withOtherKey = EncryptionHelper::Decrypt(good, otherPassword);
    EXPECT_NE(withOtherKey, std::optional<std::string>(VECTORS[1].plain));
}

TEST(EncryptionHelper, Utf16KeepsSurrogatePairsAndReplacesMalformedUnits) {
    std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
    EXPECT_EQ(EncryptionHelper::Utf8ToUtf16Le(clef), std::string("\x34\xD8\x1E\xDD", 4));
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(std::string("\x34\xD8\x1E\xDD", 4)), clef);
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(std::string("\x34\xD8"
                                                          "A\x00",
                                                          4)),
              "\xEF\xBF\xBD"
              "A");                                                                          // lone high
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(std::string("\x1E\xDD", 2)), "\xEF\xBF\xBD");  // lone low
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(std::string("A\x00"
                                                          "B",
                                                          3)),
              "A\xEF\xBF\xBD");  // odd byte
    EXPECT_EQ(EncryptionHelper::Utf8ToUtf16Le("\xFF"
                                              "a"),
              std::string("\xFD\xFF"
                          "a\x00",
                          4));
}

}  // namespace
}  // namespace zk
