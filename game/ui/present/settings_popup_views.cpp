/*
 * Builds the settings, support, data and developer popups and the update notice out of code. Each
 * Register function hands the engine a builder under a template name; the builder creates the
 * object, lays out its panel and buttons, adds the popup component, fills in its references and
 * links, and returns the object. The click handlers only forward to the popup component, which
 * holds the behaviour. PopupPanel has to come first in a popup builder, because it creates the
 * rectangle and canvas group the rest relies on. The update notice is not a template:
 * BuildUpdateBlocker makes it at once and hides it.
 */
#include "game/ui/present/settings_popup_views.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/ui_parts.h"
#include "game/ui/present/update_blocker_ui.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::CloseButton;
using ui_parts::FaceButton;
using ui_parts::Label;
using ui_parts::OnClick;
using ui_parts::PopupPanel;

// Sorting order of the update blocker: above the popups (100), under the scene-switch curtain (1000).
constexpr int UPDATE_BLOCKER_SORTING_ORDER = 950;

// One of the settings' wide buttons, in a grid of two columns.
Button& GridButton(GameObject& popup, const char* name, int column, int row, gfx::Rgba8 face, const char* caption,
                   std::optional<art::Icon> icon) {
    // Column 0 sits at x -165 and any other column at 165, so two buttons 300 wide leave a gap of
    // 30. Rows 0, 1 and 2 sit at y 80, -20 and -120; a step of 100 with a height of 84 leaves 16
    // between them.
    const Vec2 position{column == 0 ? -165.0f : 165.0f, 80.0f - 100.0f * static_cast<float>(row)};
    return FaceButton(popup, name, CENTRE, position, {300, 84}, face, caption, icon);
}

// A one-line text input with a dim placeholder.
InputField& TextInput(GameObject& parent, const char* name, Vec2 position, Vec2 size, const char* placeholder,
                      int characterLimit) {
    // The input is three objects: the field with the dark face and the InputField component, and
    // two texts under it.
    RectTransform& field = ui::CreateRect(parent, name, CENTRE, position, size);
    ui::AddImage(field.Owner(), Sprite::RoundedRect(16), Color(0, 0, 0, 0.35f));
    // Text and placeholder get the same rectangle, 36 narrower than the field, and the same size
    // and alignment, so typed text begins where the hint stood.
    RectTransform& text = ui::CreateStretched(field.Owner(), "Text", {0, 0}, {1, 1}, {-36, 0});
    RectTransform& hint = ui::CreateStretched(field.Owner(), "Placeholder", {0, 0}, {1, 1}, {-36, 0});
    auto& input = field.Owner().AddComponent<InputField>();
    input.characterLimit = characterLimit;
    input.SetTextComponent(&ui::AddText(text.Owner(), "", 28, Color::White(), TextAnchor::MiddleLeft));
    input.SetPlaceholder(&ui::AddText(hint.Owner(), placeholder, 28, C(palette::INK_DIM), TextAnchor::MiddleLeft));
    return input;
}

void RegisterSettings(Engine& engine, PopupController& popups, const SettingsPopup::Links& links) {
    // The builder outlives this call, so it captures a copy of links and not the reference. It
    // does not capture popups, which is needed only here, for the template name.
    engine.RegisterTemplate(popups.SettingsPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("SettingsPopup");
        PopupPanel(object, {760, 460}, "Settings");
        auto& popup = object.AddComponent<SettingsPopup>();
        popup.links = links;
        // PopupPanel has added this group; asking for it before that call would find none.
        popup.CanvasGroup = object.GetComponent<CanvasGroup>();
        popup.MuteSprite = Sprite::FromIcon(art::Icon::Muted);
        popup.UnMuteSprite = Sprite::FromIcon(art::Icon::Sound);
        // The handlers capture the component by pointer. They are kept on buttons under the
        // popup's own object, not somewhere that outlasts it.
        SettingsPopup* self = &popup;

        Button& audio = GridButton(object, "AudioButton", 0, 0, palette::BLUE, "Sound", art::Icon::Sound);
        // FaceButton creates a child named "Icon" only when it is given an icon, so this button
        // must keep one: the lookup depends on both the icon and that name. MuteImage is the
        // picture to be switched between MuteSprite and UnMuteSprite.
        popup.MuteImage = audio.Owner().FindChild("Icon")->GetComponent<Image>();
        OnClick(audio, [self] { self->OnAudioClicked(); });
        OnClick(GridButton(object, "SupportButton", 1, 0, palette::PANEL_LIGHT, "Support", std::nullopt),
                [self] { self->OnSupportClicked(); });
        OnClick(GridButton(object, "RateUsButton", 0, 1, palette::GOLD_DARK, "Rate us", art::Icon::Star),
                [self] { self->OnRateUsClicked(); });
        OnClick(GridButton(object, "RestoreButton", 1, 1, palette::PANEL_LIGHT, "Restore", art::Icon::Store),
                [self] { self->OnRestoreButtonClicked(); });
        // Connect and Disconnect share one cell, column 0 and row 2, at (-165, -120). Both are
        // built here, and ArrangePopup decides which one is seen, so the popup needs a reference
        // to each.
        Button& connect = GridButton(object, "FbConnectButton", 0, 2, palette::BLUE, "Connect", art::Icon::Friends);
        OnClick(connect, [self] { self->OnFacebookConnectButtonClicked(); });
        popup.FbConnectButton = &connect.Owner();
        Button& disconnect =
            GridButton(object, "FbDisconnectButton", 0, 2, palette::PANEL_LIGHT, "Disconnect", art::Icon::Friends);
        OnClick(disconnect, [self] { self->OnFacebookDisconnectClicked(); });
        popup.FbDisconnectButton = &disconnect.Owner();
        // The button is built whatever links.developmentBuild says; the popup gets its object so
        // that it can set the visibility itself.
        Button& dev = GridButton(object, "DevButton", 1, 2, palette::PURPLE, "Developer", std::nullopt);
        OnClick(dev, [self] { self->OnDevPanelButtonClicked(); });
        popup.DevButton = &dev.Owner();
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });

        // The busy veil of a social sign-in: over the whole panel, so no button is pressed meanwhile.
        RectTransform& loader = ui::CreateStretched(object, "Loader", {0, 0}, {1, 1});
        // Created after the buttons and the cross, so it is drawn over them. Anything added to
        // this popup later in the builder would lie above the veil and stay within reach during a
        // sign-in.
        ui::AddImage(loader.Owner(), Sprite::Panel(30), Color(0, 0, 0, 0.55f));
        RectTransform& ring = ui::CreateRect(loader.Owner(), "Ring", CENTRE, {0, 30}, {90, 90});
        // The ring is decoration and takes no touches; the veil's own image under it does that.
        ui::AddImage(ring.Owner(), Sprite::Ring(12), C(palette::GOLD)).raycastTarget = false;
        Label(loader.Owner(), "Text", CENTRE, {0, -50}, {400, 44}, "Connecting...", 30);
        popup.Loader = &loader.Owner();
        return object;
    });
}

