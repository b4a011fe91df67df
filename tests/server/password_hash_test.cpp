// Stored passwords: the PBKDF2 derivation against OpenSSL's own and published vectors, and the stored form.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "common/crypto.h"
#include "server/protocol/password_hash.h"
#include "server/protocol/pbkdf2.h"

namespace zk::server {
namespace {

// The reference side of the comparisons. PKCS5_PBKDF2_HMAC fills a caller's buffer, so the string
// gets its full length first. EXPECT is used because ASSERT cannot appear in a function that
// returns a value.
std::string OpenSslPbkdf2(const std::string& password, const std::string& salt, int iterations, std::size_t length) {
    std::string out(length, '\0');
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                iterations, EVP_sha256(), static_cast<int>(length),
                                reinterpret_cast<unsigned char*>(out.data())),
              1);
    return out;
}

// Bytes 0..255 repeated, so NULs and high bytes are in every long input.
std::string Bytes(std::size_t count, unsigned char first) {
    std::string bytes;
    // The cast wraps at 256: Bytes(300, 200) runs from 200 up to 255 at index 55 and goes on with
    // 0 at index 56.
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(first + i);
    return bytes;
}

TEST(Pbkdf2Test, MatchesPublishedVectors) {
    // The length of hex also sets how many bytes are derived: 80 digits ask for 40 bytes, which
    // takes a second 32-byte block cut short.
    struct Case {
        std::string password, salt;
        int iterations;
        std::string hex;
    };
    // The explicit lengths 9 and 5 keep the embedded NULs; built from the bare literals, the
    // strings would end at "pass" and "sa".
    const std::vector<Case> cases = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "89b69d0516f829893c696226650a8687"},
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password + " / " + std::to_string(c.iterations));
        auto derived = Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.hex.size() / 2);
        // Stops here on a failed derivation, since the next line dereferences the result.
        ASSERT_TRUE(derived);
        EXPECT_EQ(crypto::HexEncode(*derived), c.hex);
    }
}

// Passwords around HMAC's 64-byte block (longer ones are hashed first), salts whose first message ends on
// either side of a block boundary, output lengths that end inside, on and past a 32-byte block.
TEST(Pbkdf2Test, MatchesOpenSslAcrossKeySaltAndOutputLengths) {
    const std::vector<std::string> passwords = {"", "p", Bytes(63, 1), Bytes(64, 7), Bytes(65, 0), Bytes(300, 200)};
    // HMAC appends a 4-byte block index to the salt, and SHA-256 padding needs 9 more bytes. So 51
    // (55 with the index) is the last size whose padding still fits the block, 52 spills into
    // another, and 60 fills the block exactly.
    const std::vector<std::size_t> saltSizes = {0, 1, 16, 51, 52, 55, 56, 60, 64, 119, 200};
    const std::vector<std::size_t> lengths = {1, 16, 31, 32, 33, 64, 100};
    // Runs on across all three loops, so the lengths rotate instead of multiplying the 198
    // combinations by 7. The empty salt gets 1, 16 and 31 with the first password, the 1-byte salt
    // 32, 33 and 64, and the next starts at 100.
    std::size_t next = 0;
    for (const auto& password : passwords)
        for (std::size_t saltSize : saltSizes)
            for (int iterations : {1, 2, 4096}) {
                std::size_t length = lengths[next++ % lengths.size()];
                std::string salt = Bytes(saltSize, static_cast<unsigned char>(saltSize));
                SCOPED_TRACE("password " + std::to_string(password.size()) + " bytes, salt " +
                             std::to_string(saltSize) + ", " + std::to_string(iterations) + " iterations, length " +
                             std::to_string(length));
                auto derived = Pbkdf2HmacSha256(password, salt, iterations, length);
                ASSERT_TRUE(derived);
                EXPECT_EQ(crypto::HexEncode(*derived),
                          crypto::HexEncode(OpenSslPbkdf2(password, salt, iterations, length)));
            }
    // Every length against the one password, so each output length meets every block position.
    for (std::size_t length : lengths) {
        auto derived = Pbkdf2HmacSha256("kart", "salt", 3, length);
        ASSERT_TRUE(derived);
        EXPECT_EQ(*derived, OpenSslPbkdf2("kart", "salt", 3, length)) << length;
    }
}

// A refusal and an empty result must stay distinguishable: bad iteration counts give no value,
// while length 0 gives a value that holds an empty string.
TEST(Pbkdf2Test, RejectsNonPositiveIterationsAndGivesEmptyOutputForZeroLength) {
    EXPECT_FALSE(Pbkdf2HmacSha256("password", "salt", 0, 32));
    EXPECT_FALSE(Pbkdf2HmacSha256("password", "salt", -1, 32));
    auto empty = Pbkdf2HmacSha256("password", "salt", 1, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// Pins the stored form: scheme, iteration count, salt as 32 hex digits and hash as 64, joined by
// '$'. A change to the parsing or the derivation that fails here would lock out passwords already
// stored.
TEST(PasswordHashTest, HashesMadeBeforeStillVerify) {
    // Written by the earlier OpenSSL-based derivation.
    const std::string stored =
        "pbkdf2-sha256$1000$9f104200ee01773c5ac811d02b6499fe$"
        "1597db2e9a138beaeb0f57326d4246f192923734b19d4f3bcbd6da5d7f9dda1d";
    EXPECT_TRUE(VerifyPassword("kart-owner-7", stored));
    EXPECT_FALSE(VerifyPassword("kart-owner-8", stored));
}

TEST(PasswordHashTest, NewHashesVerifyWithTheirOwnSaltAndCount) {
    // A count as low as 7 keeps the test quick, and finding it in the prefix below shows that the
    // argument is what gets stored.
    auto first = HashPassword("s3cret", 7);
    auto second = HashPassword("s3cret", 7);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);  // fresh salt each time
    // rfind with position 0 can match at the start alone, so this is a starts-with check.
    EXPECT_EQ(first->rfind("pbkdf2-sha256$7$", 0), 0U) << *first;
    EXPECT_TRUE(VerifyPassword("s3cret", *first));
    EXPECT_TRUE(VerifyPassword("s3cret", *second));
    EXPECT_FALSE(VerifyPassword("s3cre", *first));
    EXPECT_FALSE(VerifyPassword("", *first));
}

// Salt, hash and password are those of the verifying example above, so a refusal comes from the
// damage done to each string and not from a wrong password.
TEST(PasswordHashTest, MalformedStoredHashesNeverVerify) {
    const std::string salt = "9f104200ee01773c5ac811d02b6499fe";
    const std::string hash = "1597db2e9a138beaeb0f57326d4246f192923734b19d4f3bcbd6da5d7f9dda1d";
    // 99999999999 does not fit a 32-bit int. Dropping one hash digit leaves an odd 63, while 62
    // digits are valid hex for 31 bytes, which a comparison over the shorter length would accept.
    const std::vector<std::string> stored = {
        "",
        "pbkdf2-sha1$1000$" + salt + "$" + hash,
        "pbkdf2-sha256$1000$" + salt,
        "pbkdf2-sha256$1000$" + salt + "$" + hash + "$",
        "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$-1000$" + salt + "$" + hash,
        "pbkdf2-sha256$1000x$" + salt + "$" + hash,
        "pbkdf2-sha256$99999999999$" + salt + "$" + hash,
        "pbkdf2-sha256$1000$" + salt + "z$" + hash,
        "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(1),
        "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(0, 62),
    };
    for (const auto& s : stored) EXPECT_FALSE(VerifyPassword("kart-owner-7", s)) << s;
}

}  // namespace
}  // namespace zk::server
