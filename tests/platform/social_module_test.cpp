// The social-network module over HTTP: tokens the server's check accepts, sessions per platform account
// and app, the friends graph limited to the app's users, pictures, app requests, and refused requests that
// change nothing.

#include "common/crypto.h"
#include "common/ed25519.h"
#include "platform/social/social_directory.h"
#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

// Drives the platform's /social endpoints with JSON POSTs and checks the statuses and bodies that
// come back. A test changes `settings` where it needs to, then calls Start(), because the helpers
// go through the running `app`. Accounts from MakeAccount are linked by Befriend and signed in by
// SignIn, whose access token Graph then carries. Friendships and seeded accounts are made through
// SocialDirectory on the app's context instead of by a request. Expiry is reached by moving `now`,
// the platform's clock, so no test waits.
class SocialModuleTest : public PlatformFixture {
  protected:
    // An empty `name` is left out of the body, not sent, since the platform answers 400 to an
    // empty one.
    std::string MakeAccount(const std::string& name = "") {
        Json body = Json::object();
        if (!name.empty()) body["name"] = name;
        auto made = Post("/social/create-account", body);
        EXPECT_EQ(made.status, 200);
        return made.body.value("id", "");
    }
    void Befriend(const std::string& a, const std::string& b) { SocialDirectory(app->Context()).Befriend(a, b); }
    // `account` is the platform account that holds the session and `socialId` the social account
    // signed in to it. It expects 200, so a sign-in that should be refused has to be posted
    // directly.
    Json SignIn(const std::string& account, const std::string& socialId, const std::string& appId = "zipkart") {
        auto answer = Post("/social/sign-in", Json{{"account", account}, {"appId", appId}, {"socialId", socialId}});
        EXPECT_EQ(answer.status, 200);
        return answer.body;
    }
    // Leaves the status unchecked, since callers look for 401, 404 and 400 as well as 200.
    PlatformAnswer Graph(const std::string& token, const std::string& path) {
        return Post("/social/graph", Json{{"accessToken", token}, {"path", path}});
    }
    std::vector<std::string> Ids(const Json& list) {
        std::vector<std::string> ids;
        for (const auto& entry : list["data"]) ids.push_back(entry["id"]);
        return ids;
    }
    // The payload of a token whose signature verifies under the key the server is given; null otherwise.
    Json VerifiedClaims(const std::string& token) {
        // A token is the payload, a dot and the signature, both parts in base64url. The signature
        // covers the encoded payload text, so verification takes the part before the dot as it
        // stands and decodes it only afterwards.
        const auto dot = token.find('.');
        if (dot == std::string::npos) return nullptr;
        auto key =
            crypto::HexDecode(Json::parse(app->TrustSettingsText())["social"]["tokenPublicKeyHex"].get<std::string>());
        auto signature = crypto::Base64UrlDecode(token.substr(dot + 1));
        // The nullptr becomes a JSON null, which a caller's is_object() check refuses.
        if (!key || !signature || !crypto::Ed25519Verify(*key, token.substr(0, dot), *signature)) return nullptr;
        return Json::parse(*crypto::Base64UrlDecode(token.substr(0, dot)));
    }
};

TEST_F(SocialModuleTest, ASignInIssuesATokenSignedForTheAppThatExpires) {
    settings.social.tokenLifetimeSeconds = 3600;
    Start();
    const std::string ann = MakeAccount("Ann Example");
    Json session = SignIn("phone", ann);
    EXPECT_EQ(session["userId"], ann);
    Json claims = VerifiedClaims(session["accessToken"]);
    ASSERT_TRUE(claims.is_object());
    // The whole object is compared, so an extra claim fails too. `exp` is the time of the sign-in
    // plus the lifetime: 1800000000 + 3600 = 1800003600.
    EXPECT_EQ(claims, (Json{{"sub", ann}, {"aud", "zipkart"}, {"exp", now.load() + 3600}}));
    EXPECT_EQ(Graph(session["accessToken"], "me").body, (Json{{"id", ann}, {"name", "Ann Example"}}));

    // This lands exactly on `exp`. The token is already refused in that second, and the session
    // ends with it.
    now += 3600;
    EXPECT_EQ(Graph(session["accessToken"], "me").status, 401) << "expired";
    EXPECT_EQ(Post("/social/session", Json{{"account", "phone"}, {"appId", "zipkart"}}).body["signedIn"], false);
}

