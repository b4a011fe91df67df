#pragma once
// The edge of the wire protocol: turns an HTTP request into a checked request record and a response record
// into a signed HTTP answer.
//
// Form A (signed): POST; the body is a JSON object holding every key of the request record with the right
// types; `jwt` is a valid session token (its subject is the caller); the "hash" header equals
// GetSha256Hash(body, salt + userId). The answer gets a fresh `salt` and its own "hash" header over the exact
// body. Form B (register, login): no token and no digest. Any failed check answers {"success":false} with a
// status that says why (400 malformed, 401 bad token, 403 bad digest, 405 not POST, 409 a salt already
// used with this token: a replay) and calls nothing. A handler answers with an HttpStatus, or refuses from
// deeper down with a Refusal.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/hash_string_helper.h"
#include "common/record.h"
#include "common/wire/match_dto.h"
#include "engine/core/log.h"
#include "server/http/http_types.h"
#include "server/protocol/jwt.h"
#include "server/protocol/salt_registry.h"

namespace zk::server {

inline constexpr const char* FAILURE_BODY = R"({"success":false})";

HttpResponse Failure(HttpStatus status);
// A fresh response salt, as the game draws its own: decimal text of a random integer in [0, 2^31 − 1).
std::string NewSalt();
// True when `hash` equals GetSha256Hash(input, salt) under `pepper`, ignoring letter case.
bool VerifyDigest(const std::string& pepper, const std::string& input, const std::string& salt,
                  const std::string& hash);

// A record whose JSON is the shape its requests must have. A list of records needs one element here, so
// that every element is checked against it.
template <JsonRecord Record>
Record RequestShapeSample() {
    return Record{};
}
template <>
inline MatchCompleteRequestDTO RequestShapeSample<MatchCompleteRequestDTO>() {
    MatchCompleteRequestDTO sample;
    sample.result.emplace_back();
    return sample;
}

// True when `value` has `shape`: every key of every record, at any depth, present and not null, and no
// null anywhere (the reader would take a null or a missing key for a default). Types are the reader's.
bool HasShape(const nlohmann::ordered_json& value, const nlohmann::ordered_json& shape);

// The keys a request of `Record` must hold: all of them, but for keys a game may leave out.
template <JsonRecord Record>
nlohmann::ordered_json RequestShape() {
    return ToJsonValue(RequestShapeSample<Record>());
}
// A result's id is newer than the games that upload without one.
template <>
inline nlohmann::ordered_json RequestShape<MatchCompleteRequestDTO>() {
    auto shape = ToJsonValue(RequestShapeSample<MatchCompleteRequestDTO>());
    shape["result"][0].erase("resultId");
    return shape;
}

// True when `body` is an object that holds every key of `Record`, nested records included.
template <JsonRecord Record>
bool HasEveryKey(const nlohmann::ordered_json& body) {
    static const nlohmann::ordered_json shape = RequestShape<Record>();
    return body.is_object() && HasShape(body, shape);
}

// Parses a request body into `out`: JSON (without a byte-order mark), every key present, right types.
// False on any failure.
template <JsonRecord Record>
bool ParseRequest(const std::string& body, Record& out) {
    if (body.starts_with("\xEF\xBB\xBF")) return false;
    auto json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (json.is_discarded() || !HasEveryKey<Record>(json)) return false;
    return FromJsonValue(json, out);
}

struct SignedApi {
    std::string pepper;
    const JwtSigner* jwt = nullptr;
    std::function<std::int64_t()> now;
    // Salts already accepted: a request signed with one again is refused (409) and changes nothing.
    SaltRegistry* salts = nullptr;
    // The same for requests that change something, in the database, across restarts and servers
    // (`takeStoredSalt(key, expiresAt, now)`, false for a salt taken before; see SaltStore): Handle takes the
    // salt there before the handler runs; HandleLater's handler takes it in its own change's transaction;
    // HandleText, for answers that change nothing, does not.
    std::function<bool(std::uint64_t key, std::int64_t expiresAt, std::int64_t now)> takeStoredSalt;
    // The salts of HandleText's requests (which change nothing) where every server of the database sees
    // them (`takeSharedSalt(key)`: false for a salt taken before, none when that cannot be told, and then
    // `salts` alone decides). Unset: `salts` alone, this server's.
    std::function<std::optional<bool>(std::uint64_t key)> takeSharedSalt;

