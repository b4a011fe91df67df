#pragma once
// The templates of the settings popup and the popups it leads to (support form, developer level page with
// its level buttons), the data-consent popup, and the update blocker, drawn in the game's flat look.
//
// Object names are the ones automation taps: "SettingsPopup" with "AudioButton", "SupportButton",
// "RateUsButton", "RestoreButton", "FbConnectButton", "FbDisconnectButton", "DevButton", "CloseButton";
// "SuggestionPopup" with "EmailInputField", "SuggestionInputField", "SendButton", "CloseButton";
// "GDPRPopup" with "TermsButton", "PrivacyButton", "CloseButton"; "DevPagePopup" with
// "DevPageLevelElement1" … "DevPageLevelElement8", "CloseButton"; "UpdateBlockerUI" with "UpdateButton".

#include "game/ui/present/dev_page_popup.h"
#include "game/ui/present/gdpr_popup.h"
#include "game/ui/present/settings_popup.h"
#include "game/ui/present/suggestion_popup.h"

namespace zk {

class Engine;
class GameObject;
class PopupController;
class UpdateBlockerUI;

struct SettingsPopupsLinks {
    SettingsPopup::Links settings;
    SuggestionPopup::Links suggestion;
    GDPRPopup::Links gdpr;
    DevPagePopup::Links devPage;
};

// Registers the four popups' templates (and the level button's) under the manager's template names.
void RegisterSettingsPopups(Engine& engine, PopupController& popups, const SettingsPopupsLinks& links);

// The blocker on a canvas of its own above the popups, hidden; the caller keeps the canvas with the hub.
UpdateBlockerUI& BuildUpdateBlocker(Engine& engine);

}  // namespace zk
