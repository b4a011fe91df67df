/*
 * Serves the social network's routes by checking JSON bodies and passing the values on to
 * SocialDirectory. The account and session routes work with ids given in the body. The graph and
 * app-request routes take an access token instead, and Holder turns it into both the acting social
 * account and the app whose friends are meant. Handlers check their input before the directory
 * call that writes, which is how a refused request changes nothing. Migrate has to run before
 * requests arrive.
 */
#include "platform/social/social_module.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "engine/core/log.h"
#include "platform/module_json.h"
#include "platform/service_settings.h"
#include "platform/social/social_picture.h"

namespace zk::platform {
namespace {

using server::HttpRequest;
using server::HttpResponse;

constexpr std::size_t MAX_TOKEN_BYTES = 1024;
constexpr std::size_t MAX_NAME_BYTES = 64;
constexpr std::size_t MAX_RECIPIENTS = 200;

// A refusal other than a malformed request's: 401 for a token, 404 for what is not there.
HttpResponse Refusal(int status, std::string_view why) {
    return HttpResponse{status, Json{{"error", why}}.dump()};
}

Json AccountJson(const SocialAccount& account) {
    return {{"id", account.id}, {"name", account.name}};
}

Json ListJson(const std::vector<SocialAccount>& accounts) {
    Json data = Json::array();
    for (const auto& a : accounts) data.push_back(AccountJson(a));
    // The count is that of the list itself, as the answer is never split into pages.
    return {{"data", data}, {"summary", {{"total_count", accounts.size()}}}};
}

Json SessionJson(const SocialSession& session) {
    return {{"accessToken", session.accessToken}, {"userId", session.socialId}, {"expires", session.expires}};
}

// "ID/picture?height=N" (ID "me" or digits): the id and the height; none for any other path.
std::optional<std::pair<std::string, int>> PicturePath(std::string_view path) {
    // For "me/picture?height=100" the mark is found at 2, which leaves "me" as the id and "100" as
    // the number. A mark at 0 means an empty id, which the digit test alone would let through.
    constexpr std::string_view MARK = "/picture?height=";
    const auto at = path.find(MARK);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view id = path.substr(0, at);
    if (id != "me" && !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::string_view number = path.substr(at + MARK.size());
    int height = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), height);
    // Comparing `end` refuses trailing text such as "100px", and the error code covers an empty or
    // overflowing number. A minus sign does parse, so "-5" is stopped by the lower bound.
    if (error != std::errc() || end != number.data() + number.size() || height < 1 || height > 4096)
        return std::nullopt;
    return std::pair{std::string(id), height};
}

}  // namespace

void SocialModule::Migrate(Database&) {
    _directory.Migrate();
}

