/*
 * Checks how server settings are read: the built-in defaults, files that name only a few values,
 * and files that have to be refused. Write stores each sample under a fixed name in the temporary
 * folder and returns the path that LoadServerSettings then opens.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/build_settings.h"
#include "server/settings.h"

namespace zk::server {
namespace {

std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is used. Opening it truncates a file left by an earlier run.
    std::ofstream(path) << text;
    return path;
}

TEST(ServerSettingsTest, DefaultsRoundTripAndMatchTheGame) {
    ServerSettings parsed;
    ASSERT_TRUE(FromJson(DefaultServerSettingsText(), parsed));
    // Comparing the JSON text covers each serialised field without an equality operator.
    EXPECT_EQ(ToJson(parsed), ToJson(ServerSettings{}));
    // The pepper goes into the request and response digests, so game and server must hold the same
    // one.
    EXPECT_EQ(parsed.pepper, BuildSettings{}.pepper);
    std::string error;
    EXPECT_TRUE(ValidateServerSettings(parsed, &error)) << error;
}

TEST(ServerSettingsTest, PartialFileOverridesOnlyWhatItNames) {
    auto path = Write("zk-partial-settings.json", R"({"listen":"0.0.0.0:9000","economy":{"startGold":77}})");
    ServerSettings s;
    std::string error;
    ASSERT_TRUE(LoadServerSettings(path, s, &error)) << error;
    EXPECT_EQ(s.listen, "0.0.0.0:9000");
    EXPECT_EQ(s.economy.startGold, 77);
    EXPECT_EQ(s.match.ghostPoolBytes, 256LL << 20) << "the ghost pool's budget defaults to 256 MB";
    // Naming `startGold` alone must not empty the rest of `economy`.
    EXPECT_EQ(s.economy.goldPacks.size(), 6U);
    EXPECT_EQ(s.economy.freeGiftIntervalSeconds, ServerSettings{}.economy.freeGiftIntervalSeconds);
    EXPECT_EQ(s.config.carConfigs.size(), 16U);
}

TEST(ServerSettingsTest, BadFilesAreRefusedWithoutQuotingThem) {
    ServerSettings s;
    // A value that is not the default, so the last check also notices a failed load that reset the
    // settings.
    s.listen = "kept";
    std::string error;
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad1.json", R"({"pepper":"secret!)"), s, &error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad2.json", R"({"threads":"many"})"), s, &error));
    EXPECT_NE(error.find("threads"), std::string::npos) << error;
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad3.json", R"({"pepper":""})"), s, &error));
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad4.json", R"({"config":{"arenaConfigs":[]}})"), s, &error));
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad5.json", R"({"logLevel":"verbose"})"), s, &error));
    EXPECT_NE(error.find("logLevel"), std::string::npos) << error;
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad6.json", R"({"passwordHashThreads":-1})"), s, &error));
    EXPECT_NE(error.find("passwordHashThreads"), std::string::npos) << error;
    EXPECT_FALSE(LoadServerSettings(Write("zk-bad7.json", R"({"match":{"ghostPoolBytes":-1}})"), s, &error));
    EXPECT_NE(error.find("ghostPoolBytes"), std::string::npos) << error;
    EXPECT_FALSE(LoadServerSettings("/no/such/file.json", s, &error));
    EXPECT_EQ(s.listen, "kept");
}

}  // namespace
}  // namespace zk::server
