#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame_driver.h"
#include "engine/core/internal/guarded_call.h"
#include "engine/core/log.h"

namespace zk {

Engine::Engine() : Engine(*new RealClock) {
    _ownClock.reset(_clock);
}

Engine::Engine(Clock& clock) : _clock(&clock), _time(clock), _lastFrameStart(clock.Now()) {}

Engine::~Engine() {
    for (const auto& object : _objects) {
        if (!object->_parent) MarkDestroying(*object);
    }
    _destroyObjects.clear();
    for (const auto& object : _objects) {
        if (!object->_parent) _destroyObjects.push_back(object.get());
    }
    ProcessDestroys();
    // Objects made by OnDestroy handlers during shutdown are dropped without further calls.
    _routines.StopAll();
    _running.clear();
    _startQueue.clear();
    _objects.clear();
    while (!_systems.empty()) _systems.pop_back();
}

// ---- Systems -----------------------------------------------------------------------------------------

void Engine::AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> system) {
    if (!system) {
        log::Error("AddSystem: a system of type {} is already present; keeping the first", type.name());
        return;
    }
    _systemsByType[type] = system.get();
    _systems.push_back(std::move(system));
}

template <typename F>
void Engine::EachSystem(const char* hook, F&& call) {
    // Index loop: a system may add another from its hook (it joins from the next hook on).
    const std::size_t count = _systems.size();
    for (std::size_t i = 0; i < count; ++i) {
        EngineSystem& system = *_systems[i];
        internal::GuardedCall(hook, typeid(system).name(), [&] { call(system); });
    }
}

// ---- Objects -----------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name) {
    _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, _nextId++, std::move(name))));
    return *_objects.back();
}

void Engine::MarkDestroying(GameObject& object) {
    if (object._destroying) return;
    object._destroying = true;
    for (const auto& c : object._components) {
        c->_destroying = true;
        c->RefreshLive();
    }
    for (GameObject* child : object._children) MarkDestroying(*child);
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->_destroying || object->_engine != this) return;
    MarkDestroying(*object);
    _destroyObjects.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->_destroying || component->_engine != this) return;
    component->_destroying = true;
    component->RefreshLive();
    _destroyComponents.push_back(component);
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : _objects) {
        if (o->_activeInHierarchy && !o->_destroying && o->_name == name) return o.get();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : _objects) {
        if (o->_activeInHierarchy && !o->_destroying && o->_tag == tag) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : _objects) {
        if (o->_activeInHierarchy && !o->_destroying && o->_tag == tag) found.push_back(o.get());
    }
    return found;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.Root()._persistentRoot = true;
}

// ---- Scenes and templates ----------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    _scenes[std::move(name)] = std::move(builder);
}

bool Engine::LoadScene(std::string_view name) {
    if (!_scenes.contains(std::string(name))) {
        log::Error("LoadScene: no scene named '{}'", name);
        return false;
    }
    _pendingScene = std::string(name);
    _sceneLoadPending = true;
    return true;
}

void Engine::RegisterTemplate(std::string name, TemplateBuilder builder) {
    _templates[std::move(name)] = std::move(builder);
}

bool Engine::HasTemplate(std::string_view name) const {
    return _templates.contains(std::string(name));
}

GameObject* Engine::Instantiate(std::string_view templateName, Vec3 position, GameObject* parent) {
    auto it = _templates.find(std::string(templateName));
    if (it == _templates.end()) {
        log::Error("Instantiate: no template named '{}'", templateName);
        return nullptr;
    }
    GameObject* root = nullptr;
    internal::GuardedCall("template builder", it->first.c_str(), [&] { root = &it->second(*this); });
    if (!root) return nullptr;
    if (parent) root->SetParent(parent, false);
    root->GetTransform().SetPosition(position);
    return root;
}

// ---- Loop --------------------------------------------------------------------------------------------