TEST_F(SocialModuleTest, TheSessionStaysWithItsPlatformAccountUntilSignOutWhichVoidsTheToken) {
    Start();
    const std::string ann = MakeAccount();
    const std::string token = SignIn("phone", ann)["accessToken"];
    auto kept = Post("/social/session", Json{{"account", "phone"}, {"appId", "zipkart"}});
    EXPECT_EQ(kept.body["signedIn"], true);
    EXPECT_EQ(kept.body["accessToken"], token);
    EXPECT_EQ(Post("/social/session", Json{{"account", "tablet"}, {"appId", "zipkart"}}).body["signedIn"], false);

    EXPECT_EQ(Post("/social/sign-out", Json{{"account", "phone"}, {"appId", "zipkart"}}).body["signedOut"], true);
    EXPECT_EQ(Post("/social/session", Json{{"account", "phone"}, {"appId", "zipkart"}}).body["signedIn"], false);
    EXPECT_EQ(Graph(token, "me").status, 401);
    // Signing out without a session answers `signedOut` false, which tells it from the first
    // sign-out.
    EXPECT_EQ(Post("/social/sign-out", Json{{"account", "phone"}, {"appId", "zipkart"}}).body["signedOut"], false);
    // Signing in again within the same second makes the signed-out token's text again: it works.
    EXPECT_EQ(SignIn("phone", ann)["accessToken"], token);
    // The clock has not moved, so the claims are the same, and Ed25519 gives the same signature
    // for the same key and message. The sign-out must therefore not bar the token's text for good.
    EXPECT_EQ(Graph(token, "me").status, 200);
    // A later sign-in replaces the session, whose token stops working.
    now += 5;
    // The five seconds change `exp` and with it the token's text. Without them `later` would equal
    // `token`, and the 401 and the 200 below could not both hold.
    const std::string later = SignIn("phone", ann)["accessToken"];
    EXPECT_EQ(Graph(token, "me").status, 401);
    EXPECT_EQ(Graph(later, "me").status, 200);
}

TEST_F(SocialModuleTest, FriendsAreThoseWhoUseTheAppAndTheOthersAreInvitable) {
    // Cleo's sign-in needs the second app here: an app id the platform is not set up for gets 400,
    // as the refused requests below show.
    settings.social.appIds = {"zipkart", "otherapp"};
    Start();
    const std::string ann = MakeAccount(), ben = MakeAccount(), cleo = MakeAccount(), stranger = MakeAccount();
    Befriend(ann, ben);
    Befriend(ann, cleo);
    // One account for each way to be sorted: ben is a friend who signed in to zipkart, stranger
    // signed in to zipkart but is no friend, and cleo is a friend who signed in only to the other
    // app.
    SignIn("ben-phone", ben);
    SignIn("stranger-phone", stranger);
    SignIn("cleo-phone", cleo, "otherapp");
    const std::string token = SignIn("phone", ann)["accessToken"];

    auto friends = Graph(token, "me/friends");
    ASSERT_EQ(friends.status, 200);
    EXPECT_EQ(Ids(friends.body), std::vector<std::string>{ben});
    // The count covers the friends listed, not the whole graph: ann has two friends, but cleo is
    // left out.
    EXPECT_EQ(friends.body["summary"]["total_count"], 1);
    EXPECT_EQ(Ids(Graph(token, "me/invitable_friends").body), std::vector<std::string>{cleo});
}

