/*
 * Tests the pairing of a stored text with its digest. One test forks a child that saves without
 * pause, kills it and reads the store from the parent; the other walks a single record through the
 * states a read can report by editing its two keys directly.
 */
#include "game/profile/stored_record.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "common/hash_string_helper.h"

namespace zk {
namespace {

// A record and its digest are written together: a process killed at any moment of a stream of saves leaves
// a pair that still matches, so the next start never takes its own profile for a tampered one.
TEST(StoredRecord, AKilledSaveNeverLeavesTextAndDigestOutOfStep) {
    // The process id keeps parallel test runs apart. The folder is cleared once and not per round,
    // so later rounds also write over a store left by a killed process.
    auto dir = std::filesystem::path(testing::TempDir()) / ("zk-stored-record-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    BuildSettings settings;
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            KeyValueStore store(dir / "store.db");
            // The child leaves this loop only by _exit or the kill, so it never returns into the
            // test runner.
            for (long i = 0;; ++i) {
                WriteStoredRecordText(store, "current_user", settings, "{\"Gold\":" + std::to_string(i) + "}");
                // Eleven saves (0 to 10) are done before the parent is told to go on. Otherwise an
                // early kill could leave no record, and the read would report Missing.
                if (i == 10) {
                    char byte = 1;
                    if (write(ready[1], &byte, 1) != 1) _exit(2);
                }
            }
        }
        // With the parent's copy of the write end closed, the read below returns 0 instead of
        // blocking if the child dies early.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The waits are 5, 12, 19, 26 and 33 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));  // somewhere in the stream
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the parent opens the same database.
        waitpid(pid, &status, 0);

        KeyValueStore store(dir / "store.db");
        std::string text;
        ASSERT_EQ(ReadStoredRecordText(store, "current_user", settings, text), StoredRecordState::Loaded) << round;
        EXPECT_TRUE(text.starts_with("{\"Gold\":"));
    }
    std::filesystem::remove_all(dir);
}

TEST(StoredRecord, MissingTamperedAndLegacyStates) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("zk-stored-states-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    BuildSettings settings;
    KeyValueStore store(dir / "store.db");
    std::string text;
    EXPECT_EQ(ReadStoredRecordText(store, "r", settings, text), StoredRecordState::Missing);
    ASSERT_TRUE(WriteStoredRecordText(store, "r", settings, "{\"a\":1}"));
    EXPECT_EQ(store.GetString("r_hash"),
              HashStringHelper::Digest(settings.pepper, settings.localDataSalt, "{\"a\":1}"));
    EXPECT_EQ(ReadStoredRecordText(store, "r", settings, text), StoredRecordState::Loaded);
    EXPECT_EQ(text, "{\"a\":1}");
    // The text changes while the digest stays that of the old text, so the pair no longer matches.
    store.SetString("r", "{\"a\":2}");
    EXPECT_EQ(ReadStoredRecordText(store, "r", settings, text), StoredRecordState::Discarded);
    store.DeleteKey("r_hash");
    EXPECT_EQ(ReadStoredRecordText(store, "r", settings, text), StoredRecordState::Discarded);  // not enciphered
    ASSERT_TRUE(DeleteStoredRecord(store, "r"));
    EXPECT_FALSE(store.HasKey("r"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk
