/*
 * Synthesises the short game sounds and the engine loop, and lists them together with the arena
 * music. The render functions layer oscillators, filtered noise and instrument notes at set times,
 * and the one-shots end in Finish or FinishInRoom, which fade the edges and set the peak.
 * GameClips wraps each render function in a recipe, so nothing is synthesised until a recipe's
 * render is called. Noise comes from fixed seeds, so changing a seed or the order of the draws
 * changes the rendered bytes and their hash.
 */
#include "tools/audiogen/recipes.h"

#include <algorithm>
#include <string>

#include "tools/audiogen/instruments.h"
#include "tools/audiogen/music.h"

namespace zk::audiogen {

namespace {

// Finishes a one-shot: no click at either end, peak at `peak`.
Samples Finish(Samples s, double peak, double fadeOut = 0.02) {
    // Fade first, then scale: the peak is measured on what the fades leave, so the result reaches
    // `peak` even when the loudest sample lay inside a fade.
    FadeEdges(s, 0.001, fadeOut);
    Normalize(s, peak);
    return s;
}

// Finishes a musical one-shot: a little room around it first, with its tail kept.
Samples FinishInRoom(Samples s, double peak, double wet, double tailSeconds) {
    AddReverb(s, wet, 0.5, false, tailSeconds);
    // The fade covers the last 80% of the added tail, so it dims only the reverb and not the sound
    // itself. With a tail of 0.35 s it lasts 0.28 s.
    return Finish(std::move(s), peak, tailSeconds * 0.8);
}

// Engine at full throttle: 60 firings a second from four cylinders of slightly different strength,
// each a short resonant pulse, over a 30 Hz crank rumble. One second long, every part periodic in it.
Samples EngineLoop() {
    Samples loop = Silence(1.0);
    Rng rng(0xE61E);
    const int firings = 60;
    static constexpr double CYLINDER_GAIN[] = {1.0, 0.82, 0.93, 0.78};
    for (int k = 0; k < firings; ++k) {
        // The 60 firings make 15 rounds of the four cylinders, each firing varied by up to 10%
        // either way: the second cylinder, at 0.82, lands between 0.738 and 0.902.
        double gain = CYLINDER_GAIN[k % 4] * (0.9 + 0.2 * rng.Uniform());
        Samples pulse = Silence(0.05);
        Oscillator body, bark;
        for (std::size_t i = 0; i < pulse.size(); ++i) {
            double t = SampleTime(i);
            double tone = body.Next(Wave::Sine, 150.0) + 0.55 * bark.Next(Wave::Saw, 395.0);
            double noise = rng.Bipolar() * 0.45 * AttackDecay(t, 0.0005, 0.003);
            pulse[i] = (tone * AttackDecay(t, 0.0008, 0.009) + noise);
        }
        // Pulses start 1/60 s apart but last 0.05 s, so neighbours overlap. The last two run past
        // the end of the second and wrap onto its start, which keeps the seam whole.
        MixAt(loop, pulse, static_cast<double>(k) / firings, gain, true);
    }
    Oscillator crank;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        double t = SampleTime(i);
        // Both tones fit a whole number of cycles into the one-second loop, 30 and 90. A frequency
        // with a fraction of a hertz would jump at the seam.
        loop[i] += 0.35 * crank.Next(Wave::Sine, 30.0) + 0.12 * Sin(TWO_PI * 90.0 * t + 0.7);
    }
    StateVariableFilter low;
    FilterCircular(loop, [&](double s) { return low.LowPass(s, 1900.0, 0.15); });
    StateVariableFilter dcBlock;
    FilterCircular(loop, [&](double s) { return dcBlock.HighPass(s, 22.0); });
    Saturate(loop, 1.6);
    // Normalised directly instead of through Finish, whose edge fades would leave a dip at every
    // repeat of the loop.
    Normalize(loop, 0.8);
    return loop;
}

// Boost flame lighting up: a rising saw, a whoosh of band-passed noise sweeping up, a low push.
Samples Boost() {
    Samples out = Silence(1.0);
    Rng rng(0xB005);
    Oscillator saw, saw2, sub;
    StateVariableFilter whoosh, tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The pitch climbs four octaves a second and stops after 0.45 s, 1.8 octaves up: from 150
        // Hz to about 522 Hz. The second saw runs a fifth above it, slightly sharp, so the two
        // beat against each other.
        double f = 150.0 * Pow2(std::min(t, 0.45) * 4.0);
        double riser =
            (saw.Next(Wave::Saw, f) + saw2.Next(Wave::Saw, f * 1.5 * 1.003) * 0.5) * AttackDecay(t, 0.04, 0.35);
        // The band of noise climbs on its own curve for 0.6 s, from 500 Hz to about 4.9 kHz, so
        // the air keeps rising after the saws have settled.
        double sweep = 500.0 * Pow2(std::min(t, 0.6) * 5.5);
        double air = whoosh.BandPass(rng.Bipolar(), sweep, 0.55) * AttackDecay(t, 0.08, 0.4) * 2.2;
        double push = sub.Next(Wave::Sine, 65.0) * AttackDecay(t, 0.005, 0.12);
        out[i] = tone.LowPass(riser * 0.9, 1200.0 + 3000.0 * t, 0.3) + air + push * 0.8;
    }
    return Finish(out, 0.85, 0.15);
}