// The handlers capture `this`, so the module must outlive the router's use of them.
void SocialModule::Register(server::Router& router) {
    router.Add("/social/accounts", [this](const HttpRequest& request) {
        if (!Body(request)) return BadRequest("the body must be a JSON object");
        Json accounts = Json::array();
        for (const auto& a : _directory.Accounts()) accounts.push_back(AccountJson(a));
        return Answer({{"accounts", accounts}});
    });
    router.Add("/social/create-account", [this](const HttpRequest& request) {
        auto body = Body(request);
        if (!body) return BadRequest("the body must be a JSON object");
        std::string name;
        // A missing name stays empty, which makes Create generate one. A name that is present but
        // fails the check is refused, not replaced by a generated one.
        if (body->contains("name")) {
            auto given = Text(*body, "name", MAX_NAME_BYTES);
            if (!given) return BadRequest("'name' must be a short text");
            name = *given;
        }
        const SocialAccount account = _directory.Create(name);
        log::Info("social account made id={}", account.id);
        return Answer(AccountJson(account));
    });
    router.Add("/social/sign-in", [this](const HttpRequest& request) {
        auto body = Body(request);
        // With an unusable body each field becomes none, so the single check below covers both a
        // bad body and a bad field.
        auto account = body ? Text(*body, "account") : std::nullopt;
        auto appId = body ? Text(*body, "appId") : std::nullopt;
        auto socialId = body ? Text(*body, "socialId") : std::nullopt;
        if (!account || !appId || !socialId) return BadRequest("'account', 'appId' and 'socialId' must be short texts");
        const auto& apps = _context.settings.social.appIds;
        // SignIn stores whatever app id it is given, so the configured list has to be applied
        // here.
        if (std::find(apps.begin(), apps.end(), *appId) == apps.end()) return BadRequest("unknown app");
        auto session = _directory.SignIn(*account, *appId, *socialId);
        if (!session) return Refusal(404, "no such social account");
        log::Info("social sign-in app={} social={}", *appId, session->socialId);
        return Answer(SessionJson(*session));
    });
    router.Add("/social/session", [this](const HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account") : std::nullopt;
        auto appId = body ? Text(*body, "appId") : std::nullopt;
        if (!account || !appId) return BadRequest("'account' and 'appId' must be short texts");
        auto session = _directory.Session(*account, *appId);
        // Being signed out is a normal answer here, not a refusal.
        if (!session) return Answer({{"signedIn", false}});
        Json answer = SessionJson(*session);
        answer["signedIn"] = true;
        return Answer(answer);
    });
    router.Add("/social/sign-out", [this](const HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account") : std::nullopt;
        auto appId = body ? Text(*body, "appId") : std::nullopt;
        if (!account || !appId) return BadRequest("'account' and 'appId' must be short texts");
        const bool ended = _directory.SignOut(*account, *appId);
        if (ended) log::Info("social sign-out app={}", *appId);
        return Answer({{"signedOut", ended}});
    });
    router.Add("/social/graph", [this](const HttpRequest& request) { return Graph(request); });
    router.Add("/social/app-request", [this](const HttpRequest& request) {
        auto body = Body(request);
        auto token = body ? Text(*body, "accessToken", MAX_TOKEN_BYTES) : std::nullopt;
        auto message = body ? Text(*body, "message", MAX_TEXT_BYTES) : std::nullopt;
        auto to = body ? body->find("to") : Json::iterator{};
        // The order matters: without a body `token` is none and the chain stops before `body` is
        // dereferenced, and `to` is read only once it is known to exist. The array test precedes
        // the size tests because a JSON object has a size too.
        if (!token || !message || to == body->end() || !to->is_array() || to->empty() || to->size() > MAX_RECIPIENTS)
            return BadRequest("'accessToken' and 'message' must be texts and 'to' a list of friends' ids");
        std::vector<std::string> recipients;
        for (const auto& id : *to) {
            if (!id.is_string()) return BadRequest("'to' must hold ids");
            recipients.push_back(id.get<std::string>());
        }
        std::string appId;
        auto sender = _directory.Holder(*token, &appId);
        if (!sender) return Refusal(401, "the access token is not valid");
        std::vector<std::string> friends;
        // Friends returns one side of the app split per call, so both are joined to get every
        // friend. A single recipient outside that list refuses the whole request before anything
        // is recorded.
        for (bool usingApp : {true, false})
            for (const auto& f : _directory.Friends(sender->id, appId, usingApp)) friends.push_back(f.id);
        for (const auto& id : recipients)
            if (std::find(friends.begin(), friends.end(), id) == friends.end())
                return BadRequest("'to' names someone who is not a friend");
        const std::string id = _directory.RecordAppRequest(sender->id, appId, *message, recipients);
        log::Info("social app request id={} app={} from={} recipients={}", id, appId, sender->id, recipients.size());
        return Answer({{"request", id}, {"to", recipients}});
    });
}

// The token is resolved before the path is looked at, so a bad token gets 401 even with an unknown
// path. The fixed paths are matched whole; whatever remains must be a picture path.
HttpResponse SocialModule::Graph(const HttpRequest& request) {
    auto body = Body(request);
    auto token = body ? Text(*body, "accessToken", MAX_TOKEN_BYTES) : std::nullopt;
    auto path = body ? Text(*body, "path") : std::nullopt;
    if (!token || !path) return BadRequest("'accessToken' and 'path' must be texts");
    std::string appId;
    auto me = _directory.Holder(*token, &appId);
    if (!me) return Refusal(401, "the access token is not valid");
    if (*path == "me") return Answer(AccountJson(*me));
    if (*path == "me/friends") return Answer(ListJson(_directory.Friends(me->id, appId, true)));
    if (*path == "me/invitable_friends") return Answer(ListJson(_directory.Friends(me->id, appId, false)));
    auto picture = PicturePath(*path);
    if (!picture) return BadRequest("unknown graph path");
    const std::string id = picture->first == "me" ? me->id : picture->first;
    // Holder has just found the player's own account, so only another id needs a lookup. Any
    // existing account will do, friend or not.
    if (id != me->id && !_directory.Find(id)) return Refusal(404, "no such social account");
    // PicturePath lets heights up to 4096 through. Clamping here with the same limits as
    // ProfilePicturePng keeps the reported width and height equal to those of the PNG.
    const int size = std::clamp(picture->second, MIN_PICTURE_SIZE, MAX_PICTURE_SIZE);
    return Answer(
        {{"picture", {{"width", size}, {"height", size}, {"png", crypto::Base64Encode(ProfilePicturePng(id, size))}}}});
}

}  // namespace zk::platform
