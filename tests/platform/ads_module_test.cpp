// The ad networks module over HTTP: what each network serves, loads filled by the unit's rule with a house
// ad, the life of a served ad (impression, clicks, reward, close) and what it refuses, consent, and
// malformed requests.

#include "common/crypto.h"
#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

// Posts JSON to the ad endpoints and checks each answer, then reads the recorded totals back
// through /ads/stats. Load yields an adId, Event reports what happened to that ad, and Counts
// shows what the platform kept for a unit, so a test can compare the answers with the stored
// result. Tests that change settings.ads do so before Start(), since the platform is built from
// those settings. The last test starts no platform and calls the settings check directly.
class AdsModuleTest : public PlatformFixture {
  protected:
    // Default values, and the platform also runs on its defaults apart from what a test sets, so
    // the two sets of ids must agree for the lookups below to match.
    const AdSettings ids{};
    PlatformAnswer Load(const std::string& network, const std::string& unit, const std::string& format,
                        const std::string& account = "ann") {
        return Post("/ads/load", Json{{"account", account}, {"network", network}, {"unit", unit}, {"format", format}});
    }
    // Returns the whole answer because a refusal has two forms: a 404 status for an ad the account
    // cannot report on, or status 200 with "recorded" false for an event that does not count now.
    PlatformAnswer Event(const std::string& adId, const std::string& event, const std::string& account = "ann") {
        return Post("/ads/event", Json{{"account", account}, {"adId", adId}, {"event", event}});
    }
    // The stats row of `unit` for `account`.
    Json Counts(const std::string& unit, const std::string& account = "ann") {
        const PlatformAnswer stats = Post("/ads/stats", Json{{"account", account}});
        // A unit without a row gives an empty object, so indexing a count in the result yields
        // null and the comparison fails instead of throwing.
        for (const auto& row : stats.body["units"])
            if (row["unit"] == unit) return row;
        return Json::object();
    }
};

TEST_F(AdsModuleTest, EachNetworkServesItsUnitsToItsOwnApplicationOnly) {
    Start();
    auto admob =
        Post("/ads/initialize", Json{{"account", "ann"}, {"network", "admob"}, {"appId", ids.admobApplicationId}});
    ASSERT_EQ(admob.status, 200);
    EXPECT_FALSE(admob.body["keepsLoaded"].get<bool>());
    std::map<std::string, std::string> units;
    // Keyed by id, so a repeated id would collapse and the size of 8 proves eight distinct units.
    // The size is checked before the lookups because operator[] adds an entry for a missing id.
    for (const auto& unit : admob.body["units"]) units[unit["id"]] = unit["format"];
    EXPECT_EQ(units.size(), 8u);
    EXPECT_EQ(units[ids.bannerUnitId], "banner");
    EXPECT_EQ(units[ids.rewardedVideoUnitIdGroup1], "rewardedVideo");
    for (const auto& tier : {ids.mediationTier1UnitId, ids.mediationTier2UnitId, ids.mediationTier3UnitId})
        EXPECT_EQ(units[tier], "interstitial") << tier;

    auto vidora = Post("/ads/initialize", Json{{"account", "ann"}, {"network", "vidora"}, {"appId", ids.vidoraGameId}});
    ASSERT_EQ(vidora.status, 200);
    EXPECT_TRUE(vidora.body["keepsLoaded"].get<bool>());
    ASSERT_EQ(vidora.body["units"].size(), 2u);
    // Compared by position, so the order of the units counts too. The extra parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(vidora.body["units"][0], (Json{{"id", "video"}, {"format", "interstitial"}}));
    EXPECT_EQ(vidora.body["units"][1], (Json{{"id", "rewardedVideo"}, {"format", "rewardedVideo"}}));

    // The network and the application id both exist here but do not belong together, and the
    // answer is the same 404 as for an unknown network.
    EXPECT_EQ(
        Post("/ads/initialize", Json{{"account", "ann"}, {"network", "vidora"}, {"appId", ids.admobApplicationId}})
            .status,
        404);
    EXPECT_EQ(Post("/ads/initialize", Json{{"account", "ann"}, {"network", "other"}, {"appId", "x"}}).status, 404);
}

