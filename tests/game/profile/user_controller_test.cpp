/*
 * Runs the user controller on a real store, an in-memory credential store and a scripted HTTP
 * client. One group of tests works offline: it changes the profile, restarts with StartRun and
 * checks what was kept, which digest guards it and which secrets stay out of the text. The other
 * follows an account through InitUser: register when no user is known, then log in, look the
 * country up and send it, with retries after failures. Scripted answers go to the oldest pending
 * request, so the order in which requests are sent matters.
 */
#include "game/profile/user_controller.h"

#include <nlohmann/json.hpp>

#include "game/profile/encryption_helper.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

using testing_support::ProfileFixture;

class UserStoreTest : public ProfileFixture {
  protected:
    // A registered player saved by this version.
    void SaveRegisteredPlayer() {
        // The account switch gives a registered user without any network traffic and saves it. The
        // restart and second load then make the tests see what was really stored, not what was
        // left in memory.
        user->GetUserFromLocalData();
        user->ResetUserForFacebookLogin("user-1", "pass-1");
        StartRun();
        user->GetUserFromLocalData();
    }
    nlohmann::json StoredUser() const { return nlohmann::json::parse(store->GetString("current_user")); }
};

TEST_F(UserStoreTest, AFirstStartHasTheDefaultsAndWritesNothing) {
    user->GetUserFromLocalData();
    // The four upgrade levels start at 1, not 0, while lists and ids start empty.
    const User& u = user->CurrentUser();
    EXPECT_FALSE(user->IsUserRegistered());
    EXPECT_EQ(u.Speed, 1);
    EXPECT_EQ(u.Acceleration, 1);
    EXPECT_EQ(u.BoostStorage, 1);
    EXPECT_EQ(u.BoostForce, 1);
    EXPECT_TRUE(u.CarInventory.empty());
    EXPECT_TRUE(u.WaitingPurchaseRequestList.empty());
    EXPECT_EQ(u.LastJoinedTournamentId, "");
    EXPECT_FALSE(store->HasKey("current_user"));
}

TEST_F(UserStoreTest, SavedTextKeepsSecretsOutAndCarriesItsDigest) {
    SaveRegisteredPlayer();
    EXPECT_EQ(user->GetUserId(), "user-1");
    EXPECT_EQ(user->GetUserPassword(), "pass-1");  // read back from the credential store

    std::string text = store->GetString("current_user");
    auto stored = StoredUser();
    EXPECT_EQ(stored["Password"], "");
    EXPECT_EQ(stored["Token"], "");
    // Searches the whole text, so the password may not turn up under another key either.
    EXPECT_EQ(text.find("pass-1"), std::string::npos);
    EXPECT_EQ(store->GetString("current_user_hash"),
              crypto::Sha256Hex(settings.pepper + settings.localDataSalt + text));
    EXPECT_EQ(credentials.Get("password"), "pass-1");

    std::vector<std::string> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
    // A plain json object sorts its keys, so the order of the stored fields can only be checked
    // with an ordered parse. Index 23 is the 24th of 29 fields.
    auto ordered = nlohmann::ordered_json::parse(text);
    std::vector<std::string> order;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order.front(), "UserId");
    EXPECT_EQ(order[23], "WaitingPurchaseRequestList");
    EXPECT_EQ(order.back(), "VidoraAdsAbStatus");
    EXPECT_EQ(order.size(), 29u);
}

