/*
 * Builds the arena list once, in Start: sizes the content, creates one element per rank from the
 * template, then scrolls to the player's arena. Each element gets the reward hooks and badges
 * before its Init, which reads them.
 */
#include "game/ui/present/rank_info_popup.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/rect_transform.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_info_element.h"

namespace zk {

void RankInfoPopup::Start() {
    if (!Ranks || !ScrollContent) {
        log::Error("RankInfoPopup: no rank controller or list content; the list stays empty");
        return;
    }
    _rankCount = Ranks->GetTotalNumberOfRanks();
    float viewportHeight = ViewPort ? ViewPort->Size().y : 0;
    // With a viewport 856 high the first term is 0, so 10 ranks give 25 + 7800 = 7825.
    ScrollContent->SetSize({LIST_WIDTH, (viewportHeight - 856) * 0.5f + 25 + ELEMENT_HEIGHT * _rankCount});
    for (int i = 0; i < _rankCount; ++i) {
        GameObject* object = GetEngine().Instantiate(RankInfoTemplate, {}, &ScrollContent->Owner());
        RankInfoElement* element = object ? object->GetComponent<RankInfoElement>() : nullptr;
        if (!element) {
            log::Error("RankInfoPopup: template '{}' gives no arena element", RankInfoTemplate);
            if (object) GetEngine().Destroy(*object);
            // Elements already created stay, but the scroll position below is not set.
            return;
        }
        if (auto* rect = object->GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, -ELEMENT_HEIGHT * i});
        element->FreeGiftReward = FreeGiftReward;
        element->CrownGiftReward = CrownGiftReward;
        element->Badges = Badges;
        // Counts down so the highest arena is on top: of 10 ranks, i = 0 shows arena 10 and i = 9
        // arena 1.
        element->Init(*Ranks, _rankCount - i);
    }
    Vec2 position = ScrollContent->AnchoredPosition();
    // In arena 3 of 10, seven elements lie above, giving 7 * 780 + 365 = 5825.
    position.y = static_cast<float>(_rankCount - Ranks->GetCurrentRankOrder()) * ELEMENT_HEIGHT + 365;
    ScrollContent->SetAnchoredPosition(position);
}

void RankInfoPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
