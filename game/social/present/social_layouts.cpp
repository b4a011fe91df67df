/*
 * Registers the templates for the friend row, the account alert and the social popup. Registering
 * only stores a builder; the objects are made when a template is instantiated, so the builders
 * keep copies of the links, and the controllers these point to must still be there then. Each
 * builder creates the widgets, stores pointers to them in the popup or row component, and ties the
 * buttons to that component's handlers. The social popup's builder instantiates a friend row
 * itself, so the row template has to be known before that popup is opened.
 */
#include "game/social/present/social_layouts.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/ui_factory.h"
#include "game/social/present/facebook_alert_popup.h"
#include "game/social/present/friend_list_item.h"
#include "game/social/present/social_popup.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

namespace palette = art::palette;
using ui_parts::C;
using ui_parts::CENTRE;
using ui_parts::CloseButton;
using ui_parts::FaceButton;
using ui_parts::Label;
using ui_parts::OnClick;
using ui_parts::PopupPanel;

// One name for three uses: registering the row, instantiating it in the not-connected panel, and
// telling SocialPopup which template to use for its list. They have to agree.
constexpr const char* FRIEND_LIST_ITEM = "Social/FriendListItem";
// Anchors are fractions of the parent: this one is the middle of its left edge, the next the
// middle of its top edge.
const Vec2 ROW_LEFT{0, 0.5f};
const Vec2 ROW_TOP{0.5f, 1};
// Rows the list shows at once.
constexpr float VISIBLE_ROWS = 5.5f;

void RegisterFriendRow(Engine& engine, UserController* user) {
    engine.RegisterTemplate(FRIEND_LIST_ITEM, [user](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("FriendListItem");
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(ROW_TOP, ROW_TOP);
        rect.SetPivot(ROW_TOP);
        // Six units lower than ROW_HEIGHT, so rows placed ROW_HEIGHT apart show a gap of 6 between
        // them.
        rect.SetSize({SocialPopup::CONTENT_WIDTH, SocialPopup::ROW_HEIGHT - 6});
        auto& item = object.AddComponent<FriendListItem>();
        // The row's images do not take pointer input, so a drag that starts on a row is left to
        // the scroll view behind it.
        ui::AddImage(object, Sprite::RoundedRect(8), C(palette::PANEL_LIGHT)).raycastTarget = false;
        RectTransform& highlight = ui::CreateStretched(object, "Highlighter", {0, 0}, {1, 1});
        ui::AddImage(highlight.Owner(), Sprite::RoundedRect(8), C(palette::BLUE)).raycastTarget = false;
        // Hidden until FriendListItem::Init switches it by `isMe`.
        highlight.Owner().SetActive(false);
        item.Highlighter = &highlight.Owner();
        // Positions are the middles of the parts, so from the left the order text covers 10 to 70,
        // the picture 86 to 138, the nickname 153 to 483, the trophy icon 505 to 535 and the
        // trophy count 545 to 635. Widening one part means moving its neighbours.
        item.OrderText =
            &Label(object, "Order", ROW_LEFT, {40, 0}, {60, 50}, "", 24, Color::White(), TextAnchor::MiddleRight);
        RectTransform& picture = ui::CreateRect(object, "ProfileImage", ROW_LEFT, {112, 0}, {52, 52});
        // A dim rounded square stands in for the picture until FriendListItem replaces its sprite
        // and colour.
        Image& image = ui::AddImage(picture.Owner(), Sprite::RoundedRect(6), C(palette::INK_DIM));
        image.raycastTarget = false;
        item.ProfileImage = &image;
        item.NickNameText = &Label(object, "Nickname", ROW_LEFT, {318, 0}, {330, 50}, "", 24, Color::White(),
                                   TextAnchor::MiddleLeft, false);
        RectTransform& trophy = ui::CreateRect(object, "TrophyIcon", ROW_LEFT, {520, 0}, {30, 30});
        ui::AddImage(trophy.Owner(), Sprite::FromIcon(art::Icon::Trophy)).raycastTarget = false;
        item.TrophyText =
            &Label(object, "Trophy", ROW_LEFT, {590, 0}, {90, 50}, "", 24, C(palette::GOLD), TextAnchor::MiddleRight);
        item.User = user;
        return object;
    });
}

void BuildConnectedPanel(GameObject& panel, SocialPopup& popup) {
    // The extra 16 leaves 8 units on either side of a centred row. The height cuts the sixth
    // visible row in half.
    const Vec2 size{SocialPopup::CONTENT_WIDTH + 16, SocialPopup::ROW_HEIGHT * VISIBLE_ROWS};
    RectTransform& viewport = ui::CreateRect(panel, "ViewPort", CENTRE, {0, 40}, size);
    // Clips the rows to the viewport; without it, those scrolled out would be drawn over the rest
    // of the popup.
    viewport.Owner().AddComponent<RectMask>();
    // Invisible, but unlike the row images it keeps its default `raycastTarget`, so the space
    // around the rows can take a drag as well.
    ui::AddImage(viewport.Owner(), Sprite::Rect(), Color::Clear());
    auto& scroll = viewport.Owner().AddComponent<ScrollView>();
    // Starts with no height and hangs from the viewport's top edge by both anchor and pivot, so
    // height added later extends it downwards.
    RectTransform& content = ui::CreateRect(viewport.Owner(), "Content", ROW_TOP, {0, 0}, {size.x, 0}, ROW_TOP);
    scroll.SetContent(&content);
    popup.FriendContentArea = &content;
    // The handler keeps a plain pointer: the button sits inside the popup's own object and goes
    // away together with it.
    SocialPopup* self = &popup;
    OnClick(FaceButton(panel, "InviteButton", {0.5f, 0}, {0, 52}, {320, 68}, palette::BLUE, "Invite friends",
                       art::Icon::Friends),
            [self] { self->OnFacebookInviteButtonClicked(); });
}

