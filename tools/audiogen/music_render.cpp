// Plays a composed score on the instruments, in stereo: every part has its place between the speakers,
// the pad's voices are detuned apart to the left and right, and the room rings differently on each side.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tools/audiogen/composer.h"
#include "tools/audiogen/instruments.h"
#include "tools/audiogen/music.h"

namespace zk::audiogen {

namespace {

// Loudness of one note of each voice relative to the others, so that the mix does not depend on which
// instrument a style picks.
double VoiceGain(Voice voice) {
    switch (voice) {
        case Voice::Pluck:
            return 1.0;
        case Voice::Bell:
            return 0.75;
        case Voice::Lead:
            return 0.8;
        case Voice::Brass:
            return 1.0;
        case Voice::Marimba:
            return 0.8;
        case Voice::SteelPan:
            return 0.6;
        case Voice::Flute:
            return 0.8;
        case Voice::ChipLead:
            return 1.2;
        case Voice::Organ:
            return 0.9;
    }
    return 1.0;
}

Samples PlayVoice(Voice voice, double note, double seconds) {
    const double hz = NoteHz(note);
    switch (voice) {
        case Voice::Pluck:
            return Pluck(hz, seconds + 0.3, 0.12 + 0.25 * std::min(seconds, 1.0), 0.8);
        case Voice::Bell:
            return Bell(hz, seconds + 0.9, 0.45);
        case Voice::Lead:
            return Lead(hz, seconds);
        case Voice::Brass:
            return Brass(hz, seconds, 0.12);
        case Voice::Marimba:
            return Marimba(hz, seconds);
        case Voice::SteelPan:
            return SteelPan(hz, seconds);
        case Voice::Flute:
            return Flute(hz, seconds, static_cast<std::uint64_t>(note * 100.0));
        case Voice::ChipLead:
            return ChipLead(hz, seconds);
        case Voice::Organ:
            return Organ(hz, seconds);
    }
    return {};
}

// Where each part sits: -1 left .. 1 right.
double PanOf(Part part, double note) {
    switch (part) {
        case Part::Lead:
            return -0.1;
        case Part::Answer:
            return -0.5;
        case Part::Arp:
            return 0.45;
        case Part::HatClosed:
        case Part::HatOpen:
            return 0.35;
        case Part::Tom:
            return std::clamp((note - 45.0) / 12.0, -0.5, 0.5);
        case Part::Crash:
            return -0.3;
        case Part::Shaker:
            return 0.55;
        case Part::Snare:
            return 0.05;
        case Part::Pad:
        case Part::Bass:
        case Part::Kick:
            return 0.0;
    }
    return 0.0;
}

// Renders each distinct note once: a piece repeats the same few hundred notes many times.
class NoteCache {
  public:
    explicit NoteCache(const MusicStyle& style) : _style(style) {}

    const Samples& Get(const NoteEvent& e, double seconds, int voiceIndex) {
        auto key = std::make_tuple(static_cast<int>(e.part), static_cast<int>(std::lround(e.note * 100.0)),
                                   SampleCount(seconds), voiceIndex);
        auto it = _cache.find(key);
        if (it == _cache.end()) it = _cache.emplace(key, Render(e, seconds, voiceIndex)).first;
        return it->second;
    }

  private:
    Samples Render(const NoteEvent& e, double seconds, int voiceIndex) const {
        switch (e.part) {
            case Part::Lead:
                return Scaled(PlayVoice(_style.lead, e.note, seconds), VoiceGain(_style.lead));
            case Part::Answer:
                return Scaled(PlayVoice(_style.answer, e.note, seconds), VoiceGain(_style.answer));
            case Part::Arp:
                return Scaled(PlayVoice(_style.arp, e.note, seconds), VoiceGain(_style.arp));
            case Part::Pad:
                return PadVoice(NoteHz(e.note), seconds, voiceIndex == 0 ? -7.0 : 7.0, _style.padBrightness);
            case Part::Bass:
                return Bass(NoteHz(e.note), seconds, _style.bassGrit);
            case Part::Kick:
                return Kick();
            case Part::Snare:
                return Snare(0x5A0 + static_cast<std::uint64_t>(voiceIndex));
            case Part::HatClosed:
                return HiHat(0x4A7 + static_cast<std::uint64_t>(voiceIndex), 0.02);
            case Part::HatOpen:
                return HiHat(0x4A8, 0.09);
            case Part::Tom:
                return Tom(NoteHz(e.note), 0.16);
            case Part::Crash:
                return Crash(0xC4A5);
            case Part::Shaker:
                return Shaker(0x5AE + static_cast<std::uint64_t>(voiceIndex));
        }
        return {};
    }
    static Samples Scaled(Samples s, double gain) {
        for (double& v : s) v *= gain;
        return s;
    }

    const MusicStyle& _style;
    std::map<std::tuple<int, int, int, int>, Samples> _cache;
};

bool Swings(Groove groove) {
    return groove == Groove::Shuffle || groove == Groove::Calypso;
}

// Swing pushes each off-beat eighth later (towards a triplet), stretching the first half of the beat.
double SwungBeat(double beat, double swing) {
    double whole = std::floor(beat);
    double part = beat - whole;
    double middle = 0.5 + swing;
    part = part < 0.5 ? part / 0.5 * middle : middle + (part - 0.5) / 0.5 * (1.0 - middle);
    return whole + part;
}

}  // namespace

Channels RenderMusic(const MusicStyle& style) {
    const Score score = Compose(style);
    const double secondsPerBeat = 60.0 / style.bpm;
    const double swing = Swings(style.groove) ? 0.14 : 0.0;
    Channels out(2, Silence(score.bars * 4 * secondsPerBeat));
    NoteCache cache(style);
    int hits = 0;  // varies the noise of repeated drum hits
    for (const NoteEvent& e : score.notes) {
        const double at = SwungBeat(e.beat, swing) * secondsPerBeat;
        const double seconds = e.beats * secondsPerBeat;
        if (e.part == Part::Pad) {
            // Two voices a little apart in pitch and place: a wide chord.
            MixPanned(out, cache.Get(e, seconds, 0), at, e.gain, -0.6, true);
            MixPanned(out, cache.Get(e, seconds, 1), at, e.gain, 0.6, true);
            continue;
        }
        const bool noisy = e.part == Part::Snare || e.part == Part::HatClosed || e.part == Part::Shaker;
        const int variant = noisy ? hits++ % 4 : 0;
        MixPanned(out, cache.Get(e, seconds, variant), at, e.gain, PanOf(e.part, e.note), true);
    }
    for (std::size_t c = 0; c < out.size(); ++c) {
        AddReverb(out[c], style.reverb, 0.55, true, 0.0, c == 0 ? 0 : 23);
        StateVariableFilter dcBlock;
        FilterCircular(out[c], [&](double s) { return dcBlock.HighPass(s, 25.0); });
        Saturate(out[c], 1.2);
    }
    // One scale for both sides, so the balance between them stays.
    double peak = 0.0;
    for (const Samples& channel : out) {
        for (double s : channel) peak = std::max(peak, std::fabs(s));
    }
    if (peak > 1e-12) {
        for (Samples& channel : out) {
            for (double& s : channel) s *= 0.85 / peak;
        }
    }
    return out;
}

}  // namespace zk::audiogen
