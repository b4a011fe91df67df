#pragma once
// Builds the controller hub: every controller on the hub's object (or owned by the hub), the links between
// them, and the parts of the screen that live with the hub (the popup layer and the scene-switch curtain).
// Also the links that start-up hands to the backend client, the result queue and the account lifecycle
// when it initialises them.
//
// Main thread only. `services` must outlive every hub built on it.

#include "game/net/network_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

class ControllerManager;
class GameObject;
struct GameServices;

// Creates the hub's object in the active scene: ControllerManager with its controllers assembled on wake-up.
ControllerManager& CreateControllerHub(Engine& engine, GameServices& services);

// The controllers' links as the hub wires them (any field the hub lacks is left unset).
NetworkController::Links NetworkLinks(ControllerManager& hub);
SyncController::Links SyncLinks(ControllerManager& hub);
UserController::Links UserLinks(ControllerManager& hub);

}  // namespace zk
