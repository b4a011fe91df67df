#pragma once
// The menu's top bar: the player's gold and trophies, and the reward animation. When gold is granted (a
// gift, a gold pack) the caller freezes the counter at the old balance, then CollectCoin flies five coins
// from CollectStartPosition to the gold icon; each arrival adds a fifth of the reward to the counter, and
// 1 s after the fifth launch the counter is released to the true balance (which absorbs the remainder).
//
// Positions are canvas units; a "world unit" of the animation is WORLD_UNIT of them. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_pool.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class GameObject;
class Text;
class UserController;

class TopBarUI : public Component {
  public:
    static constexpr int COINS = 5;
    static constexpr int WARM_COINS = 10;
    static constexpr double COIN_INTERVAL_SECONDS = 0.05;
    static constexpr double COIN_GROW_SECONDS = 0.2;
    static constexpr double COIN_FLIGHT_SECONDS = 1.0;
    static constexpr double RELEASE_AFTER_SECONDS = 1.0;  // after the last launch and its pause
    static constexpr float WORLD_UNIT = 100;
    static constexpr float START_SPREAD = 0.25f;  // world units either way on each axis

    // Scene references.
    std::string CollectItem;  // template of one coin (Engine::RegisterTemplate)
    Ref<GameObject> CollectStartPosition;
    Ref<GameObject> GoldImage;
    Ref<GameObject> CoinParent;
    Ref<GameObject> CollectAmountParent;
    Ref<Text> CollectAmountText;
    Ref<Text> GoldText;
    Ref<Text> TrophyText;
    // Set by the scene code; outlives the bar (a hub controller).
    UserController* User = nullptr;

    void Start() override;
    // Follows the trophy count, which the server's answers change while the menu is open.
    void Update() override;

    // Unless frozen: the counter shows the player's gold ("N0").
    void UpdateGold();
    // Freezing keeps the counter where it is; releasing shows the true balance at once.
    void FreezeGoldUI(bool freeze);
    // The reward animation for `amount` gold; releases the counter at its end.
    void CollectCoin(int amount);

    int ShownGold() const { return _goldAmount; }
    bool IsGoldFrozen() const { return _freezeGold; }

  private:
    Routine CoinRoutine(int share);
    void LaunchCoin(int share);
    void ShowGold();

    std::unique_ptr<ObjectPool> _pool;
    int _goldAmount = 0;
    bool _freezeGold = false;
    int _shownTrophy = -1;
    Tween _labelScale;
    Tween _labelMove;
    Tween _labelFade;
    Tween _goldShake;
};

}  // namespace zk
