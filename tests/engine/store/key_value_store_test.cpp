/*
 * Exercises a store of text and integers kept in one database file, through normal use, a killed
 * process, damaged files and folders that can't be written. Most tests write through one store,
 * let it close at the end of an inner scope and read through a second, so the answer comes from
 * the disk. What can't be done in the test process itself runs in a forked child. When the file
 * can't be used, the store still works from memory, and IsPersistent tells the two states apart.
 */
#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public testing::Test {
  protected:
    fs::path dir = fs::path(testing::TempDir()) / ("zk-store-" + std::to_string(getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "store.db";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        // A test that stops early may leave the folder read-only, and then its entries could not
        // be deleted. The overloads with an error code keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }

    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs `body` in a child process and returns its exit code (or 128 + signal). Used where the test must
    // lose privileges or be killed.
    static int InChild(const std::function<int()>& body) {
        pid_t pid = fork();
        // _exit ends the child at once, without exit handlers or buffers inherited from the
        // parent. Returning instead would let the child run the remaining tests a second time.
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by signal 9, for example, gives 137, which keeps it apart from the small
        // codes that bodies return.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST_F(KeyValueStoreTest, HoldsTextAndIntegersAcrossReopen) {
    {
        KeyValueStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_EQ(store.GetString("name", "none"), "none");
        EXPECT_EQ(store.GetInt("count", -3), -3);

        // The length is given because a string built from the literal alone would end at the zero
        // byte: 4 + 1 + 3 = 8 characters.
        EXPECT_TRUE(store.SetString("name", std::string("with\0nul", 8)));
        // The smallest int is written as a difference because 2147483648 doesn't fit an int before
        // the minus is applied.
        EXPECT_TRUE(store.SetInt("count", -2147483647 - 1));
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetString("", "empty key"));
        EXPECT_TRUE(store.SetInt("replaced", 1));
        // Setting text over an integer replaces the value and its kind, so GetInt on this key
        // later falls back to 7.
        EXPECT_TRUE(store.SetString("replaced", "now text"));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        EXPECT_TRUE(store.DeleteKey("never there"));
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.GetString("name"), std::string("with\0nul", 8));
    EXPECT_EQ(store.GetInt("count"), -2147483647 - 1);
    EXPECT_TRUE(store.HasKey("empty"));
    // An empty text is a stored value, so the fallback is not used.
    EXPECT_EQ(store.GetString("empty", "fallback"), "");
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_FALSE(store.HasKey("gone"));
    // A key holding the other kind of value answers the fallback, like a missing key, but still exists.
    EXPECT_EQ(store.GetInt("replaced", 7), 7);
    EXPECT_EQ(store.GetString("count", "fb"), "fb");
    EXPECT_TRUE(store.HasKey("replaced"));
    EXPECT_TRUE(store.Flush());
}

TEST_F(KeyValueStoreTest, JointWritesAndDeletesChangeAllKeysTogether) {
    KeyValueStore store(file);
    EXPECT_TRUE(store.SetStrings({{"record", "{\"a\":1}"}, {"record_hash", "digest"}}));
    EXPECT_EQ(store.GetString("record"), "{\"a\":1}");
    EXPECT_EQ(store.GetString("record_hash"), "digest");
    // The absent key doesn't make the joint delete fail or stop the other two from going.
    EXPECT_TRUE(store.DeleteKeys({"record", "record_hash", "absent"}));
    EXPECT_FALSE(store.HasKey("record"));
    EXPECT_FALSE(store.HasKey("record_hash"));
    store.SetInt("other", 3);
    // The first store is still open here, so a set reaches the file without waiting for a close.
    EXPECT_EQ(KeyValueStore(file).GetInt("other"), 3);
}

TEST_F(KeyValueStoreTest, EverySetSurvivesAKilledProcess) {
    // The pipe tells the parent when the child has finished its writes. Killing after a fixed
    // delay could hit the child halfway through them.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        {
            KeyValueStore store(file);
            for (int i = 0; i < 200; ++i) store.SetInt("int" + std::to_string(i), i * 7);
            store.SetString("last", std::string(100000, 'z'));
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            pause();  // killed here, with the store still open and nothing flushed
        }
        _exit(3);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 and the
    // test fail. Left open, it would keep the read waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL can't be caught, so no destructor or closing step of the store runs in the child.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Makes sure that the signal ended the child, and not one of its own _exit calls, so the
    // values below really come from a store that was never closed.
    ASSERT_TRUE(WIFSIGNALED(status));

    KeyValueStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    for (int i = 0; i < 200; ++i) ASSERT_EQ(store.GetInt("int" + std::to_string(i), -1), i * 7) << i;
    EXPECT_EQ(store.GetString("last"), std::string(100000, 'z'));
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsKeptAsideAndANewOneStarts) {
    const std::string garbage(8192, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;
    {
        KeyValueStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("anything"));
        EXPECT_TRUE(store.SetString("fresh", "value"));
    }
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        auto name = entry.path().filename().string();
        // Files ending in -wal and -shm may be set aside next to the main one. They are skipped so
        // that only copies of the database itself are counted.
        if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            ++asideCount;
            EXPECT_EQ(ReadFile(entry.path()), garbage);  // the old bytes are kept, not lost
        }
    }
    EXPECT_EQ(asideCount, 1);
    KeyValueStore store(file);
    EXPECT_EQ(store.GetString("fresh"), "value");
}

