// register, login, set-nickname, set-country.

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "common/crypto.h"
#include "common/wire/account_dto.h"
#include "server/features/context.h"
#include "server/http/router.h"
#include "server/protocol/password_hash.h"

namespace zk::server {

namespace {

// Each byte goes through unsigned char because std::tolower is undefined for negative values,
// which a plain char may hold. "DE" becomes "de".
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The length is counted in bytes, so an empty name fails at once. The test against 128 keeps the
// name ASCII whatever the locale calls a letter, so a name with UTF-8 accents is refused.
bool IsNickname(const std::string& name) {
    return name.size() >= 3 && name.size() <= 20 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128;
           });
}

// A player's nickname and country changes, each a store write and then an update of the in-memory
// mirrors, are made one at a time per player, so the mirrors end where the store ends (two changes of one
// player racing could otherwise commit in one order and reach the mirrors in the other).
std::mutex& ProfileChangeLock(std::int64_t key) {
    // The locks are shared out by key rather than made per player: keys 6 and 70 both get lock 6
    // and may wait for each other, while one player gets the same lock in both handlers. The
    // unsigned cast keeps the index in range.
    static std::array<std::mutex, 64> locks;
    return locks[static_cast<std::size_t>(key) % locks.size()];
}

// Expects text already in lower case, so callers run Lower first; "DE" as it stands fails here.
// The form is checked, not a list of countries.
bool IsCountryCode(const std::string& code) {
    return code == "unknown" ||
           (code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
}

// Makes a guest account with a generated password. The store gets the hash alone, and the plain
// password goes back in the answer for the game to keep. The in-memory mirrors are filled after
// the store has given the key.
HttpResponse Register(ServerContext& ctx, const HttpRequest& http) {
    if (http.method != "POST") return Failure(HttpStatus::MethodNotAllowed);
    auto password = GeneratePassword();
    if (!password) return Failure(HttpStatus::InternalError);
    // Hashed once, before the loop, so that drawing another id does not repeat the slow work.
    auto hash = HashPassword(*password, ctx.settings.passwordHashIterations);
    if (!hash) return Failure(HttpStatus::InternalError);
    auto country = ctx.geo.Country(http.remoteAddress);
    NewAccount account;
    account.passwordHash = *hash;
    // Lower case, the same form that set-country stores.
    account.country = country ? Lower(*country) : std::string();
    account.startGold = ctx.settings.economy.startGold;
    account.now = ctx.now();
    std::optional<std::int64_t> key;
    // 96 random bits: a collision is practically impossible, but a taken id is simply drawn again.
    for (int attempt = 0; attempt < 3 && !key; ++attempt) {
        // 12 bytes become an id of 24 hex digits; both draws are made afresh on each attempt.
        auto bytes = crypto::RandomBytes(12);
        auto suffix = crypto::RandomBytes(2);
        if (!bytes || !suffix) return Failure(HttpStatus::InternalError);
        account.userId = crypto::HexEncode(*bytes);
        // The two bytes are read as one number, high byte first: 1 and 2 give 258, so the name is
        // "Guest10258". Adding 10000 keeps the number at five digits, and the whole passes
        // IsNickname.
        account.nickname = "Guest" + std::to_string(10000 + (static_cast<unsigned char>((*suffix)[0]) * 256 +
                                                             static_cast<unsigned char>((*suffix)[1])) %
                                                                90000);
        key = ctx.accounts.Create(account);
    }
    // No key after three attempts: nothing has been put in the mirrors yet, so there is nothing to
    // undo.
    if (!key) return Failure(HttpStatus::InternalError);
    // CallerOf answers from memory only when both the directory and the boards know the player, so
    // both are filled here.
    ctx.directory.Put(*key, account.userId, account.nickname, account.country);
    ctx.boards.Set(*key, 0, account.country);
    log::Info("register user={} country={}", account.userId, account.country);
    RegisterResponseDTO response;
    response.salt = NewSalt();
    response.success = true;
    response.id = account.userId;
    response.password = *password;
    response.country = account.country;
    return HttpResponse{HttpStatus::Ok, ToJson(response)};
}

// Checks the password, then gathers in one answer what the game needs to start: the token, the
// profile, the gift times and the configuration. An unknown id and a wrong password get the same
// Unauthorized.
HttpResponse Login(ServerContext& ctx, const HttpRequest& http) {
    if (http.method != "POST") return Failure(HttpStatus::MethodNotAllowed);
    LoginRequestDTO request;
    // The sizes are bounded before the store is read and the slow hash is run on the password.
    if (!ParseRequest(http.body, request) || request.id.empty() || request.id.size() > 64 ||
        request.password.size() > 256)
        return Failure(HttpStatus::BadRequest);
    auto account = ctx.accounts.FindByUserId(request.id);
    bool valid = false;
    if (account) {
        // An account may have several credentials, and a match with one of them is enough.
        for (const auto& stored : ctx.accounts.CredentialHashes(account->key))
            if (VerifyPassword(request.password, stored)) valid = true;
    }
    if (!valid) {
        log::Info("login refused user={}", request.id);
        return Failure(HttpStatus::Unauthorized);
    }
    // One reading of the clock serves both the token and currentTime.
    auto now = ctx.now();
    auto tournament = EnsureRunningTournament(ctx);
    // The car list must not be empty, since the starter car is taken with front().
    const auto& config = ctx.settings.config;
    LoginResponseDTO response;
    response.success = true;
    response.jwt = ctx.jwt.Issue(account->userId, now);
    response.nickname = account->nickname;
    response.country = account->country;
    response.minVersion = ctx.settings.minVersion;
    response.gold = account->gold;
    // The starter car's stat levels; the game takes the selected car's own levels from the car table.
    const auto& starter = config.carConfigs.front();
    response.speed = starter.speed;
    response.acceleration = starter.acceleration;
    response.boostStorage = starter.boostStorage;
    response.boostForce = starter.boostForce;
    response.trophy = account->trophy;
    response.maxReachedTrophy = account->maxTrophy;
    response.currentTime = static_cast<int>(now);
    response.nextFreeGiftTime = static_cast<int>(account->nextFreeGift);
    response.nextCrownGiftTime = static_cast<int>(account->nextCrownGift);
    response.crownLevel = account->crownLevel;
    response.carInventory = account->cars;
    response.androidAdmobRate = ctx.settings.androidAdmobRate;
    response.iOSAdmobRate = ctx.settings.iOSAdmobRate;
    // Without a running tournament the id is sent empty and the login still succeeds.
    response.tournamentId = tournament ? tournament->id : std::string();
    response.config = config;
    log::Info("login user={} version={}", account->userId, request.version);
    return HttpResponse{HttpStatus::Ok, ToJson(response)};
}

}  // namespace

