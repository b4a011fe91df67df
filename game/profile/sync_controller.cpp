/*
 * Keeps finished races in a stored queue until the server accepts them. A new result is appended,
 * stored and then uploaded together with what is still waiting; the answer either removes the
 * entries that upload carried or schedules another attempt. The queue and its list of entry ids
 * are parallel, so they must grow and shrink together. Init has to run first, since it replaces
 * the queue with the stored one.
 */
#include "game/profile/sync_controller.h"

#include <algorithm>

#include "common/crypto.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/net/network_controller.h"
#include "game/profile/stored_record.h"
#include "game/profile/user_controller.h"

namespace zk {
namespace {

// The stored wait doubles without a limit; after 30 failures in a row it is 2^30, about 1.07e9,
// and this cap takes over in Delay.
constexpr float SYNC_LONGEST_WAIT_SECONDS = 1.0e9F;

// Empty when the system has no randomness to give: the server then tells repeats by content alone.
std::string NewResultId() {
    // Each byte becomes two digits, so 16 bytes give the 32 digits of a result id.
    auto bytes = crypto::RandomBytes(16);
    return bytes ? crypto::HexEncode(*bytes) : std::string();
}

}  // namespace

SyncController::SyncController(KeyValueStore& store, BuildSettings settings)
    : _store(store), _settings(std::move(settings)) {}

void SyncController::Init(Links links) {
    _links = std::move(links);
    MatchResultCollectionDTO loaded;
    if (ReadStoredRecord(_store, COLLECTION_KEY, _settings, loaded) == StoredRecordState::Loaded)
        _matchResultCollection = std::move(loaded);
    else
        _matchResultCollection = MatchResultCollectionDTO{};
    // Ids are not stored, so loaded entries get new ones. The counter is not restarted, which
    // keeps them distinct from ids handed out earlier in the run.
    _entryIds.clear();
    for (std::size_t i = 0; i < _matchResultCollection.MatchResults.size(); ++i) _entryIds.push_back(_nextEntryId++);
}

MatchResultDTO SyncController::ToUpload(const MatchResultSaveDTO& saved) {
    MatchResultDTO upload;
    upload.time = saved.Time;
    upload.order = saved.MyOrder;
    upload.isVideoWatched = saved.IsVideoWatched;
    upload.record = saved.Record;
    upload.carId = saved.CarId;
    upload.level = saved.Level;
    upload.isCompleted = saved.IsCompleted;
    upload.participants = saved.ParticipantCount;
    upload.isDailyGoldLimitReached = saved.IsDailyGoldLimitReached;
    upload.resultId = saved.ResultId;
    return upload;
}

void SyncController::Store() {
    WriteStoredRecordText(_store, COLLECTION_KEY, _settings, ToJson(_matchResultCollection));
}

void SyncController::SyncMatchResult(int myOrder, bool isVideoWatched, const std::string& record, const LevelDTO& level,
                                     bool isCompleted, int time, int carId, int participantCount) {
    MatchResultSaveDTO entry;
    entry.MyOrder = myOrder;
    entry.IsVideoWatched = isVideoWatched;
    entry.Record = record;
    entry.Level = level;
    entry.IsCompleted = isCompleted;
    entry.Time = time;
    entry.CarId = carId;
    entry.ParticipantCount = participantCount;
    // Drawn once, here, and kept in the stored entry, so a repeated upload carries the same id
    // even after a restart.
    entry.ResultId = NewResultId();
    _matchResultCollection.MatchResults.push_back(std::move(entry));
    _entryIds.push_back(_nextEntryId++);
    // Stored before sending: if the game ends while the upload is in flight, the result is still
    // in the queue at the next start.
    Store();
    SendMatchCompleteRequest();
}

void SyncController::SendMatchCompleteRequest() {
    const auto& queue = _matchResultCollection.MatchResults;
    if (_links.reportUploadQueueLength) _links.reportUploadQueueLength(static_cast<int>(queue.size()));
    if (_links.clearLeaderboard) _links.clearLeaderboard();
    if (!_links.network) return;
    // The whole queue, unless it grew past what the server takes in one upload (answers failed for a long
    // while): then its oldest part, and the rest when that is answered. An upload the server must refuse
    // would be sent again and again, and nothing behind it would ever count.
    const std::size_t count = std::min(queue.size(), MAX_RESULTS_PER_UPLOAD);
    std::vector<MatchResultDTO> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(ToUpload(queue[i]));
    // The ids of the same leading entries that were copied into the upload, kept so the answer can
    // be matched to them later.
    std::vector<std::uint64_t> sent(_entryIds.begin(), _entryIds.begin() + static_cast<std::ptrdiff_t>(count));
    const bool more = count < queue.size();
    // The answer may arrive after the controller is gone, so the callback tests this reference
    // before using it.
    Ref<SyncController> self(this);
    _links.network->MatchCompleteRequest(
        std::move(result), [self, sent = std::move(sent), more](const MatchCompleteResponseDTO& response) {
            if (self) self->OnMatchCompleteResponse(sent, more, response);
        });
}

void SyncController::OnMatchCompleteResponse(const std::vector<std::uint64_t>& sent, bool more,
                                             const MatchCompleteResponseDTO& response) {
    if (!response.success) {
        log::Info("Fail Response: SyncMatchResult");
        Ref<SyncController> self(this);
        // The retry builds its upload from the queue as it stands then, so it also carries results
        // added during the wait.
        Delay(_requestWaitTime, [self] {
            if (self) self->SendMatchCompleteRequest();
        });
        // Doubled only after the delay has been started, so the first failure waits 1 second and
        // the second waits 2.
        _requestWaitTime *= 2;
        return;
    }
    // Remove only what this upload carried: a result queued while it was in flight was not accepted yet.
    auto& results = _matchResultCollection.MatchResults;
    std::vector<MatchResultSaveDTO> remaining;
    std::vector<std::uint64_t> remainingIds;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Matched by id, not by position, because uploads can overlap and another answer may
        // already have shortened the queue. If ids 1 and 2 were sent and the queue now holds 1, 2
        // and 3, only 3 stays; ids already removed are simply not found.
        if (std::find(sent.begin(), sent.end(), _entryIds[i]) != sent.end()) continue;
        remaining.push_back(std::move(results[i]));
        remainingIds.push_back(_entryIds[i]);
    }
    results = std::move(remaining);
    _entryIds = std::move(remainingIds);
    if (results.empty())
        DeleteStoredRecord(_store, COLLECTION_KEY);
    else
        Store();
    if (_links.user) {
        _links.user->SetUserTrophy(response.trophy);
        _links.user->SetGold(response.gold);
    }
    if (_links.setCrownLevel) _links.setCrownLevel(response.crownLevel);
    _requestWaitTime = 1;
    // Continues with the part that did not fit. Without a leftover nothing is sent: a result
    // queued in the meantime had its own upload started by SyncMatchResult.
    if (more && !results.empty()) SendMatchCompleteRequest();
}

// The parameters are taken by value so that they live in the coroutine while it is suspended.
Routine SyncController::DelayRoutine(float delay, std::function<void()> onComplete) {
    co_await WaitSeconds(delay);
    onComplete();
}

void SyncController::Delay(float delay, std::function<void()> onComplete) {
    StartRoutine(DelayRoutine(std::min(delay, SYNC_LONGEST_WAIT_SECONDS), std::move(onComplete)));
}

}  // namespace zk
