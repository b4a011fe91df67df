/*
 * Race results are queued, written to the key-value store beside a digest, uploaded, and taken off
 * the queue once the server accepts them. Each test adds results with Race or SyncMatchResult,
 * plays the server on the oldest pending request, then compares the queue, the stored text and the
 * next request body. StartSync acts as a restart: engine, controllers and pending requests go,
 * while the store stays, so a queue found afterwards was read from disk. Retries wait on game time
 * and therefore need frames, while a first upload leaves within the call.
 */
#include "game/profile/sync_controller.h"

#include <nlohmann/json.hpp>

#include "game/profile/encryption_helper.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

class SyncControllerTest : public testing_support::ProfileFixture {
  protected:
    // Set again by each StartSync; a reference into the queue must not be kept across one.
    SyncController* sync = nullptr;
    int crownLevel = -1;
    std::vector<int> reportedLengths;

    void SetUp() override {
        ProfileFixture::SetUp();
        StartSync();
    }
    // A new run: the hub with a fresh queue controller loading from the store.
    void StartSync() {
        StartRun();
        // StartRun made a new user controller, so its stored data is read again; ServerDigest
        // signs with the id it holds.
        user->GetUserFromLocalData();
        SyncController::Links links;
        links.setCrownLevel = [this](int level) { crownLevel = level; };
        links.reportUploadQueueLength = [this](int length) { reportedLengths.push_back(length); };
        sync = &client.AddSync(std::move(links));
    }
    void Race(int order, int levelId) {
        // Only the order and the level id vary, so two calls with equal arguments give results
        // that differ in nothing but their drawn id.
        sync->SyncMatchResult(order, false, R"({"v":1})", LevelDTO{levelId, 1}, true, 4512, 2, 4);
    }
    // The `result` list of the oldest pending upload.
    nlohmann::json PendingResults() const { return nlohmann::json::parse(http.pending.front().request.body)["result"]; }
    // Answers the oldest pending upload. The salt in the body equals the default salt of
    // AnswerSigned, and the two have to change together.
    void Accept(int trophy = 120, int gold = 300, int crowns = 5) {
        AnswerSigned(R"({"salt":"77","success":true,"trophy":)" + std::to_string(trophy) + R"(,"gold":)" +
                     std::to_string(gold) + R"(,"crownLevel":)" + std::to_string(crowns) + "}");
    }
};

TEST_F(SyncControllerTest, AQueueLeftOfflineIsLoadedAtTheNextStartAndUploadedInOrder) {
    Race(3, 5);
    http.Fail();
    auto stored = nlohmann::json::parse(store->GetString("match_result_collection"));
    ASSERT_EQ(stored["MatchResults"].size(), 1u);
    // The digest covers the exact stored text, so a change of one character no longer matches.
    // Unlike the digest of a server answer, it leaves out the user id.
    EXPECT_EQ(
        store->GetString("match_result_collection_hash"),
        crypto::Sha256Hex(settings.pepper + settings.localDataSalt + store->GetString("match_result_collection")));

    StartSync();
    ASSERT_EQ(sync->Queue().size(), 1u);
    EXPECT_TRUE(http.pending.empty());  // loading never uploads
    // A new race triggers the upload, which carries the restored result first: orders 3, then 1.
    Race(1, 7);
    auto results = PendingResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["order"], 3);
    EXPECT_EQ(results[1]["order"], 1);
    EXPECT_EQ(results[1]["level"], nlohmann::json::parse(R"({"id":7,"version":1})"));
    EXPECT_EQ(reportedLengths.back(), 2);

    Accept(140, 320, 6);
    EXPECT_TRUE(sync->Queue().empty());
    EXPECT_FALSE(store->HasKey("match_result_collection"));
    EXPECT_FALSE(store->HasKey("match_result_collection_hash"));
    // The totals in the answer replace the local ones: 140 trophies, 320 gold and crown level 6.
    EXPECT_EQ(user->GetUserTrophy(), 140);
    EXPECT_EQ(user->GetGold(), 320);
    EXPECT_EQ(crownLevel, 6);
    StartSync();
    EXPECT_TRUE(sync->Queue().empty());
}