TEST_F(UserStoreTest, AChangedCharacterInTheTextOrTheDigestStartsANewRecord) {
    SaveRegisteredPlayer();
    const std::string text = store->GetString("current_user");
    const std::string digest = store->GetString("current_user_hash");
    std::string changedText = text;
    // Five characters past the start of "user-1" is its digit, so the id becomes "user-2" and the
    // text remains valid JSON of the same length.
    changedText[changedText.find("user-1") + 5] = '2';
    std::string changedDigest = digest;
    changedDigest[0] = changedDigest[0] == 'a' ? 'b' : 'a';
    // The same digest in capitals is refused as well: the comparison is case-sensitive.
    std::string upperDigest = digest;
    for (char& c : upperDigest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // The last pair carries a digest that fits its text, so it gets past the digest check and
    // fails in the JSON parser instead. The others fail on the digest.
    for (auto [storedText, storedDigest] :
         {std::pair{changedText, digest}, std::pair{text, changedDigest}, std::pair{text, upperDigest},
          std::pair{std::string("{not json"),
                    crypto::Sha256Hex(settings.pepper + settings.localDataSalt + "{not json")}}) {
        // Both keys are written for each case, so nothing carries over from the case before.
        store->SetString("current_user", storedText);
        store->SetString("current_user_hash", storedDigest);
        StartRun();
        user->GetUserFromLocalData();
        EXPECT_FALSE(user->IsUserRegistered()) << storedText;
        EXPECT_EQ(store->GetString("current_user"), storedText);  // left alone until the next save
    }
}

TEST_F(UserStoreTest, ALegacyRecordIsDecipheredAndItsSecretsMoveOutOfTheText) {
    // The record has a key the profile does not know, which is ignored, and lacks many that it
    // does know.
    auto legacy = EncryptionHelper::Encrypt(
        R"({"UserId":"old-7","Password":"old-pass","Token":"old-token","Gold":55,"Unknown":true})", settings);
    ASSERT_TRUE(legacy);
    store->SetString("current_user", *legacy);
    user->GetUserFromLocalData();
    EXPECT_EQ(user->GetUserId(), "old-7");
    EXPECT_EQ(user->GetUserPassword(), "old-pass");
    EXPECT_EQ(user->GetUserToken(), "old-token");
    EXPECT_EQ(user->GetGold(), 55);
    EXPECT_EQ(user->CurrentUser().Speed, 1);           // missing keys take their defaults
    EXPECT_FALSE(store->HasKey("current_user_hash"));  // nothing written back while loading

    // The first save after loading converts the record: plain text with a digest, and the secrets
    // moved to the credential store.
    user->SetGold(60);
    EXPECT_TRUE(store->HasKey("current_user_hash"));
    EXPECT_EQ(StoredUser()["Password"], "");
    EXPECT_EQ(StoredUser()["Gold"], 60);
    StartRun();
    user->GetUserFromLocalData();
    EXPECT_EQ(user->GetUserId(), "old-7");
    EXPECT_EQ(user->GetUserPassword(), "old-pass");  // same account, now from the credential store
    EXPECT_EQ(user->GetUserToken(), "old-token");

    // With the digest gone the text is taken for an enciphered record, which it is not. The
    // credential store still holds the old password, so credentials without a readable record do
    // not make a registered user.
    store->DeleteKey("current_user_hash");
    store->SetString("current_user", "this is not an enciphered record");
    StartRun();
    user->GetUserFromLocalData();
    EXPECT_FALSE(user->IsUserRegistered());
}

TEST_F(UserStoreTest, CountryCodeAndEvents) {
    user->GetUserFromLocalData();
    EXPECT_EQ(user->GetCountryCode(), "unknown");
    EXPECT_FALSE(user->IsUserSetCountry());

    int goldEvents = 0, carEvents = 0, inventoryEvents = 0;
    auto a = user->OnGoldUpdated.Subscribe([&] { ++goldEvents; });
    auto b = user->OnSelectedCarUpdated.Subscribe([&] { ++carEvents; });
    auto c = user->OnCarInventoryUpdated.Subscribe([&] { ++inventoryEvents; });
    // Events follow the call and not a change of value, so listeners must cope with an unchanged
    // total. The two calls here give two gold events.
    user->SetGold(0);  // the same total still announces
    user->SetGold(5);
    user->SetSelectedCarId(2);
    user->SetCarInventory({0, 2});
    EXPECT_EQ(goldEvents, 2);
    EXPECT_EQ(carEvents, 1);
    EXPECT_EQ(inventoryEvents, 1);
    EXPECT_EQ(user->GetCarInventory(), (std::vector<int>{0, 2}));
}

TEST_F(UserStoreTest, ChangesMarkedNotSavedReachTheStoreWithTheNextSave) {
    user->GetUserFromLocalData();
    // This call saves at once and so creates the record that StoredUser parses below. The next two
    // calls change only the copy in memory.
    user->IncreaseSessionCount();
    user->IncreaseUserWinSequence();
    user->SetLastPlayedLevel(LevelDTO{6, 1});
    EXPECT_EQ(StoredUser()["WinSequence"], 0);  // a crash now loses the increment
    EXPECT_EQ(StoredUser()["SessionCount"], 1);
    // Any saving setter writes the whole profile, so the pending win count and level go out with
    // the trophies.
    user->SetUserTrophy(30);
    EXPECT_EQ(StoredUser()["WinSequence"], 1);
    // The level is stored as the text of its id; the version 1 is not part of it.
    EXPECT_EQ(StoredUser()["LastPlayedLevel"], "6");
    user->SetIsGdprAccepted();
    user->SetLastJoinedTournamentId("t-1", "g-2");
    StartRun();
    user->GetUserFromLocalData();
    EXPECT_TRUE(user->GetIsGdprAccepted());
    EXPECT_EQ(user->GetLastJoinedTournamentGroupId(), "g-2");
    EXPECT_EQ(user->GetUserTrophy(), 30);
}

TEST_F(UserStoreTest, ASocialAccountSwitchKeepsOnlyTheDeviceFlags) {
    user->GetUserFromLocalData();
    // The fields are given non-default values first, so that a zero after the switch proves a
    // reset and a kept value proves a copy. Ad removal, session count and consent survive; gold,
    // trophies, car and test group do not.
    user->SetGold(500);
    user->SetUserTrophy(220);
    user->SetAdsRemoved(true);
    user->IncreaseSessionCount();
    user->SetIsGdprAccepted();
    user->SetSelectedCarId(3);
    user->SetVidoraAdsAbStatus(2);
    user->ResetUserForFacebookLogin("fb-user", "fb-pass");
    const User& u = user->CurrentUser();
    EXPECT_EQ(u.UserId, "fb-user");
    EXPECT_TRUE(u.IsPasswordNew);
    EXPECT_TRUE(u.IsFbLoggedIn);
    EXPECT_TRUE(u.IsAdsRemoved);
    EXPECT_EQ(u.SessionCount, 1);
    EXPECT_TRUE(u.IsGdprAccepted);
    EXPECT_EQ(u.Gold, 0);
    EXPECT_EQ(u.Trophy, 0);
    EXPECT_EQ(u.SelectedCarId, 0);
    EXPECT_EQ(u.VidoraAdsAbStatus, 0);
    // No save is called after the switch, so finding the password after a restart shows that the
    // switch stores it by itself.
    StartRun();
    user->GetUserFromLocalData();
    EXPECT_EQ(user->GetUserPassword(), "fb-pass");
}

class AccountLifecycleTest : public ProfileFixture {
  protected:
    bool loggedIn = false;
    int loginEvents = 0;
    Subscription loginSubscription;

    // Subscribes before InitUser so that no login event can be missed. The subscription belongs to
    // the current user controller; a later StartRun replaces that controller, and the events of
    // the new one would not be counted.
    void Start() {
        loginSubscription = user->OnLoginSuccess.Subscribe([this] { ++loginEvents; });
        user->InitUser(UserLinks(), [this](bool ok) { loggedIn = ok; });
    }
    // Runs frames for `seconds`, failing every request to `endpoint` as it is sent; returns the game times at
    // which they were sent. Other requests are left pending.
    std::vector<double> FailEvery(std::string_view endpoint, double seconds) {
        std::vector<double> times;
        // The end is fixed in game time at the start, so retries sent within the window are
        // counted however many there are.
        double end = GameTime() + seconds;
        while (GameTime() < end) {
            for (std::size_t i = 0; i < http.pending.size();) {
                if (http.pending[i].request.url.ends_with(endpoint)) {
                    // The request is moved out and erased before its callback runs, because the
                    // callback may add a new request to the same list. The index stays put after
                    // an erase, since the next request slides into its place.
                    auto pending = std::move(http.pending[i]);
                    http.pending.erase(http.pending.begin() + static_cast<long>(i));
                    times.push_back(GameTime());
                    pending.onComplete(HttpResult{std::nullopt, "offline"});
                } else {
                    ++i;
                }
            }
            // Time passes only here, so this is what lets a retry wait run out.
            Frame();
        }
        return times;
    }
    // The empty country makes the client start a look-up after login, and the zero for the highest
    // trophy total makes it fall back to the current total, 80.
    static std::string LoginAnswer() {
        return R"({"success":true,"jwt":"session-1","nickname":"Guest123456","country":"","minVersion":20,)"
               R"("gold":150,"speed":3,"acceleration":4,"boostStorage":5,"boostForce":6,"trophy":80,)"
               R"("maxReachedTrophy":0,"currentTime":1700000500,"nextFreeGiftTime":1700003600,)"
               R"("nextCrownGiftTime":0,"crownLevel":2,"carInventory":[0,4],"androidAdmobRate":0.5,)"
               R"("iOSAdmobRate":0.25,"tournamentId":"t-9","config":{"arenaConfigs":[],"carConfigs":[]}})";
    }
};

TEST_F(AccountLifecycleTest, RegisterIsRetriedWithDoublingWaitsAndASuccessResetsThem) {
    Start();
    // Waits of 1, 2, 4 and 8 s put the attempts at 0, 1, 3, 7 and 15 s. The sixth would come at 31
    // s, well outside the window of 16 s.
    auto times = FailEvery("/dune/register", 16);
    ASSERT_EQ(times.size(), 5u);
    const double expected[] = {0, 1, 3, 7, 15};
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[0], expected[i], 0.05) << i;
    EXPECT_FALSE(loggedIn);

    // The next attempt (after 16 s) succeeds; the login it leads to fails and is retried after 1 s again.
    while (!PendingIs("/dune/register")) {
        // PendingIs looks only at the front of the list, and answers go there too. Other requests,
        // such as the country look-up, are dropped so that the register request can reach the
        // front.
        if (!http.pending.empty() && !PendingIs("/dune/register"))
            http.pending.pop_front();
        else
            Frame();
    }
    // The accepted registration stores the new id and password, resets the wait to 1 s and sends
    // the login.
    http.AnswerStatus(200, R"({"salt":"","success":true,"id":"new-id","password":"new-pass","country":"se"})");
    EXPECT_EQ(user->GetUserId(), "new-id");
    EXPECT_EQ(credentials.Get("password"), "new-pass");
    EXPECT_EQ(user->RequestWaitTime(), 1.0F);
    // In 3.5 s a reset wait gives attempts at 0, 1 and 3 s; had the wait not been reset, a second
    // attempt would not fit in the window.
    auto loginTimes = FailEvery("/dune/login", 3.5);
    ASSERT_GE(loginTimes.size(), 2u);
    EXPECT_NEAR(loginTimes[1] - loginTimes[0], 1.0, 0.05);
}

