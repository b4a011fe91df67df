#pragma once
// A headless engine on the test clock (UiFixture) with a popup canvas, a dark backdrop and a popup manager, and
// templates of plain popups registered under the manager's template names.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"
#include "game/ui/present/popup.h"
#include "game/ui/present/popup_controller.h"
#include "tests/game/ui/present/ui_fixture.h"

namespace zk::testing_support {

class PopupFixture : public UiFixture {
  protected:
    PopupFixture() {
        GameObject& canvas = ui::CreateCanvas(engine, "PopupCanvas", 100).Owner();
        GameObject& dark = ui::CreateStretched(canvas, "DarkImage", {0, 0}, {1, 1}).Owner();
        dark.SetActive(false);
        GameObject& hub = engine.CreateObject("ControllerManager");
        popups = &hub.AddComponent<PopupController>();
        popups->PopupCanvas = &canvas;
        popups->DarkImage = &dark;
        for (const std::string* name : {&popups->SettingsPopup, &popups->LeaderboardPopup, &popups->RankInfoPopup,
                                        &popups->NoConnectionPopup, &popups->SocialPopup}) {
            RegisterPlainPopup(*name);
        }
    }

    void RegisterPlainPopup(const std::string& templateName) {
        engine.RegisterTemplate(templateName, [templateName](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject(templateName.substr(templateName.find('/') + 1));
            object.AddComponent<RectTransform>().SetSize({600, 400});
            object.AddComponent<CanvasGroup>();
            object.AddComponent<Popup>();
            return object;
        });
    }

    bool DarkOn() const { return popups->DarkImage->ActiveSelf(); }
    std::string ActiveName() const { return popups->ActivePopup() ? popups->ActivePopup()->Owner().Name() : ""; }
    // Popups alive (not being destroyed) anywhere in the scene.
    int LivePopups() const {
        int n = 0;
        for (Popup* popup : engine.FindObjectsOfType<Popup>()) n += popup->IsBeingDestroyed() ? 0 : 1;
        return n;
    }

    PopupController* popups = nullptr;
};

}  // namespace zk::testing_support
