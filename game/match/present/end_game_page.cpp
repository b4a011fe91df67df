/*
 * Fills the race result page and hands the result on to matchmaking. ShowEndGamePage stores the
 * race's figures, works out trophies, gold and crowns for display, and starts the fade, the
 * count-up, the delayed effects and, if possible, the video offer that Update counts down. The
 * figures shown are computed here but applied elsewhere: Commit sends the raw result, reached from
 * OnRewarded with the gold doubled or from OnMainMenuClicked without. ShowEndGamePage has to run
 * first, since the other methods read the members it fills. Unset links and scene references just
 * skip their step.
 */
#include "game/match/present/end_game_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/rules.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/tween_runner.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/match/match_making_controller.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/monetisation/analytics_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/present/audio_controller.h"
#include "game/race/race_controller.h"
#include "game/ui/present/menu_scene_controller.h"

namespace zk {

// Returns false and leaves `position` untouched outside 1 to 8, so the caller moves the text only
// on true. Places count from 1 and the table from 0: place 1 reads {-7.1, -1.7}.
bool EndGamePage::OrderTextPosition(int place, Vec2& position) {
    static constexpr Vec2 POSITIONS[] = {{-7.1f, -1.7f}, {-0.9f, 0},   {-2.24f, -7.8f}, {-8.7f, -4.34f},
                                         {-2, -4.34f},   {-2, -4.34f}, {3.3f, -4.34f},  {-2, -4.34f}};
    if (place < 1 || place > 8) return false;
    position = POSITIONS[place - 1];
    return true;
}

bool EndGamePage::IsCelebrated(int place, int participantCount) {
    const bool gainsTrophies = rules::TrophyAfterPlace(place, 0) > 0;
    // The last of two or more never celebrates: place 2 of 2 counts as a loss, while a lone racer
    // is not held to be last.
    const bool last = participantCount >= 2 && place >= participantCount;
    return place >= 1 && gainsTrophies && !last;
}

std::string EndGamePage::TrophyChangeText(int change) {
    return change > 0 ? "+" + std::to_string(change) : std::to_string(change);
}

// The teens are tested on the last two digits before the last digit is looked at: 12 and 112 keep
// "th", while 22 gets "nd".
std::string EndGamePage::Ordinal(int place) {
    int lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (place % 10 == 1) suffix = "st";
        if (place % 10 == 2) suffix = "nd";
        if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}

// Negative times show as 0. Hundredths split at 6000 to the minute: 6530 gives 1 minute and a rest
// of 530, hence "1:05.30". Below a minute the seconds are not padded, so 905 gives "9.05 s".
std::string EndGamePage::FormatRaceTime(int hundredths) {
    hundredths = std::max(hundredths, 0);
    const int minutes = hundredths / 6000;
    const int rest = hundredths % 6000;
    if (minutes == 0) return fmt::format("{}.{:02} s", rest / 100, rest % 100);
    return fmt::format("{}:{:02}.{:02}", minutes, rest / 100, rest % 100);
}

// Called with 0 to reset the numbers and then by the count-up at each step. Rounding is to the
// nearest whole, halves away from zero: a change of -20 at share 0.5 shows "-10", a gold reward of
// 25 shows "+13". _isVideoWatched is read on each call, so the doubling counts from the moment it
// is set.
void EndGamePage::ShowCounts(float share) {
    auto part = [share](int value) { return static_cast<int>(std::lround(static_cast<float>(value) * share)); };
    if (DeltaTrophyText) DeltaTrophyText->text = TrophyChangeText(part(_deltaTrophy));
    if (DeltaGoldText)
        DeltaGoldText->text = "+" + std::to_string(part(_isVideoWatched ? _rewardGold * 2 : _rewardGold));
    if (CrownText) CrownText->text = "+" + std::to_string(part(_crowns));
}

// Without standings the panel and its rows are hidden, but the race time line is still written
// from `time`.
void EndGamePage::ShowStandings(int time) {
    std::vector<RaceStanding> standings = links.standings ? links.standings() : std::vector<RaceStanding>{};
    if (GameObject* panel = StandingsPanel.Get()) {
        panel->SetActive(!standings.empty());
        // As tall as its rows; it hangs from its top.
        if (auto* rect = panel->GetComponent<RectTransform>()) {
            // Racers beyond the available rows add no height. Four racers with at least four rows
            // give 62 + 34 * 4 = 198.
            const auto rows = static_cast<float>(std::min(standings.size(), StandingRows.size()));
            rect->SetSize({rect->Size().x, STANDINGS_HEADER + STANDINGS_ROW * rows});
        }
    }
    // The player's own time from the standings; else the page's, less the second between finish and page.
    int myTime = std::max(time - static_cast<int>(100 * RaceController::END_PAGE_DELAY_SECONDS), 0);
    // Only a finished entry of the player replaces the estimate, since the time of an unfinished
    // one is no result.
    for (const RaceStanding& s : standings) {
        if (s.isMe && s.finished) myTime = s.time;
    }
    if (RaceTimeText) RaceTimeText->text = "Time " + FormatRaceTime(myTime);
    for (std::size_t i = 0; i < StandingRows.size(); ++i) {
        StandingRow& row = StandingRows[i];
        // Rows are matched to standings by index, so the list must already be in finishing order;
        // the place shown is simply i + 1.
        const bool used = i < standings.size();
        if (row.row) row.row->SetActive(used);
        if (!used) continue;
        const RaceStanding& s = standings[i];
        if (row.highlight) row.highlight->Owner().SetActive(s.isMe);
        if (row.place) row.place->text = std::to_string(i + 1);
        // Names of any length: the table's column holds ten characters.
        if (row.name) row.name->text = s.nickname.size() > 10 ? s.nickname.substr(0, 9) + "\u2026" : s.nickname;
        if (row.time) row.time->text = s.finished ? FormatRaceTime(s.time) : "racing";
    }
}

void EndGamePage::ShowEndGamePage(int myOrder, const std::string& record, const LevelDTO& level, int time, int carId,
                                  int participantCount) {
    _myOrder = myOrder;
    _record = record;
    _time = time;
    _carId = carId;
    _participantCount = participantCount;
    // These flags are cleared before anything below runs: ShowCounts reads _isVideoWatched, and a
    // set _committed or _leaving would block the buttons.
    _isVideoWatched = false;
    _committed = false;
    _leaving = false;
    log::Info("ShowEndGamePage order={} participants={} time={}", myOrder, participantCount, time);

    if (Canvas) Canvas->SetEnabled(true);
    Owner().SetActive(true);
    if (CanvasGroup) {
        CanvasGroup->interactable = true;
        CanvasGroup->alpha = 0;
        // The tween holds its own reference and tests it at each step, so the fade writes nothing
        // once the group is gone.
        Ref<zk::CanvasGroup> group = CanvasGroup;
        _fade = GetEngine().Tweens().FromTo<float>(this, 0.0f, 1.0f, FADE_IN_SECONDS, [group](const float& alpha) {
            if (group) group->alpha = alpha;
        });
    }

    UserController* user = links.user;
    // The count from before this race, as matchmaking changes it only on Commit. Analytics and the
    // trophy change below both rely on that.
    int trophy = user ? user->GetUserTrophy() : 0;
    if (user) ++user->PlayedGameInSession;
    if (links.analytics) {
        links.analytics->SendLevelEndEvent(trophy, fmt::format("{}-{}", level.id, level.version), myOrder, time,
                                           participantCount);
    }
    if (links.ads) {
        // Counts this race as one without an ad; a paid-out video or a shown interstitial sets it
        // back to 0. The interstitial is loaded now so that it can be ready when the menu button
        // is pressed.
        ++links.ads->MatchWithoutAdCount;
        if (!(user && user->IsAdsRemoved())) links.ads->LoadInterstitial();
    }

    if (OrderText) OrderText->text = std::to_string(myOrder);
    if (OrderBadge) {
        static const Color MEDALS[] = {{1.0f, 0.78f, 0.24f, 1}, {0.80f, 0.84f, 0.90f, 1}, {0.85f, 0.55f, 0.30f, 1}};
        bool medal = myOrder >= 1 && myOrder <= 3;
        OrderBadge->color = medal ? MEDALS[myOrder - 1] : Color{0.24f, 0.30f, 0.45f, 1};
        if (OrderText) OrderText->color = medal ? Color{0.13f, 0.16f, 0.23f, 1} : Color::White();
    }
    if (PlaceText) PlaceText->text = Ordinal(myOrder) + " of " + std::to_string(participantCount);
    Vec2 nudge;
    // The nudge is applied only if OrderTextPosition filled it in; otherwise the text stays where
    // the scene put it.
    if (OrderTextRectTransform && OrderTextPosition(myOrder, nudge)) OrderTextRectTransform->SetAnchoredPosition(nudge);
    _crowns = links.crownAmountForRace ? links.crownAmountForRace(myOrder, participantCount) : 0;
    if (CrownText) CrownText->text = "+" + std::to_string(_crowns);
    // The clips are numbered from 1, so a race without crowns plays none.
    if (_crowns > 0 && CrownAnimator) CrownAnimator->Play(fmt::format("Crown{}Animation", _crowns));

    // The change the trophy count really takes (the place rule, never below 0), so that the page and the
    // menu's trophy bar tell the same story for every number of racers.
    _deltaTrophy = MatchMakingController::TrophyAfterPlace(trophy, myOrder) - trophy;
    _rewardGold = 0;
    if (links.ranks) {
        std::vector<int> rewards =
            links.ranks->GetRankConfig(links.ranks->GetCurrentRankOrder(), participantCount).rewardGolds;
        // A place without an entry in the arena's rewards wins 0 gold, which also rules out the
        // video offer below.
        if (myOrder >= 1 && myOrder <= static_cast<int>(rewards.size())) _rewardGold = rewards[myOrder - 1];
    }
    // Decided before ResultEffects starts, because the colours, the rays and the routine all
    // follow this one flag. The sign of the change would not do: a loser already at 0 trophies has
    // a change of 0.
    _celebrated = IsCelebrated(myOrder, participantCount);
    if (DeltaTrophyText) DeltaTrophyText->color = _celebrated ? GreenColor : RedColor;
    // The numbers count up from 0 while the page fades in.
    ShowCounts(0);
    _countUp = GetEngine().Tweens().FromTo<float>(this, 0.0f, 1.0f, static_cast<float>(COUNT_UP_SECONDS),
                                                  [this](const float& share) { ShowCounts(share); });
    _countUp.SetDelay(static_cast<float>(COUNT_UP_DELAY_SECONDS)).SetEase(Ease::OutCubic);
    // A loss never looks like a celebration: cool rays and a muted title.
    for (const Ref<Image>& ray : ShineRays) {
        if (ray) ray->color = _celebrated ? Color(1, 0.86f, 0.35f, 0.22f) : Color(0.55f, 0.65f, 0.85f, 0.12f);
    }
    if (PlaceText) PlaceText->color = _celebrated ? Color(1, 0.88f, 0.55f, 1) : Color(0.72f, 0.77f, 0.88f, 1);
    ShowStandings(time);
    StartRoutine(ResultEffects());

    // The hook's answer wins when it is set, even if it is false; the advertising controller is
    // asked only without a hook.
    bool videoLoaded =
        links.isRewardedVideoLoaded ? links.isRewardedVideoLoaded() : links.ads && links.ads->IsRewardedVideoLoaded();
    // With no gold there is nothing to double, so a loaded video alone does not bring up the
    // offer.
    if (videoLoaded && _rewardGold > 0) {
        if (RewardedGoldText) RewardedGoldText->text = std::to_string(_rewardGold);
        if (RewardedVideoButtonAB) {
            RewardedVideoButtonAB->SetActive(true);
            RewardedVideoButtonAB->GetTransform().SetLocalScale({1, 1, 1});
        }
        // Hands the countdown to Update. The menu button keeps its scene position until the offer
        // closes.
        _offerRunning = true;
        _offerElapsed = 0;
    } else {
        if (RewardedVideoButtonAB) RewardedVideoButtonAB->SetActive(false);
        if (MenuButton) MenuButton->SetAnchoredPosition(MENU_BUTTON_POSITION);
    }
    if (RewardedVideoButton) RewardedVideoButton->SetActive(false);
}

// The wait of 0.75 s ends shortly before the numbers settle at 0.2 + 0.7 = 0.9 s and the fade at 1
// s, so the effects meet the final figures.
Routine EndGamePage::ResultEffects() {
    co_await WaitSeconds(RESULT_EFFECT_DELAY_SECONDS);
    AudioController* audio = links.audio;
    if (_celebrated) {
        if (audio) audio->PlayOneShot(audio->AudioRank);
        if (ConfetiParticle) ConfetiParticle->Play(EFFECT_CLIP);
    } else if (audio) {
        audio->PlayOneShot(audio->AudioFail);
    }
    if (ShineParticle) ShineParticle->Play(EFFECT_CLIP);
}

void EndGamePage::Update() {
    if (!_offerRunning) return;
    _offerElapsed += GetEngine().GetTime().DeltaTime();
    // Share of the offer time left: after 2 of 5 seconds it is 0.6. The last frame may overshoot,
    // hence the floor at 0 for the ring.
    float ratio = (OFFER_SECONDS - _offerElapsed) / OFFER_SECONDS;
    if (RewardedFill) RewardedFill->fillAmount = std::max(ratio, 0.0f);
    if (ratio <= 0) CloseOffer(true);
}

// Ends the offer and brings the menu button to its final place. The animated way is for a
// countdown that ran out; the immediate one is used when a video closes. Clearing _offerRunning
// first keeps Update from closing it again on the next frame.
void EndGamePage::CloseOffer(bool animated) {
    _offerRunning = false;
    if (!animated) {
        if (RewardedVideoButtonAB) RewardedVideoButtonAB->SetActive(false);
        if (RewardedVideoButton) RewardedVideoButton->SetActive(false);
        if (MenuButton) MenuButton->SetAnchoredPosition(MENU_BUTTON_POSITION);
        return;
    }
    if (GameObject* button = RewardedVideoButtonAB.Get()) {
        // The pulse is stopped before the shrink, as both would otherwise drive the button's look
        // at once.
        if (auto* pulse = button->GetComponent<AnimationPlayer>()) pulse->Stop();
        Ref<GameObject> buttonRef(button);
        _offerShrink = GetEngine().Tweens().ScaleTo(*button, {0, 0, 0}, OFFER_CLOSE_SECONDS);
        _offerShrink.SetEase(Ease::OutQuad).OnComplete([buttonRef] {
            if (buttonRef) buttonRef->SetActive(false);
        });
    }
    if (RectTransform* menu = MenuButton.Get()) {
        Ref<RectTransform> menuRef(menu);
        _menuSlide = GetEngine().Tweens().FromTo<Vec2>(this, menu->AnchoredPosition(), MENU_BUTTON_POSITION,
                                                       OFFER_CLOSE_SECONDS, [menuRef](const Vec2& at) {
                                                           if (menuRef) menuRef->SetAnchoredPosition(at);
                                                       });
        _menuSlide.SetEase(Ease::OutQuad);
    }
}

void EndGamePage::OnRewardedVideoClicked() {
    // Once the result is committed the gold can no longer be doubled, so the video is not offered
    // again.
    if (_leaving || _committed || !links.ads) return;
    // Both handlers are in place before the video is shown, so an answer given during the call is
    // not missed.
    _rewarded = links.ads->OnRewardedAdRewarded.Subscribe([this] { OnRewarded(); });
    _closed = links.ads->OnRewardedAdClosed.Subscribe([this] { OnRewardedClosed(); });
    links.ads->ShowRewardedVideo();
}

void EndGamePage::OnRewarded() {
    _rewarded.Reset();
    // The count-up must end before the doubled figure is written, or its next step would put a
    // partial number over it.
    _countUp.Kill(true);
    _isVideoWatched = true;
    if (DeltaGoldText) DeltaGoldText->text = "+" + std::to_string(_rewardGold * 2);
    if (links.ads) links.ads->MatchWithoutAdCount = 0;
    // Commits at the payout, not when the video closes, so the doubled result is already applied
    // if the player leaves right after.
    Commit(true);
}

// Runs whether or not the video paid out. Without a payout nothing is committed here, and the
// plain result goes out with the menu button.
void EndGamePage::OnRewardedClosed() {
    _closed.Reset();
    CloseOffer(false);
    if (_isVideoWatched && DeltaGoldText) DeltaGoldText->text = "+" + std::to_string(_rewardGold * 2);
}

void EndGamePage::Commit(bool isVideoWatched) {
    if (_committed) return;
    // Set before the call, so a second request arriving from within it is ignored too.
    _committed = true;
    if (links.matchMaking) {
        links.matchMaking->OnMatchEnded(_myOrder, isVideoWatched, _record, _time, _carId, _participantCount);
    }
}

void EndGamePage::OnMainMenuClicked() {
    // A second tap while the scene fades out must neither commit nor switch again.
    if (_leaving) return;
    _leaving = true;
    if (CanvasGroup) CanvasGroup->interactable = false;
    // The commit comes before the rank-up check below, because OnMatchEnded is what sets that flag
    // for this race.
    if (!_isVideoWatched) Commit(false);
    if (links.openScene) links.openScene(MENU_SCENE);
    UserController* user = links.user;
    AdvertisementController* ads = links.ads;
    // Opening the page raised the count, so it normally stands at 1 or more here unless a video
    // paid out and reset it. A pending rank-up celebration also holds the interstitial back,
    // leaving the count for a later race.
    if (ads && ads->MatchWithoutAdCount >= 1 && !(user && user->IsAdsRemoved()) &&
        !MenuSceneController::ShowRankUpCelebration) {
        ads->ShowInterstitial();
        ads->MatchWithoutAdCount = 0;
    }
}

}  // namespace zk
