/*
 * Keeps the gold and trophy labels in step with the player record and plays the reward animation.
 * Trophies are polled in Update, while gold moves only on request: UpdateGold copies the record's
 * balance unless the counter is frozen, and during a reward each landing coin adds its share to
 * _goldAmount instead. CoinRoutine launches the coins and lifts the freeze at the end, so a caller
 * has to freeze the counter before the balance changes.
 */
#include "game/economy/present/top_bar_ui.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/tween_runner.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/menu_layout.h"

namespace zk {

void TopBarUI::Start() {
    Update();
    if (!CollectItem.empty()) {
        _pool = std::make_unique<ObjectPool>(GetEngine(), CollectItem, CoinParent.Get());
        // Taking and giving back builds the copies now, so the first reward does not stutter.
        std::vector<GameObject*> warm;
        // The whole batch is taken before any coin goes back, since returning each at once could
        // hand out the same copy again. Ten coins cover two overlapping rewards.
        for (int i = 0; i < WARM_COINS; ++i) {
            if (GameObject* coin = _pool->Take({}, CoinParent.Get())) warm.push_back(coin);
        }
        for (GameObject* coin : warm) _pool->GiveBack(*coin);
    }
    if (CollectAmountParent) CollectAmountParent->SetActive(false);
}

void TopBarUI::Update() {
    if (!User || !TrophyText) return;
    const int trophy = User->GetUserTrophy();
    // _shownTrophy starts at -1, so a count of 0 is still written the first time.
    if (trophy == _shownTrophy) return;
    _shownTrophy = trophy;
    TrophyText->text = std::to_string(trophy);
}

void TopBarUI::ShowGold() {
    if (GoldText) GoldText->text = FormatGold(_goldAmount);
}

void TopBarUI::UpdateGold() {
    if (_freezeGold || !User) return;
    _goldAmount = User->GetGold();
    ShowGold();
}

void TopBarUI::FreezeGoldUI(bool freeze) {
    _freezeGold = freeze;
    if (!freeze) UpdateGold();
}

void TopBarUI::CollectCoin(int amount) {
    // Integer division: for 52 gold each of the five coins adds 10, and the missing 2 appear when
    // the routine ends with UpdateGold. The coins fly even if the label below is not set.
    StartRoutine(CoinRoutine(amount / COINS));
    GameObject* parent = CollectAmountParent.Get();
    Text* label = CollectAmountText.Get();
    if (!parent || !label) return;
    // Tweens of an earlier reward would go on moving and fading the same label, and the old fade's
    // end would hide it too early.
    _labelScale.Kill();
    _labelMove.Kill();
    _labelFade.Kill();
    label->text = "+" + std::to_string(amount);
    label->color.a = 1;
    parent->GetTransform().SetLocalScale({0, 0, 0});
    if (auto* rect = parent->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({0, 0});
        rect->ApplyLayout();  // the rise below starts from the anchor, not from where the last one ended
    }
    parent->SetActive(true);
    TweenRunner& tweens = GetEngine().Tweens();
    _labelScale = tweens.ScaleTo(*parent, {1, 1, 1}, 0.2);
    _labelScale.SetEase(Ease::OutQuad);
    _labelMove = tweens.MoveTo(*parent, parent->GetTransform().Position() + Vec3{0, WORLD_UNIT, 0}, 1.0);
    _labelMove.SetEase(Ease::InQuint);
    Ref<Text> labelRef(label);
    Ref<GameObject> parentRef(parent);
    _labelFade = tweens.FromTo<float>(label, 1.0f, 0.0f, 0.25, [labelRef](const float& alpha) {
        if (labelRef) labelRef->color.a = alpha;
    });
    // The 0.75 s delay plus the 0.25 s fade end together with the 1 s rise.
    _labelFade.SetDelay(0.75).SetEase(Ease::InCubic).OnComplete([parentRef] {
        if (parentRef) parentRef->SetActive(false);
    });
}

Routine TopBarUI::CoinRoutine(int share) {
    for (int i = 0; i < COINS; ++i) {
        LaunchCoin(share);
        co_await WaitSeconds(COIN_INTERVAL_SECONDS);
    }
    // Launches fall at 0 to 0.20 s and the last pause ends at 0.25 s, so the release comes at
    // about 1.25 s, after the last landing at 1.20 s. A shorter wait would let a late coin add its
    // share on top of the true balance.
    co_await WaitSeconds(RELEASE_AFTER_SECONDS);
    _freezeGold = false;
    UpdateGold();
}

void TopBarUI::LaunchCoin(int share) {
    if (!_pool || !CollectStartPosition || !GoldImage) return;
    Random& random = GetEngine().GetRandom();
    const float spread = START_SPREAD * WORLD_UNIT;
    const Vec3 start = CollectStartPosition->GetTransform().Position() +
                       Vec3{random.Range(-spread, spread), random.Range(-spread, spread), 0};
    GameObject* coin = _pool->Take(start, CoinParent.Get());
    if (!coin) return;
    coin->GetTransform().SetPosition(start);
    coin->GetTransform().SetLocalScale({0, 0, 0});
    TweenRunner& tweens = GetEngine().Tweens();
    tweens.ScaleTo(*coin, {1, 1, 1}, COIN_GROW_SECONDS);
    Ref<TopBarUI> self(this);
    Ref<GameObject> coinRef(coin);
    tweens.MoveTo(*coin, GoldImage->GetTransform().Position(), COIN_FLIGHT_SECONDS)
        .SetEase(Ease::InBack)
        .OnComplete([self, coinRef, share] {
            if (!self) return;
            TopBarUI& bar = *self;
            if (GameObject* gold = bar.GoldImage.Get()) {
                // Coins land 0.05 s apart but a shake lasts 0.2 s, so it is usually cut short;
                // resetting the scale keeps the leftover from building up.
                bar._goldShake.Kill();
                gold->GetTransform().SetLocalScale({1, 1, 1});
                bar._goldShake = bar.GetEngine().Tweens().ShakeScale(*gold, 0.2, {0.3f, 0.3f, 0.3f}, 10, 90, true);
            }
            if (coinRef && bar._pool) bar._pool->GiveBack(*coinRef);
            bar._goldAmount += share;
            bar.ShowGold();
        });
}

}  // namespace zk
