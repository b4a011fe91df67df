#pragma once
// The queue of match results the server has not accepted yet: every result is appended, stored with its
// digest, and the whole queue is uploaded to match-complete. An accepted upload removes the results it
// carried (results queued while it was in flight stay for the next upload) and its trophy, gold and crown
// totals replace the local ones; a failed one is repeated after 1, 2, 4, 8 … seconds of game time.
//
// A component of the controller hub. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/build_settings.h"
#include "common/wire/wire.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/profile/match_result_records.h"

namespace zk {

class KeyValueStore;
class NetworkController;
class UserController;

class SyncController : public Component {
  public:
    static constexpr const char* COLLECTION_KEY = "match_result_collection";

    struct Links {
        NetworkController* network = nullptr;
        UserController* user = nullptr;
        // Analytics: the number of results in an upload.
        std::function<void(int queueLength)> reportUploadQueueLength;
        // Leaderboards: forget the cached boards, so that they are fetched again.
        std::function<void()> clearLeaderboard;
        // Gifts: the server's crown count.
        std::function<void(int crownLevel)> setCrownLevel;
    };

    // `store` must outlive the controller.
    SyncController(KeyValueStore& store, BuildSettings settings);

    // Takes the links and loads the queue. Loading never uploads.
    void Init(Links links);
    // Queues one result, stores the queue and uploads it.
    void SyncMatchResult(int myOrder, bool isVideoWatched, const std::string& record, const LevelDTO& level,
                         bool isCompleted, int time, int carId, int participantCount);
    // Uploads the whole queue as it is now (its oldest MAX_RESULTS_PER_UPLOAD when it is longer; the rest
    // goes once that is accepted).
    void SendMatchCompleteRequest();
    void Delay(float delay, std::function<void()> onComplete);

    const std::vector<MatchResultSaveDTO>& Queue() const { return _matchResultCollection.MatchResults; }
    float RequestWaitTime() const { return _requestWaitTime; }

    static MatchResultDTO ToUpload(const MatchResultSaveDTO& saved);

  private:
    // `sent`: the entries the upload carried; `more`: the queue held more than it could carry.
    void OnMatchCompleteResponse(const std::vector<std::uint64_t>& sent, bool more,
                                 const MatchCompleteResponseDTO& response);
    void Store();
    Routine DelayRoutine(float delay, std::function<void()> onComplete);

    KeyValueStore& _store;
    BuildSettings _settings;
    Links _links;
    MatchResultCollectionDTO _matchResultCollection;
    // One id per queued entry, in step with the queue (not stored): tells which entries an upload carried.
    std::vector<std::uint64_t> _entryIds;
    std::uint64_t _nextEntryId = 1;
    float _requestWaitTime = 1;
};

}  // namespace zk
