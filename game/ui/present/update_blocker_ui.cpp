/*
 * Plays the sound, then opens the store page, skipping unset hooks.
 */
#include "game/ui/present/update_blocker_ui.h"

namespace zk {

void UpdateBlockerUI::OnUpdateButtonClicked() {
    if (playOpenSound) playOpenSound();
    if (openStorePage) openStorePage();
}

}  // namespace zk
