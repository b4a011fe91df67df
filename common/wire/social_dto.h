#pragma once
// Social-network records: connecting a social account and finding friends who play.

#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

// `accessToken`: the social network's token for this app, which the server verifies.
struct FbConnectRequestDTO : TokenDTO {
    std::string fbId;
    std::string accessToken;
};
ZK_RECORD_DERIVED(FbConnectRequestDTO, TokenDTO, fbId, accessToken)

// The game account bound to the social id: the caller's own, or the one bound to it before (then the
// client offers to switch to it).
struct FbConnectResponseDTO : BaseDTO {
    bool success = false;
    std::string userId;
    std::string password;
    std::string nickname;
    int trophy = 0;
};
ZK_RECORD_DERIVED(FbConnectResponseDTO, BaseDTO, success, userId, password, nickname, trophy)

struct GetFriendsRequestDTO : TokenDTO {
    std::vector<std::string> friendFbIds;
};
ZK_RECORD_DERIVED(GetFriendsRequestDTO, TokenDTO, friendFbIds)

struct FriendDTO {
    std::string userId;
    std::string fbId;
    std::string nickname;
    int trophy = 0;
};
ZK_RECORD(FriendDTO, userId, fbId, nickname, trophy)

struct GetFriendsResponseDTO : BaseDTO {
    bool success = false;
    std::vector<FriendDTO> friends;
};
ZK_RECORD_DERIVED(GetFriendsResponseDTO, BaseDTO, success, friends)

}  // namespace zk
