/*
 * Builds two modal sheets from the shared sheet parts and turns the player's tap into one
 * callback. A Show method first answers whatever is still open, stores the new callback, builds
 * the panel and ties its buttons to the matching Answer method. A tap and a sheet destroyed from
 * outside both end in that Answer method, which closes the sheet if it still stands and then
 * reports. The two sheets share _root, and a non-empty callback marks the one still waiting for an
 * answer.
 */
#include "engine/platform/present/screen_social_sheets.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/present/sheet_parts.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {

namespace parts = sheet_parts;

namespace {

constexpr float ACCOUNT_ROW = 76;
constexpr float SIGN_IN_HEAD = 150;  // header, rule and hint above the accounts
constexpr float SIGN_IN_FOOT = 214;  // the create button, Cancel and the margins below them

}  // namespace

// The callbacks are dropped uncalled before the sheet closes, so no answer runs while this object
// is being torn down. CloseSheet also clears onGone, whose lambda captures this.
ScreenSocialSheets::~ScreenSocialSheets() {
    _signInDone = nullptr;
    _inviteDone = nullptr;
    if (GameObject* root = _root.Get()) parts::CloseSheet(_engine, *root);
}

// Each Answer method returns at once when its callback is empty, so both can be called without
// asking which sheet is open. A default-made choice is Cancel.
void ScreenSocialSheets::CancelShowing() {
    AnswerSignIn({});
    AnswerInvite(false);
}

void ScreenSocialSheets::ShowSignIn(const std::vector<SocialSheetAccount>& accounts,
                                    std::function<void(SocialSignInChoice)> done) {
    CancelShowing();
    _signInDone = std::move(done);
    const int listed = std::min(static_cast<int>(accounts.size()), MAX_LISTED_ACCOUNTS);
    const bool more = static_cast<int>(accounts.size()) > listed;
    // One extra row is kept for a line of text: the empty-list notice or the count of accounts
    // left out. With 0 accounts rows is 1 and the sheet is 150 + 76 + 214 = 440 high; with 8,
    // listed is 6, rows is 7 and the height is 896.
    const float rows = static_cast<float>(listed) + (listed == 0 || more ? 1.0f : 0.0f);
    GameObject* root = nullptr;
    GameObject& sheet =
        parts::SheetPanel(_engine, "SocialSignInSheet", SIGN_IN_HEAD + rows * ACCOUNT_ROW + SIGN_IN_FOOT, root);
    _root = root;
    // Must sit on the root, because CloseSheet looks for it there.
    auto& lifetime = root->AddComponent<parts::SheetLifetime>();
    lifetime.onGone = [this] {
        // Forgetting the root first keeps AnswerSignIn from closing an object that is already
        // being destroyed.
        _root = nullptr;
        AnswerSignIn({});
    };
    parts::Line(sheet, "Header", -40, 40, "Sign In", 26, parts::QUIET, true, TextAnchor::MiddleCenter);
    RectTransform& rule = ui::CreateRect(sheet, "Rule", {0.5f, 1}, {0, -74}, {680, 2});
    ui::AddImage(rule.Owner(), Sprite::Rect(), parts::RULE);
    parts::Line(sheet, "Hint", -112, 36, "Choose the social account to use with this game.", 24, parts::QUIET, false,
                TextAnchor::MiddleCenter);
    // Starts at -188, half a row below the head, and drops 76 per account, leaving 12 between
    // buttons 64 high. After six accounts it is -644, where the "more accounts" line goes.
    float y = -SIGN_IN_HEAD - ACCOUNT_ROW / 2;
    for (int i = 0; i < listed; ++i) {
        const SocialSheetAccount& account = accounts[static_cast<std::size_t>(i)];
        Button& row = parts::SheetButton(sheet, "SocialAccount" + std::to_string(i + 1), {0, y}, {640, 64},
                                         account.name, false, true);
        // Copied because the list belongs to the caller and the tap comes after this method has
        // returned.
        const std::string id = account.id;
        lifetime.handlers.push_back(row.OnClick.Subscribe([this, id] {
            AnswerSignIn({SocialSignInChoice::Kind::Account, id});
        }));
        y -= ACCOUNT_ROW;
    }
    if (listed == 0) {
        parts::Line(sheet, "NoAccounts", y, 40, "There is no social account on this device yet.", 24, parts::INK, false,
                    TextAnchor::MiddleCenter);
    } else if (more) {
        parts::Line(sheet, "MoreAccounts", y, 40,
                    std::to_string(accounts.size() - static_cast<std::size_t>(listed)) + " more accounts", 22,
                    parts::QUIET, false, TextAnchor::MiddleCenter);
    }
    Button& create = parts::SheetButton(sheet, "CreateAccountButton", {0, 170}, {640, 64}, "Create New Account", true);
    Button& cancel = parts::SheetButton(sheet, "CancelButton", {0, 84}, {640, 64}, "Cancel", false);
    lifetime.handlers.push_back(create.OnClick.Subscribe([this] {
        AnswerSignIn({SocialSignInChoice::Kind::CreateAccount, {}});
    }));
    lifetime.handlers.push_back(cancel.OnClick.Subscribe([this] { AnswerSignIn({}); }));
}

