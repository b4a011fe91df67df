#pragma once
// One race put together as the game puts it (engine, present and audio systems, the audio controller, the
// race window in an arena's theme, a session begun on it, frames on a test clock), in a folder of its own
// that goes when the rig does. Tests of the race's look and sound say only how they draw, hear and race.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/present_system.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"

namespace zk::testing_support {

struct RaceRigOptions {
    PresentSettings present;
    int arena = 1;
    RaceSessionOptions session;
    Nanoseconds frame = Time::FIXED_DELTA;
};

class RaceRig {
  public:
    // `audio` makes the sound backend; it is given the rig's folder (a capture is written there).
    using AudioFactory = std::function<std::unique_ptr<AudioSystem>(const std::filesystem::path& dir)>;

    RaceRig(const std::string& name, const RaceRigOptions& options, const AudioFactory& audio)
        : _dir(std::filesystem::temp_directory_path() / fmt::format("zk-{}-{}-{}", name, ::getpid(), ++_counter)),
          _store((std::filesystem::create_directories(_dir), _dir / "store.db")),
          _config(_store),
          _garage(_config, ShippedCarTemplates()) {
        _config.Init(0);
        _engine = std::make_unique<Engine>(_clock);
        _present = &_engine->AddSystem<PresentSystem>(options.present);
        _engine->AddSystem<AudioEngineSystem>(audio(_dir), AudioController::DefaultClipFolder());
        _sounds = &_engine->CreateObject("AudioController").AddComponent<AudioController>();
        _window = RaceWindow::Create(*_engine, *_sounds);
        _window->SetArena(options.arena);
        _session = std::make_unique<RaceSession>(*_engine, _garage, _config, _window->View());
        std::string error;
        _begun = _session->Begin(options.session, error);
        EXPECT_TRUE(_begun) << error;
        if (_begun) _window->Attach(*_session);
        _frames = std::make_unique<FrameDriver>(*_engine, _clock, options.frame);
    }
    ~RaceRig() {
        Close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    RaceRig(const RaceRig&) = delete;
    RaceRig& operator=(const RaceRig&) = delete;

    // Ends the race and the engine (a capture's file is complete after it); the folder stays until the rig goes.
    void Close() {
        _frames.reset();
        _session.reset();
        _window.reset();
        _engine.reset();
    }
    bool Begun() const { return _begun; }
    const std::filesystem::path& Dir() const { return _dir; }
    Engine& GetEngine() { return *_engine; }
    PresentSystem& Present() { return *_present; }
    AudioController& Sounds() { return *_sounds; }
    RaceSession& Session() { return *_session; }
    FrameDriver& Frames() { return *_frames; }

  private:
    static inline int _counter = 0;
    TestClock _clock;
    std::filesystem::path _dir;
    KeyValueStore _store;
    ConfigController _config;
    GarageController _garage;
    std::unique_ptr<Engine> _engine;
    PresentSystem* _present = nullptr;
    AudioController* _sounds = nullptr;
    std::unique_ptr<RaceWindow> _window;
    std::unique_ptr<RaceSession> _session;
    std::unique_ptr<FrameDriver> _frames;
    bool _begun = false;
};

}  // namespace zk::testing_support
