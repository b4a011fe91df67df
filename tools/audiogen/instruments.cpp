/*
 * Renders instrument notes and drum hits sample by sample. A voice starts from a silent buffer,
 * runs its own oscillators, filters or random generator in time order, shapes the result with
 * envelopes and returns it. That state is local to the call, so calls do not affect one another
 * and equal arguments give equal samples. Levels are not normalised here: the recipes mix voices
 * with a gain and set the final peak.
 */
#include "tools/audiogen/instruments.h"

#include <algorithm>

namespace zk::audiogen {

Samples Bell(double hz, double seconds, double tau) {
    // Partial ratios of a free bar (glockenspiel-like), each with its own loudness and decay.
    struct Partial {
        double ratio, gain, decay;
    };
    static constexpr Partial PARTIALS[] = {
        {1.0, 1.0, 1.0}, {2.756, 0.35, 0.45}, {5.404, 0.16, 0.25}, {8.933, 0.07, 0.14}};
    Samples out = Silence(seconds);
    for (const Partial& p : PARTIALS) {
        double f = hz * p.ratio;
        // A partial close to or above half the sample rate would fold back as a false lower tone,
        // so high notes simply have fewer partials.
        if (f > SAMPLE_RATE * 0.45) continue;
        Oscillator osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += osc.Next(Wave::Sine, f) * p.gain * AttackDecay(SampleTime(i), 0.002, tau * p.decay);
        }
    }
    // An exponential decay never reaches zero, so without this fade the cut at the buffer's end
    // could click. The start needs none because the attack begins at zero.
    FadeEdges(out, 0.0, 0.01);
    return out;
}

Samples Pluck(double hz, double seconds, double tau, double brightness) {
    Samples out = Silence(seconds);
    Oscillator a, b(0.37);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double env = AttackDecay(t, 0.003, tau);
        double raw = a.Next(Wave::Saw, hz) * 0.7 + b.Next(Wave::Square, hz * 1.003, 0.3) * 0.3;
        // The cutoff decays twice as fast as the loudness, so the note dulls before it fades. With
        // hz 440 and brightness 1 it starts at 3080 Hz and sinks towards 440.
        double cutoff = hz * (1.0 + 6.0 * brightness * Exp(-t / (tau * 0.5)));
        out[i] = filter.LowPass(raw, cutoff, 0.2) * env;
    }
    FadeEdges(out, 0.0, 0.01);
    return out;
}

Samples Lead(double hz, double seconds) {
    const double release = 0.08;
    Samples out = Silence(seconds + release);
    Oscillator a, b;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // Vibrato fades in after the attack, as a singer or a flute would.
        double vibrato = 0.12 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * Sin(TWO_PI * 5.5 * t);
        double f = hz * Pow2(vibrato / 12.0);
        // The held level sags from 1 to 0.75, which is where the release below starts, so the two
        // pieces meet without a step.
        double env = std::min(1.0, t / 0.015) * (t < seconds ? 1.0 - 0.25 * (t / seconds) : 0.0);
        if (t >= seconds) env = 0.75 * (1.0 - (t - seconds) / release);
        double raw = a.Next(Wave::Triangle, f) + 0.18 * b.Next(Wave::Square, f, 0.25);
        out[i] = filter.LowPass(raw, 3200.0) * std::max(0.0, env);
    }
    return out;
}

Samples Brass(double hz, double seconds, double vibratoDepthSemitones) {
    // A long, falling release: a held brass note dies away rather than stopping.
    const double release = 0.35;
    Samples out = Silence(seconds + release);
    Oscillator a, b(0.5);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double vibrato = vibratoDepthSemitones * std::min(1.0, t / 0.3) * Sin(TWO_PI * 5.2 * t);
        double f = hz * Pow2(vibrato / 12.0);
        double swell = 1.0 - Exp(-t / 0.04);
        // This exceeds 1 while the note is held, so env uses it only from `seconds` on, where it
        // starts at 1. Squared, it is down to a quarter halfway through the release.
        double tail = std::max(0.0, 1.0 - (t - seconds) / release);
        double env = t < seconds ? swell : swell * tail * tail;
        double raw = a.Next(Wave::Saw, f) + 0.6 * b.Next(Wave::Saw, f * 1.004);
        double cutoff = hz * (1.5 + 3.5 * swell) + 300.0;
        out[i] = filter.LowPass(raw, cutoff, 0.25) * env * 0.6;
    }
    return out;
}