void BuildNotConnectedPanel(Engine& engine, GameObject& panel, SocialPopup& popup) {
    // The new row is used straight away, so its template has to be registered by now;
    // RegisterSocialPopups does that before it registers the popup.
    GameObject* row = engine.Instantiate(FRIEND_LIST_ITEM, {}, &panel);
    row->GetComponent<RectTransform>()->SetAnchoredPosition({0, -30});
    popup.MyNotConnectedListItem = row->GetComponent<FriendListItem>();
    Label(panel, "Hint", CENTRE, {0, 20}, {640, 90},
          "Connect your social account to race your friends and keep "
          "your progress on every device.",
          26, C(palette::INK_DIM), TextAnchor::MiddleCenter, false);
    Text& status = Label(panel, "StatusText", CENTRE, {0, -60}, {640, 40}, "The social account could not be connected.",
                         24, C(palette::RED));
    // The failure text is built with its wording and hidden; `StatusText` is the handle for
    // showing it.
    status.Owner().SetActive(false);
    popup.StatusText = &status;
    SocialPopup* self = &popup;
    OnClick(
        FaceButton(panel, "ConnectButton", {0.5f, 0}, {0, 52}, {320, 68}, palette::BLUE, "Connect", art::Icon::Friends),
        [self] { self->OnFacebookConnectButtonClicked(); });
}

void RegisterAlert(Engine& engine, PopupController& popups, const SocialPopupLinks& links) {
    // `links` is captured by copy: the builder runs when the alert is opened, when the caller's
    // struct may no longer exist.
    engine.RegisterTemplate(popups.FacebookAlertPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("FacebookAlertPopup");
        PopupPanel(object, {720, 440}, "Social account");
        auto& popup = object.AddComponent<FacebookAlertPopup>();
        popup.User = links.user;
        popup.Facebook = links.facebook;
        popup.RestartGame = links.restartGame;
        Label(object, "Message", CENTRE, {0, 90}, {640, 50}, "This social account belongs to another racer:", 26,
              C(palette::INK_DIM), TextAnchor::MiddleCenter, false);
        popup.NicknameText = &Label(object, "NicknameText", CENTRE, {0, 30}, {600, 56}, "", 38);
        // The icon covers x from -70 to -30 and the count's box runs from -30 to 90, so the
        // left-aligned number begins right where the icon ends.
        RectTransform& icon = ui::CreateRect(object, "TrophyIcon", CENTRE, {-50, -30}, {40, 40});
        ui::AddImage(icon.Owner(), Sprite::FromIcon(art::Icon::Trophy)).raycastTarget = false;
        popup.TrophyText = &Label(object, "TrophyText", CENTRE, {30, -30}, {120, 50}, "", 34, C(palette::GOLD),
                                  TextAnchor::MiddleLeft);
        Label(object, "Question", CENTRE, {0, -88}, {640, 44}, "Play as that racer on this device?", 26, Color::White(),
              TextAnchor::MiddleCenter, false);
        FacebookAlertPopup* self = &popup;
        OnClick(FaceButton(object, "OkButton", {0.5f, 0}, {0, 56}, {260, 68}, palette::GREEN, "OK", std::nullopt),
                [self] { self->OnOkClicked(); });
        // Closing is more than hiding the alert: the handler also signs out of the social network.
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

}  // namespace

void RegisterSocialPopups(Engine& engine, PopupController& popups, const SocialPopupLinks& links) {
    RegisterFriendRow(engine, links.user);
    RegisterAlert(engine, popups, links);
    engine.RegisterTemplate(popups.SocialPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("SocialPopup");
        PopupPanel(object, {780, 620}, "Friends");
        auto& popup = object.AddComponent<SocialPopup>();
        popup.Facebook = links.facebook;
        popup.User = links.user;
        popup.Friends = links.friends;
        popup.FriendListItemTemplate = FRIEND_LIST_ITEM;
        popup.CanvasGroup = object.GetComponent<CanvasGroup>();
        // At 540 high and 40 below the centre, the panel reaches from -310 to 230 inside the
        // 620-high popup: flush with the bottom edge, with 80 units left at the top. The
        // not-connected panel takes the same rectangle, so the two are meant to be shown in turn.
        GameObject& connected = ui::CreateRect(object, "ConnectedPanel", CENTRE, {0, -40}, {760, 540}).Owner();
        BuildConnectedPanel(connected, popup);
        popup.ConnectedPanel = &connected;
        GameObject& notConnected = ui::CreateRect(object, "NotConnectedPanel", CENTRE, {0, -40}, {760, 540}).Owner();
        BuildNotConnectedPanel(e, notConnected, popup);
        popup.NotConnectedPanel = &notConnected;
        // Both panels and the preloader leave the builder hidden, so a new popup shows none of
        // them until SocialPopup turns one on.
        connected.SetActive(false);
        notConnected.SetActive(false);
        Text& preloader = Label(object, "Preloader", CENTRE, {0, 0}, {400, 50}, "Loading…", 30, C(palette::INK_DIM));
        preloader.Owner().SetActive(false);
        popup.Preloader = &preloader.Owner();
        SocialPopup* self = &popup;
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

}  // namespace zk
