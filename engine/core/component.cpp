/*
 * Turns a component's own flag and its object's activity into OnEnable and OnDisable calls, a
 * queued start and a cached live flag. SetEnabled feeds SyncEnableState, which compares the wanted
 * state with the last one notified and ends in RefreshLive. Routines are kept by the engine, under
 * this component as owner.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/internal/guarded_call.h"
#include "engine/core/log.h"

namespace zk {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroying) return;
    _enabled = enabled;
    SyncEnableState();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner && _owner->ActiveInHierarchy();
}

void Component::SyncEnableState() {
    if (!_owner) return;  // still in its constructor: Attach syncs once it is on its object
    const bool shouldBeEnabled = _awake && !_destroying && _enabled && _owner->ActiveInHierarchy();
    if (shouldBeEnabled && !_enableNotified) {
        // Set before the hook runs, so a nested sync from inside OnEnable can't call it a second
        // time.
        _enableNotified = true;
        internal::GuardedCall("OnEnable", typeid(*this).name(), [&] { OnEnable(); });
    } else if (!shouldBeEnabled && _enableNotified) {
        _enableNotified = false;
        internal::GuardedCall("OnDisable", typeid(*this).name(), [&] { OnDisable(); });
    }
    if (shouldBeEnabled && !_started) _engine->QueueStart(*this);
    RefreshLive();
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!_owner) {
        log::Error("StartRoutine refused: the component is not attached yet (start routines from Awake on)");
        return {};
    }
    // `_enabled` isn't tested: a disabled component on an active object can still start routines.
    if (_destroying || !_owner->ActiveInHierarchy()) {
        log::Warning("StartRoutine refused on '{}': the object is inactive or being destroyed", _owner->Name());
        return {};
    }
    return _engine->_routines.Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    _engine->_routines.Stop(*this, id);
}

void Component::StopAllRoutines() {
    _engine->_routines.StopAllOf(*this);
}

// Needs `_started` too, so a component that is enabled but still waiting for its start isn't live.
void Component::RefreshLive() {
    if (!_owner) return;
    _live = _started && !_destroying && _enabled && _owner->ActiveInHierarchy();
}

}  // namespace zk
