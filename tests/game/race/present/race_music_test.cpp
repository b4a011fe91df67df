// A match plays its arena's music: the race's sound, captured as a player would hear it, holds that
// arena's piece from the moment the countdown ends (not another arena's, not silence), and the settings'
// mute silences it. Each arena's music belongs to the race theme of the same number.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/present/audio/audio_source.h"
#include "engine/present/audio/openal_audio_system.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/race_theme.h"
#include "tests/game/race/present/race_rig.h"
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
        : _rig("music", Options(arena), [this](const std::filesystem::path& dir) -> std::unique_ptr<AudioSystem> {
              auto capture = OpenAlAudioSystem::OpenCapture(dir / "race.wav");
              _captured = capture != nullptr;
              return capture;
          }) {}
    bool Captured() const { return _captured; }
    AudioController& Sounds() { return _rig.Sounds(); }
    std::filesystem::path CaptureFile() const { return _rig.Dir() / "race.wav"; }
    // Runs frames until the music starts; the capture's frame at which it does: a frame's sound is mixed
    // at its end, from the time the frame began.
    std::size_t RunUntilTheMusicStarts() {
        double began = 0.0;
        while (!Sounds().MusicAudioSource()->IsPlaying() && began < 10.0) {
            began = _rig.GetEngine().GetTime().RealTimeSinceStart();
            _rig.Frames().Frame();
        }
        return static_cast<std::size_t>(std::lround(began * OpenAlAudioSystem::CAPTURE_RATE));
    }
    void Run(double seconds) {
        const double until = _rig.GetEngine().GetTime().RealTimeSinceStart() + seconds;
        while (_rig.GetEngine().GetTime().RealTimeSinceStart() < until) _rig.Frames().Frame();
    }
    void Close() { _rig.Close(); }

  private:
    static testing_support::RaceRigOptions Options(int arena) {
        testing_support::RaceRigOptions options;
        options.present.mode = PresentMode::Headless;
        options.arena = arena;
        options.session.level = 2;
        options.session.match = true;
        return options;
    }

    bool _captured = false;  // before `_rig`, whose audio factory sets it
    testing_support::RaceRig _rig;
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