TEST_F(AdsModuleTest, ALoadFillsWithAHouseAdWhosePictureMatchesItsSizeUnlessTheUnitsRuleSaysNo) {
    settings.ads.latencyMilliseconds = 0;
    // The first 0 after the id keeps this unit from being filled; the other units have no rule and
    // fill as usual.
    settings.ads.units = {{ids.mediationTier1UnitId, 0, 0}};
    Start();
    std::set<std::string> titles;
    // Three loads must give three different titles, so a house ad may not repeat within the run.
    // The fill count of 3 at the end of the test depends on this loop count.
    for (int i = 0; i < 3; ++i) {
        auto filled = Load("admob", ids.interstitialUnitId, "interstitial");
        ASSERT_EQ(filled.status, 200);
        ASSERT_TRUE(filled.body["filled"].get<bool>());
        EXPECT_EQ(filled.body["skipAfterSeconds"], settings.ads.admobSkipAfterSeconds);
        const Json& creative = filled.body["creative"];
        EXPECT_GT(creative["seconds"].get<int>(), 0);
        titles.insert(creative["title"].get<std::string>());
        const Json& picture = creative["picture"];
        auto rgba = crypto::Base64Decode(picture["rgba"].get<std::string>());
        ASSERT_TRUE(rgba);
        // Four bytes per pixel with no row padding: a 320 by 50 picture would have to decode to
        // 64000 bytes.
        EXPECT_EQ(rgba->size(), picture["width"].get<std::size_t>() * picture["height"].get<std::size_t>() * 4);
    }
    EXPECT_EQ(titles.size(), 3u) << "the house ads take turns";

    auto unfilled = Load("admob", ids.mediationTier1UnitId, "interstitial");
    // No fill is a normal answer, not an error: status 200, "filled" false and no adId, so there
    // is nothing to report events on.
    ASSERT_EQ(unfilled.status, 200);
    EXPECT_FALSE(unfilled.body["filled"].get<bool>());
    EXPECT_FALSE(unfilled.body.contains("adId"));
    auto tier2 = Load("admob", ids.mediationTier2UnitId, "interstitial");
    EXPECT_TRUE(tier2.body["filled"].get<bool>()) << "the rule is per unit";
    // An unfilled load still counts as a load, which is why loads and fills differ for this unit.
    EXPECT_EQ(Counts(ids.mediationTier1UnitId)["loads"], 1);
    EXPECT_EQ(Counts(ids.mediationTier1UnitId)["fills"], 0);
    EXPECT_EQ(Counts(ids.interstitialUnitId)["fills"], 3);
}

TEST_F(AdsModuleTest, AServedAdCountsOneImpressionItsClicksOneRewardAndOneCloseInThatOrder) {
    settings.ads.latencyMilliseconds = 0;
    Start();
    const std::string video = Load("vidora", "rewardedVideo", "rewardedVideo").body["adId"];
    struct Step {
        const char* event;
        bool recorded;
    };
    // Before the impression neither click nor reward counts. After it a second impression is
    // refused, both clicks count, and only the first reward does. The close ends the ad, so a
    // later click or close is refused.
    const Step steps[] = {{"click", false}, {"reward", false}, {"impression", true}, {"impression", false},
                          {"click", true},  {"click", true},   {"reward", true},     {"reward", false},
                          {"close", true},  {"click", false},  {"close", false}};
    for (const Step& step : steps) {
        auto answer = Event(video, step.event);
        // An event out of turn still gets status 200; only "recorded" tells that it was not
        // counted.
        ASSERT_EQ(answer.status, 200) << step.event;
        EXPECT_EQ(answer.body["recorded"].get<bool>(), step.recorded) << step.event << ": " << answer.body["reason"];
    }
    // Only recorded steps add up: four clicks were sent and two count, three rewards were sent and
    // one counts. The whole row is compared, so an added field would fail here as well.
    EXPECT_EQ(Counts("rewardedVideo"), (Json{{"network", "vidora"},
                                             {"unit", "rewardedVideo"},
                                             {"loads", 1},
                                             {"fills", 1},
                                             {"impressions", 1},
                                             {"clicks", 2},
                                             {"rewards", 1},
                                             {"closes", 1}}));

    // An interstitial pays nothing; another account's ad is not this account's to report.
    const std::string interstitial = Load("vidora", "video", "interstitial").body["adId"];
    EXPECT_TRUE(Event(interstitial, "impression").body["recorded"].get<bool>());
    // The impression comes first so that this refusal can only be due to the ad's format, not to a
    // missing impression.
    EXPECT_FALSE(Event(interstitial, "reward").body["recorded"].get<bool>());
    // Ann's ad is still open, so the 404 comes from the account alone.
    EXPECT_EQ(Event(interstitial, "close", "bob").status, 404);
    EXPECT_EQ(Event("A000", "impression").status, 404);
}

