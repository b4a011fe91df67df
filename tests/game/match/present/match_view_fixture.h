#pragma once
// The match views on an offscreen screen: the profile controllers on a scripted backend (ProfileFixture), the
// popup layer with the small popups and the three search layouts, the car catalogue, and matchmaking with its
// ranks (MatchControllers) whose scene switches are recorded. The player is stored as a registered racer before the run
// starts.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "engine/present/present_system.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/match/match_making_controller.h"
#include "game/match/present/match_layouts.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/menu_scene_controller.h"
#include "game/ui/present/popup_controller.h"
#include "tests/game/profile/profile_fixture.h"
#include "tests/support/match_controllers.h"
#include "tests/support/ui_probe.h"

namespace zk::testing_support {

class MatchViewFixture : public ProfileFixture {
  protected:
    std::unique_ptr<MatchControllers> matching;
    ConfigController* config = nullptr;
    RankController* ranks = nullptr;
    MatchMakingController* match = nullptr;
    std::unique_ptr<GarageController> garage;
    SyncController* sync = nullptr;
    PresentSystem* present = nullptr;
    PopupController* popups = nullptr;
    CountryFlagController* flags = nullptr;
    std::vector<std::string> scenes;
    int width = 1280;

    void SetUp() override {
        ProfileFixture::SetUp();
        StoreRacer(300, 2000);
        StartViews(1280, PresentMode::Headless);
    }

    // The stored player: registered (not with an empty `userId`), named, with `trophy` trophies and `gold` gold.
    void StoreRacer(int trophy, int gold, const std::string& nickname = "Rider77", int sessionCount = 3,
                    const std::string& userId = "u-1") {
        nlohmann::ordered_json record = {{"UserId", userId},   {"NickName", nickname},        {"Trophy", trophy},
                                         {"Gold", gold},       {"MaxReachedTrophy", trophy},  {"Country", "de"},
                                         {"SelectedCarId", 2}, {"SessionCount", sessionCount}};
        std::string text = record.dump();
        store->SetString(UserController::CURRENT_USER_KEY, text);
        store->SetString(std::string(UserController::CURRENT_USER_KEY) + "_hash",
                         crypto::Sha256Hex(settings.pepper + settings.localDataSalt + text));
    }

    // A fresh run on a screen `screenWidth` × 720 pixels: drawn into pixels (Offscreen, slow: for screenshots
    // and layout checks) or not drawn at all (Headless).
    void StartViews(int screenWidth, PresentMode mode) {
        width = screenWidth;
        popups = nullptr;
        match = nullptr;
        matching.reset();
        StartRun();
        user->GetUserFromLocalData();
        PresentSettings presentSettings;
        presentSettings.mode = mode;
        presentSettings.width = screenWidth;
        presentSettings.height = 720;
        present = &engine->AddSystem<PresentSystem>(presentSettings);
        sync = &client.AddSync();
        MatchMakingController::Links links;
        links.openScene = [this](const std::string& scene) { scenes.push_back(scene); };
        matching = std::make_unique<MatchControllers>(client, *store, random, std::move(links));
        config = &matching->config;
        ranks = &matching->ranks;
        match = &matching->match;
        garage = std::make_unique<GarageController>(*config, ShippedCarTemplates());

        popups = &network->Owner().AddComponent<PopupController>();
        popups->IsNetworkConnected = [this] { return connectivity.IsConnected(); };
        PopupLinks popupLinks;
        popupLinks.ranks = ranks;
        popupLinks.store = store.get();
        popupLinks.isNetworkConnected = [this] { return connectivity.IsConnected(); };
        BuildPopupLayer(*engine, *popups, popupLinks);
        flags = &network->Owner().AddComponent<CountryFlagController>();
        flags->UseFlagFolder(CountryFlagController::ShippedFlagFolder());
        MatchViewLinks viewLinks{match, user, ranks, garage.get(),
                                 [this](const std::string& code) { return flags->GetFlagOfReceivedCode(code); }};
        RegisterFindOpponentPopups(*engine, *popups, viewLinks);
        MenuSceneController::DeltaTrophy = 0;
        MenuSceneController::ShowRankUpCelebration = false;
        Seconds(0.05);
    }

    // Frames of `step` seconds for about `seconds` (at least one frame).
    void Seconds(double seconds, double step = 1.0 / 60.0) {
        for (int i = 0; i < std::max(1, static_cast<int>(seconds / step + 0.5)); ++i) Frame(step);
    }

    GameObject* Find(const std::string& name) const { return engine->Find(name); }
    bool Visible(const std::string& name) const {
        GameObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    void Shot(const std::string& name) {
        auto file = testing_support::ShotDir() / (name + "_" + std::to_string(width) + ".png");
        ASSERT_TRUE(present->SaveScreenshot(file)) << file;
    }
    void Tap(const std::string& name) {
        GameObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        testing_support::TapObject(*present, *object, [this] { Frame(1.0 / 60.0); });
    }
};

}  // namespace zk::testing_support
