/*
 * Provides the signal path under the instruments and recipes: maths, noise, oscillators, a filter,
 * envelopes, mixing, reverb and WAV encoding. Sine and exponential are computed here from basic
 * arithmetic rather than taken from the standard library, whose last digits can differ between
 * platforms and would change the rendered bytes. Oscillators, filters and reverb lines carry state
 * from sample to sample, so each signal needs its own object, fed in time order. Samples stay
 * doubles throughout; only EncodeWav clips and rounds them to 16 bits.
 */
#include "tools/audiogen/synth.h"

#include <algorithm>
#include <cmath>

namespace zk::audiogen {

namespace {

constexpr double PI = TWO_PI / 2.0;
constexpr double HALF_PI = TWO_PI / 4.0;
constexpr double LN2 = 0.693147180559945309417;

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234
// becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
// The array size admits exactly four characters and the closing zero, which is not written; a tag
// of another length does not compile.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Correction that removes the step discontinuity of a naive saw/square around a phase wrap.
double PolyBlep(double t, double dt) {
    // Just after the wrap the correction runs from -1 to 0, and just before it from 0 to 1.
    // Subtracted from a saw, it brings both sides of the jump to 0. With `dt` 0 neither branch is
    // taken, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Sin(double x) {
    // floor and the arithmetic below are exact IEEE operations, so the reduction is the same everywhere.
    double r = x - std::floor(x / TWO_PI + 0.5) * TWO_PI;
    // Folds the angle into a quarter turn either side of 0, where the series converges fast: 2.0
    // becomes about 1.1416, which has the same sine.
    if (r > HALF_PI) r = PI - r;
    if (r < -HALF_PI) r = -PI - r;
    double r2 = r * r;
    // Taylor series to r^17; the error for |r| <= pi/2 is below 1e-14.
    double term = r, sum = r;
    for (int n = 1; n <= 8; ++n) {
        // Each term comes from the one before: n = 1 divides by 2*3, n = 2 by 4*5, so no factorial
        // or power is computed.
        term *= -r2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double Cos(double x) {
    return Sin(x + HALF_PI);
}

// Splits x into k * ln 2 + r with r at most about 0.35 either way, sums the series for r and
// scales by 2^k. For x = 1, k is 1 and r about 0.307; the sum 1.359 doubled gives 2.718. The clamp
// keeps the result finite.
double Exp(double x) {
    x = std::clamp(x, -700.0, 700.0);
    double k = std::floor(x / LN2 + 0.5);
    double r = x - k * LN2;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term *= r / static_cast<double>(n);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Tanh(double x) {
    if (x > 20.0) return 1.0;
    if (x < -20.0) return -1.0;
    double e = Exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double Pow2(double x) {
    return Exp(x * LN2);
}

double NoteHz(double midiNote) {
    return 440.0 * Pow2((midiNote - 69.0) / 12.0);
}

int SampleCount(double seconds) {
    return static_cast<int>(std::floor(seconds * SAMPLE_RATE + 0.5));
}

// SampleCount rounds to the nearest sample and can be negative, so a negative length is turned
// into an empty buffer here.
Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(std::max(0, SampleCount(seconds))), 0.0);
}

// A state of 0 would stay 0 for ever, so the generator has to start from another value.
std::uint64_t Rng::Next() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1DULL;
}

double Rng::Uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the result
    // can be 0 but never 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

// Returns the value at the current phase and then advances it, so `hz` may change on every call
// without a jump in the wave. The step is at most half a cycle, so one subtraction is enough to
// wrap the phase.
double Oscillator::Next(Wave wave, double hz, double pulseWidth) {
    double dt = std::clamp(hz / SAMPLE_RATE, 0.0, 0.5);
    double t = _phase;
    double value = 0.0;
    switch (wave) {
        case Wave::Sine:
            value = Sin(TWO_PI * t);
            break;
        case Wave::Triangle:
            value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Wave::Saw:
            value = 2.0 * t - 1.0 - PolyBlep(t, dt);
            break;
        case Wave::Square: {
            double pw = std::clamp(pulseWidth, 0.05, 0.95);
            // Phase counted from the falling edge, to smooth that edge as well: with a width of
            // 0.3, t = 0.5 gives 0.2.
            double t2 = t + (1.0 - pw);
            if (t2 >= 1.0) t2 -= 1.0;
            value = (t < pw ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(t2, dt);
            break;
        }
    }
    _phase += dt;
    if (_phase >= 1.0) _phase -= 1.0;
    return value;
}

StateVariableFilter::Output StateVariableFilter::Process(double input, double cutoffHz, double resonance) {
    // Stays below half the sample rate, where the tangent taken below would grow without bound.
    double fc = std::clamp(cutoffHz, 10.0, SAMPLE_RATE * 0.45);
    if (fc != _fc || resonance != _resonance) {
        _fc = fc;
        _resonance = resonance;
        double w = PI * fc / SAMPLE_RATE;
        double g = Sin(w) / Cos(w);
        // Damping: 2 without resonance, down to 0.1 at the limit of 0.95. It never reaches 0, so
        // the ringing always dies out.
        _k = 2.0 * (1.0 - std::clamp(resonance, 0.0, 0.95));
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    const double k = _k, a1 = _a1, a2 = _a2, a3 = _a3;
    double v3 = input - _ic2;
    double v1 = a1 * _ic1 + a2 * v3;
    double v2 = _ic2 + a2 * _ic1 + a3 * v3;
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    return {v2, v1, input - k * v1 - v2};
}

// Reaches 1 at the end of the attack, then falls to about 37% in every `tau` seconds. It never
// gets to 0, so whoever ends the buffer has to fade it.
double AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return Exp(-(t - attack) / tau);
}

double Gate(double t, double length, double ramp) {
    if (t < 0.0 || t > length) return 0.0;
    double level = 1.0;
    // A gate shorter than two ramps never opens fully: 0.01 s with 0.006 s ramps peaks at about
    // 0.83.
    if (ramp > 0.0) level = std::min({1.0, t / ramp, (length - t) / ramp});
    return level;
}

void MixAt(Samples& dst, const Samples& src, double atSeconds, double gain, bool wrap) {
    if (dst.empty()) return;
    long start = SampleCount(atSeconds);
    long size = static_cast<long>(dst.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        long at = start + static_cast<long>(i);
        if (wrap) {
            at %= size;
            // The remainder keeps the sign of `at`: in a buffer of 100, -3 stays -3 and becomes 97
            // here.
            if (at < 0) at += size;
        } else if (at < 0 || at >= size) {
            continue;
        }
        dst[static_cast<std::size_t>(at)] += src[i] * gain;
    }
}

void MixPanned(Channels& dst, const Samples& src, double atSeconds, double gain, double pan, bool wrap) {
    // Constant power: cos/sin of an angle from 0 (left) to a quarter turn (right).
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * (TWO_PI / 8.0);
    // The factor is the square root of 2, so a centred sound keeps its gain on both sides, while
    // one panned hard gets 1.41 times on one side and nothing on the other.
    MixAt(dst[0], src, atSeconds, gain * Cos(angle) * 1.41421356237309505, wrap);
    MixAt(dst[1], src, atSeconds, gain * Sin(angle) * 1.41421356237309505, wrap);
}

void Normalize(Samples& samples, double peak) {
    double largest = 0.0;
    for (double s : samples) largest = std::max(largest, std::fabs(s));
    // Silence is left as it is instead of being divided by almost nothing.
    if (largest < 1e-12) return;
    double scale = peak / largest;
    for (double& s : samples) s *= scale;
}

void FadeEdges(Samples& samples, double inSeconds, double outSeconds) {
    std::size_t n = samples.size();
    std::size_t fadeIn = std::min(n, static_cast<std::size_t>(std::max(0, SampleCount(inSeconds))));
    std::size_t fadeOut = std::min(n, static_cast<std::size_t>(std::max(0, SampleCount(outSeconds))));
    for (std::size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i) {
        samples[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(fadeOut);
    }
}

void Saturate(Samples& samples, double drive) {
    // Dividing by this maps full scale to full scale while quiet parts grow: with drive 2, 0.1
    // becomes about 0.2. `drive` must not be 0.
    double norm = Tanh(drive);
    for (double& s : samples) s = Tanh(s * drive) / norm;
}

namespace {

// An echo that repeats every `length` samples. The feedback passes through a low-pass, so high
// tones die sooner than low ones. The length must not be 0.
class Comb {
  public:
    explicit Comb(std::size_t length) : _buffer(length, 0.0) {}
    double Process(double input, double feedback, double damping) {
        double out = _buffer[_at];
        _store = out * (1.0 - damping) + _store * damping;
        _buffer[_at] = input + _store * feedback;
        if (++_at == _buffer.size()) _at = 0;
        return out;
    }

  private:
    std::vector<double> _buffer;
    std::size_t _at = 0;
    double _store = 0.0;
};

class AllPass {
  public:
    explicit AllPass(std::size_t length) : _buffer(length, 0.0) {}
    double Process(double input) {
        double delayed = _buffer[_at];
        _buffer[_at] = input + delayed * 0.5;
        if (++_at == _buffer.size()) _at = 0;
        return delayed - input;
    }

  private:
    std::vector<double> _buffer;
    std::size_t _at = 0;
};

class Room {
  public:
    // The feedback runs from 0.7 to 0.98, so every echo comes back weaker; a room of 0.5 gives
    // 0.84.
    Room(double room, int spread) : _feedback(0.7 + 0.28 * std::clamp(room, 0.0, 1.0)) {
        // Mutually prime delays (Freeverb's, made for 44.1 kHz) so the echoes do not line up.
        auto extra = static_cast<std::size_t>(std::max(spread, 0));
        for (std::size_t length : {1116, 1188, 1277, 1356}) _combs.emplace_back(length + extra);
        for (std::size_t length : {556, 441}) _allPasses.emplace_back(length + extra);
    }
    double Process(double input) {
        double sum = 0.0;
        // The combs run side by side on a quarter of the input each; the all-passes then follow in
        // series and thicken the echoes.
        for (Comb& comb : _combs) sum += comb.Process(input * 0.25, _feedback, 0.3);
        for (AllPass& pass : _allPasses) sum = pass.Process(sum);
        return sum;
    }

  private:
    double _feedback;
    std::vector<Comb> _combs;
    std::vector<AllPass> _allPasses;
};

}  // namespace

void AddReverb(Samples& samples, double wet, double room, bool circular, double tailSeconds, int spread) {
    // Only a one-shot grows by its tail; a circular buffer keeps its length and ignores
    // `tailSeconds`.
    if (!circular && tailSeconds > 0.0) samples.resize(samples.size() + Silence(tailSeconds).size(), 0.0);
    Room reverb(room, spread);
    if (circular) {
        // A first pass fills the delay lines with the loop's own end, so the second starts as it ends.
        for (double s : samples) reverb.Process(s);
    }
    Samples dry = samples;
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = dry[i] + wet * reverb.Process(dry[i]);
}

std::vector<std::uint8_t> EncodeWav(const Channels& channels, int sampleRate) {
    // The first channel sets the length, so the others must be at least as long.
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    const auto channelCount = static_cast<std::uint32_t>(channels.size());
    const auto dataBytes = static_cast<std::uint32_t>(frames * channelCount * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size leaves out the tag and this field itself: 44 header bytes less 8.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);  // PCM format chunk size
    PutU16(out, 1);   // PCM
    PutU16(out, channelCount);
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * channelCount * 2);  // bytes per second
    PutU16(out, channelCount * 2);                                           // block align
    PutU16(out, 16);                                                         // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        for (const Samples& channel : channels) {
            // Scales by 32767 both ways, so 1 and -1 become 32767 and -32767, and louder samples
            // are clipped instead of wrapping round.
            double scaled = std::floor(std::clamp(channel[i], -1.0, 1.0) * 32767.0 + 0.5);
            auto value = static_cast<std::int16_t>(scaled);
            PutU16(out, static_cast<std::uint16_t>(value));
        }
    }
    return out;
}

}  // namespace zk::audiogen
