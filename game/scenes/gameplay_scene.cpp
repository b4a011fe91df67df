// "GameplayScene": the race on the level matchmaking chose, with its camera, input and HUD.
//
//   controller  GamePlaySceneController          game/core/present/gameplay_scene_controller.h
//   race        RaceSession (rules, cars,        game/race/race_session.h
//               ghosts) and RaceWindow (camera,  game/race/present/race_window.h
//               input, HUD, level pictures)
//   pages       EndGamePage                      game/match/present/end_game_page.h, match_layouts.h
//   next        "MenuScene" when the end-of-race page commits the result

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/present/gameplay_scene_controller.h"
#include "game/scenes/game_scenes.h"

namespace zk {

void BuildGameplayScene(Engine& engine) {
    engine.CreateObject("GamePlaySceneController").AddComponent<GamePlaySceneController>();
}

void RegisterGameScenes(Engine& engine, GameServices& services) {
    engine.RegisterScene("StarterScene", [&services](Engine& e) { BuildStarterScene(e, services); });
    engine.RegisterScene("MenuScene", [&services](Engine& e) { BuildMenuScene(e, services); });
    engine.RegisterScene("GameplayScene", [](Engine& e) { BuildGameplayScene(e); });
}

}  // namespace zk