TEST_F(SyncControllerTest, AnAcceptedUploadRemovesOnlyTheResultsItCarried) {
    Race(2, 1);  // upload A carries [r1]
    Race(4, 2);  // upload B carries [r1, r2]
    ASSERT_EQ(http.pending.size(), 2u);
    // Removal goes by what A carried, not by clearing the queue: [r1, r2] without [r1] leaves r2,
    // the one with order 4.
    Accept();  // A accepted: r2 was not in it and must stay queued
    ASSERT_EQ(sync->Queue().size(), 1u);
    EXPECT_EQ(sync->Queue()[0].MyOrder, 4);
    auto stored = nlohmann::json::parse(store->GetString("match_result_collection"));
    ASSERT_EQ(stored["MatchResults"].size(), 1u);

    http.Fail();  // B's answer is lost: its retry must still carry r2
    while (http.pending.empty()) Frame();
    // The retry is built from the queue as it stands now and not from B's old body, so r1, already
    // accepted, is not sent twice.
    auto retry = PendingResults();
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(retry[0]["order"], 4);
    EXPECT_EQ(retry[0]["level"]["id"], 2);
}

// Two races equal byte for byte are two results: each carries its own id, kept through retries and restarts,
// so the server can tell a retry from the same race run again.
TEST_F(SyncControllerTest, EachQueuedResultCarriesItsOwnIdThroughRetriesAndRestarts) {
    Race(1, 3);
    Race(1, 3);
    auto results = PendingResults();
    ASSERT_EQ(results.size(), 1u);
    // Failing the first upload makes the second one, which carries both results, the oldest
    // pending.
    http.Fail();
    results = nlohmann::json::parse(http.pending.front().request.body)["result"];
    ASSERT_EQ(results.size(), 2u);
    const std::string first = results[0]["resultId"], second = results[1]["resultId"];
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    // The ids differ but have one length, so equal dump sizes show that neither entry has an extra
    // field.
    EXPECT_EQ(results[0].dump().size(), results[1].dump().size()) << "otherwise the same";
    http.Fail();
    StartSync();
    Race(2, 3);
    // The first two ids come back from the store and are not drawn again, which would make the
    // server count a retry as a new race.
    auto after = PendingResults();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]["resultId"], first);
    EXPECT_EQ(after[1]["resultId"], second);
}

// A queue grown past what the server takes in one upload (it refuses more) goes in parts, oldest first.
TEST_F(SyncControllerTest, AQueueLongerThanOneUploadGoesOldestFirstInParts) {
    const std::size_t queued = MAX_RESULTS_PER_UPLOAD + 2;
    for (std::size_t i = 0; i < queued; ++i) Race(1, 3);
    StartSync();  // a new run: nothing in flight, the whole queue stored
    // The ids are copied as strings because Accept removes the entries they come from.
    const std::string oldest = sync->Queue().front().ResultId, last = sync->Queue().back().ResultId;
    // Loading sends nothing by itself, so the upload is asked for here. The limit plus 2 results
    // splits into one full part and a part of 2.
    sync->SendMatchCompleteRequest();
    auto results = PendingResults();
    ASSERT_EQ(results.size(), MAX_RESULTS_PER_UPLOAD);
    EXPECT_EQ(results[0]["resultId"], oldest);
    Accept();
    ASSERT_EQ(sync->Queue().size(), 2u);
    results = PendingResults();
    ASSERT_EQ(results.size(), 2u) << "the rest goes at once";
    EXPECT_EQ(results[1]["resultId"], last);
    Accept();
    EXPECT_TRUE(sync->Queue().empty());
    EXPECT_TRUE(http.pending.empty());
}