// The order of work in one frame. This is the one place it is written down.
//
//  1. Time: real delta from the clock; game delta = real × time scale, clamped to
//     MaxFixedStepsPerFrame × 0.02 s; frame count + 1.
//  2. Start for every component waiting to start (created since the last start phase).
//  3. Fixed steps, while the accumulator holds 0.02 s of game time (at most MaxFixedStepsPerFrame):
//       starts waiting, every FixedUpdate, then every system's FixedStep (physics: step, contacts, triggers).
//  4. Every system's ProcessInput.
//  5. Starts waiting (components made during fixed steps or input), then every Update.
//  6. Routines whose wait is over resume; then tweens advance (game or real delta); then LateUpdate.
//  7. Every system's LateFrame, then every system's Render.
//  8. End of frame: deferred destroys (OnDisable, OnDestroy, Refs turn null), then a requested scene
//     load (destroy non-persistent objects, build the scene, OnActiveSceneChanged), then a requested quit.
// Components created during a frame start at the next start phase (2, 3 or 5), so those made during
// Update start on the next frame; destroyed ones stop receiving calls the moment Destroy is called.
void Engine::RunFrame() {
    if (_quit) return;
    if (_paused) {
        EachSystem("ProcessInput", [](EngineSystem& s) { s.ProcessInput(); });
        ApplyQuit();
        return;
    }

    // 1.
    const Nanoseconds now = _clock->Now();
    const std::int64_t real = std::max<std::int64_t>(0, (now - _lastFrameStart).count());
    _lastFrameStart = now;
    std::int64_t game = std::llround(static_cast<double>(real) * _time._timeScale);
    game = std::min<std::int64_t>(game, Time::FIXED_DELTA.count() * _time._maxSteps);
    _time._deltaReal = real;
    _time._deltaGame = game;
    _time._gameTime += game;
    _time._accumulator += game;
    _time._frameReal = (now - _time._start).count();
    ++_time._frameCount;

    // 2.
    RunStarts();
    // 3.
    RunFixedSteps();
    // 4.
    EachSystem("ProcessInput", [](EngineSystem& s) { s.ProcessInput(); });
    // 5.
    RunStarts();
    CallOnRunning<&Component::Update>("Update");
    // 6.
    _routines.Tick();
    _tweens.Tick();
    CallOnRunning<&Component::LateUpdate>("LateUpdate");
    // 7.
    EachSystem("LateFrame", [](EngineSystem& s) { s.LateFrame(); });
    EachSystem("Render", [](EngineSystem& s) { s.Render(); });
    // 8.
    ProcessDestroys();
    ApplySceneLoad();
    ApplyQuit();
}

void Engine::RunFixedSteps() {
    const std::int64_t step = Time::FIXED_DELTA.count();
    const float dt = _time.FixedDeltaTime();
    while (_time._accumulator >= step) {
        _time._accumulator -= step;
        RunStarts();
        ++_time._fixedSteps;
        _time._inFixedStep = true;
        CallOnRunning<&Component::FixedUpdate>("FixedUpdate");
        EachSystem("FixedStep", [dt](EngineSystem& s) { s.FixedStep(dt); });
        _time._inFixedStep = false;
    }
}

template <void (Component::*Hook)()>
void Engine::CallOnRunning(const char* hookName) {
    // Nothing is appended to _running while this walks it (new components wait in the start queue) and
    // nothing is removed before the end of the frame, so plain indices stay valid. The try sits outside the
    // loop so the happy path costs nothing; a throwing hook is logged and the walk goes on after it.
    const std::size_t count = _running.size();
    std::size_t i = 0;
    while (i < count) {
        try {
            for (; i < count; ++i) {
                Component* c = _running[i];
                if (c->_live) (c->*Hook)();
            }
        } catch (const std::exception& e) {
            log::Error("{} failed in {} on '{}': {}", hookName, typeid(*_running[i]).name(), _running[i]->_owner->_name,
                       e.what());
            ++i;
        } catch (...) {
            log::Error("{} failed in {} on '{}'", hookName, typeid(*_running[i]).name(), _running[i]->_owner->_name);
            ++i;
        }
    }
}

void Engine::QueueStart(Component& component) {
    if (component._inStartQueue || component._started) return;
    component._inStartQueue = true;
    _startQueue.push_back(&component);
}

void Engine::RunStarts() {
    // Start may add components, which join the queue and start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        c->_inStartQueue = false;
        if (c->_started || c->_destroying || !c->_enabled || !c->_owner->_activeInHierarchy) continue;
        c->_started = true;
        _running.push_back(c);
        internal::GuardedCall("Start", typeid(*c).name(), [&] { c->Start(); });
        c->RefreshLive();
    }
    _startQueue.clear();
}

