// "GameplayScene": the race on the level matchmaking chose, with its camera, input and HUD.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/gameplay_scene_controller.h"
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
