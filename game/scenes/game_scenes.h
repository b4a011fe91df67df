#pragma once
// The three scenes of the game, assembled in code (our stand-in for editor content): "StarterScene" (the
// controller hub, the splash and the loading bar, the start-up sequence), "MenuScene" (the menu pages and
// their driver) and "GameplayScene" (the race with its HUD).
//
// Main thread only. `services` must outlive the engine's scenes.

namespace zk {

class Engine;
struct GameServices;

// Registers the three scene builders with `engine`. Loading "StarterScene" then runs the whole game.
void RegisterGameScenes(Engine& engine, GameServices& services);

void BuildStarterScene(Engine& engine, GameServices& services);
void BuildMenuScene(Engine& engine, GameServices& services);
void BuildGameplayScene(Engine& engine);

}  // namespace zk