void ScreenSocialSheets::ShowInvite(const std::string& message, const std::vector<std::string>& recipientNames,
                                    std::function<void(bool send)> done) {
    CancelShowing();
    _inviteDone = std::move(done);
    GameObject* root = nullptr;
    GameObject& sheet = parts::SheetPanel(_engine, "InviteSheet", 420, root);
    _root = root;
    auto& lifetime = root->AddComponent<parts::SheetLifetime>();
    lifetime.onGone = [this] {
        _root = nullptr;
        AnswerInvite(false);
    };
    parts::Line(sheet, "Header", -40, 40, "Invite Friends", 26, parts::QUIET, true, TextAnchor::MiddleCenter);
    RectTransform& rule = ui::CreateRect(sheet, "Rule", {0.5f, 1}, {0, -74}, {680, 2});
    ui::AddImage(rule.Owner(), Sprite::Rect(), parts::RULE);
    parts::Line(sheet, "Message", -124, 56, "\u201c" + message + "\u201d", 32, parts::INK, true,
                TextAnchor::MiddleCenter);
    std::string to;
    // The separator goes in only once the text has content: "Ana" and "Ben" give "Ana, Ben".
    for (const auto& name : recipientNames) to += (to.empty() ? "" : ", ") + name;
    const bool anyone = !recipientNames.empty();
    parts::Line(sheet, "Recipients", -196, 72,
                anyone ? "To: " + to : "All your friends play already: nobody is left to invite.", 24, parts::QUIET,
                false, TextAnchor::MiddleCenter);
    // Without recipients Cancel stands alone in the middle. Otherwise the two buttons, 340 apart
    // and 310 wide, leave a gap of 30.
    Button& cancel =
        parts::SheetButton(sheet, "CancelButton", {anyone ? -170.0f : 0.0f, 64}, {310, 72}, "Cancel", false);
    lifetime.handlers.push_back(cancel.OnClick.Subscribe([this] { AnswerInvite(false); }));
    if (anyone) {
        Button& send = parts::SheetButton(sheet, "SendButton", {170, 64}, {310, 72}, "Send", true);
        lifetime.handlers.push_back(send.OnClick.Subscribe([this] { AnswerInvite(true); }));
    }
}

void ScreenSocialSheets::AnswerSignIn(SocialSignInChoice choice) {
    if (!_signInDone) return;
    if (GameObject* root = _root.Get()) {
        _root = nullptr;
        parts::CloseSheet(_engine, *root);
    }
    // The member is emptied before the call, so a callback that shows another sheet finds nothing
    // pending and cannot be answered twice. The explicit null is needed because a moved-from
    // std::function is not guaranteed to be empty.
    auto done = std::move(_signInDone);
    _signInDone = nullptr;
    done(std::move(choice));
}

void ScreenSocialSheets::AnswerInvite(bool send) {
    if (!_inviteDone) return;
    if (GameObject* root = _root.Get()) {
        _root = nullptr;
        parts::CloseSheet(_engine, *root);
    }
    auto done = std::move(_inviteDone);
    _inviteDone = nullptr;
    done(send);
}

}  // namespace zk
