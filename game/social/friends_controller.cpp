/*
 * Fills the friend list in stages, each started from the answer of the one before: account ids,
 * backend records, then pictures. `_fbIds` keeps the first stage's result, so a later InitFriends
 * goes straight to the backend. Each stage remembers the `_generation` it started with, and
 * ClearFriends raises it, which turns late answers into callback(false) and ends the picture loop.
 * Pictures are written into the shared Friend objects, so whoever holds one sees them arrive.
 */
#include "game/social/friends_controller.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "common/wire/social_dto.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/net/network_controller.h"
#include "game/social/facebook_controller.h"

namespace zk {

std::optional<std::vector<std::string>> FriendsController::FriendIds(const std::string& answer) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and leaves by the next line.
    auto json = nlohmann::json::parse(answer, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto data = json.find("data");
    if (data == json.end() || !data->is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& entry : *data) {
        // Odd entries are dropped one by one without failing the whole answer: [{"id":"7"},
        // {"id":8}, 5] yields just "7".
        if (!entry.is_object()) continue;
        auto id = entry.find("id");
        if (id != entry.end() && id->is_string()) ids.push_back(id->get<std::string>());
    }
    // An empty "data" array gives an empty list and not nullopt, so InitFriends treats having no
    // friends as a success.
    return ids;
}

std::vector<FriendPtr> FriendsController::RankedFriends(const std::vector<FriendDTO>& answer,
                                                        const std::vector<std::string>& fbIds,
                                                        const std::string& myUserId) {
    const std::set<std::string> asked(fbIds.begin(), fbIds.end());
    std::set<std::string> takenUsers, takenAccounts;
    std::vector<FriendPtr> friends;
    for (const FriendDTO& entry : answer) {
        if (entry.userId.empty() || entry.userId == myUserId || !asked.contains(entry.fbId)) continue;
        // insert().second is false for a value already in the set, so testing and recording are
        // one step. The first entry wins: after u1/f1, an entry u1/f2 is dropped.
        if (!takenUsers.insert(entry.userId).second || !takenAccounts.insert(entry.fbId).second) continue;
        friends.push_back(std::make_shared<Friend>(Friend{entry.fbId, entry.userId, entry.nickname, entry.trophy, {}}));
    }
    // FriendLeaderboardRows relies on this descending order to place the player's row.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const FriendPtr& a, const FriendPtr& b) { return a->Trophy > b->Trophy; });
    return friends;
}

void FriendsController::InitFriends(std::function<void(bool)> callback) {
    if (_fbIds) {
        FetchFromBackend(std::move(callback));
        return;
    }
    if (!_links.facebook) {
        if (callback) callback(false);
        return;
    }
    log::Info("Getting facebook friends from facebook");
    Ref<FriendsController> self(this);
    const int generation = _generation;
    _links.facebook->GetFacebookFriends(
        [self, generation, callback = std::move(callback)](const SocialGraphResult& result) {
            // `self` is tested first because the generation is read through it. The callback still
            // gets its false, so the caller is not left waiting.
            if (!self || self->_generation != generation) {
                if (callback) callback(false);
                return;
            }
            auto ids = result.success ? FriendIds(result.body) : std::nullopt;
            if (!ids) {
                log::Info("Getting facebook friends Error: {}", result.success ? result.body : result.error);
                if (callback) callback(false);
                return;
            }
            // Stored only once the ids could be read; after a failure it stays unset and the next
            // InitFriends asks the social network again.
            self->_fbIds = std::move(ids);
            self->FetchFromBackend(callback);
        });
}

// `_fbIds` must hold a value here, as it is dereferenced below. InitFriends calls this only when
// it does.
void FriendsController::FetchFromBackend(std::function<void(bool)> callback) {
    if (!_links.network) {
        if (callback) callback(false);
        return;
    }
    log::Info("Getting facebook friends from backend");
    Ref<FriendsController> self(this);
    const int generation = _generation;
    _links.network->GetFriendsRequest(
        *_fbIds, [self, generation, callback = std::move(callback)](const GetFriendsResponseDTO& response) {
            if (!self || self->_generation != generation || !self->_fbIds) {
                if (callback) callback(false);
                return;
            }
            if (!response.success) {
                log::Info("Getting facebook friends from backend Error!!!");
                if (callback) callback(false);
                return;
            }
            const std::string me = self->_links.myUserId ? self->_links.myUserId() : std::string();
            // The list is the answer's, not added to what an earlier answer left: two fetches that overlap
            // must not list a friend twice.
            self->FriendsList = RankedFriends(response.friends, *self->_fbIds, me);
            self->IsInitCompleted = true;
            if (callback) callback(true);
            // The callback may have destroyed the controller, hence the second test. List and
            // generation are read after it, so if it cleared the friends, the loop gets an empty
            // list and ends at once.
            if (self) self->StartRoutine(self->PictureLoop(self->FriendsList, self->_generation));
        });
}

// Takes the list by value, so the coroutine keeps its own pointers while FriendsList is replaced
// or cleared.
Routine FriendsController::PictureLoop(std::vector<FriendPtr> friends, int generation) {
    struct PictureAnswer {
        bool answered = false;
        std::string picture;
    };
    // One answer slot for the whole run, and nothing that owns it inside an awaited expression: GCC 12
    // destroys such temporaries of a coroutine once too often (AddressSanitizer sees the count freed twice).
    const auto answer = std::make_shared<PictureAnswer>();
    PictureAnswer* const slot = answer.get();
    for (const FriendPtr& f : friends) {
        while (f->ProfilePicture.empty()) {
            // Tested before each request, so after a clear the loop asks for nothing more.
            if (_generation != generation || !_links.facebook) co_return;
            *answer = PictureAnswer{};
            // The slot is emptied before asking because the answer can come inside the call, as it
            // does without a service; emptied afterwards, that answer would be lost and the wait
            // would not end. The callback shares ownership, so a late answer still has somewhere
            // to write.
            _links.facebook->GetProfilePictureUrl(f->FacebookId, [answer](const SocialGraphResult& result) {
                if (result.success) answer->picture = result.picture;
                answer->answered = true;
            });
            co_await WaitUntil([slot] { return slot->answered; });
            // A failed request and a success without bytes are treated alike: pause, then ask
            // again for the same friend. Those further down the list wait meanwhile.
            if (!answer->picture.empty()) {
                f->ProfilePicture = std::move(answer->picture);
            } else {
                co_await WaitSeconds(PICTURE_RETRY_SECONDS);
            }
        }
    }
}

void FriendsController::ClearFriends() {
    FriendsList.clear();
    IsInitCompleted = false;
    // Without this the next sign-in would reuse the ids of the previous account.
    _fbIds.reset();
    ++_generation;
}

}  // namespace zk