TEST_F(SocialModuleTest, PicturesArePngsOfTheAskedHeightAndOneAccountKeepsItsOwn) {
    Start();
    const std::string ann = MakeAccount(), ben = MakeAccount();
    const std::string token = SignIn("phone", ann)["accessToken"];
    // Gives the decoded image bytes. A missing or undecodable `png` becomes an empty string.
    auto png = [&](const std::string& path) {
        auto answer = Graph(token, path);
        EXPECT_EQ(answer.status, 200) << path;
        return crypto::Base64Decode(answer.body["picture"].value("png", "")).value_or("");
    };
    const std::string mine = png("me/picture?height=100");
    // An assertion, because substr(16, 8) below throws on a shorter string. The 24 bytes are the
    // signature (8), the chunk length (4), the chunk type (4), and width and height (4 each). The
    // height of 100 asked for is 0x64 in the last byte of each.
    ASSERT_GT(mine.size(), 24u);
    EXPECT_EQ(mine.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // IHDR: width and height, big-endian, from byte 16.
    EXPECT_EQ(mine.substr(16, 8), std::string("\0\0\0\x64\0\0\0\x64", 8));
    // Asking by id must give the same bytes as asking by `me`, so the image depends on the account
    // and not on the path used.
    EXPECT_EQ(png(ann + "/picture?height=100"), mine);
    EXPECT_NE(png(ben + "/picture?height=100"), mine);
    EXPECT_EQ(Graph(token, "123456/picture?height=100").status, 404);
}

TEST_F(SocialModuleTest, AppRequestsGoToFriendsOnly) {
    Start();
    const std::string ann = MakeAccount(), ben = MakeAccount(), stranger = MakeAccount();
    Befriend(ann, ben);
    const std::string token = SignIn("phone", ann)["accessToken"];
    // The inner braces around `ben` make a JSON array of one id, which is the form `to` must have.
    auto sent = Post("/social/app-request", Json{{"accessToken", token}, {"message", "Come"}, {"to", {ben}}});
    ASSERT_EQ(sent.status, 200);
    EXPECT_EQ(sent.body["to"], Json::array({ben}));
    // The stranger's account exists, so this 400 comes from the missing friendship and not from an
    // unknown id.
    EXPECT_EQ(Post("/social/app-request", Json{{"accessToken", token}, {"message", "Come"}, {"to", {stranger}}}).status,
              400);
    EXPECT_EQ(Post("/social/app-request", Json{{"accessToken", "x.y"}, {"message", "Come"}, {"to", {ben}}}).status,
              401);
}

TEST_F(SocialModuleTest, RefusedRequestsChangeNothing) {
    Start();
    const std::string ann = MakeAccount();
    const std::string token = SignIn("phone", ann)["accessToken"];
    // A token of another key: same payload, signature of a key the platform does not hold.
    auto other = crypto::Ed25519Generate();
    ASSERT_TRUE(other);
    // The claims stay valid and unexpired, so only the signature can be the reason for the 401.
    const std::string payload = token.substr(0, token.find('.'));
    const std::string forged =
        payload + "." + crypto::Base64UrlEncode(*crypto::Ed25519Sign(other->privateKey, payload));
    // The bodies are raw text sent with PostText, so that broken JSON and wrong types can be sent
    // as they are.
    const struct {
        const char* path;
        std::string body;
        int status;
    } cases[] = {
        {"/social/accounts", "[]", 400},
        {"/social/create-account", R"({"name": 7})", 400},
        {"/social/create-account", R"({"name": ""})", 400},
        {"/social/create-account", "not json", 400},
        {"/social/sign-in", R"({"account": "tablet", "appId": "zipkart"})", 400},
        {"/social/sign-in", R"({"account": "tablet", "appId": "otherapp", "socialId": ")" + ann + "\"}", 400},
        {"/social/sign-in", R"({"account": "tablet", "appId": "zipkart", "socialId": "42"})", 404},
        {"/social/sign-in", R"({"account": "tab\nlet", "appId": "zipkart", "socialId": ")" + ann + "\"}", 400},
        {"/social/sign-out", R"({"account": "phone"})", 400},
        {"/social/graph", R"({"accessToken": ")" + forged + R"(", "path": "me"})", 401},
        {"/social/graph", R"({"accessToken": ")" + token + R"(", "path": "me/secrets"})", 400},
        {"/social/graph", R"({"accessToken": ")" + token + R"(", "path": "me/picture?height=x"})", 400},
        {"/social/app-request", R"({"accessToken": ")" + token + R"(", "message": "Come", "to": []})", 400},
        {"/social/app-request", R"({"accessToken": ")" + token + R"(", "message": "Come", "to": [5]})", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(PostText(c.path, c.body).status, c.status) << c.path << " " << c.body;
    // Only ann's account is there; a refused create-account that still stored something would
    // raise the count.
    EXPECT_EQ(PostText("/social/accounts", "{}").body["accounts"].size(), 1u);
    // The refused sign-ins all named `tablet`, so a session there would have come from one of
    // them.
    EXPECT_EQ(Post("/social/session", Json{{"account", "tablet"}, {"appId", "zipkart"}}).body["signedIn"], false);
    EXPECT_EQ(Graph(token, "me").status, 200) << "the phone is still signed in";
}

TEST_F(SocialModuleTest, SeededAccountsAreListedInOrderAndFriendsOfEachOther) {
    Start();
    const std::string before = MakeAccount("Zed");
    auto seeded = SocialDirectory(app->Context()).Seed(3, true);
    ASSERT_EQ(seeded.size(), 3u);
    auto listed = PostText("/social/accounts", "{}").body["accounts"];
    ASSERT_EQ(listed.size(), 4u);
    // The account made first stays first, and the seeded ones follow in the order Seed returned
    // them, hence the shift by one below.
    EXPECT_EQ(listed[0]["id"], before);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listed[i + 1]["id"], seeded[i].id);
        EXPECT_FALSE(seeded[i].name.empty());
    }
    SocialDirectory directory(app->Context());
    for (const auto& a : seeded) {
        // Each of the three seeded accounts has the other two, 3 - 1 = 2. A link to Zed would make
        // it 3.
        auto friends = directory.Friends(a.id, "zipkart", false);
        EXPECT_EQ(friends.size(), 2u) << "all the others, and not the account made before";
    }
}

}  // namespace
}  // namespace zk::platform::test
