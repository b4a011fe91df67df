#include "platform/social/social_module.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "engine/core/log.h"
#include "platform/service_settings.h"
#include "platform/social/social_picture.h"

namespace zk::platform {
namespace {

using server::HttpRequest;
using server::HttpResponse;
using Json = nlohmann::ordered_json;

constexpr std::size_t MAX_SOCIAL_FIELD = 128;
constexpr std::size_t MAX_TOKEN = 1024;
constexpr std::size_t MAX_MESSAGE = 1024;
constexpr std::size_t MAX_RECIPIENTS = 200;

HttpResponse SocialAnswer(const Json& body) {
    return HttpResponse{200, body.dump()};
}

HttpResponse SocialRefusal(int status, std::string_view why) {
    return HttpResponse{status, Json{{"error", why}}.dump()};
}

std::optional<Json> SocialBody(const HttpRequest& request) {
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

// A text field of 1 to `limit` bytes without control characters; none otherwise.
std::optional<std::string> SocialText(const Json& body, const char* key, std::size_t limit = MAX_SOCIAL_FIELD) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty() || text.size() > limit) return std::nullopt;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return text;
}

Json AccountJson(const SocialAccount& account) {
    return {{"id", account.id}, {"name", account.name}};
}

Json ListJson(const std::vector<SocialAccount>& accounts) {
    Json data = Json::array();
    for (const auto& a : accounts) data.push_back(AccountJson(a));
    return {{"data", data}, {"summary", {{"total_count", accounts.size()}}}};
}

Json SessionJson(const SocialSession& session) {
    return {{"accessToken", session.accessToken}, {"userId", session.socialId}, {"expires", session.expires}};
}

// "ID/picture?height=N" (ID "me" or digits): the id and the height; none for any other path.
std::optional<std::pair<std::string, int>> PicturePath(std::string_view path) {
    constexpr std::string_view MARK = "/picture?height=";
    const auto at = path.find(MARK);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view id = path.substr(0, at);
    if (id != "me" && !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::string_view number = path.substr(at + MARK.size());
    int height = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), height);
    if (error != std::errc() || end != number.data() + number.size() || height < 1 || height > 4096)
        return std::nullopt;
    return std::pair{std::string(id), height};
}

}  // namespace

void SocialModule::Migrate(Database&) {
    _directory.Migrate();
}

