#pragma once
// The support ticket (a simple, unsigned post) and the geolocation service's answer.

#include <string>

#include "common/record.h"

namespace zk {

// The game id every ticket carries.
inline constexpr const char* SUPPORT_GAME_ID = "cliffdash";

struct SupportDTO {
    std::string email;
    std::string content;
    std::string gameID = SUPPORT_GAME_ID;
};
ZK_RECORD(SupportDTO, email, content, gameID)

// The support ticket's reply; the client reads `success` and `data` only.
struct SyncResponseDTO {
    std::string data;
    std::string hash;
    std::string salt;
    bool success = false;
};
ZK_RECORD(SyncResponseDTO, data, hash, salt, success)

// The geolocation look-up: `status` is "success" when it worked; `countryCode` a two-letter code in
// any letter case.
struct FindCountryResponseDTO {
    std::string status;
    std::string countryCode;
};
ZK_RECORD(FindCountryResponseDTO, status, countryCode)

}  // namespace zk