TEST_F(AccountLifecycleTest, ALoginAnswerFillsTheProfileAndTheOtherControllers) {
    store->SetString("placeholder", "x");
    user->GetUserFromLocalData();
    // With a known account in the store, InitUser goes straight to the login and skips
    // registering. The switch also sets the social login flag, which the login body reports as
    // isFbUser.
    user->ResetUserForFacebookLogin("known", "pw");
    StartRun();
    struct Seen {
        int freeGift = 0, crownGift = -1, crowns = 0, minVersion = 0;
        std::string tournament;
        float android = 0, ios = 0;
        bool config = false;
    } seen;
    auto links = UserLinks();
    links.setGiftState = [&](int free, int crown, int level) {
        seen.freeGift = free;
        seen.crownGift = crown;
        seen.crowns = level;
    };
    links.setActiveTournamentId = [&](const std::string& id) { seen.tournament = id; };
    links.setAdmobRatios = [&](float a, float i) {
        seen.android = a;
        seen.ios = i;
    };
    links.setConfigDictionary = [&](const GameConfigDTO&) { seen.config = true; };
    links.checkUpdateVersion = [&](int version) { seen.minVersion = version; };
    int goldEvents = 0;
    auto goldSubscription = user->OnGoldUpdated.Subscribe([&] { ++goldEvents; });
    // Records which comes first, the callback or the event. Code in the callback therefore runs
    // before the event's subscribers, with the user already marked as logged in.
    std::vector<std::string> order;
    auto loginSubscriptionLocal = user->OnLoginSuccess.Subscribe([&] { order.push_back("event"); });
    user->InitUser(links, [&](bool) {
        order.push_back("callback");
        EXPECT_TRUE(user->IsUserLoggedIn);
    });
    ASSERT_TRUE(PendingIs("/dune/login"));
    auto body = nlohmann::json::parse(http.pending.front().request.body);
    EXPECT_EQ(body["id"], "known");
    EXPECT_EQ(body["isFbUser"], true);
    // The device clock is set before the answer arrives because the offset is taken at that
    // moment: 1'700'000'500 from the server less 1'700'000'400 gives 100.
    deviceUtc = 1'700'000'400;
    http.AnswerStatus(200, LoginAnswer());

    const User& u = user->CurrentUser();
    EXPECT_EQ(u.Token, "session-1");
    EXPECT_EQ(u.Gold, 150);
    EXPECT_EQ(u.BoostForce, 6);
    EXPECT_EQ(u.CarInventory, (std::vector<int>{0, 4}));
    EXPECT_EQ(u.MaxReachedTrophy, 80);  // 0 from the server: the trophy total
    // The server's current time from the answer is taken as the registration time, not the device
    // time.
    EXPECT_EQ(u.RegisterTimestamp, 1'700'000'500);
    EXPECT_EQ(goldEvents, 0);  // direct writes raise no events
    EXPECT_EQ(time.ServerDelta(), 100);
    EXPECT_EQ(seen.freeGift, 1'700'003'600);
    EXPECT_EQ(seen.crowns, 2);
    EXPECT_EQ(seen.tournament, "t-9");
    EXPECT_FLOAT_EQ(seen.android, 0.5F);
    EXPECT_FLOAT_EQ(seen.ios, 0.25F);
    EXPECT_TRUE(seen.config);
    EXPECT_EQ(seen.minVersion, 20);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event"}));
    // The session token is treated like the password: kept in the credential store and left blank
    // in the stored text.
    EXPECT_EQ(credentials.Get("token"), "session-1");
    EXPECT_EQ(nlohmann::json::parse(store->GetString("current_user"))["Token"], "");

    // The country is not set: the look-up starts; "DE" with a known flag sets "de".
    ASSERT_TRUE(PendingIs("/json"));
    // The code is put into lower case before it is checked against hasCountry, which in this
    // fixture accepts only "de" and "fr".
    http.AnswerStatus(200, R"({"status":"success","countryCode":"DE"})");
    ASSERT_TRUE(PendingIs("/dune/set-country"));
    EXPECT_EQ(nlohmann::json::parse(http.pending.front().request.body)["country"], "de");
    // This answer is signed, unlike the login and look-up answers above, and its salt 77 matches
    // the default used for the digest.
    AnswerSigned(R"({"salt":"77","success":true,"country":"de"})");
    EXPECT_EQ(user->CurrentUser().Country, "de");
    EXPECT_TRUE(user->IsUserSetCountry());
}

TEST_F(AccountLifecycleTest, AFirstStartLooksTheCountryUpBesideRegistering) {
    Start();
    // Both requests go out at once, the look-up first, so neither waits for the other.
    ASSERT_EQ(http.pending.size(), 2u);
    EXPECT_TRUE(PendingIs("/json"));
    // The code "XX" becomes "xx", which hasCountry does not accept.
    http.AnswerStatus(200, R"({"status":"success","countryCode":"XX"})");
    EXPECT_EQ(user->GetCountryCode(), "xx");  // the look-up in progress answers until the record has one
    ASSERT_TRUE(PendingIs("/dune/register"));
    http.AnswerStatus(200, R"({"salt":"","success":true,"id":"id-1","password":"p","country":""})");
    ASSERT_TRUE(PendingIs("/dune/login"));
    http.AnswerStatus(200, LoginAnswer());
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(loginEvents, 1);
    // The cached answer is reused; an unknown code is stored as "unknown".
    ASSERT_TRUE(http.pending.empty() || PendingIs("/dune/set-country"));
    // The request after the login is already set-country and not a second look-up, because the
    // earlier answer is kept.
    ASSERT_TRUE(PendingIs("/dune/set-country"));
    EXPECT_EQ(nlohmann::json::parse(http.pending.front().request.body)["country"], "unknown");
}

TEST_F(AccountLifecycleTest, ANicknameInFlightIsShownUntilTheServerAccepts) {
    // Stores a known account first, so that InitUser logs in and the server's nickname,
    // Guest123456, becomes the accepted one.
    user->GetUserFromLocalData();
    user->ResetUserForFacebookLogin("known", "pw");
    StartRun();
    // The login callback may be left empty.
    user->InitUser(UserLinks(), nullptr);
    http.AnswerStatus(200, LoginAnswer());
    // Leaves the list empty, so that the nickname request is the next one in it.
    http.pending.clear();  // the country look-up
    user->SetNickname("Speedy");
    EXPECT_EQ(user->GetNickname(), "Speedy");
    auto times = FailEvery("/dune/set-nickname", 3.5);
    EXPECT_EQ(times.size(), 3u);  // at 0, 1 and 3 seconds
    EXPECT_EQ(user->GetNickname(), "Speedy");
    // Saves while the new name is still unconfirmed. The pending name is held apart from the
    // record, so the stored profile keeps the accepted one.
    user->SaveCurrentUser(false);
    StartRun();
    user->GetUserFromLocalData();
    EXPECT_EQ(user->GetNickname(), "Guest123456");  // not accepted before the restart
}

}  // namespace
}  // namespace zk
