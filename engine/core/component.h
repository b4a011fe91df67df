#pragma once
// Behaviour attached to a GameObject. Derive from Component and override the hooks you need.
//
// Lifecycle (all on the main thread):
//   Awake        once, inside AddComponent, after Owner() and GetEngine() are valid (not in the constructor).
//   OnEnable     after Awake when enabled and the object is active in the hierarchy; again on every
//                re-enable or re-activation.
//   Start        once, before the first FixedUpdate/Update, at the start of the next frame phase that runs
//                starts (components added during Update start on the next frame).
//   FixedUpdate  every fixed step (0.02 s of game time), before the physics step.
//   Update       every frame; LateUpdate after every Update, routine and tween of the frame.
//   OnDisable    when disabled, deactivated, or before OnDestroy if it was enabled.
//   OnDestroy    once, at the end of the frame in which Destroy() was called (or at engine shutdown).
// Per-frame hooks run only while enabled and active in the hierarchy. Once Destroy() has been called on
// the component or its object, no further per-frame hook runs, though the component stays readable (and
// Refs to it non-null) until the end of the frame.
//
// Physics callbacks are not declared here: they are an interface of the physics layer that a component
// also inherits.

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace zk {

class Engine;
class GameObject;

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // The engine is about to stop running frames (before OnDestroy of everything).
    virtual void OnApplicationQuit() {}

    GameObject& Owner() const { return *_owner; }
    Engine& GetEngine() const { return *_engine; }

    bool Enabled() const { return _enabled; }
    // Disabling calls OnDisable and stops the per-frame hooks; enabling calls OnEnable (and Start if it never
    // ran). No effect while the component is being destroyed.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroy() was called on it or its object; it is gone at the end of the frame.
    bool IsBeingDestroyed() const { return _destroying; }

    // Runs the routine at once up to its first co_await, then in the frame's routine phase (routine.h).
    // Refused (logged, returns a null id) while the object is inactive or the component being destroyed.
    // Routines keep running while the component is disabled; they end when its object is deactivated or
    // the component destroyed.
    RoutineId StartRoutine(Routine routine);
    // Stops one of this component's routines; unknown or finished ids are ignored. A routine stopping itself
    // ends at its next co_await.
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

  private:
    friend class GameObject;
    friend class Engine;

    // Delivers OnEnable/OnDisable when the enabled-and-active state changed, queues Start, refreshes _live.
    void SyncEnableState();
    void RefreshLive();

    GameObject* _owner = nullptr;
    Engine* _engine = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _inStartQueue = false;
    bool _destroying = false;
    bool _dead = false;            // OnDestroy done; freed at the end of the destroy pass
    bool _enableNotified = false;  // OnEnable was delivered and OnDisable not yet
    // The per-frame hooks may run: started, enabled, active in hierarchy, not being destroyed. Cached so the
    // hot loop reads one byte of the component it is about to call anyway.
    bool _live = false;
};

}  // namespace zk
