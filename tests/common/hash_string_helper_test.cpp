/*
 * Covers the salted digests of HashStringHelper and the loading of the build settings file. The
 * pepper is state of the whole process, so the case that changes it has to put the default back
 * for those that run after it. The settings cases write a file through their fixture, load it over
 * a BuildSettings and look at which fields changed.
 */
#include "common/hash_string_helper.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "common/crypto.h"

namespace zk {
namespace {

TEST(HashStringHelper, DigestsPepperThenSaltThenInput) {
    HashStringHelper::SetPepper("PePpEr7");
    EXPECT_EQ(HashStringHelper::GetSha256Hash("{\"a\":1}", "123user"), crypto::Sha256Hex("PePpEr7123user{\"a\":1}"));
    // Moving a character between salt and input keeps the concatenation, so only the order matters.
    EXPECT_EQ(HashStringHelper::GetSha256Hash("bc", "a"), HashStringHelper::GetSha256Hash("c", "ab"));
    EXPECT_NE(HashStringHelper::GetSha256Hash("body", "1"), HashStringHelper::GetSha256Hash("body", "2"));
    // Digest takes pepper, salt, input, while GetSha256Hash takes the input first and the salt
    // second.
    EXPECT_EQ(HashStringHelper::Digest("PePpEr7", "s", "i"), HashStringHelper::GetSha256Hash("i", "s"));
    // Reached even after a failed check, because EXPECT goes on; an ASSERT above would leave the
    // test pepper in place.
    HashStringHelper::SetPepper(BuildSettings{}.pepper);
}

TEST(HashStringHelper, VerifyIgnoresCaseAndRejectsMissingOrWrongDigests) {
    auto digest = HashStringHelper::GetSha256Hash("body", "42u");
    std::string upper = digest;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(HashStringHelper::VerifySha256Hash("body", "42u", digest));
    EXPECT_TRUE(HashStringHelper::VerifySha256Hash("body", "42u", upper));
    EXPECT_FALSE(HashStringHelper::VerifySha256Hash("body", "42u", std::nullopt));
    EXPECT_FALSE(HashStringHelper::VerifySha256Hash("body", "42u", ""));
    EXPECT_FALSE(HashStringHelper::VerifySha256Hash("body ", "42u", digest));
    EXPECT_FALSE(HashStringHelper::VerifySha256Hash("body", "42u", digest.substr(1)));
}

TEST(HashStringHelper, SaltIsThePlainDecimalOfTheDraw) {
    // -1 is neither expected bound, so it would show that the generator was never called.
    int minSeen = -1, maxSeen = -1;
    // Makes a generator that returns `value` and notes the range it was asked for; each call
    // overwrites the range of the one before.
    auto fixed = [&](int value) {
        return [&, value](int min, int max) {
            minSeen = min;
            maxSeen = max;
            return value;
        };
    };
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(0)), "0");
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(2147483646)), "2147483646");
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(70)), "70");
    EXPECT_EQ(minSeen, 0);
    EXPECT_EQ(maxSeen, 2147483647);
}

class BuildSettingsFile : public testing::Test {
  protected:
    // One file per process: CTest runs the cases of this fixture in parallel processes.
    std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("zk-build-settings-" + std::to_string(getpid()) + ".json");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. Truncating lets one case write several texts in turn.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(BuildSettingsFile, DefaultsHaveTheLengthsTheProtocolNeedsAndRoundTrip) {
    BuildSettings defaults;
    EXPECT_EQ(defaults.pepper.size(), 7u);
    EXPECT_EQ(defaults.localDataSalt.size(), 9u);
    EXPECT_EQ(defaults.legacyCipherPassword.size(), 10u);
    // 13 bytes after decoding, so 26 hex digits in the setting.
    EXPECT_EQ(crypto::HexDecode(defaults.legacyCipherSaltHex)->size(), 13u);
    EXPECT_TRUE(defaults.serverUrl.ends_with("/dune/"));

    Write(DefaultBuildSettingsText());
    BuildSettings read;
    // Without a value that differs from the default, a load that assigned nothing would pass the
    // comparison below.
    read.pepper = "other";
    std::string error;
    ASSERT_TRUE(LoadBuildSettings(file, read, &error)) << error;
    EXPECT_EQ(ToJson(read), ToJson(defaults));
}

TEST_F(BuildSettingsFile, AFileWithSomeKeysChangesOnlyThose) {
    Write(R"({"serverUrl":"http://10.0.0.1:9000/dune/","unknown":1})");
    BuildSettings read;
    ASSERT_TRUE(LoadBuildSettings(file, read));
    EXPECT_EQ(read.serverUrl, "http://10.0.0.1:9000/dune/");
    EXPECT_EQ(read.pepper, BuildSettings{}.pepper);
}

TEST_F(BuildSettingsFile, BadFilesAreRefusedWithoutQuotingTheirText) {
    // In order: an object cut off before its end, a wrong type, an empty pepper, a salt that is
    // not hex, and a document that is not an object.
    const char* bad[] = {R"({"pepper":"s3cr3t-in-a-broken-file)", R"({"pepper":5})", R"({"pepper":""})",
                         R"({"legacyCipherSaltHex":"xyz"})", "[]"};
    for (const char* text : bad) {
        Write(text);
        BuildSettings read;
        // Shows that a failed load leaves the caller's settings as they were and does not reset
        // them to defaults.
        read.serverUrl = "kept";
        std::string error;
        EXPECT_FALSE(LoadBuildSettings(file, read, &error)) << text;
        EXPECT_EQ(read.serverUrl, "kept");
        EXPECT_FALSE(error.empty());
        // JSON parse errors can quote the text read last, so the message must not pass that on.
        // The first text carries the marker searched for here.
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
    }
    std::string error;
    BuildSettings read;
    EXPECT_FALSE(LoadBuildSettings(file.string() + ".missing", read, &error));
}

}  // namespace
}  // namespace zk
