#pragma once
// Records every backend request and answer is built from. Keys are the field names exactly and are
// written in declaration order, inherited fields first (see common/record.h).

#include <string>

#include "common/record.h"

namespace zk {

// `salt`: in a request the random salt also mixed into the "hash" header; in an answer the server's
// salt for the response check.
struct BaseDTO {
    std::string salt;
};
ZK_RECORD(BaseDTO, salt)

// A request of a logged-in player: `jwt` is the session token from the last login.
struct TokenDTO : BaseDTO {
    std::string jwt;
};
ZK_RECORD_DERIVED(TokenDTO, BaseDTO, jwt)

// A race level's identity: its number and its version.
struct LevelDTO {
    int id = 0;
    int version = 0;
};
ZK_RECORD(LevelDTO, id, version)

}  // namespace zk
