/*
 * Checks that a file of named secrets outlives the store that wrote it, stays readable by its
 * owner only, and is put aside when its content is unusable. Each test has its own folder, named
 * after the process and the test, which is emptied before and removed after it. Values are written
 * through one store and read through a new one on the same path, so the answer has to come from
 * the disk. The last test goes through OpenCredentialStore, which picks the kind of store itself.
 */
#include "engine/store/credential_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace zk {
namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public testing::Test {
  protected:
    fs::path dir = fs::path(testing::TempDir()) / ("zk-credentials-" + std::to_string(getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "credentials.json";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Tells whether a path still leads to the same file: writing in place keeps the inode, while
    // renaming a new file over the old one changes it.
    static ino_t Inode(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_ino;
    }
    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
};

TEST_F(CredentialStoreTest, FileKeepsSecretsForTheUserOnlyAcrossRuns) {
    {
        FileCredentialStore store(file);
        EXPECT_FALSE(store.Get("password"));
        // The quote, backslash, newline and two-byte UTF-8 letter must come back byte for byte,
        // although JSON has to escape the first three.
        EXPECT_TRUE(store.Set("password", "p\"w\\d\n\xC3\xA9"));
        EXPECT_TRUE(store.Set("token", "jwt.value"));
        EXPECT_TRUE(store.Set("token", "jwt.second"));
        // Removing a key that isn't there counts as success.
        EXPECT_TRUE(store.Remove("missing"));
    }
    EXPECT_EQ(Mode(file), 0600u);
    FileCredentialStore store(file);
    EXPECT_EQ(store.Get("password"), "p\"w\\d\n\xC3\xA9");
    EXPECT_EQ(store.Get("token"), "jwt.second");
    EXPECT_TRUE(store.Remove("token"));
    EXPECT_FALSE(FileCredentialStore(file).Get("token"));
}

TEST_F(CredentialStoreTest, SettingTheSameValueDoesNotRewriteTheFile) {
    FileCredentialStore store(file);
    store.Set("password", "same");
    auto before = Inode(file);
    store.Set("password", "same");
    EXPECT_EQ(Inode(file), before);
    store.Set("password", "other");
    EXPECT_NE(Inode(file), before);  // each real change replaces the file atomically
}

TEST_F(CredentialStoreTest, AFileOpenToOthersIsRestrictedAndAnUnreadableOneIsKeptAside) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store reads it.
    std::ofstream(file) << R"({"password":"kept"})";
    fs::permissions(file, fs::perms::all);
    EXPECT_EQ(FileCredentialStore(file).Get("password"), "kept");
    EXPECT_EQ(Mode(file), 0600u);

    // The cases fail at different depths: no JSON at all, a value that is not text, and an array
    // where an object is needed.
    for (const char* bad : {"not json", R"({"password":5})", "[1]"}) {
        std::ofstream(file, std::ios::trunc) << bad;
        FileCredentialStore store(file);
        EXPECT_FALSE(store.Get("password")) << bad;
        EXPECT_TRUE(fs::exists(fs::path(file) += ".corrupt")) << bad;
        EXPECT_TRUE(store.Set("password", "new"));
        EXPECT_EQ(FileCredentialStore(file).Get("password"), "new");
    }
}

TEST_F(CredentialStoreTest, WithoutADesktopServiceTheFileIsUsed) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The text is copied because the pointer from getenv may no longer hold once the environment
    // changes.
    std::string savedValue = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto store = OpenCredentialStore(dir);
    // Restored before the checks, so later tests in this process find the variable as it was.
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", savedValue.c_str(), 1);
    EXPECT_EQ(store->Kind(), "file");
    store->Set("token", "t");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(OpenCredentialStore(dir, false)->Get("token"), "t");
}

}  // namespace
}  // namespace zk