Samples Explosion1() {
    Samples out = Blast(0xE1, 1.6, 95.0, 1.0, 0.4);
    MixAt(out, Crackle(0xE1C, 1.1, 45), 0.05, 0.5);
    // Saturating the sum, not each layer, squeezes the blast and the crackle together; Finish then
    // sets the final level, so the drive changes the density and not the peak.
    Saturate(out, 2.0);
    return Finish(out, 0.92, 0.2);
}

// A deeper, longer variant so two explosions in a row do not sound copied.
Samples Explosion2() {
    Samples out = Blast(0xE2, 2.0, 70.0, 0.75, 0.55);
    MixAt(out, Blast(0xE22, 0.8, 120.0, 1.0, 0.15), 0.18, 0.5);
    MixAt(out, Crackle(0xE2C, 1.4, 60), 0.1, 0.45);
    Saturate(out, 2.2);
    return Finish(out, 0.92, 0.25);
}

// Accelerator pad: an upward "zoom" of two detuned squares with a sparkle on top.
Samples Pad() {
    Samples out = Silence(0.7);
    Oscillator a, b;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double rise = std::min(t / 0.22, 1.0);
        // Two octaves in 0.22 s, from 260 Hz to 1040 Hz, then held. The filter cutoff follows the
        // same `rise`, so the tone brightens as it climbs.
        double f = 260.0 * Pow2(2.0 * rise);
        double env = AttackDecay(t, 0.01, 0.22);
        double raw = a.Next(Wave::Square, f, 0.3) + 0.6 * b.Next(Wave::Square, f * 1.498, 0.4);
        out[i] = filter.LowPass(raw, 900.0 + 5000.0 * rise, 0.45) * env * 0.5;
    }
    MixAt(out, Bell(NoteHz(93), 0.45, 0.14), 0.16, 0.35);
    // The second bell enters at 0.22 s, just as the rise reaches its top.
    MixAt(out, Bell(NoteHz(100), 0.4, 0.1), 0.22, 0.22);
    return Finish(out, 0.85, 0.08);
}

// Body of the four pings: a bell with a shorter, quiet one an octave above it, then a little room.
// Only the note differs, so a change here keeps the four alike.
Samples Ping(double note) {
    Samples out = Bell(NoteHz(note), 0.55, 0.16);
    MixAt(out, Bell(NoteHz(note + 12.0), 0.4, 0.08), 0.0, 0.2);
    return FinishInRoom(out, 0.8, 0.25, 0.35);
}
Samples Ping1() {
    return Ping(76);
}  // E5
Samples Ping2() {
    return Ping(79);
}  // G5
Samples Ping3() {
    return Ping(81);
}  // A5
Samples Ping4() {
    return Ping(84);
}  // C6