void SocialModule::Register(server::Router& router) {
    router.Add("/social/accounts", [this](const HttpRequest& request) {
        if (!SocialBody(request)) return SocialRefusal(400, "the body must be a JSON object");
        Json accounts = Json::array();
        for (const auto& a : _directory.Accounts()) accounts.push_back(AccountJson(a));
        return SocialAnswer({{"accounts", accounts}});
    });
    router.Add("/social/create-account", [this](const HttpRequest& request) {
        auto body = SocialBody(request);
        if (!body) return SocialRefusal(400, "the body must be a JSON object");
        std::string name;
        if (body->contains("name")) {
            auto given = SocialText(*body, "name", 64);
            if (!given) return SocialRefusal(400, "'name' must be a short text");
            name = *given;
        }
        const SocialAccount account = _directory.Create(name);
        log::Info("social account made id={}", account.id);
        return SocialAnswer(AccountJson(account));
    });
    router.Add("/social/sign-in", [this](const HttpRequest& request) {
        auto body = SocialBody(request);
        auto account = body ? SocialText(*body, "account") : std::nullopt;
        auto appId = body ? SocialText(*body, "appId") : std::nullopt;
        auto socialId = body ? SocialText(*body, "socialId") : std::nullopt;
        if (!account || !appId || !socialId)
            return SocialRefusal(400, "'account', 'appId' and 'socialId' must be short texts");
        const auto& apps = _context.settings.social.appIds;
        if (std::find(apps.begin(), apps.end(), *appId) == apps.end()) return SocialRefusal(400, "unknown app");
        auto session = _directory.SignIn(*account, *appId, *socialId);
        if (!session) return SocialRefusal(404, "no such social account");
        log::Info("social sign-in app={} social={}", *appId, session->socialId);
        return SocialAnswer(SessionJson(*session));
    });
    router.Add("/social/session", [this](const HttpRequest& request) {
        auto body = SocialBody(request);
        auto account = body ? SocialText(*body, "account") : std::nullopt;
        auto appId = body ? SocialText(*body, "appId") : std::nullopt;
        if (!account || !appId) return SocialRefusal(400, "'account' and 'appId' must be short texts");
        auto session = _directory.Session(*account, *appId);
        if (!session) return SocialAnswer({{"signedIn", false}});
        Json answer = SessionJson(*session);
        answer["signedIn"] = true;
        return SocialAnswer(answer);
    });
    router.Add("/social/sign-out", [this](const HttpRequest& request) {
        auto body = SocialBody(request);
        auto account = body ? SocialText(*body, "account") : std::nullopt;
        auto appId = body ? SocialText(*body, "appId") : std::nullopt;
        if (!account || !appId) return SocialRefusal(400, "'account' and 'appId' must be short texts");
        const bool ended = _directory.SignOut(*account, *appId);
        if (ended) log::Info("social sign-out app={}", *appId);
        return SocialAnswer({{"signedOut", ended}});
    });
    router.Add("/social/graph", [this](const HttpRequest& request) { return Graph(request); });
    router.Add("/social/app-request", [this](const HttpRequest& request) {
        auto body = SocialBody(request);
        auto token = body ? SocialText(*body, "accessToken", MAX_TOKEN) : std::nullopt;
        auto message = body ? SocialText(*body, "message", MAX_MESSAGE) : std::nullopt;
        auto to = body ? body->find("to") : Json::iterator{};
        if (!token || !message || to == body->end() || !to->is_array() || to->empty() || to->size() > MAX_RECIPIENTS)
            return SocialRefusal(400, "'accessToken' and 'message' must be texts and 'to' a list of friends' ids");
        std::vector<std::string> recipients;
        for (const auto& id : *to) {
            if (!id.is_string()) return SocialRefusal(400, "'to' must hold ids");
            recipients.push_back(id.get<std::string>());
        }
        std::string appId;
        auto sender = _directory.Holder(*token, &appId);
        if (!sender) return SocialRefusal(401, "the access token is not valid");
        std::vector<std::string> friends;
        for (bool usingApp : {true, false})
            for (const auto& f : _directory.Friends(sender->id, appId, usingApp)) friends.push_back(f.id);
        for (const auto& id : recipients)
            if (std::find(friends.begin(), friends.end(), id) == friends.end())
                return SocialRefusal(400, "'to' names someone who is not a friend");
        const std::string id = _directory.RecordAppRequest(sender->id, appId, *message, recipients);
        log::Info("social app request id={} app={} from={} recipients={}", id, appId, sender->id, recipients.size());
        return SocialAnswer({{"request", id}, {"to", recipients}});
    });
}

HttpResponse SocialModule::Graph(const HttpRequest& request) {
    auto body = SocialBody(request);
    auto token = body ? SocialText(*body, "accessToken", MAX_TOKEN) : std::nullopt;
    auto path = body ? SocialText(*body, "path") : std::nullopt;
    if (!token || !path) return SocialRefusal(400, "'accessToken' and 'path' must be texts");
    std::string appId;
    auto me = _directory.Holder(*token, &appId);
    if (!me) return SocialRefusal(401, "the access token is not valid");
    if (*path == "me") return SocialAnswer(AccountJson(*me));
    if (*path == "me/friends") return SocialAnswer(ListJson(_directory.Friends(me->id, appId, true)));
    if (*path == "me/invitable_friends") return SocialAnswer(ListJson(_directory.Friends(me->id, appId, false)));
    auto picture = PicturePath(*path);
    if (!picture) return SocialRefusal(400, "unknown graph path");
    const std::string id = picture->first == "me" ? me->id : picture->first;
    if (id != me->id && !_directory.Find(id)) return SocialRefusal(404, "no such social account");
    const int size = std::clamp(picture->second, MIN_PICTURE_SIZE, MAX_PICTURE_SIZE);
    return SocialAnswer(
        {{"picture", {{"width", size}, {"height", size}, {"png", crypto::Base64Encode(ProfilePicturePng(id, size))}}}});
}

}  // namespace zk::platform
