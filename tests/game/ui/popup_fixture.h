#pragma once
// A headless engine on the test clock with a popup canvas, a dark backdrop and a popup manager, and
// templates of plain popups registered under the manager's template names.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"
#include "game/ui/popup.h"
#include "game/ui/popup_controller.h"

namespace zk::testing {

class PopupFixture : public ::testing::Test {
  protected:
    PopupFixture() : engine(clock) {
        PresentSettings settings;
        settings.mode = PresentMode::Headless;
        engine.AddSystem<PresentSystem>(settings);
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

    // Runs frames of 1/60 s for about `seconds` (at least one frame).
    void Seconds(double seconds) {
        int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        for (int i = 0; i < frames; ++i) Frame();
    }
    void Frame() {
        clock.AdvanceSeconds(1.0 / 60.0);
        engine.RunFrame();
    }

    bool DarkOn() const { return popups->DarkImage->ActiveSelf(); }
    std::string ActiveName() const { return popups->ActivePopup() ? popups->ActivePopup()->Owner().Name() : ""; }
    // Popups alive (not being destroyed) anywhere in the scene.
    int LivePopups() const {
        int n = 0;
        for (Popup* popup : engine.FindObjectsOfType<Popup>()) n += popup->IsBeingDestroyed() ? 0 : 1;
        return n;
    }

    TestClock clock;
    Engine engine;
    PopupController* popups = nullptr;
};

}  // namespace zk::testing
