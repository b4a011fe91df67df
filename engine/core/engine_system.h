#pragma once
// A subsystem plugged into the engine's frame (physics, input, rendering, audio). Added with
// Engine::AddSystem<T>() and owned by the engine, which calls the hooks below in the frame order written
// down in engine.cpp. Systems are destroyed after every object, in reverse order of addition, so
// components may still reach their system from OnDestroy and destructors.

namespace zk {

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // Once per fixed step, after every component's FixedUpdate; dt is the fixed delta (0.02 s).
    // Physics steps its world and delivers contact and trigger callbacks here.
    virtual void FixedStep(float /*dt*/) {}
    // Once per frame after the fixed steps and before Update: poll devices and window events. Also called
    // while the application is paused, so that a resume can be noticed.
    virtual void ProcessInput() {}
    // After every LateUpdate of the frame (cameras, audio listener, UI layout).
    virtual void LateFrame() {}
    // Draws the frame.
    virtual void Render() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
};

}  // namespace zk
