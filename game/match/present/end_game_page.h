#pragma once
// The result screen of the race, opened by the race one second after the player's finish: the place, the
// trophy change, the gold won and the crowns, the rewarded video that doubles the gold (offered for 5 s, only
// when a video is loaded), and the button back to the menu. The result is committed to matchmaking exactly
// once — when the video pays out, or else when the menu button is pressed — however often the button is hit.
// Going back may show an interstitial.
//
// One per race scene; main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/wire/base_dto.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "game/race/race_standings.h"

namespace zk {

class AdvertisementController;
class AnalyticsController;
class AnimationPlayer;
class AudioController;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class MatchMakingController;
class RankController;
class RectTransform;
class Text;
class UserController;

class EndGamePage : public Component {
  public:
    static constexpr double FADE_IN_SECONDS = 1.0;
    static constexpr double RESULT_EFFECT_DELAY_SECONDS = 0.75;
    static constexpr float OFFER_SECONDS = 5.0f;
    static constexpr double OFFER_CLOSE_SECONDS = 0.3;
    static constexpr Vec2 MENU_BUTTON_POSITION{0, -218};
    static constexpr const char* MENU_SCENE = "MenuScene";
    static constexpr const char* EFFECT_CLIP = "Play";

    // Whom the page calls. Pointers must outlive the page (hub controllers); unset ones are skipped.
    struct Links {
        MatchMakingController* matchMaking = nullptr;
        UserController* user = nullptr;
        const RankController* ranks = nullptr;
        AdvertisementController* ads = nullptr;
        AnalyticsController* analytics = nullptr;
        AudioController* audio = nullptr;
        // GiftController::GetCrownAmountForRace.
        std::function<int(int myOrder, int participants)> crownAmountForRace;
        // SceneLoadingController::OpenScene.
        std::function<void(const std::string& sceneName)> openScene;
        // Whether a rewarded video is ready to show; unset: the advertising controller's answer.
        std::function<bool()> isRewardedVideoLoaded;
        // The race's standings when the page opens (RaceStandings); unset or empty: no table.
        std::function<std::vector<RaceStanding>()> standings;
    };
    Links links;

    // Scene references.
    Ref<zk::Canvas> Canvas;
    Ref<zk::CanvasGroup> CanvasGroup;  // the page's group, faded in
    Ref<Text> DeltaGoldText;
    Ref<Text> DeltaTrophyText;
    Ref<Text> OrderText;
    Ref<GameObject> RewardedVideoButton;    // never shown
    Ref<GameObject> RewardedVideoButtonAB;  // the offer
    // The effects, each an animation clip named EFFECT_CLIP: confetti for a trophy gain or a draw, the shine
    // after every race.
    Ref<AnimationPlayer> ConfetiParticle;
    Ref<AnimationPlayer> ShineParticle;
    Ref<RectTransform> MenuButton;
    Ref<RectTransform> OrderTextRectTransform;
    Ref<AnimationPlayer> CrownAnimator;  // clips "Crown1Animation" … "Crown3Animation"
    Color GreenColor{0.25f, 0.78f, 0.43f, 1};
    Color RedColor{0.94f, 0.31f, 0.31f, 1};
    Ref<Image> RewardedFill;  // the offer's countdown ring
    Ref<Text> RewardedGoldText;
    Ref<Image> OrderBadge;  // behind the order text: gold, silver, bronze, then plain
    Ref<Text> PlaceText;    // the place in words: "2nd of 4"
    Ref<Text> CrownText;    // crowns won: "+2"
    // The rays of the shine: warm after a celebrated place, cool after a loss.
    std::vector<Ref<Image>> ShineRays;
    // The standings table: the player's race time and one row per racer (place, name, time).
    Ref<GameObject> StandingsPanel;
    Ref<Text> RaceTimeText;
    struct StandingRow {
        Ref<GameObject> row;
        Ref<Image> highlight;  // shown on the player's row
        Ref<Text> place;
        Ref<Text> name;
        Ref<Text> time;
    };
    std::vector<StandingRow> StandingRows;
    static constexpr float STANDINGS_HEADER = 62;  // the time line above the rows
    static constexpr float STANDINGS_ROW = 34;
    static constexpr double COUNT_UP_DELAY_SECONDS = 0.2;
    static constexpr double COUNT_UP_SECONDS = 0.7;

    // Opens the page for a finished race; `time` in hundredths of a second. Call once per race.
    void ShowEndGamePage(int myOrder, const std::string& record, const LevelDTO& level, int time, int carId,
                         int participantCount);
    void OnMainMenuClicked();
    void OnRewardedVideoClicked();

    void Update() override;

    // What the page shows, for automation and tests.
    int MyOrder() const { return _myOrder; }
    int DeltaTrophy() const { return _deltaTrophy; }
    int RewardGold() const { return _rewardGold; }
    int Crowns() const { return _crowns; }
    bool Celebrated() const { return _celebrated; }
    bool IsVideoWatched() const { return _isVideoWatched; }
    bool IsCommitted() const { return _committed; }

    // Whether a place looks like a win (green change, the rank sound, confetti): it gains trophies by the
    // place rule (1st or 2nd) and is not the last of two or more racers. Everything else looks like a loss
    // (red, the fail sound, no confetti), whatever the change the floor at 0 trophies leaves.
    static bool IsCelebrated(int place, int participantCount);
    // The trophy change as shown: "+10", "-20", and "0" when nothing changes.
    static std::string TrophyChangeText(int change);

    // The place's nudge of the order text (anchored x, y) for places 1 to 8; other places keep theirs.
    static bool OrderTextPosition(int place, Vec2& position);
    // "1st", "2nd", "3rd", "4th" … for a place.
    static std::string Ordinal(int place);
    // A race time in hundredths of a second as the page shows it: "40.62 s", "1:05.30".
    static std::string FormatRaceTime(int hundredths);

  private:
    void Commit(bool isVideoWatched);
    void OnRewarded();
    void OnRewardedClosed();
    void CloseOffer(bool animated);
    Routine ResultEffects();
    void ShowStandings(int time);
    // The pills' numbers at `share` (0 to 1) of their way up from 0.
    void ShowCounts(float share);

    int _myOrder = 0;
    bool _isVideoWatched = false;
    std::string _record;
    int _deltaTrophy = 0;
    int _rewardGold = 0;
    int _time = 0;
    int _carId = 0;
    int _participantCount = 0;
    int _crowns = 0;
    bool _celebrated = false;
    // The result has gone to matchmaking; the menu button has been pressed.
    bool _committed = false;
    bool _leaving = false;
    // The offer's countdown runs (seconds of game time since it was shown).
    bool _offerRunning = false;
    float _offerElapsed = 0;
    Tween _fade;
    Tween _countUp;
    Tween _offerShrink;
    Tween _menuSlide;
    Subscription _rewarded;
    Subscription _closed;
};

}  // namespace zk
