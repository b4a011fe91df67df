#pragma once
// The search for opponents, opened from a play button through the popup manager in one of three layouts (2, 4
// or 8 racers). It shows the player's side and the gold each place pays, starts the search, reveals the
// opponents one by one with a short random pause, then starts the match and closes itself. A failed search
// (no answer, a server error, garbage, too few opponents) opens the no-connection popup instead; nothing is
// changed in the player's record then.
//
// Created by PopupController; lives until its disappear animation ends. Main thread only.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/ui/present/participant_popup.h"

namespace zk {

class CarPicture;
class GameObject;
class GarageController;
class Image;
class MatchMakingController;
class NicknameDisplayer;
class RankController;
class Text;
class UserController;

class FindOpponentPopup : public ParticipantPopup {
  public:
    static constexpr double REVEAL_DELAY_SECONDS = 1.0;
    static constexpr float MAX_SLOT_PAUSE_SECONDS = 0.5f;
    static constexpr double START_DELAY_SECONDS = 1.0;
    static constexpr double CLOSE_DELAY_SECONDS = 0.5;
    // Longer names are cut to this many characters (the entry field's limit), so that they fit their slot.
    static constexpr std::size_t MAX_SHOWN_NICKNAME = 16;

    // Set by the template's builder; all outlive the popup (hub controllers).
    MatchMakingController* MatchMaking = nullptr;
    UserController* User = nullptr;
    const RankController* Ranks = nullptr;
    const GarageController* Garage = nullptr;

    // Scene references: one entry per opponent slot in each Opponent… list and in Loaders; one per place in
    // RewardTexts (first place first).
    std::vector<Ref<GameObject>> OpponentParents;
    std::vector<Ref<GameObject>> Loaders;
    Ref<NicknameDisplayer> MyNickname;
    Ref<Text> MyTrophy;
    Ref<CarPicture> MyCarImage;
    std::vector<Ref<NicknameDisplayer>> OpponentNicknames;
    std::vector<Ref<Text>> OpponentTrophies;
    std::vector<Ref<CarPicture>> OpponentCarImages;
    std::vector<Ref<Text>> RewardTexts;
    Ref<Text> TitleText;
    Ref<GameObject> CancelButton;  // leaves the search; hidden once the match starts

    // Fills the popup and starts the search (a random level).
    void Init(int participantCount) override;
    void OnOpponentReceived(bool success);
    // Leaves the search: the match found meanwhile is not started.
    void OnCancelClicked();

    int ParticipantCount() const { return _participantCount; }

  private:
    Routine Reveal();
    Routine AnswerNextFrame(bool success);
    void ShowRacer(NicknameDisplayer* nickname, Text* trophyText, CarPicture* car, const std::string& name,
                   const std::string& countryCode, int trophy, int carId) const;

    int _participantCount = 0;
    bool _initialising = false;
};

}  // namespace zk