void Engine::ProcessDestroys() {
    if (_destroyObjects.empty() && _destroyComponents.empty()) return;
    std::vector<GameObject*> deadObjects;
    bool deadComponents = false;
    // OnDisable/OnDestroy may destroy more; keep going until nothing is asked.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        for (Component* c : std::exchange(_destroyComponents, {})) {
            if (c->_owner->_destroying) continue;  // goes with its object below
            if (c->_enableNotified) {
                c->_enableNotified = false;
                internal::GuardedCall("OnDisable", typeid(*c).name(), [&] { c->OnDisable(); });
            }
            internal::GuardedCall("OnDestroy", typeid(*c).name(), [&] { c->OnDestroy(); });
            _routines.StopAllOf(*c);
            c->_dead = true;
            c->MarkDead();
            c->_owner->_hasDeadComponents = true;
            deadComponents = true;
        }
        for (GameObject* root : std::exchange(_destroyObjects, {})) {
            if (root->_dead) continue;
            // Pre-order: the object before its children.
            std::vector<GameObject*> tree{root};
            for (std::size_t i = 0; i < tree.size(); ++i) {
                for (GameObject* child : tree[i]->_children) tree.push_back(child);
            }
            for (GameObject* o : tree) {
                for (std::size_t i = 0; i < o->_components.size(); ++i) {
                    Component* c = o->_components[i].get();
                    if (!c->_enableNotified) continue;
                    c->_enableNotified = false;
                    internal::GuardedCall("OnDisable", typeid(*c).name(), [&] { c->OnDisable(); });
                }
            }
            for (GameObject* o : tree) {
                for (std::size_t i = 0; i < o->_components.size(); ++i) {
                    Component* c = o->_components[i].get();
                    if (c->_dead) continue;
                    internal::GuardedCall("OnDestroy", typeid(*c).name(), [&] { c->OnDestroy(); });
                    _routines.StopAllOf(*c);
                    c->_dead = true;
                    c->MarkDead();
                }
            }
            for (GameObject* o : tree) {
                o->_dead = true;
                o->MarkDead();
                deadObjects.push_back(o);
            }
            if (root->_parent && !root->_parent->_dead) std::erase(root->_parent->_children, root);
            root->_parent = nullptr;
        }
    }
    // Unlink before freeing: the hot lists hold raw pointers. Freed last, from graveyards, so destructors
    // that look the engine up see consistent lists.
    std::erase_if(_running, [](const Component* c) { return c->_dead; });
    std::erase_if(_startQueue, [](const Component* c) { return c->_dead; });
    std::vector<std::unique_ptr<Component>> deadComponentGraveyard;
    if (deadComponents) {
        for (const auto& o : _objects) {
            if (!o->_hasDeadComponents) continue;
            o->_hasDeadComponents = false;
            for (auto& c : o->_components) {
                if (c->_dead) deadComponentGraveyard.push_back(std::move(c));
            }
            std::erase(o->_components, nullptr);
        }
    }
    std::vector<std::unique_ptr<GameObject>> deadObjectGraveyard;
    if (!deadObjects.empty()) {
        for (auto& o : _objects) {
            if (o->_dead) deadObjectGraveyard.push_back(std::move(o));
        }
        std::erase(_objects, nullptr);
    }
    deadComponentGraveyard.clear();
    deadObjectGraveyard.clear();
}

void Engine::ApplySceneLoad() {
    if (!_sceneLoadPending) return;
    _sceneLoadPending = false;
    const std::string next = std::exchange(_pendingScene, {});
    for (const auto& o : _objects) {
        if (!o->_parent && !o->_persistentRoot && !o->_destroying) {
            MarkDestroying(*o);
            _destroyObjects.push_back(o.get());
        }
    }
    ProcessDestroys();
    const std::string previous = std::exchange(_activeScene, next);
    log::Info("Scene loaded: {}", next);
    log::Breadcrumb("Scene loaded: " + next);
    internal::GuardedCall("scene builder", next.c_str(), [&] { _scenes.at(next)(*this); });
    OnActiveSceneChanged.Invoke(previous, next);
    ProcessDestroys();
}

void Engine::Quit(int exitCode) {
    if (_quitRequested) return;
    _quitRequested = true;
    _exitCode = exitCode;
}

void Engine::ApplyQuit() {
    if (!_quitRequested || _quit) return;
    for (Component* c : EnabledComponents()) {
        internal::GuardedCall("OnApplicationQuit", typeid(*c).name(), [&] { c->OnApplicationQuit(); });
    }
    EachSystem("OnApplicationQuit", [](EngineSystem& s) { s.OnApplicationQuit(); });
    _quit = true;
}

int Engine::Run() {
    return FrameDriver(*this).Run();
}

void Engine::SetScreenSleep(ScreenSleep setting) {
    if (_screenSleep == setting) return;
    _screenSleep = setting;
    OnScreenSleepChanged.Invoke(setting);
}

std::vector<Component*> Engine::EnabledComponents() const {
    std::vector<Component*> all;
    for (const auto& o : _objects) {
        for (const auto& c : o->_components) {
            if (c->_enableNotified && !c->_destroying) all.push_back(c.get());
        }
    }
    return all;
}

void Engine::SetApplicationPaused(bool paused) {
    if (_paused == paused || _quit) return;
    _paused = paused;
    if (!paused) _pausedByFocus = false;
    if (!paused) _lastFrameStart = _clock->Now();  // the time away is not frame time
    log::Info("Application {}", paused ? "paused" : "resumed");
    // Pointers stay valid: destroys asked by these handlers wait for the end of a frame.
    for (Component* c : EnabledComponents()) {
        internal::GuardedCall("OnApplicationPause", typeid(*c).name(), [&] { c->OnApplicationPause(paused); });
    }
    EachSystem("OnApplicationPause", [paused](EngineSystem& s) { s.OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
    if (_focused == focused || _quit) return;
    _focused = focused;
    if (focused && _pausedByFocus) {
        _pausedByFocus = false;
        SetApplicationPaused(false);
    }
    for (Component* c : EnabledComponents()) {
        internal::GuardedCall("OnApplicationFocus", typeid(*c).name(), [&] { c->OnApplicationFocus(focused); });
    }
    EachSystem("OnApplicationFocus", [focused](EngineSystem& s) { s.OnApplicationFocus(focused); });
    if (!focused && !_runInBackground && !_paused) {
        _pausedByFocus = true;
        SetApplicationPaused(true);
    }
}

}  // namespace zk