    // Form A. `handle(userId, request, response)` fills the response record (its `salt` is set here) and
    // returns the status: Ok sends the signed record, anything else (or a Refusal it throws) the failure body.
    template <JsonRecord Request, JsonRecord Response>
    HttpResponse Handle(
        const HttpRequest& http,
        const std::function<HttpStatus(const std::string& userId, const Request&, Response&)>& handle) const {
        Request request;
        std::string userId;
        if (auto status = Check(http, request, userId); status != HttpStatus::Ok) return Failure(status);
        if (takeStoredSalt && salts != nullptr &&
            !takeStoredSalt(SaltKey(request.jwt, request.salt), now() + salts->Lifetime(), now())) {
            log::Warning("replayed request refused user={} path={} (salt taken before)", userId, http.path);
            return Failure(HttpStatus::Conflict);
        }
        Response response;
        auto status = Refusable([&] { return handle(userId, request, response); });
        if (status != HttpStatus::Ok) return Failure(status);
        return Signed(userId, response);
    }

    // Form A with the answer written as JSON text by `handle(userId, request, salt, body)`, for answers too
    // costly to build as records: the body must be the response record's JSON with `salt` as its salt.
    template <JsonRecord Request>
    HttpResponse HandleText(const HttpRequest& http,
                            const std::function<HttpStatus(const std::string& userId, const Request&,
                                                           const std::string& salt, std::string& body)>& handle) const {
        Request request;
        std::string userId;
        if (auto status = Check(http, request, userId); status != HttpStatus::Ok) return Failure(status);
        if (takeSharedSalt && takeSharedSalt(SaltKey(request.jwt, request.salt)) == false) {
            log::Warning("replayed request refused user={} path={} (salt taken through another server)", userId,
                         http.path);
            return Failure(HttpStatus::Conflict);
        }
        std::string salt = NewSalt();
        HttpResponse answer;
        auto status = Refusable([&] { return handle(userId, request, salt, answer.body); });
        if (status != HttpStatus::Ok) return Failure(status);
        answer.headers.emplace_back("hash", HashStringHelper::Digest(pepper, salt + userId, answer.body));
        return answer;
    }

    // What a deferred form-A handler is given to finish with, once, from any thread: `fill(response)` runs on
    // the connection's loop, fills the response record and returns the status as in Handle (any other
    // exception it throws: a 500); the record is signed there.
    template <JsonRecord Response>
    using Finish = std::function<void(std::function<HttpStatus(Response&)> fill)>;

    // Form A for work that finishes later (without a thread waiting for it): `handle(userId, request,
    // finish)` starts it and calls `finish` when it is done (a Refusal it throws before that is answered as
    // such); `answer` is the router's.
    template <JsonRecord Request, JsonRecord Response>
    void HandleLater(
        const HttpRequest& http, const Answer& answer,
        const std::function<void(const std::string& userId, const Request&, Finish<Response> finish)>& handle) const {
        Request request;
        std::string userId;
        auto status = Check(http, request, userId);
        if (status == HttpStatus::Ok) {
            status = Refusable([&] {
                handle(userId, request, [this, answer, userId](std::function<HttpStatus(Response&)> fill) {
                    answer([this, userId, fill = std::move(fill)] {
                        Response response;
                        auto filled = Refusable([&] { return fill(response); });
                        if (filled != HttpStatus::Ok) return Failure(filled);
                        return Signed(userId, response);
                    });
                });
                return HttpStatus::Ok;
            });
        }
        if (status != HttpStatus::Ok) answer([status] { return Failure(status); });
    }

    // The checks of form A: Ok with the request and its caller, or the failure status.
    template <JsonRecord Request>
    HttpStatus Check(const HttpRequest& http, Request& request, std::string& userId) const {
        if (http.method != "POST") return HttpStatus::MethodNotAllowed;
        if (!ParseRequest(http.body, request) || request.salt.empty() || request.salt.size() > 64)
            return HttpStatus::BadRequest;
        auto caller = jwt->Verify(request.jwt, now());
        if (!caller) return HttpStatus::Unauthorized;
        if (!http.hasHash || !VerifyDigest(pepper, http.body, request.salt + *caller, http.hash))
            return HttpStatus::Forbidden;
        if (salts != nullptr && !salts->Accept(request.jwt, request.salt, now())) {
            log::Warning("replayed request refused user={} path={}", *caller, http.path);
            return HttpStatus::Conflict;
        }
        userId = std::move(*caller);
        return HttpStatus::Ok;
    }

    // What `step` returns, or the status of the Refusal it throws.
    template <typename Step>
    static HttpStatus Refusable(Step&& step) {
        try {
            return step();
        } catch (const Refusal& refusal) {
            return refusal.status;
        }
    }

    template <JsonRecord Response>
    HttpResponse Signed(const std::string& userId, Response& response) const {
        response.salt = NewSalt();
        HttpResponse http;
        http.body = ToJson(response);
        http.headers.emplace_back("hash", HashStringHelper::Digest(pepper, response.salt + userId, http.body));
        return http;
    }
};

}  // namespace zk::server