TEST_F(AdsModuleTest, ConsentIsKeptPerAccountAndNetwork) {
    Start();
    auto consent = [&](const std::string& value) {
        return Post(
            "/ads/consent",
            Json{{"account", "ann"}, {"network", "vidora"}, {"group", "gdpr"}, {"key", "consent"}, {"value", value}});
    };
    ASSERT_EQ(consent("false").status, 200);
    ASSERT_EQ(consent("true").status, 200);
    // One entry holding the later value: the second post replaced "false" under the same network,
    // group and key instead of adding a row.
    EXPECT_EQ(Post("/ads/stats", Json{{"account", "ann"}}).body["consent"],
              (Json::array({{{"network", "vidora"}, {"group", "gdpr"}, {"key", "consent"}, {"value", "true"}}})));
    EXPECT_TRUE(Post("/ads/stats", Json{{"account", "bob"}}).body["consent"].empty());
}

TEST_F(AdsModuleTest, MalformedRequestsGet400AndChangeNothing) {
    Start();
    struct Case {
        const char* path;
        std::string body;
    };
    // Bodies are raw text because some are not valid JSON objects. The others each break one rule,
    // such as a missing field, an unknown format, a format that is not the unit's, an empty or
    // numeric account, or a control character in the account.
    const Case cases[] = {
        {"/ads/load", "not json"},
        {"/ads/load", "[1]"},
        {"/ads/load", R"({"account": "ann", "network": "admob", "unit": "zk-admob-interstitial"})"},
        {"/ads/load", R"({"account": "ann", "network": "admob", "unit": "zk-admob-interstitial", "format": "popup"})"},
        {"/ads/load", R"({"account": "ann", "network": "admob", "unit": "zk-admob-interstitial", "format": "banner"})"},
        {"/ads/load",
         R"({"account": "", "network": "admob", "unit": "zk-admob-interstitial", "format": "interstitial"})"},
        {"/ads/load", R"({"account": 7, "network": "admob", "unit": "zk-admob-banner", "format": "banner"})"},
        {"/ads/event", R"({"account": "ann", "adId": "A1", "event": "view"})"},
        {"/ads/event", R"({"account": "ann", "event": "impression"})"},
        {"/ads/initialize", R"({"account": "ann", "network": "admob"})"},
        {"/ads/consent", R"({"account": "ann", "network": "vidora", "group": "gdpr", "key": "consent"})"},
        {"/ads/stats", R"({"account": "a\u0001b"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(PostText(c.path, c.body).status, 400) << c.path << " " << c.body;
    // Several refused loads named ann, so an empty list shows that a refused load is not even
    // counted as a load.
    EXPECT_TRUE(Post("/ads/stats", Json{{"account", "ann"}}).body["units"].empty());
}

TEST_F(AdsModuleTest, SettingsThatCannotWorkAreRefused) {
    // Applies one change to fresh default settings, and counts them as refused only if the check
    // fails and also gives an error text.
    const auto refused = [](auto change) {
        ServiceSettings candidate;
        change(candidate.ads);
        std::string error;
        return !ValidateServiceSettings(candidate, &error) && !error.empty();
    };
    // The unchanged defaults must pass, or the refusals below would prove nothing about the
    // changed value.
    EXPECT_FALSE(refused([](AdNetworksSettings&) {}));
    EXPECT_TRUE(refused([](AdNetworksSettings& a) { a.fillRate = 1.5; }));
    EXPECT_TRUE(refused([](AdNetworksSettings& a) { a.latencyMilliseconds = -1; }));
    EXPECT_TRUE(refused([](AdNetworksSettings& a) { a.units = {{"", 1, 0}}; }));
    EXPECT_TRUE(refused([](AdNetworksSettings& a) { a.units = {{"u", -0.1, 0}}; }));
    EXPECT_TRUE(refused([](AdNetworksSettings& a) { a.vidoraSkipAfterSeconds = 61; }));
}

}  // namespace
}  // namespace zk::platform::test
