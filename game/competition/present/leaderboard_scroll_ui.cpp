/*
 * Builds the rows once the leaderboard has arrived, then keeps them matched to the ranks as the
 * content moves. Update waits for CurrentLeaderboardAvailable, Build picks a short fixed list or a
 * long recycled one, and Fill writes a rank into a row while noting the player's own row and data.
 * In a long list, later steps of a frame read the positions and ranks left by earlier ones.
 * RequestPage only asks for ranks: scrolling goes further once List() reports a lower Min or a
 * higher Max.
 */
#include "game/competition/present/leaderboard_scroll_ui.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/text.h"
#include "game/competition/leaderboard_controller.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/present/leaderboard_item.h"
#include "game/profile/user_controller.h"

namespace zk {

namespace {

constexpr int SECONDS_PER_DAY = 24 * 3600;
// The player's row stands this many slots above the last row of a fresh long list.
constexpr int MY_ROW_FROM_LAST = 15;

// Dereferences without a check: MakeRow keeps only rows that have a RectTransform, and the pinned
// rows must have one too.
RectTransform& RectOf(LeaderboardItem& row) {
    return *row.Owner().GetComponent<RectTransform>();
}
float Y(LeaderboardItem& row) {
    return RectOf(row).AnchoredPosition().y;
}
void PlaceAt(LeaderboardItem& row, float y) {
    RectOf(row).SetAnchoredPosition({0, y});
}

}  // namespace

// Whole days are rounded down: 172799 seconds is still "1 day left", and 18189 seconds gives
// "05:03:09 left". Zero and negative times fall through to "Season End".
std::string LeaderboardScrollUI::FormatLeftTime(int seconds) {
    const int days = seconds / SECONDS_PER_DAY;
    if (days > 1) return fmt::format("{} days left", days);
    if (days == 1) return "1 day left";
    if (seconds > 0) {
        return fmt::format("{:02}:{:02}:{:02} left", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return "Season End";
}

std::string LeaderboardScrollUI::GetLeftTimeString() const {
    return Leaderboard ? FormatLeftTime(Leaderboard->GetLeaderboardRemainingTime()) : "";
}

const LeaderboardList& LeaderboardScrollUI::List() const {
    return _local ? Leaderboard->LocalList() : Leaderboard->GlobalList();
}

void LeaderboardScrollUI::RequestPage(int first, int last) {
    if (_local) {
        Leaderboard->GetMoreLocalLeaderboard(first, last);
    } else {
        Leaderboard->GetMoreGlobalLeaderboard(first, last);
    }
}

void LeaderboardScrollUI::Start() {
    if (User && Flags && CountryFlag) StartRoutine(ShowFlagWhenKnown());
}

Routine LeaderboardScrollUI::ShowFlagWhenKnown() {
    CountryFlag->sprite = Flags->GetCountryFlag("");  // the neutral flag until the country is known
    while (User->GetCountryCode() == "unknown") co_await WaitSeconds(1);
    // The image is tested again because it may have been destroyed during the wait.
    if (CountryFlag) CountryFlag->sprite = Flags->GetCountryFlag(User->GetCountryCode());
}

void LeaderboardScrollUI::Update() {
    if (!Leaderboard || !ContentParent) return;
    if (LeftTimeText && Leaderboard->CurrentLeaderboardAvailable) LeftTimeText->text = GetLeftTimeString();
    if (!_init) {
        if (!Leaderboard->CurrentLeaderboardAvailable) return;
        if (Preloader) Preloader->SetActive(false);
        Build();
        _init = true;
    }
    // A short list keeps all its rows in place and switched on, so none of the steps below apply
    // to it. The remaining time above is still refreshed.
    if (_limitedItem) return;
    EdgeCheck();
    Recycle();
    UpdatePinnedRows();
    ShowRowsInWindow();
}

void LeaderboardScrollUI::ShowRowsInWindow() {
    // Most of a long pool lies outside the window: those rows are switched off, so a frame neither lays
    // them out nor draws them to be clipped. A row a little outside stays on, so one sliding in is ready.
    const float top = 2 * ROW_SPACING;
    // This gives -351 - 81 = -432. With the upper limit of 54 and rows 27 apart, at most 18 rows
    // are on at once.
    const float bottom = -WINDOW_HEIGHT - 3 * ROW_SPACING;
    for (const Ref<LeaderboardItem>& row : _items) {
        if (!row) continue;
        const float y = ContentY() + Y(*row);
        GameObject& object = row->Owner();
        const bool inside = y < top && y > bottom;
        if (object.ActiveSelf() != inside) object.SetActive(inside);
    }
}

// Slot 0 is the content's own origin and slot 3 is y = -81; fractions and negative slots work too.
// On failure it returns null and leaves the pool unchanged, so callers must test the result before
// filling it.
LeaderboardItem* LeaderboardScrollUI::MakeRow(float slot) {
    GameObject* object = GetEngine().Instantiate(ItemTemplate, {}, &ContentParent->Owner());
    LeaderboardItem* row = object ? object->GetComponent<LeaderboardItem>() : nullptr;
    if (!row || !object->GetComponent<RectTransform>()) {
        log::Error("Leaderboard: template '{}' gives no row", ItemTemplate);
        if (object) GetEngine().Destroy(*object);
        return nullptr;
    }
    PlaceAt(*row, -ROW_SPACING * slot);
    _items.emplace_back(row);
    return row;
}

// Every change of a row's rank goes through here, so the object name, the shown data and the note
// of the player's row stay in step.
void LeaderboardScrollUI::Fill(LeaderboardItem& row, int order) {
    row.Owner().SetName("LeaderboardItem" + std::to_string(order));  // what automation taps
    const Player* player = List().Find(order);
    if (!player) {
        // A rank the backend skipped: the row keeps its place and shows the rank alone.
        row.Init(order, 0, "", "", false);
        return;
    }
    row.Init(order, player->Trophy, player->Nickname, player->CountryCode, player->IsMyPlayer);
    if (player->IsMyPlayer) {
        _myItem = &row;
        // A copy, because the pinned rows still need the player's rank after this row has been
        // recycled for another one.
        _myPlayer = *player;
    }
}

void LeaderboardScrollUI::Build() {
    const LeaderboardList& list = List();
    const int count = list.Count();
    // With the initial pool of 21, up to 19 entries make a short list and 20 or more a long one,
    // whose pool then grows to the number of entries.
    if (count < _itemCount - 1) {
        BuildShortList(count);
    } else {
        _itemCount = count;
        // The offset cancels the player's rank out, so their row starts at slot Max - Min - 15
        // wherever they stand. With ranks 101 to 200 and the player at 150, the offset is 35 and
        // their row, at i = 49, takes slot 84; at rank 120 the offset is 65, i is 19 and the slot
        // is again 84.
        const int offset = list.Max() - list.MyOrder() - MY_ROW_FROM_LAST;
        for (int i = 0; i < count; ++i) {
            if (LeaderboardItem* row = MakeRow(static_cast<float>(i + offset))) Fill(*row, list.Min() + i);
        }
        if (Scroll) Scroll->movementType = ui::MovementType::Unrestricted;  // the edge check bounds the list
    }
    log::Info("Leaderboard {} built: {} rows, ranks {} to {}, the player at {}", _local ? "country" : "global", count,
              list.Min(), list.Max(), list.MyOrder());
    // Must follow the row building, since Fill sets _myPlayer when it meets the player's rank.
    if (_myPlayer) {
        for (LeaderboardItem* pinned : {TopFakeMe.Get(), BottomFakeMe.Get()}) {
            if (!pinned) continue;
            pinned->Init(_myPlayer->Order, _myPlayer->Trophy, _myPlayer->Nickname, _myPlayer->CountryCode, true);
            pinned->Owner().SetActive(false);
        }
    }
}

void LeaderboardScrollUI::BuildShortList(int count) {
    _limitedItem = true;
    const LeaderboardList& list = List();
    if (!_local) {
        if (Scroll) Scroll->vertical = false;
        for (int order = 1; order <= count; ++order) {
            if (LeaderboardItem* row = MakeRow(static_cast<float>(order - 1))) Fill(*row, order);
        }
        return;
    }
    // Slots count the rows made, not the ranks: ranks 1, 2 and 5 take slots 0, 1 and 2, and the
    // content becomes 81 high.
    int made = 0;
    for (int order = 1; order <= _itemCount; ++order) {
        if (!list.Find(order)) continue;
        if (LeaderboardItem* row = MakeRow(static_cast<float>(made))) {
            Fill(*row, order);
            ++made;
        }
    }
    if (Scroll) Scroll->movementType = ui::MovementType::Elastic;
    ContentParent->SetSize({ContentParent->Size().x, ROW_SPACING * static_cast<float>(made)});
}

float LeaderboardScrollUI::ContentY() const {
    return ContentParent->AnchoredPosition().y;
}

// Stops the list at the ends of what has been received and asks for the next page there. The snap
// puts the end row exactly on its edge, where the strict comparison no longer holds, so a resting
// list does not repeat the request on each frame.
void LeaderboardScrollUI::EdgeCheck() {
    if (_items.empty() || !_items.front() || !_items.back()) return;
    LeaderboardItem& top = *_items.front();
    LeaderboardItem& bottom = *_items.back();
    const LeaderboardList& list = List();
    const int min = list.Min();
    const int max = list.Max();
    if (top.Order == min && ContentY() + Y(top) < 0) {
        ContentParent->SetAnchoredPosition({0, -Y(top)});
        if (Scroll) Scroll->StopMovement();
        // Nothing lies above rank 1, and the lower bound keeps a page that would start before it
        // from asking for zero or negative ranks.
        if (min != 1) RequestPage(std::max(1, min - LeaderboardController::PAGE_ROWS), min - 1);
    } else if (bottom.Order == max && ContentY() + Y(bottom) + WINDOW_HEIGHT > 0) {
        ContentParent->SetAnchoredPosition({0, -WINDOW_HEIGHT - Y(bottom)});
        if (Scroll) Scroll->StopMovement();
        RequestPage(max + 1, max + LeaderboardController::PAGE_ROWS);
    }
}

void LeaderboardScrollUI::Recycle() {
    if (_items.size() < 2) return;
    const LeaderboardList& list = List();
    // The limits leave room for one move, so a move is not undone by the next pass. With 100
    // evenly spaced rows the pool spans 2673 and this is -2646: when the top row is above 54, the
    // old bottom is above -2619 and the new one above -2646.
    const float lowest = (2.0f - static_cast<float>(_itemCount)) * ROW_SPACING;
    // Each move takes one row from one end to the other; a list moved further than the pool in one frame
    // cycles the pool more than once, which still ends with the right ranks.
    for (;;) {
        LeaderboardItem* top = _items.front().Get();
        LeaderboardItem* bottom = _items.back().Get();
        if (!top || !bottom) return;
        if (ContentY() + Y(*top) > 2 * ROW_SPACING && bottom->Order + 1 <= list.Max()) {
            std::rotate(_items.begin(), _items.begin() + 1, _items.end());
            // The pointers were taken before the rotation, so bottom is still the old last row,
            // now next to last, and gives both the position and the rank to continue from.
            PlaceAt(*top, Y(*bottom) - ROW_SPACING);
            Fill(*top, bottom->Order + 1);
        } else if (ContentY() + Y(*bottom) < lowest && top->Order - 1 >= list.Min()) {
            std::rotate(_items.rbegin(), _items.rbegin() + 1, _items.rend());
            PlaceAt(*bottom, Y(*top) + ROW_SPACING);
            Fill(*bottom, top->Order - 1);
        } else {
            return;
        }
    }
}

void LeaderboardScrollUI::UpdatePinnedRows() {
    LeaderboardItem* top = TopFakeMe.Get();
    LeaderboardItem* bottom = BottomFakeMe.Get();
    if (!top || !bottom || !_myPlayer || _items.empty() || !_items.front() || !_items.back()) return;
    bool above = false;
    bool below = false;
    // _myItem still refers to the same row after it is recycled for another rank, so IsMe tells
    // whether it shows the player now.
    if (LeaderboardItem* mine = _myItem.Get(); mine && mine->IsMe) {
        const float y = ContentY() + Y(*mine);
        above = y > Y(*top);
        below = y < Y(*bottom);
    } else {
        // The player's row left the pool (a fling moves it out more than two rows in one frame, before it
        // could be seen at the edge): the side it left by says which pinned row shows.
        above = _myPlayer->Order < _items.front()->Order;
        below = _myPlayer->Order > _items.back()->Order;
    }
    top->Owner().SetActive(above);
    bottom->Owner().SetActive(below);
}

}  // namespace zk
