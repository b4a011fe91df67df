/*
 * Keeps one social session in memory and runs the sign-in, graph and invitation exchanges with the
 * platform. LogIn fetches the accounts, lets the player choose on the sheet and hands the chosen
 * or newly created id to SignInAs, whose answer TakeSession turns into a token, user id and
 * expiry. GraphRequest and AppRequest need that session, and IsLoggedIn decides whether it still
 * counts. Refusals known without asking the platform go through the AnswerQueue, so callers are
 * not called back from inside their own call.
 */
#include "engine/platform/platform_social_network_service.h"

#include <chrono>

#include "common/crypto.h"
#include "engine/core/log.h"
#include "engine/platform/social_sheets.h"

namespace zk {
namespace {

// Wall-clock time, since the platform gives expiry as Unix seconds and a monotonic clock could not
// be compared with it. Fractions are cut off: 1000.9 counts as 1000.
std::int64_t TokenClockNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives an empty string for a missing key and for a value that is not text, so callers need one
// emptiness test and a wrongly typed field does not throw.
std::string TextField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Also reported when an answer did arrive but lacked what the step needs, such as the accounts
// array or a session.
constexpr const char* UNREACHABLE = "the platform's social network did not answer";

}  // namespace

PlatformSocialNetworkService::PlatformSocialNetworkService(std::string baseUrl, std::string account, std::string appId,
                                                           HttpClient& http, SocialSheets& sheets, AnswerQueue& answers)
    : _platform(std::move(baseUrl), "social", http, {5, 10}),
      _account(std::move(account)),
      _appId(std::move(appId)),
      _sheets(sheets),
      _answers(answers) {}

// The expiry second itself no longer counts: with _expires at 1000 the session holds at 999 and is
// over at 1000. Nothing clears an expired token; it merely stops being handed out or used.
bool PlatformSocialNetworkService::IsLoggedIn() const {
    return !_token.empty() && TokenClockNow() < _expires;
}

// Checks all three fields before storing any, so a bad answer leaves the earlier session whole. An
// expiry already past is accepted here and caught by IsLoggedIn.
bool PlatformSocialNetworkService::TakeSession(const Json& answer) {
    const std::string token = TextField(answer, "accessToken");
    const std::string userId = TextField(answer, "userId");
    auto expires = answer.find("expires");
    if (token.empty() || userId.empty() || expires == answer.end() || !expires->is_number_integer()) return false;
    _token = token;
    _userId = userId;
    _expires = expires->get<std::int64_t>();
    return true;
}

// Being ready means that the platform answered, not that someone is signed in. Without an answer
// _initialized keeps its value, so a sign-in that succeeded meanwhile still reports ready.
void PlatformSocialNetworkService::Initialize(std::function<void(bool ready)> done) {
    _platform.Post("social/session", Json{{"account", _account}, {"appId", _appId}},
                   [this, done = std::move(done)](const std::optional<Json>& answer) {
                       if (answer) {
                           _initialized = true;
                           // TakeSession is tried only when the platform says there is a session;
                           // an ordinary signed-out answer therefore logs no warning.
                           if (answer->value("signedIn", false) && !TakeSession(*answer))
                               log::Warning("social: the kept session is not one");
                       }
                       if (done) done(_initialized);
                   });
}

// Ends a sign-in that went wrong. The flag is released before the callback, so `done` may start
// another LogIn at once.
void PlatformSocialNetworkService::Fail(const LoginDone& done, std::string error) {
    _signingIn = false;
    SocialLoginResult result;
    result.error = std::move(error);
    if (done) done(result);
}

// One sign-in at a time: _signingIn stays set from here until a cancel, a Fail or a successful
// SignInAs, so every way out of the steps below has to release it.
void PlatformSocialNetworkService::LogIn(std::vector<std::string> readPermissions, LoginDone done) {
    if (_signingIn) {
        _answers.Post([done = std::move(done)] {
            SocialLoginResult result;
            result.error = "a sign-in is in progress";
            if (done) done(result);
        });
        return;
    }
    _signingIn = true;
    std::string asked;
    // Joined for the log line only, with commas between entries: "a" and "b" give "a,b". The posts
    // that follow do not carry the permissions.
    for (const auto& permission : readPermissions) asked += (asked.empty() ? "" : ",") + permission;
    log::Info("social: sign-in asks for {}", asked);
    _platform.Post("social/accounts", Json::object(), [this, done = std::move(done)](std::optional<Json> answer) {
        if (!answer || !answer->contains("accounts") || !(*answer)["accounts"].is_array()) {
            Fail(done, UNREACHABLE);
            return;
        }
        std::vector<SocialSheetAccount> accounts;
        // Entries that are not objects are dropped. An empty list is no failure: the sheet still
        // opens, and a new account can be chosen on it.
        for (const auto& item : (*answer)["accounts"])
            if (item.is_object()) accounts.push_back({TextField(item, "id"), TextField(item, "name")});
        // The sheets outlive this service, so a choice may come after it is gone. The weak pointer
        // expires with _alive, and the test has to come before any use of a member.
        std::weak_ptr<bool> alive = _alive;
        _sheets.ShowSignIn(accounts, [this, alive, done](const SocialSignInChoice& choice) {
            if (alive.expired()) return;
            switch (choice.kind) {
                // Filled in here instead of through Fail, because Fail does not set `cancelled`,
                // which tells the caller that the player backed out.
                case SocialSignInChoice::Kind::Cancel: {
                    _signingIn = false;
                    SocialLoginResult result;
                    result.cancelled = true;
                    result.error = "cancelled";
                    if (done) done(result);
                    return;
                }
                case SocialSignInChoice::Kind::Account:
                    SignInAs(choice.accountId, done);
                    return;
                case SocialSignInChoice::Kind::CreateAccount:
                    // Creating an account yields just an id, not a session, so the new id takes
                    // the same SignInAs step as an existing one.
                    _platform.Post("social/create-account", Json::object(), [this, done](std::optional<Json> made) {
                        const std::string id = made ? TextField(*made, "id") : std::string();
                        if (id.empty()) {
                            Fail(done, UNREACHABLE);
                            return;
                        }
                        SignInAs(id, done);
                    });
                    return;
            }
        });
    });
}

// Last step of LogIn, which has already set _signingIn; both outcomes release it before calling
// `done`.
void PlatformSocialNetworkService::SignInAs(const std::string& socialId, LoginDone done) {
    _platform.Post("social/sign-in", Json{{"account", _account}, {"appId", _appId}, {"socialId", socialId}},
                   [this, done = std::move(done)](std::optional<Json> answer) {
                       if (!answer || !TakeSession(*answer)) {
                           Fail(done, UNREACHABLE);
                           return;
                       }
                       _signingIn = false;
                       // A session proves that the platform answers, so the service counts as
                       // initialized even if Initialize got no answer.
                       _initialized = true;
                       SocialLoginResult result;
                       result.success = true;
                       result.accessToken = _token;
                       result.userId = _userId;
                       if (done) done(result);
                   });
}

// The local session is dropped first and the post has no completion, so the player is signed out
// here whether or not the platform hears of it. _initialized is left alone.
void PlatformSocialNetworkService::LogOut() {
    _token.clear();
    _userId.clear();
    _expires = 0;
    _platform.Post("social/sign-out", Json{{"account", _account}, {"appId", _appId}});
}

// Reports success with the whole answer as JSON text in `body`; a picture inside it is also
// decoded into `picture`.
void PlatformSocialNetworkService::GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) {
    if (!IsLoggedIn()) {
        _answers.Post([done = std::move(done)] {
            SocialGraphResult result;
            result.error = "not signed in";
            if (done) done(result);
        });
        return;
    }
    _platform.Post("social/graph", Json{{"accessToken", _token}, {"path", query}},
                   [done = std::move(done)](std::optional<Json> answer) {
                       SocialGraphResult result;
                       if (!answer) {
                           result.error = UNREACHABLE;
                       } else {
                           result.body = answer->dump();
                           auto picture = answer->find("picture");
                           if (picture != answer->end() && picture->is_object()) {
                               auto png = crypto::Base64Decode(TextField(*picture, "png"));
                               if (png) result.picture = std::move(*png);
                           }
                           // An answer without a "picture" key succeeds as it is. One that has the
                           // key must have decoded to at least one byte; otherwise the request
                           // fails, although `body` is already filled.
                           result.success = !answer->contains("picture") || !result.picture.empty();
                           if (!result.success) result.error = "the picture is not one";
                       }
                       if (done) done(result);
                   });
}