TEST_F(KeyValueStoreTest, ADamagedDatabaseKeepsTheKeysThatCanStillBeRead) {
    {
        KeyValueStore store(file);
        store.SetString("small", "survives");
        // Enough data for many pages, so damage in the middle leaves the first ones readable.
        for (int i = 0; i < 400; ++i) store.SetString("bulk" + std::to_string(i), std::string(900, 'b'));
        store.Flush();
    }
    auto bytes = ReadFile(file);
    // The size shows that the rows are in the main file. It also keeps the damage in range: half
    // of more than 40000 bytes leaves over 20000 behind the middle, enough for the 8192
    // overwritten below.
    ASSERT_GT(bytes.size(), 40000u);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i) bytes[i] = '\x7f';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    KeyValueStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    int recovered = 0;
    // The comparison is made before the addition, so each row that comes back whole adds 1. How
    // many do depends on which pages were hit, so only more than zero is required.
    for (int i = 0; i < 400; ++i) recovered += store.GetString("bulk" + std::to_string(i)) == std::string(900, 'b');
    EXPECT_GT(recovered, 0);
    EXPECT_TRUE(store.SetString("after", "damage"));
    EXPECT_EQ(store.GetString("after"), "damage");
    bool asideExists = false;
    for (const auto& entry : fs::directory_iterator(dir))
        asideExists |= entry.path().filename().string().starts_with("store.db.corrupt-");
    EXPECT_TRUE(asideExists);
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeMadeGivesAStoreInMemory) {
    // A plain file in the path stops the folder from being made even for root, which permission
    // bits would not.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    KeyValueStore store(dir / "blocker" / "sub" / "store.db");
    EXPECT_FALSE(store.IsPersistent());
    // In memory a set still reports success, so only IsPersistent reveals that the value won't
    // outlive the store.
    EXPECT_TRUE(store.SetInt("n", 5));
    EXPECT_EQ(store.GetInt("n"), 5);
    EXPECT_TRUE(store.Flush());
}

TEST_F(KeyValueStoreTest, AReadOnlyDataFolderStillServesTheStoredKeys) {
    {
        KeyValueStore store(file);
        store.SetString("kept", "old value");
        store.SetInt("number", 41);
    }
    ASSERT_FALSE(fs::exists(fs::path(file) += "-wal"));  // a clean close leaves only the main file
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder no side file can be created next to the database. The
    // execute bits stay, since without them the files inside could not be opened at all.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Root ignores file permissions, so the check runs in a child that has given up root.
    int result = InChild([&] {
        // Expectations that fail in a child don't reach the parent's test result, so each check
        // has its own exit code from 10 to 14, and 0 means that all held.
        if (geteuid() == 0 && setuid(65534) != 0) return 10;
        KeyValueStore store(file);
        if (store.IsPersistent()) return 11;
        if (store.GetString("kept") != "old value") return 12;
        if (store.GetInt("number") != 41) return 13;
        if (!store.SetInt("number", 42) || store.GetInt("number") != 42) return 14;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // Write access returns before the file is opened again, so this store reads it in the normal
    // way and must find 41, not 42.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("number"), 41);  // the in-memory change did not reach the file, as logged
}

}  // namespace
}  // namespace zk
