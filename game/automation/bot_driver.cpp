/*
 * Keeps an Autopilot on the running race's owner while the driver is enabled. LateFrame tries
 * Attach each frame, so a race that starts later is picked up, and switching off goes through
 * Detach once.
 */
#include "game/automation/bot_driver.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/race/autopilot.h"
#include "game/race/car.h"
#include "game/race/race_controller.h"

namespace zk {

BotDriver::BotDriver(Engine& engine, bool enabled) : _engine(engine), _enabled(enabled) {}

void BotDriver::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    log::Info("Autopilot {}", enabled ? "on" : "off");
    if (enabled) {
        Attach();
    } else {
        Detach();
    }
}

void BotDriver::LateFrame() {
    if (_enabled) Attach();
}

void BotDriver::Attach() {
    // Spares the search for a race in frames where this driver's autopilot is already in place.
    if (_mine) return;
    RaceController* race = _engine.FindObjectOfType<RaceController>();
    if (race == nullptr || race->Owner().IsBeingDestroyed()) return;
    if (race->Owner().GetComponent<Autopilot>() != nullptr) return;  // the race brought its own
    Autopilot& autopilot = race->Owner().AddComponent<Autopilot>();
    autopilot.DriveMyCarOf(*race);
    _mine = &autopilot;
}

void BotDriver::Detach() {
    Autopilot* autopilot = _mine.Get();
    // Cleared so that a later Attach can add a new one.
    _mine = nullptr;
    if (autopilot == nullptr) {
        // A race that brought its own autopilot (the development race's --bot) is stopped too.
        RaceController* race = _engine.FindObjectOfType<RaceController>();
        autopilot = race != nullptr ? race->Owner().GetComponent<Autopilot>() : nullptr;
        if (autopilot == nullptr) return;
    }
    // The first car's button is let go before the autopilot is removed, since a press it began
    // could otherwise stay held.
    if (RaceController* race = _engine.FindObjectOfType<RaceController>(); race != nullptr && !race->Cars().empty()) {
        Car* car = race->Cars()[0];
        if (car != nullptr && car->IsPressing()) car->InputUp();
    }
    _engine.Destroy(autopilot);
}

}  // namespace zk
