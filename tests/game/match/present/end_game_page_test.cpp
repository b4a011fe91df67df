// The end-of-race page after a found match: what it shows by place and number of racers, the result committed
// once however the page is left (a double tap, a paid-out video), the interstitial rule, and the page drawn
// offscreen at 16:9 and 19.5:9. Screenshots go to ZIPKART_SCREENSHOT_DIR.
#include "game/match/present/end_game_page.h"

#include <gtest/gtest.h>

#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/silent_audio_system.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/race/present/audio_controller.h"
#include "tests/game/match/present/match_view_fixture.h"

namespace zk {
namespace {

using testing_support::OpponentsAnswer;
using testing_support::Overflowing;

class EndGamePageTest : public testing_support::MatchViewFixture {
  protected:
    AdvertisementController* ads = nullptr;
    EndGamePage* page = nullptr;
    SilentAudioSystem* sound = nullptr;  // the engine's; tells which stings sound
    bool videoLoaded = false;
    std::vector<RaceStanding> standings;  // what the race hands the page

    // A race found and started, its page built as the race scene builds it; `mode` as for StartViews.
    void StartRace(int participants, PresentMode mode = PresentMode::Headless, int screen = 1280) {
        StartViews(screen, mode);
        ads = &network->Owner().AddComponent<AdvertisementController>();
        auto silent = std::make_unique<SilentAudioSystem>();
        sound = silent.get();
        engine->AddSystem<AudioEngineSystem>(std::move(silent), AudioController::DefaultClipFolder());
        EndGamePage::Links links;
        links.audio = &engine->CreateObject("AudioController").AddComponent<AudioController>();
        links.matchMaking = match;
        links.user = user;
        links.ranks = ranks;
        links.ads = ads;
        // The crown table's shape: 3 for a win down to 0 for the last place, none for a race alone.
        links.crownAmountForRace = [](int order, int count) { return count < 2 ? 0 : std::max(3 - (order - 1), 0); };
        links.openScene = [this](const std::string& scene) { scenes.push_back(scene); };
        links.isRewardedVideoLoaded = [this] { return videoLoaded; };
        links.standings = [this] { return standings; };
        page = &BuildEndGamePage(*engine, links);
        if (participants > 1) {
            match->FindOpponents([](bool) {}, participants, -1);
            AnswerSigned(OpponentsAnswer(participants - 1));
            match->StartMatch();
        } else {
            match->StartFirstGameplayTutorial();
        }
        scenes.clear();
        ASSERT_TRUE(user->IsUserInGame());
    }
    void Show(int place, int participants) {
        page->ShowEndGamePage(place, R"({"v":1})", match->GetLevelInfo(), 4321, 2, participants);
        Seconds(1.2, 0.1);
    }
    std::string TextOf(const std::string& name) const {
        GameObject* object = Find(name);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<missing " + name + ">";
    }
};

TEST_F(EndGamePageTest, ThePageShowsTheRealChangeAndTheMenuButtonCommitsOnce) {
    struct Case {
        int trophy, place, participants;
        const char* trophyText;
        bool red;
        const char* goldText;
        int crowns;
        const char* placeText;
    };
    // Arena 2 (from 200 trophies) pays 50 to the winner down to 20 for the last; arena 1 pays 40 down to 10.
    // `red`: the page looks and sounds like a loss (red change, the fail sting, no confetti) — every last place
    // of two or more, and every place that loses trophies by the place rule, whatever the floor at 0 leaves of
    // the change; otherwise the celebration's sting sounds.
    const Case cases[] = {
        {300, 2, 4, "+10", false, "+40", 2, "2nd of 4"}, {300, 4, 4, "-20", true, "+20", 0, "4th of 4"},
        {300, 2, 2, "+10", true, "+20", 2, "2nd of 2"},  {300, 8, 8, "-20", true, "+20", 0, "8th of 8"},
        {5, 3, 4, "-5", true, "+20", 1, "3rd of 4"},     {0, 1, 1, "+20", false, "+0", 0, "1st of 1"},
        {0, 4, 4, "0", true, "+10", 0, "4th of 4"},      {0, 3, 4, "0", true, "+20", 1, "3rd of 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeText + std::string(" with ") + std::to_string(c.trophy) + " trophies");
        StoreRacer(c.trophy, 1000);
        StartRace(c.participants);
        std::size_t queued = sync->Queue().size();
        Show(c.place, c.participants);
        EXPECT_TRUE(Visible("EndGamePage"));
        EXPECT_EQ(TextOf("OrderText"), std::to_string(c.place));
        EXPECT_EQ(TextOf("PlaceText"), c.placeText);
        EXPECT_EQ(TextOf("DeltaTrophyText"), c.trophyText);
        EXPECT_EQ(page->DeltaTrophyText->color == page->RedColor, c.red);
        EXPECT_EQ(page->Celebrated(), !c.red);
        EXPECT_EQ(page->ConfetiParticle->IsPlaying(), !c.red);
        EXPECT_EQ(sound->SoundingClipNames(), std::vector<std::string>{c.red ? "fail" : "rank"});
        EXPECT_EQ(TextOf("DeltaGoldText"), c.goldText);
        EXPECT_EQ(page->Crowns(), c.crowns);
        EXPECT_FALSE(Visible("RewardedVideoButtonAB"));  // no video is ever loaded yet
        EXPECT_EQ(user->PlayedGameInSession, 1);
        EXPECT_EQ(ads->MatchWithoutAdCount, 1);
        EXPECT_EQ(sync->Queue().size(), queued);  // nothing is committed before the player leaves

        int before = user->GetUserTrophy();
        page->OnMainMenuClicked();
        page->OnMainMenuClicked();  // a double tap
        Seconds(0.2);
        EXPECT_EQ(sync->Queue().size(), queued + 1);
        EXPECT_EQ(sync->Queue().back().MyOrder, c.place);
        EXPECT_FALSE(sync->Queue().back().IsVideoWatched);
        EXPECT_EQ(user->GetUserTrophy() - before, std::stoi(c.trophyText));
        EXPECT_EQ(scenes, std::vector<std::string>{"MenuScene"});
        EXPECT_FALSE(user->IsUserInGame());
        EXPECT_TRUE(ads->IsFirstInterstitialShown);
        EXPECT_EQ(ads->MatchWithoutAdCount, 0);
    }
}

TEST_F(EndGamePageTest, APaidOutVideoCommitsTheDoubledGoldAndSparesTheInterstitial) {
    StartRace(4);
    Show(2, 4);
    int gold = user->GetGold();
    std::size_t queued = sync->Queue().size();
    page->OnRewardedVideoClicked();
    ads->OnRewardedAdRewarded.Invoke();
    ads->OnRewardedAdRewarded.Invoke();  // a network that reports twice pays once
    ads->OnRewardedAdClosed.Invoke();
    EXPECT_TRUE(page->IsVideoWatched());
    EXPECT_EQ(TextOf("DeltaGoldText"), "+80");
    EXPECT_EQ(user->GetGold(), gold + 80);
    ASSERT_EQ(sync->Queue().size(), queued + 1);
    EXPECT_TRUE(sync->Queue().back().IsVideoWatched);

    page->OnMainMenuClicked();
    EXPECT_EQ(sync->Queue().size(), queued + 1);
    EXPECT_EQ(user->GetGold(), gold + 80);
    EXPECT_EQ(scenes, std::vector<std::string>{"MenuScene"});
    EXPECT_FALSE(ads->IsFirstInterstitialShown);
}

TEST_F(EndGamePageTest, TheVideoOfferRunsFiveSecondsThenMakesWayForTheMenuButton) {
    struct Case {
        const char* name;
        bool loaded;
        int place;  // the last place of two pays 20, so every place here offers a video when one is loaded
        bool offered;
    };
    const Case cases[] = {{"no video loaded", false, 1, false}, {"a video loaded", true, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        videoLoaded = c.loaded;
        StartRace(2);
        page->ShowEndGamePage(c.place, "", match->GetLevelInfo(), 4321, 2, 2);
        Frame(0.05);
        EXPECT_EQ(Visible("RewardedVideoButtonAB"), c.offered);
        Vec2 menuAt = page->MenuButton->AnchoredPosition();
        if (!c.offered) {
            EXPECT_EQ(menuAt.x, EndGamePage::MENU_BUTTON_POSITION.x);
            EXPECT_EQ(menuAt.y, EndGamePage::MENU_BUTTON_POSITION.y);
            continue;
        }
        EXPECT_EQ(TextOf("RewardedGoldText"), "20");               // the gold the video adds: the reward once more
        EXPECT_GT(menuAt.x, EndGamePage::MENU_BUTTON_POSITION.x);  // beside the offer while it runs
        Seconds(2.5, 0.05);
        EXPECT_NEAR(page->RewardedFill->fillAmount, 0.5f, 0.02f);
        EXPECT_TRUE(Visible("RewardedVideoButtonAB"));
        Seconds(2.6, 0.05);
        EXPECT_FLOAT_EQ(page->RewardedFill->fillAmount, 0.0f);
        Seconds(0.4, 0.05);
        EXPECT_FALSE(Visible("RewardedVideoButtonAB"));
        EXPECT_NEAR(page->MenuButton->AnchoredPosition().x, EndGamePage::MENU_BUTTON_POSITION.x, 0.01f);
        EXPECT_NEAR(page->MenuButton->AnchoredPosition().y, EndGamePage::MENU_BUTTON_POSITION.y, 0.01f);
        page->OnMainMenuClicked();
        EXPECT_FALSE(sync->Queue().back().IsVideoWatched);
    }
}

TEST_F(EndGamePageTest, APendingRankUpCelebrationHoldsBackTheInterstitial) {
    StoreRacer(190, 0);
    StartRace(4);
    Show(1, 4);
    page->OnMainMenuClicked();
    EXPECT_TRUE(MenuSceneController::ShowRankUpCelebration);
    EXPECT_FALSE(ads->IsFirstInterstitialShown);
    EXPECT_EQ(ads->MatchWithoutAdCount, 1);
}

// The numbers count up from 0 as the page fades in; the standings come in finishing order with the player's
// time; a loss shows cool rays and no confetti however the numbers fall.
TEST_F(EndGamePageTest, TheNumbersCountUpAndTheStandingsShowWhoFinishedWhen) {
    StoreRacer(300, 1000);
    StartRace(4);
    standings = {{"Kazumi12", false, true, 3820},
                 {"You", true, true, 4062},
                 {"Lotefa55", false, false, 0},
                 {"Rimazu3", false, false, 0}};
    page->ShowEndGamePage(2, R"({"v":1})", match->GetLevelInfo(), 4162, 2, 4);
    EXPECT_EQ(TextOf("DeltaTrophyText"), "0");
    EXPECT_EQ(TextOf("DeltaGoldText"), "+0");
    Seconds(EndGamePage::COUNT_UP_DELAY_SECONDS + EndGamePage::COUNT_UP_SECONDS / 3, 0.02);
    const int midway = std::stoi(TextOf("DeltaGoldText").substr(1));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 40) << "still counting";
    Seconds(1.0, 0.1);
    EXPECT_EQ(TextOf("DeltaTrophyText"), "+10");
    EXPECT_EQ(TextOf("DeltaGoldText"), "+40");
    EXPECT_EQ(TextOf("CrownCount"), "+2");
    EXPECT_TRUE(Visible("StandingsPanel"));
    EXPECT_EQ(TextOf("RaceTimeText"), "Time 40.62 s");
    const std::vector<std::vector<std::string>> rows = {
        {"1", "Kazumi12", "38.20 s"}, {"2", "You", "40.62 s"}, {"3", "Lotefa55", "racing"}, {"4", "Rimazu3", "racing"}};
    for (std::size_t i = 0; i < page->StandingRows.size(); ++i) {
        const auto& row = page->StandingRows[i];
        ASSERT_EQ(row.row->ActiveSelf(), i < rows.size()) << "row " << i;
        if (i >= rows.size()) continue;
        EXPECT_EQ((std::vector<std::string>{row.place->text, row.name->text, row.time->text}), rows[i]);
        EXPECT_EQ(row.highlight->Owner().ActiveSelf(), i == 1) << "only the player's row stands out";
    }
    EXPECT_GT(page->ShineRays.front()->color.r, page->ShineRays.front()->color.b) << "warm rays for a gain";

    // Last place: nothing celebrates, whatever the numbers.
    StoreRacer(0, 1000);
    StartRace(4);
    standings.clear();
    Show(4, 4);
    EXPECT_FALSE(page->Celebrated());
    EXPECT_FALSE(page->ConfetiParticle->IsPlaying());
    EXPECT_EQ(TextOf("DeltaTrophyText"), "0");
    EXPECT_EQ(page->DeltaTrophyText->color, page->RedColor);
    EXPECT_LT(page->ShineRays.front()->color.r, page->ShineRays.front()->color.b) << "cool rays for a loss";
    EXPECT_FALSE(Visible("StandingsPanel")) << "no standings, no table";
    EXPECT_EQ(EndGamePage::FormatRaceTime(6530), "1:05.30");
}

class EndGamePageLayoutTest : public EndGamePageTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndGamePageLayoutTest, EveryTextFitsAndNothingOverlaps) {
    for (int place : {1, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << "place " << place);
        videoLoaded = place == 2;  // the page with the video offer
        StartRace(4, PresentMode::Offscreen, GetParam());
        standings = {{"Kazumi12", false, true, 3820},
                     {"Longnickname88", false, true, 3911},
                     {"Lotefa55", false, true, 4404},
                     {"Rimazu3", false, false, 0}};
        standings[place - 1] = {"You", true, true, 4062};
        Show(place, 4);
        Shot("end_page_place_" + std::to_string(place) + (videoLoaded ? "_video_offer" : ""));
        GameObject& root = page->Owner();
        EXPECT_EQ(Overflowing(root), std::vector<std::string>{});
        std::vector<const GameObject*> parts{root.FindChild("PlaceText"),     root.FindChild("OrderBadge"),
                                             root.FindChild("TrophyPill"),    root.FindChild("GoldPill"),
                                             root.FindChild("CrownPill"),     root.FindChild("MenuButton"),
                                             root.FindChild("StandingsPanel")};
        testing_support::ExpectInsideAndApart(parts, {0, 0, static_cast<float>(width), 720});
        // The continue button is where automation expects it, and a tap on it leaves for the menu.
        Tap("MenuButton");
        EXPECT_EQ(scenes, std::vector<std::string>{"MenuScene"});
    }
}

// 16:9 and an ultra-wide 19.5:9 screen, both 720 pixels high.
INSTANTIATE_TEST_SUITE_P(Screens, EndGamePageLayoutTest, ::testing::Values(1280, 1560));

}  // namespace
}  // namespace zk