Samples CoinBlip(double hz, Wave wave) {
    Samples out = Silence(0.32);
    Oscillator osc;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // One oscillator plays both notes, so its phase runs on across the pitch change. The
        // envelope is not restarted: the second note enters at about 0.55.
        double f = t < 0.055 ? hz : hz * 1.3348;  // a fourth up, the classic coin shape
        double env = AttackDecay(t, 0.002, 0.09);
        out[i] = filter.LowPass(osc.Next(wave, f, 0.5), 6000.0) * env;
    }
    FadeEdges(out, 0.0, 0.01);
    return out;
}

Samples Kick() {
    Samples out = Silence(0.35);
    Oscillator osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The pitch drops from 158 Hz towards 48 Hz and is near 88 Hz after 35 ms.
        double f = 48.0 + 110.0 * Exp(-t / 0.035);
        double body = osc.Next(Wave::Sine, f) * AttackDecay(t, 0.001, 0.12);
        // The beater's click, ramped in over a third of a millisecond so the hit has no hard edge.
        double click = t < 0.004 ? std::min(1.0, t / 0.0003) * (1.0 - t / 0.004) * 0.5 : 0.0;
        out[i] = Tanh((body + click) * 1.6);
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples Snare(std::uint64_t seed) {
    Samples out = Silence(0.25);
    Rng rng(seed);
    Oscillator tone;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double noise = filter.HighPass(rng.Bipolar(), 1500.0) * AttackDecay(t, 0.001, 0.06);
        double body = tone.Next(Wave::Sine, 190.0 - 30.0 * t) * AttackDecay(t, 0.001, 0.035);
        out[i] = noise * 0.8 + body * 0.6;
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples HiHat(std::uint64_t seed, double tau) {
    // Six time constants leave about 0.25% of the level. A tau of 0.018 gives 0.108 s, and 0.05
    // just reaches the 0.3 s cap.
    Samples out = Silence(std::min(0.3, tau * 6.0));
    Rng rng(seed);
    StateVariableFilter high, band;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double n = high.HighPass(rng.Bipolar(), 7000.0);
        out[i] = band.BandPass(n, 9000.0, 0.3) * AttackDecay(t, 0.0005, tau);
    }
    FadeEdges(out, 0.0, 0.005);
    return out;
}

Samples Crackle(std::uint64_t seed, double seconds, int count) {
    Samples out = Silence(seconds);
    Rng rng(seed);
    for (int k = 0; k < count; ++k) {
        // Denser and louder at the start, thinning out as sparks burn away.
        double u = rng.Uniform();
        // Squaring u crowds the pops towards the front: on average half of them fall in the first
        // quarter of the span.
        double at = seconds * 0.9 * u * u;
        double gain = (0.4 + 0.6 * rng.Uniform()) * Exp(-at / (seconds * 0.45));
        double cutoff = 2500.0 + 5000.0 * rng.Uniform();
        Samples pop = Silence(0.012);
        StateVariableFilter filter;
        for (std::size_t i = 0; i < pop.size(); ++i) {
            pop[i] = filter.BandPass(rng.Bipolar(), cutoff, 0.5) * AttackDecay(SampleTime(i), 0.0003, 0.0025);
        }
        MixAt(out, pop, at, gain);
    }
    return out;
}

Samples Blast(std::uint64_t seed, double seconds, double thumpHz, double brightness, double decay) {
    Samples out = Silence(seconds);
    Rng rng(seed);
    StateVariableFilter noiseFilter, rumbleFilter;
    Oscillator thump;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double white = rng.Bipolar();
        double cutoff = 150.0 + 5500.0 * brightness * Exp(-t / (decay * 0.5));
        double burst = noiseFilter.LowPass(white, cutoff, 0.1) * AttackDecay(t, 0.004, decay);
        // Filters the same noise as the burst but decays 1.8 times slower, so the rumble outlasts
        // it.
        double rumble = rumbleFilter.LowPass(white, 110.0, 0.3) * AttackDecay(t, 0.02, decay * 1.8) * 3.0;
        double f = thumpHz * (0.4 + 0.6 * Exp(-t / 0.12));
        double body = thump.Next(Wave::Sine, f) * AttackDecay(t, 0.002, 0.22);
        out[i] = burst + rumble + body * 0.9;
    }
    // The fade takes 0.2 s or 30% of the clip, whichever is shorter: a 0.5 s blast gets 0.15 s.
    FadeEdges(out, 0.0, std::min(0.2, seconds * 0.3));
    return out;
}

}  // namespace zk::audiogen
