#pragma once
// A leaderboard tab: a long list of ranks drawn with a fixed pool of rows that are recycled as the player
// scrolls (wheel, drag, fling), asking the leaderboard controller for the next 100 ranks when the list
// reaches the first or last rank received. Two pinned copies of the player's row show at the top or bottom
// edge while the player's real row is out of sight.
//
// Geometry, in the list's own units: rows are ROW_SPACING apart, the content's y grows as the list scrolls
// up, and a row at local y is at the upper edge when content y + row y = 0 and at the lower one at
// −WINDOW_HEIGHT. LeaderboardScrollUI shows the global list, LocalLeaderboardScrollUI the country's: a short
// country list keeps scrolling (elastic) and skips missing ranks, a short global one does not scroll.
//
// Every frame, once built: the edge check, then the recycling, then the pinned rows. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/competition/leaderboard_list.h"

namespace zk {

class CountryFlagController;
class GameObject;
class Image;
class LeaderboardController;
class LeaderboardItem;
class RectTransform;
class ScrollView;
class Text;
class UserController;

class LeaderboardScrollUI : public Component {
  public:
    static constexpr float ROW_SPACING = 27;
    static constexpr float WINDOW_HEIGHT = 351;
    static constexpr int POOL_AT_CREATION = 21;

    // The row template (an engine template whose object has a LeaderboardItem).
    std::string ItemTemplate = "Leaderboard/LeaderboardItem";
    Ref<RectTransform> ContentParent;
    Ref<ScrollView> Scroll;
    Ref<LeaderboardItem> TopFakeMe;
    Ref<LeaderboardItem> BottomFakeMe;
    Ref<GameObject> Preloader;
    Ref<Image> CountryFlag;
    // Shows GetLeftTimeString(); may be unset.
    Ref<Text> LeftTimeText;

    LeaderboardController* Leaderboard = nullptr;
    UserController* User = nullptr;
    CountryFlagController* Flags = nullptr;

    void Start() override;
    void Update() override;

    // The season's remaining time: "3 days left", "1 day left", "05:03:09 left", "Season End".
    std::string GetLeftTimeString() const;
    static std::string FormatLeftTime(int seconds);

    // The row pool in display order, top first (empty until built).
    const std::vector<Ref<LeaderboardItem>>& LeaderboardItemList() const { return _items; }
    bool IsBuilt() const { return _init; }
    bool IsLimited() const { return _limitedItem; }
    int ItemCount() const { return _itemCount; }

  protected:
    bool _local = false;

  private:
    const LeaderboardList& List() const;
    void RequestPage(int first, int last);
    void Build();
    void BuildShortList(int count);
    LeaderboardItem* MakeRow(float slot);
    void Fill(LeaderboardItem& row, int order);
    void EdgeCheck();
    void Recycle();
    void UpdatePinnedRows();
    void ShowRowsInWindow();
    float ContentY() const;
    Routine ShowFlagWhenKnown();

    std::vector<Ref<LeaderboardItem>> _items;
    Ref<LeaderboardItem> _myItem;
    std::optional<Player> _myPlayer;
    int _itemCount = POOL_AT_CREATION;
    bool _init = false;
    bool _limitedItem = false;
};

class LocalLeaderboardScrollUI : public LeaderboardScrollUI {
  public:
    LocalLeaderboardScrollUI() { _local = true; }
};

}  // namespace zk