TEST_F(SyncControllerTest, FailedUploadsAreRetriedWithDoublingWaitsThenReset) {
    Race(1, 3);
    std::vector<double> sendTimes;
    // Each upload is answered with a 500 in the frame it is seen, so the gaps between sends are
    // the waits alone: sends at t, t+1, t+3 and t+7 seconds. The 0.05 tolerance leaves room for
    // waits that end on a 0.02 second frame.
    while (sendTimes.size() < 4) {
        if (!http.pending.empty()) {
            sendTimes.push_back(GameTime());
            http.AnswerStatus(500, "oops");
        }
        Frame();
    }
    EXPECT_NEAR(sendTimes[1] - sendTimes[0], 1, 0.05);
    EXPECT_NEAR(sendTimes[2] - sendTimes[1], 2, 0.05);
    EXPECT_NEAR(sendTimes[3] - sendTimes[2], 4, 0.05);
    // Four failures have doubled the wait from 1 to 16; the value is already the one for the
    // failure after next.
    EXPECT_FLOAT_EQ(sync->RequestWaitTime(), 16);
    while (http.pending.empty()) Frame();
    Accept();
    EXPECT_FLOAT_EQ(sync->RequestWaitTime(), 1);
}

TEST_F(SyncControllerTest, AForfeitIsUploadedWithItsFixedValues) {
    sync->SyncMatchResult(4, false, "", LevelDTO{}, false, 0, 0, 4);
    // ordered_json keeps the fields in their written order, so the dumps below also check that
    // order; plain json would sort them by name.
    auto entry = nlohmann::ordered_json::parse(http.pending.front().request.body)["result"][0];
    auto stored = nlohmann::ordered_json::parse(store->GetString("match_result_collection"));
    // Its id (drawn anew for each result) is appended to both records.
    ASSERT_EQ(entry["resultId"].get<std::string>().size(), 32u);
    // Upload and store must hold the same id, or a retry after a restart would look like another
    // race.
    EXPECT_EQ(stored["MatchResults"][0]["ResultId"], entry["resultId"]);
    entry.erase("resultId");
    stored["MatchResults"][0].erase("ResultId");
    EXPECT_EQ(entry.dump(),
              R"({"time":0,"order":4,"isVideoWatched":false,"record":"","carId":0,"level":{"id":0,"version":0},)"
              R"("isCompleted":false,"participants":4,"isDailyGoldLimitReached":false})");
    // The stored record has its own field names and order: the time is first in the upload but
    // sixth here.
    EXPECT_EQ(stored["MatchResults"][0].dump(),
              R"({"MyOrder":4,"IsVideoWatched":false,"Record":"","Level":{"id":0,"version":0},"IsCompleted":false,)"
              R"("Time":0,"CarId":0,"ParticipantCount":4,"IsDailyGoldLimitReached":false})");
}

TEST_F(SyncControllerTest, AnEditedOrUnreadableQueueIsDroppedAndALegacyOneIsRead) {
    Race(2, 3);
    http.Fail();
    std::string text = store->GetString("match_result_collection");
    // The edit swaps 11 characters for 11 and leaves valid JSON, so only the digest can reveal it.
    text.replace(text.find("\"MyOrder\":2"), 11, "\"MyOrder\":1");
    store->SetString("match_result_collection", text);
    StartSync();
    EXPECT_TRUE(sync->Queue().empty());

    // A legacy record is enciphered and has no digest beside it, so that key is removed first.
    store->DeleteKey("match_result_collection_hash");
    auto legacy =
        EncryptionHelper::Encrypt(R"({"MatchResults":[{"MyOrder":3,"Level":{"id":8,"version":2}}]})", settings);
    store->SetString("match_result_collection", *legacy);
    StartSync();
    ASSERT_EQ(sync->Queue().size(), 1u);
    EXPECT_EQ(sync->Queue()[0].Level.id, 8);
    // The legacy text names no participant count, and the missing field reads as 4.
    EXPECT_EQ(sync->Queue()[0].ParticipantCount, 4);

    store->SetString("match_result_collection", "garbage");
    StartSync();
    EXPECT_TRUE(sync->Queue().empty());
    Race(1, 1);  // and the queue is usable again
    EXPECT_EQ(PendingResults().size(), 1u);
}

}  // namespace
}  // namespace zk
