/*
 * Renders single notes and hits sample by sample, each into a new buffer. A voice typically sums a
 * few oscillators or seeded noise, often shapes them with a filter, and multiplies by an envelope
 * computed from the sample's time. Oscillators, filters and random generators are local to a call,
 * so nothing carries over between notes and calls may come in any order; the noise varies only
 * with the seed. Sustained voices return more than the held `seconds`, because their release is
 * appended, while struck ones decay and have their end faded.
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
        // Partials near or above half the sample rate would fold back as false lower tones. At a
        // rate of 48000 the limit would be 21600 Hz, so a 3000 Hz bell would keep its third
        // partial (16212 Hz) and drop its fourth (26799 Hz).
        if (f > SAMPLE_RATE * 0.45) continue;
        Oscillator osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += osc.Next(Wave::Sine, f) * p.gain * AttackDecay(SampleTime(i), 0.002, tau * p.decay);
        }
    }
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
        // The square runs 0.3% sharp, so the two waves drift against each other: at 440 Hz their
        // fundamentals beat about 1.3 times a second.
        double raw = a.Next(Wave::Saw, hz) * 0.7 + b.Next(Wave::Square, hz * 1.003, 0.3) * 0.3;
        // The brightness fades with half the time constant of the loudness, so the note dulls
        // before it dies. At brightness 1 the cutoff starts at 7 times `hz`, is about 3.2 times at
        // `tau / 2`, and settles towards `hz`. `tau` must not be zero.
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
        // The vibrato is in semitones, and twelve of them double the frequency; the full depth of
        // 0.12 bends the pitch by about 0.7%.
        double f = hz * Pow2(vibrato / 12.0);
        double env = std::min(1.0, t / 0.015) * (t < seconds ? 1.0 - 0.25 * (t / seconds) : 0.0);
        // The release starts at 0.75 because the held part has sunk to that level when `t` reaches
        // `seconds`. Change the two numbers together, or the note clicks at the join.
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
        double tail = std::max(0.0, 1.0 - (t - seconds) / release);
        // Squaring the tail makes the level drop quickly and then linger: halfway through the
        // release it is 0.25, not 0.5. The swell stays a factor in both branches, so a note let go
        // before it has fully opened has no jump.
        double env = t < seconds ? swell : swell * tail * tail;
        double raw = a.Next(Wave::Saw, f) + 0.6 * b.Next(Wave::Saw, f * 1.004);
        // The filter opens with the same swell as the loudness: for a 440 Hz note the cutoff
        // climbs from 960 Hz towards 2500 Hz.
        double cutoff = hz * (1.5 + 3.5 * swell) + 300.0;
        out[i] = filter.LowPass(raw, cutoff, 0.25) * env * 0.6;
    }
    return out;
}

Samples Marimba(double hz, double seconds) {
    // `seconds` sets only the buffer's length here; the decay times below are fixed, so a longer
    // note does not ring any stronger.
    Samples out = Silence(seconds + 0.3);
    Oscillator body, overtone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double tone = body.Next(Wave::Sine, hz) * AttackDecay(t, 0.002, 0.32);
        double knock = overtone.Next(Wave::Sine, hz * 3.93) * AttackDecay(t, 0.001, 0.045) * 0.35;
        out[i] = tone + knock;
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples SteelPan(double hz, double seconds) {
    struct Partial {
        double ratio, gain, decay;
    };
    static constexpr Partial PARTIALS[] = {{1.0, 1.0, 1.0}, {2.0, 0.5, 0.6}, {3.01, 0.22, 0.35}, {4.16, 0.1, 0.2}};
    Samples out = Silence(seconds + 0.4);
    for (const Partial& p : PARTIALS) {
        Oscillator osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = SampleTime(i);
            // The decay is fixed too, from 0.45 s for the fundamental down to 0.09 s for the
            // highest partial, so the tone grows purer as it rings.
            out[i] += osc.Next(Wave::Sine, hz * p.ratio) * p.gain * AttackDecay(t, 0.006, 0.45 * p.decay);
        }
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples Flute(double hz, double seconds, std::uint64_t seed) {
    const double release = 0.12;
    Samples out = Silence(seconds + release);
    Oscillator tone, octave;
    Rng rng(seed);
    StateVariableFilter breath;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double vibrato = 0.1 * std::min(1.0, std::max(0.0, (t - 0.2) / 0.25)) * Sin(TWO_PI * 5.0 * t);
        double f = hz * Pow2(vibrato / 12.0);
        double env = std::min(1.0, t / 0.06) * (t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds) / release));
        // The noise band sits an octave above the note, so the breath follows the melody. Its
        // weight falls from 0.37 at the onset to 0.12, which gives a puff at the start and a faint
        // hiss after it.
        double air = breath.BandPass(rng.Bipolar(), hz * 2.0, 0.3) * (0.12 + 0.25 * Exp(-t / 0.05));
        out[i] = (tone.Next(Wave::Sine, f) + 0.22 * octave.Next(Wave::Sine, f * 2.0) + air) * env;
    }
    return out;
}

Samples ChipLead(double hz, double seconds) {
    const double release = 0.05;
    Samples out = Silence(seconds + release);
    Oscillator osc;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The pulse width swings between 0.15 and 0.45 three times a second, so it stays short of
        // an even square.
        double width = 0.3 + 0.15 * Sin(TWO_PI * 3.0 * t);
        double env = std::min(1.0, t / 0.005) * (t < seconds ? 1.0 - 0.3 * std::min(1.0, t / 0.4)
                                                             : 0.7 * std::max(0.0, 1.0 - (t - seconds) / release));
        out[i] = filter.LowPass(osc.Next(Wave::Square, hz, width), 5000.0) * env * 0.6;
    }
    return out;
}

Samples Organ(double hz, double seconds) {
    const double release = 0.1;
    Samples out = Silence(seconds + release);
    static constexpr double DRAWBARS[][2] = {{1.0, 1.0}, {2.0, 0.6}, {3.0, 0.35}, {4.0, 0.2}};
    for (const auto& bar : DRAWBARS) {
        Oscillator osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = SampleTime(i);
            // Every drawbar gets the same wobble factor, so the harmonics stay in tune with each
            // other while the pitch sways by 0.2%.
            double wobble = 1.0 + 0.002 * Sin(TWO_PI * 6.5 * t);
            out[i] += osc.Next(Wave::Sine, hz * bar[0] * wobble) * bar[1];
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The envelope is applied once to the finished sum. The drawbar gains add up to 2.15, so
        // halving keeps the peak below about 1.08.
        out[i] *= std::min(1.0, t / 0.01) * (t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds) / release)) * 0.5;
    }
    return out;
}

Samples PadVoice(double hz, double seconds, double detuneCents, double brightness) {
    const double attack = 0.35, release = 0.6;
    Samples out = Silence(seconds + release);
    Oscillator a, b(0.31), c(0.67);
    StateVariableFilter filter;
    // One saw is raised and the other lowered by this ratio, which leaves the centre pitch in
    // place: 12 cents puts them 24 cents apart, and 0 puts both on `hz`.
    const double spread = Pow2(detuneCents / 1200.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double raw = a.Next(Wave::Saw, hz * spread) + b.Next(Wave::Saw, hz / spread) + 0.5 * c.Next(Wave::Triangle, hz);
        double env = std::min(1.0, t / attack);
        // The release multiplies the attack ramp instead of replacing it, so a note held for less
        // than 0.35 s goes into its release from the level it had reached, without a jump.
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
        out[i] = filter.LowPass(raw, hz * (1.5 + 2.5 * brightness) + 200.0, 0.1) * env * 0.35;
    }
    return out;
}

Samples Bass(double hz, double seconds, double grit) {
    const double release = 0.04;
    Samples out = Silence(seconds + release);
    Oscillator sub, saw;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double env = std::min(1.0, t / 0.004) * (0.75 + 0.25 * Exp(-t / 0.08));
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
        double body = sub.Next(Wave::Sine, hz);
        // With `grit` 0 the cutoff stays at twice `hz`; with 1 it starts at 8 times and falls back
        // to twice, giving each note a short bite.
        double edge = filter.LowPass(saw.Next(Wave::Saw, hz), hz * (2.0 + 6.0 * grit * Exp(-t / 0.1)), 0.3);
        out[i] = (body + (0.25 + 0.6 * grit) * edge) * env;
    }
    return out;
}

Samples CoinBlip(double hz, Wave wave) {
    Samples out = Silence(0.32);
    Oscillator osc;
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The ratio is five equal-tempered semitones, so 880 Hz jumps to about 1175 Hz. The
        // envelope is not restarted, so both notes share one decay.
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
        // The pitch drops from 158 Hz towards 48 Hz and is near 88 Hz after 35 ms; this fast fall
        // is what makes the sine sound like a drum.
        double f = 48.0 + 110.0 * Exp(-t / 0.035);
        double body = osc.Next(Wave::Sine, f) * AttackDecay(t, 0.001, 0.12);
        // The beater's click, ramped in over a third of a millisecond so the hit has no hard edge.
        double click = t < 0.004 ? std::min(1.0, t / 0.0003) * (1.0 - t / 0.004) * 0.5 : 0.0;
        // The drive into the curve thickens the hit and rounds off peaks where body and click add
        // up, holding the result within 1.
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
        // The high-pass keeps the noise clear of the body near 190 Hz, and the noise outlasts that
        // body, leaving a rattle after the thump.
        double noise = filter.HighPass(rng.Bipolar(), 1500.0) * AttackDecay(t, 0.001, 0.06);
        double body = tone.Next(Wave::Sine, 190.0 - 30.0 * t) * AttackDecay(t, 0.001, 0.035);
        out[i] = noise * 0.8 + body * 0.6;
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples HiHat(std::uint64_t seed, double tau) {
    // Six time constants bring the decay down to about 0.25%, so little is cut off. Above a `tau`
    // of 0.05 the 0.3 s cap takes over and the end fade matters more.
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

Samples Tom(double hz, double tau) {
    Samples out = Silence(std::min(0.8, tau * 6.0));
    Oscillator osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The strike starts at 1.6 times `hz` and settles on `hz` itself, so the argument is the
        // pitch heard in the ring.
        double f = hz * (1.0 + 0.6 * Exp(-t / 0.03));
        out[i] = Tanh(osc.Next(Wave::Sine, f) * AttackDecay(t, 0.001, tau) * 1.3);
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Samples Crash(std::uint64_t seed) {
    Samples out = Silence(1.8);
    Rng rng(seed);
    StateVariableFilter high, ring;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        double n = high.HighPass(rng.Bipolar(), 4500.0);
        // The resonant band is fed from the noise already high-passed, so it adds a metallic
        // colour without bringing low rumble back.
        out[i] = (n + 0.4 * ring.BandPass(n, 6200.0, 0.5)) * AttackDecay(t, 0.002, 0.5);
    }
    FadeEdges(out, 0.0, 0.1);
    return out;
}

Samples Shaker(std::uint64_t seed) {
    Samples out = Silence(0.09);
    Rng rng(seed);
    StateVariableFilter band;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = SampleTime(i);
        // The attack lasts about half as long as the decay constant, which makes a swish instead
        // of a tick.
        out[i] = band.BandPass(rng.Bipolar(), 6000.0, 0.4) * AttackDecay(t, 0.012, 0.025);
    }
    FadeEdges(out, 0.0, 0.01);
    return out;
}

Samples Crackle(std::uint64_t seed, double seconds, int count) {
    Samples out = Silence(seconds);
    // One generator supplies each pop's time, gain, cutoff and noise in that order. Adding or
    // reordering a draw changes all later pops for the same seed.
    Rng rng(seed);
    for (int k = 0; k < count; ++k) {
        // Denser and louder at the start, thinning out as sparks burn away.
        double u = rng.Uniform();
        // Squaring crowds the pops towards the start: half of the draws, those with `u` below 0.5,
        // land in the first 22.5% of the buffer. The 0.9 leaves room for the last pop's tail when
        // `seconds` is at least 0.12.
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
        // Drawn once per sample and shared by both filters, so burst and rumble are two bands of
        // the same noise.
        double white = rng.Bipolar();
        double cutoff = 150.0 + 5500.0 * brightness * Exp(-t / (decay * 0.5));
        double burst = noiseFilter.LowPass(white, cutoff, 0.1) * AttackDecay(t, 0.004, decay);
        double rumble = rumbleFilter.LowPass(white, 110.0, 0.3) * AttackDecay(t, 0.02, decay * 1.8) * 3.0;
        // The thump sinks from `thumpHz` to 40% of it: 100 Hz ends near 40 Hz.
        double f = thumpHz * (0.4 + 0.6 * Exp(-t / 0.12));
        double body = thump.Next(Wave::Sine, f) * AttackDecay(t, 0.002, 0.22);
        out[i] = burst + rumble + body * 0.9;
    }
    // The fade is capped at 30% of the length, so a 0.5 s blast fades over 0.15 s and keeps its
    // opening at full strength.
    FadeEdges(out, 0.0, std::min(0.2, seconds * 0.3));
    return out;
}

}  // namespace zk::audiogen
