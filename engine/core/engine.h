#pragma once
// The engine: objects and their components, scenes and templates, the systems plugged into the frame,
// time, and the main loop. One Engine per game (tests make as many as they like); it is passed around,
// never global: components reach it with GetEngine().
//
// Main thread only. The per-frame order of work is written down once, in engine.cpp (Engine::RunFrame).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/internal/routine_scheduler.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/tween_runner.h"

namespace zk {

// Whether the screen may dim and lock while the game runs; applied by the presentation layer.
enum class ScreenSleep { SystemSetting, NeverSleep };

class Engine {
  public:
    // Runs on a RealClock of its own.
    Engine();
    // Runs on `clock`, which must outlive the engine (tests and --fast runs pass a TestClock).
    explicit Engine(Clock& clock);
    // Destroys every object (OnDisable, OnDestroy), then the systems in reverse order of addition.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Systems -----------------------------------------------------------------------------------
    // Constructs T(engine, args...) when T has that constructor, else T(args...). One system per type:
    // adding a second of the same type logs an error and returns the first.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args);
    // The system of exactly type T, or nullptr.
    template <typename T>
    T* GetSystem() const {
        auto it = _systemsByType.find(std::type_index(typeid(T)));
        return it == _systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // ---- Objects -----------------------------------------------------------------------------------
    // A new active root object in the active scene, at the origin. Safe at any time, also during a frame;
    // its components start at the next start phase.
    GameObject& CreateObject(std::string name = "GameObject");
    // Deferred to the end of the frame: the object (with its children) or component stops receiving
    // per-frame calls now, gets OnDisable/OnDestroy at the end of the frame, and then Refs read null.
    // Null and repeated calls are ignored.
    void Destroy(GameObject* object);
    void Destroy(GameObject& object) { Destroy(&object); }
    void Destroy(Component* component);
    void Destroy(Component& component) { Destroy(&component); }

    // Searches objects that are active in the hierarchy and not being destroyed, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Components of type T (enabled or not) on active objects, not being destroyed, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() const;
    template <typename T>
    T* FindObjectOfType() const {
        auto all = FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    // Keeps the object's root (and so its whole hierarchy) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    std::size_t ObjectCount() const { return _objects.size(); }

    // ---- Scenes and templates ----------------------------------------------------------------------
    // Makes the objects of a scene; runs at the end of the frame in which LoadScene was asked.
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    // Asks for the scene to replace the current one at the end of this frame: every object not persistent
    // is destroyed, the builder runs, then OnActiveSceneChanged fires. The last request of a frame wins.
    // Returns false (and logs) for an unknown name; nothing changes then.
    bool LoadScene(std::string_view name);
    // Empty until the first scene is loaded.
    const std::string& ActiveSceneName() const { return _activeScene; }
    // (previous scene name, new scene name), after the new scene's objects are built (before their Start).
    Event<const std::string&, const std::string&> OnActiveSceneChanged;

    // Builds one copy of a template and returns its root (created with CreateObject).
    using TemplateBuilder = std::function<GameObject&(Engine&)>;
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    bool HasTemplate(std::string_view name) const;
    // A new copy of the template with its root at world `position` (under `parent` when given), or
    // nullptr (logged) when the name is unknown or the builder fails.
    GameObject* Instantiate(std::string_view templateName, Vec3 position = {}, GameObject* parent = nullptr);

    // ---- Loop --------------------------------------------------------------------------------------
    // One frame (see engine.cpp for the order). While the application is paused only the systems'
    // ProcessInput runs. Does nothing once the engine has quit.
    void RunFrame();
    // Runs frames, paced to the target frame rate (FrameDriver), until Quit(); returns the exit code given
    // to Quit.
    int Run();
    // Ends the loop at the end of the current frame; OnApplicationQuit goes to components and systems then.
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return _quitRequested; }
    bool HasQuit() const { return _quit; }
    // The code given to Quit; 0 before.
    int ExitCode() const { return _exitCode; }

    // Frames per second Run() paces to; 0 or less runs frames back to back. Default 60.
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetScreenSleep(ScreenSleep setting);
    ScreenSleep GetScreenSleep() const { return _screenSleep; }
    Event<ScreenSleep> OnScreenSleepChanged;

    // The platform tells the engine the app went to the background (true) or came back (false).
    // Components (enabled, on active objects) and systems get OnApplicationPause at once; while paused no
    // frame runs, and the first frame after resuming does not count the paused time as frame time.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return _paused; }
    // The platform reports the window's focus. OnApplicationFocus goes out at once; when the app must not
    // run in the background, losing focus also pauses it (after the focus notice) and regaining focus resumes
    // it (before the focus notice), as phones do.
    void SetApplicationFocus(bool focused);
    bool ApplicationFocused() const { return _focused; }
    // Default true (desktop, headless); the game sets false at start-up.
    void SetRunInBackground(bool run) { _runInBackground = run; }
    bool RunInBackground() const { return _runInBackground; }

    // The shared random generator (seed it at start-up; DEFAULT_SEED until then).
    Random& GetRandom() { return _random; }
    TweenRunner& Tweens() { return _tweens; }
    // Routines running under every component (for diagnostics and tests).
    std::size_t RoutineCount() const { return _routines.ActiveCount(); }

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Clock& GetClock() const { return *_clock; }

  private:
    friend class GameObject;
    friend class Component;

    void AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> system);
    // Calls a hook on every system; a throwing system is logged and the others still run.
    template <typename F>
    void EachSystem(const char* hook, F&& call);
    void QueueStart(Component& component);
    void RunStarts();
    void RunFixedSteps();
    template <void (Component::*Hook)()>
    void CallOnRunning(const char* hookName);
    void ProcessDestroys();
    void ApplySceneLoad();
    void ApplyQuit();
    void MarkDestroying(GameObject& object);
    std::vector<Component*> EnabledComponents() const;