// Register and login read the plain request, as the caller has no token yet; the two profile
// changes go through SignedApi, which hands them the user id. The handlers keep a reference to the
// context, so it must outlive the router.
void RegisterAccountApi(Router& router, ServerContext& ctx) {
    // Both run the slow password hash: on its own threads, so that a flood of them leaves the writes alone.
    router.Add("/dune/register", [&ctx](const HttpRequest& http) { return Register(ctx, http); }, {.hashes = true});
    router.Add("/dune/login", [&ctx](const HttpRequest& http) { return Login(ctx, http); }, {.hashes = true});
    router.Add("/dune/set-nickname", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<SetNicknameRequestDTO, SetNicknameResponseDTO>(
            http,
            [&](const std::string& userId, const SetNicknameRequestDTO& request, SetNicknameResponseDTO& response) {
                if (!IsNickname(request.nickname)) return HttpStatus::BadRequest;
                // Looked up before locking, because the key chooses the lock. A token without an
                // account leaves here by a thrown Refusal.
                auto key = CallerAccount(ctx, userId).key;
                std::lock_guard lock(ProfileChangeLock(key));
                // When the store refuses, the handler returns before the mirrors are touched, so
                // they keep agreeing with it.
                if (!ctx.accounts.SetNickname(key, request.nickname)) return HttpStatus::Unauthorized;
                ctx.directory.SetNickname(key, request.nickname);
                ctx.boards.NoteProfileChange();  // names are shown on the boards
                response.success = true;
                return HttpStatus::Ok;
            });
    });
    router.Add("/dune/set-country", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<SetCountryRequestDTO, SetCountryResponseDTO>(
            http, [&](const std::string& userId, const SetCountryRequestDTO& request, SetCountryResponseDTO& response) {
                // Lowered before the check, so "DE" is accepted, stored and answered as "de".
                std::string country = Lower(request.country);
                if (!IsCountryCode(country)) return HttpStatus::BadRequest;
                auto key = CallerAccount(ctx, userId).key;
                std::lock_guard lock(ProfileChangeLock(key));
                if (!ctx.accounts.SetCountry(key, country)) return HttpStatus::Unauthorized;
                // The directory keeps the country as stored, "unknown" included, unlike the
                // boards.
                ctx.directory.SetCountry(key, country);
                // "unknown" is no board of its own.
                ctx.boards.SetCountry(key, country == "unknown" ? std::string() : country);
                response.success = true;
                response.country = country;
                return HttpStatus::Ok;
            });
    });
}

}  // namespace zk::server
