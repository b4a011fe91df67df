#pragma once
// Building blocks of the game's sound synthesiser.
//
// Everything here must give the same samples on every run and every machine of the same architecture:
// the maths uses only IEEE +, -, *, / and our own series for sin/exp (libm versions differ in their last
// bits), the noise comes from a seeded generator of our own, and nothing reads the clock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk::audiogen {

// Every clip and piece of music is rendered at this rate.
inline constexpr int SAMPLE_RATE = 44100;
inline constexpr double TWO_PI = 6.283185307179586476925;

using Samples = std::vector<double>;
// One buffer per channel, all of the same length: one for mono, left and right for stereo.
using Channels = std::vector<Samples>;

// Seconds from the start of a clip to its sample i.
inline double SampleTime(std::size_t i) {
    return static_cast<double>(i) / SAMPLE_RATE;
}

// Deterministic replacements for libm (accurate to about 1e-15 over the ranges the recipes use).
double Sin(double x);
double Cos(double x);
double Exp(double x);
double Tanh(double x);
// 2 to the power x.
double Pow2(double x);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend the pitch.
double NoteHz(double midiNote);

// Number of samples in `seconds` (rounded to the nearest sample).
int SampleCount(double seconds);
Samples Silence(double seconds);

// xorshift64* generator; the same seed gives the same sequence everywhere.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _state(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [-1, 1).
    double Bipolar() { return Uniform() * 2.0 - 1.0; }

  private:
    std::uint64_t _state;
};

enum class Wave { Sine, Triangle, Saw, Square };

// Phase-accumulating oscillator; saw and square are band-limited (polyBLEP) so sweeps do not alias.
class Oscillator {
  public:
    explicit Oscillator(double startPhase = 0.0) : _phase(startPhase) {}
    // One sample at frequency `hz`; `pulseWidth` is the square's duty cycle (0..1).
    double Next(Wave wave, double hz, double pulseWidth = 0.5);

  private:
    double _phase;  // in cycles, 0..1
};

// Zero-delay-feedback state-variable filter: low-, band- and high-pass outputs of one stage.
class StateVariableFilter {
  public:
    struct Output {
        double low, band, high;
    };
    // `cutoffHz` is clamped below Nyquist; `resonance` 0 (none) .. 0.95 (ringing).
    Output Process(double input, double cutoffHz, double resonance = 0.0);
    double LowPass(double input, double cutoffHz, double resonance = 0.0) {
        return Process(input, cutoffHz, resonance).low;
    }
    double BandPass(double input, double cutoffHz, double resonance = 0.0) {
        return Process(input, cutoffHz, resonance).band;
    }
    double HighPass(double input, double cutoffHz, double resonance = 0.0) {
        return Process(input, cutoffHz, resonance).high;
    }

  private:
    double _ic1 = 0.0, _ic2 = 0.0;
    // Coefficients of the last cutoff and resonance, kept because most callers hold them steady.
    double _fc = -1.0, _resonance = -1.0, _k = 0.0, _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
};

// Exponential decay from 1 with time constant `tau` seconds, after a linear attack of `attack` seconds.
double AttackDecay(double t, double attack, double tau);
// 1 inside [0, length] with linear ramps of `ramp` seconds at both ends; 0 outside.
double Gate(double t, double length, double ramp);

// Adds `src` × `gain` into `dst` starting at `atSeconds`. With `wrap` the part that runs past the end
// continues at the start (used for seamless loops); otherwise it is cut.
void MixAt(Samples& dst, const Samples& src, double atSeconds, double gain, bool wrap = false);
// The same into a stereo pair, placed by `pan` (-1 left .. 0 centre .. 1 right) at constant power.
void MixPanned(Channels& dst, const Samples& src, double atSeconds, double gain, double pan, bool wrap = false);
// Runs a filter over a loop twice and keeps the second pass: the filter then starts in the state in
// which it ends, so the filtered loop stays seamless.
template <typename F>
void FilterCircular(Samples& loop, F&& filter) {
    for (double s : loop) filter(s);
    for (double& s : loop) s = filter(s);
}
// Scales so that the largest magnitude is `peak` (0..1). Silence stays silence.
void Normalize(Samples& samples, double peak);
// Linear fade-in and fade-out of the given lengths, so one-shots start and end without a click.
void FadeEdges(Samples& samples, double inSeconds, double outSeconds);
// Soft saturation (tanh) with `drive` ≥ 1, rescaled so full scale stays full scale.
void Saturate(Samples& samples, double drive);

// Small room (Schroeder/Freeverb layout: four damped combs into two all-passes). Mixes `wet` of the
// reverberated signal into `samples`; `room` 0..1 sets how long the tail rings. With `circular` the
// tail that would ring past the end wraps to the start, for loops; otherwise the buffer is first
// lengthened by `tailSeconds` so the tail is not cut.
// `spread` lengthens the delays by that many samples, so that the left and right channels of a stereo
// sound ring differently and the room sounds wide.
void AddReverb(Samples& samples, double wet, double room, bool circular, double tailSeconds = 0.0, int spread = 0);

// 16-bit PCM WAV (RIFF, "fmt " and "data" chunks only, no metadata), rounded to the nearest step; one
// channel per buffer (mono or stereo), interleaved.
std::vector<std::uint8_t> EncodeWav(const Channels& channels, int sampleRate = SAMPLE_RATE);

}  // namespace zk::audiogen
