#pragma once
// The menu scene's views assembled in code, in the game's flat look: the three swipeable pages (the store
// shows its frame; the garage page and the main page's top bar and gift buttons are the economy's views,
// added by the scene code), the rank button, the play buttons for 2, 4 and 8 racers, the settings, leaderboard and
// social buttons, the bottom icons; and the popup layer (popup canvas and dark backdrop) with the templates of the
// popups built so far.
//
// Object names are the ones automation taps: "PlayButton2", "PlayButton4", "PlayButton8",
// "SettingsButton", "LeaderboardButton", "SocialButton", "RankButton", "StoreIcon", "HomeIcon",
// "GarageIcon".

#include <functional>
#include <string>

#include "game/economy/car_template.h"

namespace zk {

class Engine;
class GameObject;
class KeyValueStore;
class MainMenuUI;
class PopupController;
class RankButton;
class RankController;
struct RankBadges;

// What the menu reads and whom it calls. Pointers must outlive the menu; unset hooks do nothing.
struct MenuLinks {
    PopupController* popups = nullptr;
    RankController* ranks = nullptr;
    // Filled with the default badges when empty.
    RankBadges* badges = nullptr;
    // The play flow of the menu scene (rating and nickname prompts, then the search for `participants`).
    std::function<void(int participants)> play;
    std::function<void()> playOpenSound;
    // The menu scene's handlers of the settings, leaderboard and social buttons (click sound, analytics,
    // the popup). Unset: the button opens its popup directly.
    std::function<void()> settingsClicked;
    std::function<void()> leaderboardClicked;
    std::function<void()> socialClicked;
    // The analytics click event of the bottom icons (AnalyticsController::SendClickEvent).
    std::function<void(const std::string& name)> sendClickEvent;
    // The car the player drives and how a car looks, for the main page's picture; unset: a plain car icon.
    std::function<int()> selectedCarId;
    std::function<CarLook(int carId)> carLook;
};

struct MenuLayout {
    MainMenuUI* menu = nullptr;
    RankButton* rankButton = nullptr;
    GameObject* mainPage = nullptr;    // the centre page
    GameObject* garagePage = nullptr;  // empty: the garage's views fill it
    GameObject* storePage = nullptr;   // framed and titled: the store's views fill it
};

// Builds the menu canvas and its pages in the active scene.
MenuLayout BuildMenuLayout(Engine& engine, const MenuLinks& links);

// What the popup templates need.
struct PopupLinks {
    RankController* ranks = nullptr;
    const RankBadges* badges = nullptr;
    KeyValueStore* store = nullptr;
    std::function<bool()> isNetworkConnected;
    std::function<void(const std::string& nickname)> nicknameAccepted;
    std::function<void()> openStorePage;
    std::function<void(const std::string& name)> sendClickEvent;
    // The gold of each arena's free gift and crown gift in the arena list (GiftController's rewards).
    std::function<int(int rank)> freeGiftReward;
    std::function<int(int rank)> crownGiftReward;
};

// Makes the popup canvas (drawn above the menu and the race) with its backdrop, hands both to `popups`,
// and registers the templates of the rank-info, nickname, rate-us and no-connection popups under the
// manager's template names. The layer is kept across scene loads, as the manager is.
void BuildPopupLayer(Engine& engine, PopupController& popups, const PopupLinks& links);

// Gold as shown to the player: group separators, no decimals ("12,500").
std::string FormatGold(int gold);

}  // namespace zk