    std::unique_ptr<Clock> _ownClock;
    Clock* _clock;
    Time _time;
    Nanoseconds _lastFrameStart;
    Random _random;
    internal::RoutineScheduler _routines{_time};
    TweenRunner _tweens{_time, _random};

    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::unordered_map<std::type_index, EngineSystem*> _systemsByType;

    std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
    std::uint64_t _nextId = 1;
    // Started components in start order: the hot loops walk this and skip the ones not live.
    std::vector<Component*> _running;
    std::vector<Component*> _startQueue;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;

    std::unordered_map<std::string, SceneBuilder> _scenes;
    std::unordered_map<std::string, TemplateBuilder> _templates;
    std::string _activeScene;
    std::string _pendingScene;
    bool _sceneLoadPending = false;

    int _targetFrameRate = 60;
    ScreenSleep _screenSleep = ScreenSleep::SystemSetting;
    bool _paused = false;
    bool _focused = true;
    bool _runInBackground = true;
    bool _pausedByFocus = false;
    bool _quitRequested = false;
    bool _quit = false;
    int _exitCode = 0;
};

template <typename T, typename... Args>
T& Engine::AddSystem(Args&&... args) {
    static_assert(std::is_base_of_v<EngineSystem, T>, "T must derive from zk::EngineSystem");
    if (T* existing = GetSystem<T>()) {
        AddSystemImpl(std::type_index(typeid(T)), nullptr);  // logs the duplicate
        return *existing;
    }
    std::unique_ptr<T> system;
    if constexpr (std::is_constructible_v<T, Engine&, Args&&...>) {
        system = std::make_unique<T>(*this, std::forward<Args>(args)...);
    } else {
        system = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T& ref = *system;
    AddSystemImpl(std::type_index(typeid(T)), std::move(system));
    return ref;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& object : _objects) {
        if (!object->ActiveInHierarchy() || object->IsBeingDestroyed()) continue;
        for (const auto& c : object->_components) {
            if (c->IsBeingDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
    }
    return found;
}

}  // namespace zk