// A car appearing: a quick rising blip and a soft chime.
Samples Spawn() {
    Samples out = Silence(0.55);
    Oscillator osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // Climbs 1.6 octaves in the first 0.1 s, from 320 Hz to about 970 Hz, then holds while the
        // envelope dies away.
        double f = 320.0 * Pow2(std::min(t / 0.1, 1.0) * 1.6);
        out[i] = osc.Next(Wave::Sine, f) * AttackDecay(t, 0.004, 0.08);
    }
    MixAt(out, Bell(NoteHz(88), 0.45, 0.12), 0.07, 0.45);
    return FinishInRoom(out, 0.8, 0.2, 0.3);
}

// One countdown tone, returned without Finish so that Countdown can weigh several against each
// other and set the peak once. The buffer is 0.05 s longer than the gate, which leaves silence
// after the tone.
Samples Beep(double hz, double seconds) {
    Samples out = Silence(seconds + 0.05);
    Oscillator sine, square;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The 6 ms ramps keep the tone from clicking on and off; within them the level sags by 30%
        // from start to end.
        double env = Gate(t, seconds, 0.006) * (1.0 - 0.3 * t / seconds);
        double raw = sine.Next(Wave::Sine, hz) + 0.22 * square.Next(Wave::Square, hz, 0.5);
        out[i] = filter.LowPass(raw, 3500.0) * env;
    }
    return out;
}

// Race start: three beeps 0.84 s apart and a higher, longer "go" that lands 2.63 s in, when the cars
// are released.
Samples Countdown() {
    Samples out = Silence(3.3);
    for (int k = 0; k < 3; ++k) MixAt(out, Beep(NoteHz(81), 0.16), 0.11 + 0.84 * k, 0.8);
    // The beeps start at 0.11, 0.95 and 1.79 s, so 2.63 s is the next step of the same 0.84 s
    // grid. Moving the spacing or the first beep means moving this time too.
    MixAt(out, Beep(NoteHz(93), 0.5), 2.63, 1.0);
    MixAt(out, Beep(NoteHz(88), 0.5), 2.63, 0.35);
    return Finish(out, 0.85, 0.05);
}

// Gold counting up: a cascade of coin blips climbing a major scale.
Samples CoinUp() {
    Samples out = Silence(0.9);
    static constexpr double STEPS[] = {0, 2, 4, 5, 7, 9};
    // Each blip starts 0.085 s after the one before, so the sixth starts at 0.425 s.
    for (int k = 0; k < 6; ++k) MixAt(out, CoinBlip(NoteHz(83 + STEPS[k]), Wave::Square), 0.085 * k, 0.6);
    return FinishInRoom(out, 0.8, 0.18, 0.3);
}

// Gold going away: the cascade falling, darker (triangle) and slower.
Samples CoinDown() {
    Samples out = Silence(0.9);
    static constexpr double STEPS[] = {0, -2, -4, -5, -7};
    for (int k = 0; k < 5; ++k) MixAt(out, CoinBlip(NoteHz(83 + STEPS[k]), Wave::Triangle), 0.11 * k, 0.7);
    return FinishInRoom(out, 0.8, 0.18, 0.3);
}

// Victory fanfare: C major arpeggio into a held chord.
Samples Win() {
    Samples out = Silence(2.0);
    static constexpr double ARPEGGIO[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) MixAt(out, Brass(NoteHz(ARPEGGIO[k]), 0.11, 0.0), 0.12 * k, 0.7);
    static constexpr double CHORD[] = {72, 76, 79, 84};
    // The chord lands at 0.36 s, the next 0.12 s step after the three arpeggio notes. Its four
    // notes sound at once, hence the lower gain for each.
    for (double note : CHORD) MixAt(out, Brass(NoteHz(note), 1.1, 0.18), 0.36, 0.45);
    MixAt(out, Bell(NoteHz(96), 0.9, 0.3), 0.36, 0.25);
    return FinishInRoom(out, 0.85, 0.3, 0.5);
}

