// A match plays its arena's music: the race's sound, captured as a player would hear it, holds that
// arena's piece from the moment the countdown ends (not another arena's, not silence), and the settings'
// mute silences it. Each arena's music belongs to the race theme of the same number.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_source.h"
#include "engine/present/audio/openal_audio_system.h"
#include "engine/present/present_system.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/race_theme.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"
#include "tools/audiogen/music.h"

namespace zk {
namespace {

// How alike two stretches of interleaved stereo are: 1 the same up to loudness, 0 unrelated. The mixer's
// output limiter looks a millisecond ahead, so `a` may lag `b` by that much: the best of those lags.
double Likeness(const std::vector<std::int16_t>& a, std::size_t aFrom, const std::vector<std::int16_t>& b,
                std::size_t bFrom, std::size_t count) {
    double best = 0.0;
    for (std::size_t lag = 0; lag <= 64; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < count; ++i) {
            double x = a[aFrom + 2 * lag + i], y = b[bFrom + i];
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        double like = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
        if (std::abs(like) > std::abs(best)) best = like;
    }
    return best;
}

// A match on a level, drawn in `arena`'s theme, its sound captured to a file; nobody drives.
class CapturedMatch {
  public:
    explicit CapturedMatch(int arena)
        : _dir(std::filesystem::temp_directory_path() / fmt::format("zk-music-{}-{}", ::getpid(), arena)),
          _store((std::filesystem::create_directories(_dir), _dir / "store.db")),
          _config(_store),
          _garage(_config, ShippedCarTemplates()) {
        _config.Init(0);
        _engine = std::make_unique<Engine>(_clock);
        PresentSettings settings;
        settings.mode = PresentMode::Headless;
        _engine->AddSystem<PresentSystem>(settings);
        auto capture = OpenAlAudioSystem::OpenCapture(CaptureFile());
        _captured = capture != nullptr;
        _engine->AddSystem<AudioEngineSystem>(std::move(capture), AudioController::DefaultClipFolder());
        _sounds = &_engine->CreateObject("AudioController").AddComponent<AudioController>();
        _window = RaceWindow::Create(*_engine, *_sounds);
        _window->SetArena(arena);
        _session = std::make_unique<RaceSession>(*_engine, _garage, _config, _window->View());
        RaceSessionOptions options;
        options.level = 2;
        options.match = true;
        std::string error;
        EXPECT_TRUE(_session->Begin(options, error)) << error;
        _window->Attach(*_session);
        _frames = std::make_unique<FrameDriver>(*_engine, _clock);
    }
    ~CapturedMatch() {
        Close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    bool Captured() const { return _captured; }
    AudioController& Sounds() { return *_sounds; }
    std::filesystem::path CaptureFile() const { return _dir / "race.wav"; }
    // Runs frames until the music starts; the capture's frame at which it does: a frame's sound is mixed
    // at its end, from the time the frame began.
    std::size_t RunUntilTheMusicStarts() {
        double began = 0.0;
        while (!_sounds->MusicAudioSource()->IsPlaying() && began < 10.0) {
            began = _engine->GetTime().RealTimeSinceStart();
            _frames->Frame();
        }
        return static_cast<std::size_t>(std::lround(began * OpenAlAudioSystem::CAPTURE_RATE));
    }
    void Run(double seconds) {
        const double until = _engine->GetTime().RealTimeSinceStart() + seconds;
        while (_engine->GetTime().RealTimeSinceStart() < until) _frames->Frame();
    }
    void Close() {
        _frames.reset();
        _session.reset();
        _window.reset();
        _engine.reset();
    }

  private:
    TestClock _clock;
    std::filesystem::path _dir;
    KeyValueStore _store;
    ConfigController _config;
    GarageController _garage;
    std::unique_ptr<Engine> _engine;
    AudioController* _sounds = nullptr;
    std::unique_ptr<RaceWindow> _window;
    std::unique_ptr<RaceSession> _session;
    std::unique_ptr<FrameDriver> _frames;
    bool _captured = false;
};

TEST(RaceMusic, AMatchPlaysItsArenasMusicUnlessMuted) {
    struct Case {
        int arena;
        bool muted;
    };
    for (const Case& c : {Case{3, false}, Case{12, false}, Case{3, true}}) {
        SCOPED_TRACE(fmt::format("arena {}{}", c.arena, c.muted ? ", muted" : ""));
        CapturedMatch match(c.arena);
        if (!match.Captured()) GTEST_SKIP() << "this OpenAL has no loopback device";
        match.Sounds().MuteAudio(c.muted);
        const std::size_t start = match.RunUntilTheMusicStarts();
        match.Run(3.0);
        match.Close();
        ClipPtr heard = LoadAudioClip(match.CaptureFile());
        ASSERT_TRUE(heard);
        const std::filesystem::path folder = AudioController::DefaultClipFolder();
        ClipPtr own = LoadAudioClip(folder / (AudioController::MusicClipName(c.arena) + ".wav"));
        ClipPtr other = LoadAudioClip(folder / (AudioController::MusicClipName(c.arena + 1) + ".wav"));
        ASSERT_TRUE(own && other);
        // Two seconds from half a second in, both channels interleaved alike.
        const std::size_t skip = 2 * 22050, count = 2 * 2 * 44100;
        ASSERT_GE(heard->Samples().size(), 2 * start + skip + count + 128);
        const double likeOwn = Likeness(heard->Samples(), 2 * start + skip, own->Samples(), skip, count);
        const double likeOther = Likeness(heard->Samples(), 2 * start + skip, other->Samples(), skip, count);
        if (c.muted) {
            // Silent but for the mixer's dither.
            int loudest = 0;
            for (std::int16_t s : heard->Samples()) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
            EXPECT_LE(loudest, 2);
        } else {
            EXPECT_GT(likeOwn, 0.95);
            EXPECT_LT(std::abs(likeOther), 0.3);
        }
    }
}

TEST(RaceMusic, EveryThemeHasItsOwnMusic) {
    const auto& styles = audiogen::ArenaMusicStyles();
    ASSERT_EQ(static_cast<int>(styles.size()), RaceThemeCount());
    for (int arena = 1; arena <= RaceThemeCount() + 1; ++arena) {
        const std::size_t piece = static_cast<std::size_t>((arena - 1) % RaceThemeCount());
        EXPECT_EQ(styles[piece].theme, ThemeForArena(arena).name) << arena;
        EXPECT_EQ(AudioController::MusicClipName(arena) + ".wav", audiogen::MusicFileName(static_cast<int>(piece) + 1));
    }
}

}  // namespace
}  // namespace zk
