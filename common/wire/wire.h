#pragma once
// Every wire record of the backend protocol, shared by the game and zipkart-server.

#include "common/wire/account_dto.h"
#include "common/wire/base_dto.h"
#include "common/wire/config_dto.h"
#include "common/wire/economy_dto.h"
#include "common/wire/leaderboard_dto.h"
#include "common/wire/match_dto.h"
#include "common/wire/social_dto.h"
#include "common/wire/support_dto.h"
#include "common/wire/tournament_dto.h"
