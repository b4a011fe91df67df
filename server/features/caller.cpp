// The caller of a signed request, looked up once for every handler; without an account, refused.

#include "server/features/context.h"

namespace zk::server {

Account CallerAccount(ServerContext& ctx, const std::string& userId) {
    auto account = ctx.accounts.FindByUserId(userId);
    if (!account) throw Refusal(HttpStatus::Unauthorized);
    return std::move(*account);
}

Caller CallerOf(ServerContext& ctx, const std::string& userId) {
    if (auto key = ctx.directory.KeyOf(userId)) {
        auto identity = ctx.directory.Find(*key);
        auto trophy = ctx.boards.TrophyOf(*key);
        if (identity && trophy) return Caller{*key, *trophy, std::move(identity->country)};
    }
    auto account = CallerAccount(ctx, userId);
    return Caller{account.key, account.trophy, std::move(account.country)};
}

std::int64_t CallerKey(ServerContext& ctx, const std::string& userId) {
    if (auto key = ctx.directory.KeyOf(userId)) return *key;
    return CallerAccount(ctx, userId).key;
}

}  // namespace zk::server
