// The caller of a read endpoint, without a storage read when the directory holds them.

#include "server/features/context.h"

namespace zk::server {

std::optional<Caller> FindCaller(ServerContext& ctx, const std::string& userId) {
    if (auto key = ctx.directory.KeyOf(userId)) {
        auto identity = ctx.directory.Find(*key);
        auto trophy = ctx.boards.TrophyOf(*key);
        if (identity && trophy) return Caller{*key, *trophy, std::move(identity->country)};
    }
    auto account = ctx.accounts.FindByUserId(userId);
    if (!account) return std::nullopt;
    return Caller{account->key, account->trophy, account->country};
}

}  // namespace zk::server