// Losing: a sad trombone, three falling steps and a long wobbling last note.
Samples Fail() {
    Samples out = Silence(2.1);
    static constexpr double NOTES[] = {67, 66, 65};
    for (int k = 0; k < 3; ++k) MixAt(out, Brass(NoteHz(NOTES[k] - 12), 0.26, 0.05), 0.3 * k, 0.8);
    // One more semitone down, at 0.9 s where the 0.3 s steps lead. All four notes are written an
    // octave above where they sound.
    MixAt(out, Brass(NoteHz(64 - 12), 0.85, 0.45), 0.9, 0.8);
    return FinishInRoom(out, 0.85, 0.25, 0.5);
}

// Rank up: a bright arpeggio of bells and plucks, then a shimmer.
Samples Rank() {
    Samples out = Silence(1.4);
    static constexpr double NOTES[] = {79, 83, 86, 91};
    for (int k = 0; k < 4; ++k) {
        MixAt(out, Bell(NoteHz(NOTES[k]), 0.9, 0.35), 0.085 * k, 0.5);
        MixAt(out, Pluck(NoteHz(NOTES[k] - 12), 0.5, 0.15), 0.085 * k, 0.35);
    }
    // The shimmer takes up the arpeggio's rhythm: 0.34 s is its fifth 0.085 s step.
    MixAt(out, Bell(NoteHz(98), 1.0, 0.4), 0.34, 0.3);
    MixAt(out, Bell(NoteHz(103), 0.9, 0.3), 0.40, 0.2);
    return FinishInRoom(out, 0.85, 0.3, 0.5);
}

// Firework: a rising whistle, a bang and sparks crackling away.
Samples Firework() {
    Samples out = Silence(2.3);
    Rng rng(0xF1E);
    Oscillator whistle;
    StateVariableFilter hiss;
    // The whistle fills only the first 0.72 s; the bang follows at 0.74 s, after a short gap.
    for (std::size_t i = 0; i < static_cast<std::size_t>(SampleCount(0.72)); ++i) {
        double t = SampleTime(i);
        double f = 900.0 + 1700.0 * (t / 0.72) + 25.0 * Sin(TWO_PI * 14.0 * t);
        // The smallest of the three terms wins: a 0.2 s swell, full level, then a 0.03 s cut-off.
        // The last factor lets the whistle fade by up to 30% as it flies away.
        double env = std::min({1.0, t / 0.2, (0.72 - t) / 0.03}) * (1.0 - 0.3 * t / 0.72);
        out[i] += (whistle.Next(Wave::Sine, f) * 0.35 + hiss.HighPass(rng.Bipolar(), 4000.0) * 0.08) * env;
    }
    Samples bang = Blast(0xF1B, 0.9, 80.0, 1.0, 0.14);
    MixAt(out, bang, 0.74, 1.0);
    MixAt(out, Crackle(0xF1C, 1.4, 90), 0.82, 0.6);
    return FinishInRoom(out, 0.9, 0.25, 0.4);
}

// Crossing the finish or a checkpoint: two bright dings and a chord bell.
Samples Checkpoint() {
    Samples out = Silence(1.1);
    MixAt(out, Bell(NoteHz(84), 0.9, 0.3), 0.0, 0.6);
    MixAt(out, Bell(NoteHz(91), 0.95, 0.35), 0.12, 0.6);
    MixAt(out, Bell(NoteHz(88), 0.9, 0.3), 0.12, 0.3);
    return FinishInRoom(out, 0.85, 0.3, 0.5);
}

// Interface click: a short soft tick.
Samples Click() {
    Samples out = Silence(0.07);
    Rng rng(0xC11C);
    Oscillator osc;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The pitch drops by 2000 Hz a second, which over these 0.07 s is only 1650 Hz to 1510 Hz.
        double tone = osc.Next(Wave::Sine, 1650.0 - 2000.0 * t) * AttackDecay(t, 0.0005, 0.011);
        double tick = filter.BandPass(rng.Bipolar(), 3500.0, 0.3) * AttackDecay(t, 0.0002, 0.003);
        out[i] = tone + tick * 0.6;
    }
    return Finish(out, 0.7, 0.01);
}

}  // namespace