// Three steps: fetch the friends, confirm on the sheet, post the invitation. Stopping before the
// post gives sent = false and a text such as {"cancelled":true,"reason":"not signed in"}.
void PlatformSocialNetworkService::AppRequest(std::string message,
                                              std::function<void(bool sent, std::string result)> done) {
    auto cancelled = [](const std::function<void(bool, std::string)>& answer, const std::string& why) {
        if (answer) answer(false, Json{{"cancelled", true}, {"reason", why}}.dump());
    };
    if (!IsLoggedIn()) {
        _answers.Post([done = std::move(done), cancelled] { cancelled(done, "not signed in"); });
        return;
    }
    // The sheet lists the friends who do not play yet; they are the ones the invitation goes to.
    GraphRequest("me/invitable_friends", [this, message = std::move(message), done = std::move(done),
                                          cancelled](const SocialGraphResult& friends) {
        // Parsing with exceptions off gives a discarded value for bad text, and a failed request
        // gives null; neither is an object, so one test below covers both.
        Json list = friends.success ? Json::parse(friends.body, nullptr, false) : Json();
        if (!list.is_object() || !list.contains("data") || !list["data"].is_array()) {
            cancelled(done, friends.error.empty() ? "no friends list" : friends.error);
            return;
        }
        std::vector<std::string> ids, names;
        for (const auto& entry : list["data"]) {
            if (!entry.is_object()) continue;
            // Both lists grow together, so ids[i] belongs to names[i]. The sheet sees only the
            // names and returns a single yes or no, so a yes invites every id.
            ids.push_back(TextField(entry, "id"));
            names.push_back(TextField(entry, "name"));
        }
        std::weak_ptr<bool> alive = _alive;
        _sheets.ShowInvite(message, names, [this, alive, ids, message, done, cancelled](bool send) {
            if (alive.expired()) return;
            // The session is tested again because it can expire or be signed out while the sheet
            // is open. Agreeing to an empty list counts as cancelled too.
            if (!send || ids.empty() || !IsLoggedIn()) {
                cancelled(done, "cancelled");
                return;
            }
            _platform.Post("social/app-request", Json{{"accessToken", _token}, {"message", message}, {"to", ids}},
                           [done](std::optional<Json> answer) {
                               if (done) done(answer.has_value(), answer ? answer->dump() : std::string(UNREACHABLE));
                           });
        });
    });
}

}  // namespace zk