// Builds the support form. The popup receives both inputs, the status line and the send button,
// since it reads the texts, shows the answer and switches the button by itself.
void RegisterSuggestion(Engine& engine, PopupController& popups, const SuggestionPopup::Links& links) {
    engine.RegisterTemplate(popups.SuggestionPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("SuggestionPopup");
        PopupPanel(object, {760, 500}, "Support");
        auto& popup = object.AddComponent<SuggestionPopup>();
        popup.links = links;
        // The last argument limits the number of characters: 254 for the address here, 1000 for
        // the message below.
        popup.EmailInputField = &TextInput(object, "EmailInputField", {0, 110}, {620, 64}, "Your e-mail", 254);
        popup.SuggestionInputField =
            &TextInput(object, "SuggestionInputField", {0, 30}, {620, 64}, "Your message", 1000);
        // The status line starts with no text, and the popup's Start deactivates its object until
        // there is something to tell.
        popup.StatusText = &Label(object, "StatusText", CENTRE, {0, -45}, {640, 44}, "", 26, C(palette::GOLD_LIGHT),
                                  TextAnchor::MiddleCenter, false);
        SuggestionPopup* self = &popup;
        // Anchored to the middle of the panel's bottom edge, so it keeps its distance of 70 from
        // that edge if the panel's height changes, unlike the inputs, which are placed from the
        // centre.
        Button& send =
            FaceButton(object, "SendButton", {0.5f, 0}, {0, 70}, {260, 80}, palette::GREEN, "Send", std::nullopt);
        popup.SendButton = &send;
        OnClick(send, [self] { self->OnSendButtonClicked(); });
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

// Builds the data notice: a message, two buttons for the documents and two ways to close it.
void RegisterGdpr(Engine& engine, PopupController& popups, const GDPRPopup::Links& links) {
    engine.RegisterTemplate(popups.GDPRPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("GDPRPopup");
        PopupPanel(object, {760, 460}, "Your data");
        Label(object, "Message", CENTRE, {0, 60}, {660, 120},
              "We keep your progress and race results to run the game. Read how in our terms and privacy policy.", 28,
              C(palette::INK_DIM), TextAnchor::MiddleCenter, false);
        auto& popup = object.AddComponent<GDPRPopup>();
        popup.links = links;
        GDPRPopup* self = &popup;
        // These two captions use size 24 instead of FaceButton's default of 28, as they are longer
        // than the other captions here.
        OnClick(FaceButton(object, "TermsButton", CENTRE, {-165, -50}, {300, 72}, palette::PANEL_LIGHT,
                           "Terms of service", std::nullopt, 24),
                [self] { self->OnTermsOfServiceclicked(); });
        OnClick(FaceButton(object, "PrivacyButton", CENTRE, {165, -50}, {300, 72}, palette::PANEL_LIGHT,
                           "Privacy policy", std::nullopt, 24),
                [self] { self->OnPrivacyPolicyClicked(); });
        // OK and the cross run the same handler, so the popup does not learn which of them closed
        // it.
        OnClick(FaceButton(object, "AcceptButton", {0.5f, 0}, {0, 70}, {260, 80}, palette::GREEN, "OK", std::nullopt),
                [self] { self->OnCloseButtonClicked(); });
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

// Registers two templates: the page, and the single level button that is placed on it. The page
// supplies the parent area and the position rule, the second template the look of one button.
void RegisterDevPage(Engine& engine, PopupController& popups, const DevPagePopup::Links& links) {
    engine.RegisterTemplate(popups.DevPagePopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("DevPagePopup");
        PopupPanel(object, {860, 440}, "Developer: race a level");
        auto& popup = object.AddComponent<DevPagePopup>();
        popup.links = links;
        popup.CanvasGroup = object.GetComponent<CanvasGroup>();
        // Level positions are offsets from the middle of this area, so moving it moves the whole
        // grid.
        popup.ContentArea = &ui::CreateRect(object, "ContentArea", CENTRE, {0, -30}, {760, 200}).Owner();
        // Four columns, two rows.
        popup.LevelButtonPosition = [](int level) {
            // Levels count from 1, hence the subtraction. Level 1 gives column 0 and row 0, at
            // (-285, 50); level 6 gives column 1 and row 1, at (-95, -50). Level 9 would start a
            // third row at y -150, outside the area, whose lower edge is at -100.
            const int column = (level - 1) % 4;
            const int row = (level - 1) / 4;
            return Vec2{-285.0f + 190.0f * static_cast<float>(column), 50.0f - 100.0f * static_cast<float>(row)};
        };
        DevPagePopup* self = &popup;
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
    // This template's name is a constant of DevPagePopup and does not come from the popup
    // controller, because the element is a part of a page and not a popup.
    engine.RegisterTemplate(DevPagePopup::LEVEL_ELEMENT_TEMPLATE, [](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("DevPageLevelElement");
        RectTransform& rect = object.AddComponent<RectTransform>();
        // Centred anchors make LevelButtonPosition's result an offset from the middle of the
        // parent. With a size of 170 by 84 on steps of 190 and 100, the gaps are 20 and 16.
        rect.SetAnchors(CENTRE, CENTRE);
        rect.SetSize({170, 84});
        ui::AddImage(object, Sprite::ButtonFace(18), C(palette::ORANGE));
        // The button is put together by hand because FaceButton creates a child under a parent,
        // while here the template's root itself has to be the button.
        auto& button = object.AddComponent<Button>();
        auto& element = object.AddComponent<DevPageLevelElement>();
        // The caption is empty at first; the element holds the reference through which it can be
        // filled in for its level.
        element.ButtonText = &Label(object, "ButtonText", CENTRE, {0, 2}, {150, 60}, "", 28);
        DevPageLevelElement* self = &element;
        OnClick(button, [self] { self->OnButtonClicked(); });
        return object;
    });
}

}  // namespace

// Hands each register function its own part of links. They copy what they need, so links may be
// destroyed after this call.
void RegisterSettingsPopups(Engine& engine, PopupController& popups, const SettingsPopupsLinks& links) {
    RegisterSettings(engine, popups, links.settings);
    RegisterSuggestion(engine, popups, links.suggestion);
    RegisterGdpr(engine, popups, links.gdpr);
    RegisterDevPage(engine, popups, links.devPage);
}

// Builds the notice once and returns its component. The two hooks, playOpenSound and
// openStorePage, are not set here, so the caller has to assign them; until then a click on Update
// does nothing.
UpdateBlockerUI& BuildUpdateBlocker(Engine& engine) {
    Canvas& canvas = ui::CreateCanvas(engine, "UpdateBlockerCanvas", UPDATE_BLOCKER_SORTING_ORDER);
    RectTransform& veil = ui::CreateStretched(canvas.Owner(), "UpdateBlockerUI", {0, 0}, {1, 1});
    // Opaque and catching every touch: nothing behind it can be pressed.
    ui::AddImage(veil.Owner(), Sprite::Rect(), C(palette::NIGHT));
    // The component sits on the veil and not on the canvas, so switching its own object on and off
    // shows and hides the whole notice.
    auto& blocker = veil.Owner().AddComponent<UpdateBlockerUI>();
    RectTransform& badge = ui::CreateRect(veil.Owner(), "Icon", CENTRE, {0, 150}, {120, 120});
    ui::AddImage(badge.Owner(), Sprite::FromIcon(art::Icon::Car)).preserveAspect = true;
    Label(veil.Owner(), "Title", CENTRE, {0, 40}, {900, 70}, "A new version is here!", 52, C(palette::GOLD_LIGHT));
    Label(veil.Owner(), "Message", CENTRE, {0, -30}, {900, 50}, "Update Zipkart to keep racing.", 32,
          C(palette::INK_DIM), TextAnchor::MiddleCenter, false);
    UpdateBlockerUI* self = &blocker;
    OnClick(FaceButton(veil.Owner(), "UpdateButton", CENTRE, {0, -130}, {300, 90}, palette::GREEN, "Update",
                       std::nullopt, 32),
            [self] { self->OnUpdateButtonClicked(); });
    // Only the veil is deactivated, after its children are complete; the canvas stays active, so
    // activating the veil is enough to show the notice.
    veil.Owner().SetActive(false);
    return blocker;
}

}  // namespace zk