// Builds the list on the first call and returns the same one afterwards, so pointers and
// references into it stay valid. The clips keep the order of the table and the music follows in
// arena order.
const std::vector<ClipRecipe>& GameClips() {
    struct MonoClip {
        std::string_view fileName, purpose;
        bool seamlessLoop;
        Samples (*render)();
    };
    // Static, so the lambda below can read the table without capturing it. A new one-shot needs a
    // render function and a row here.
    static constexpr MonoClip CLIPS[] = {
        {"engine_loop.wav", "AccelerateAudioSource: car engine while driving (looped; the car fades pitch and volume)",
         true, EngineLoop},
        {"boost.wav", "boost flame lighting up", false, Boost},
        {"explosion1.wav", "AudioExplosion1, ExplodeAudioClip: car blowing up", false, Explosion1},
        {"explosion2.wav", "AudioExplosion2: car blowing up (second variant)", false, Explosion2},
        {"pad.wav", "SpeedUpAudioClip: accelerator pad push", false, Pad},
        {"ping1.wav", "AudioPing1: opponent found (E5)", false, Ping1},
        {"ping2.wav", "AudioPing2: opponent found (G5)", false, Ping2},
        {"ping3.wav", "AudioPing3: opponent found (A5)", false, Ping3},
        {"ping4.wav", "AudioPing4: opponent found (C6)", false, Ping4},
        {"spawn.wav", "AudioSpawn: car appearing", false, Spawn},
        {"countdown.wav", "AudioCountdown: race countdown; the last beep lands at 2.63 s", false, Countdown},
        {"coin_up.wav", "AudioCoinUp: gold counting up", false, CoinUp},
        {"coin_down.wav", "AudioCoinDown: gold going down", false, CoinDown},
        {"win.wav", "AudioWin: race won", false, Win},
        {"fail.wav", "AudioFail: race lost", false, Fail},
        {"rank.wav", "AudioRank: rank up jingle", false, Rank},
        {"firework.wav", "AudioFirework: rank up firework", false, Firework},
        {"checkpoint.wav", "CheckpointAudioClip: finish line crossed", false, Checkpoint},
        {"click.wav", "AudioOpen: button click", false, Click},
    };
    static const std::vector<ClipRecipe> ALL = [] {
        std::vector<ClipRecipe> all;
        for (const MonoClip& clip : CLIPS) {
            all.push_back({std::string(clip.fileName), std::string(clip.purpose), clip.seamlessLoop,
                           [render = clip.render] { return Channels{render()}; }});
        }
        const auto& styles = ArenaMusicStyles();
        for (std::size_t i = 0; i < styles.size(); ++i) {
            // Points into the static list of styles, which outlives the recipes, so the lambda may
            // keep the pointer after this loop ends.
            const MusicStyle* style = &styles[i];
            all.push_back(
                {MusicFileName(static_cast<int>(i) + 1),
                 "AudioMusic in arena " + std::to_string(i + 1) + " (" + std::string(style->theme) + "), looped", true,
                 [style] { return RenderMusic(*style); }});
        }
        return all;
    }();
    return ALL;
}

// Matches the whole name exactly, upper and lower case included. The pointer belongs to the static
// list and must not be deleted.
const ClipRecipe* FindClip(std::string_view fileName) {
    for (const ClipRecipe& clip : GameClips()) {
        if (clip.fileName == fileName) return &clip;
    }
    return nullptr;
}

// Synthesises afresh on every call and keeps nothing, so a caller that needs the bytes twice
// should hold on to them.
std::vector<std::uint8_t> RenderWav(const ClipRecipe& recipe) {
    return EncodeWav(recipe.render());
}

// Goes by the file name alone: the prefix must match the one MusicFileName writes, and a short
// clip named with it would count as music.
bool IsMusic(const ClipRecipe& recipe) {
    return recipe.fileName.starts_with("music_");
}

// The xor comes before the multiplication, which is what makes this the 1a variant, and the
// product wraps at 64 bits. Empty input gives the starting value.
std::uint64_t HashBytes(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

}  // namespace zk::audiogen
