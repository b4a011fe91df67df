/*
 * Builds a complete looping piece of music as a list of notes from a style's seed, groove and two
 * chord rows. Compose first draws a verse tune, a chorus tune and an ornamented verse from one
 * random generator, then walks the fixed form section by section. For each section it writes the
 * melody over all its bars, then adds pad, arpeggio, bass and drums bar by bar through a shared
 * Writer. Tunes are kept in scale degrees and become pitches only when written, while time is
 * counted in beats, four to a bar. The order of the random draws is part of the result: moving or
 * adding one changes the music a seed gives.
 */
#include "tools/audiogen/composer.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace zk::audiogen {

namespace {

enum class Section { Intro, Verse, Chorus, Break, Verse2, Chorus2, Outro };
// PlayTune does not look at this bar count, so a section that plays a whole tune must stay 8 bars
// long, or the melody runs into the next section.
struct FormPart {
    Section section;
    int bars;
};
// The outro thins out to what the intro starts with, so the loop's seam falls between two quiet bars.
constexpr FormPart FORM[] = {{Section::Intro, 4},  {Section::Verse, 8},   {Section::Chorus, 8}, {Section::Break, 4},
                             {Section::Verse2, 8}, {Section::Chorus2, 8}, {Section::Outro, 4}};

// A one-bar rhythm: note starts and lengths in eighths.
struct Cell {
    // Starts run from 0 to 7, and start plus length stays within 8, so no note crosses the bar
    // line.
    int start, length;
};
using Rhythm = std::vector<Cell>;

const std::vector<Rhythm>& BusyRhythms() {
    static const std::vector<Rhythm> RHYTHMS = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}},
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}},
        {{0, 3}, {3, 3}, {6, 2}},
        {{0, 2}, {2, 1}, {3, 3}, {6, 2}},
        {{1, 1}, {2, 2}, {4, 1}, {5, 3}},
        {{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}},
    };
    return RHYTHMS;
}

const std::vector<Rhythm>& CalmRhythms() {
    static const std::vector<Rhythm> RHYTHMS = {
        {{0, 3}, {3, 1}, {4, 4}}, {{0, 2}, {2, 2}, {4, 4}}, {{0, 4}, {4, 2}, {6, 2}},
        {{0, 3}, {3, 3}, {6, 2}}, {{0, 6}, {6, 2}},
    };
    return RHYTHMS;
}

// The last note of each of these lasts 4 to 8 eighths, which gives the phrase endings in bars 4
// and 8 a held note.
const std::vector<Rhythm>& CadenceRhythms() {
    static const std::vector<Rhythm> RHYTHMS = {{{0, 8}}, {{0, 2}, {2, 6}}, {{0, 4}, {4, 4}}, {{0, 1}, {1, 1}, {2, 6}}};
    return RHYTHMS;
}

// Takes one draw per call and returns a reference into the table, which must not be empty because
// its size is the divisor.
const Rhythm& Pick(Rng& rng, const std::vector<Rhythm>& from) {
    return from[static_cast<std::size_t>(rng.Next() % from.size())];
}

struct TuneNote {
    int bar;       // 0..7 within the tune
    double beat;   // within the bar
    double beats;  // length
    int degree;    // scale degree, 0 = tonic
};
using Tune = std::vector<TuneNote>;

// The chord tone of the chord on `root` (root, third, fifth in any octave) nearest to `degree`.
int NearestChordTone(int degree, int root) {
    // Only a strictly smaller distance replaces the best, so a tie goes to the lower tone. For
    // degree 3 over root 0, the third (2) and the fifth (4) are both one step away, and 2 is
    // returned.
    int best = root;
    for (int octave = -2; octave <= 3; ++octave) {
        for (int tone : {0, 2, 4}) {
            int candidate = root + tone + 7 * octave;
            if (std::abs(candidate - degree) < std::abs(best - degree)) best = candidate;
        }
    }
    return best;
}

// Mirrors a degree that overshoots the range back inside instead of clamping it, so the line turns
// round rather than sticking at the edge. With the range -2 to 8, 10 becomes 6 and -4 becomes 0.
// It folds once, so the overshoot must not exceed the width of the range.
int Reflect(int degree, int low, int high) {
    if (degree < low) return low + (low - degree);
    if (degree > high) return high - (degree - high);
    return degree;
}

// Eight bars over the four chords played twice: bars 1, 3 and 5 share one motif (3 moved to its chord),
// bars 4 and 8 are cadences, the second ending on the tonic.
Tune MakeTune(Rng& rng, const std::array<int, 4>& chords, bool high) {
    // The chorus tune lies higher and uses the calmer rhythms for its motif and second bar; the
    // verse lies lower and is busier.
    const int low = high ? 2 : -2, top = high ? 11 : 8;
    const Rhythm motif = Pick(rng, high ? CalmRhythms() : BusyRhythms());
    const Rhythm second = Pick(rng, high ? CalmRhythms() : BusyRhythms());
    const Rhythm seventh = Pick(rng, BusyRhythms());
    // Elements of a braced list are evaluated left to right, so the cadence of bar 4 is drawn
    // before that of bar 8. The pointers lead to the local copies above or to static tables, and
    // both outlive the loop.
    const Rhythm* bars[8] = {&motif, &second, &motif,   &Pick(rng, CadenceRhythms()),
                             &motif, &second, &seventh, &Pick(rng, CadenceRhythms())};
    // Repeated entries act as weights: 6 of the 11 are single steps, so the melody mostly moves by
    // neighbouring degrees.
    static constexpr int STEPS[] = {-2, -1, -1, -1, 1, 1, 1, 2, 0, 3, -3};
    Tune tune;
    int current = high ? 7 : 2;
    std::vector<int> motifDegrees;
    for (int bar = 0; bar < 8; ++bar) {
        const int chord = chords[static_cast<std::size_t>(bar % 4)];
        const Rhythm& rhythm = *bars[bar];
        // The bar index counts from 0, so these are bars 3 and 5. They draw nothing from the
        // generator.
        const bool repeatMotif = (bar == 2 || bar == 4) && !motifDegrees.empty();
        // Moves the whole motif so that its first note lands on the chord tone nearest to where
        // the tune stands. If the motif starts on 2, the tune is at 5 and the chord root is 5, the
        // shift is 3 and the degrees 2, 3, 4 become 5, 6, 7.
        const int shift = repeatMotif ? NearestChordTone(current, chord) - motifDegrees.front() : 0;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const Cell& cell = rhythm[i];
            int degree = 0;
            if (repeatMotif) {
                degree = motifDegrees[std::min(i, motifDegrees.size() - 1)] + shift;
            } else if (tune.empty()) {
                degree = NearestChordTone(current, chord);
            } else {
                degree = current + STEPS[rng.Next() % std::size(STEPS)];
                // Eighths 0 and 4 are the first and third beats of the bar. Notes starting there
                // are pulled to the chord, while the others may pass between its tones.
                if (cell.start % 4 == 0) degree = NearestChordTone(degree, chord);
            }
            const bool cadence = i + 1 == rhythm.size() && (bar == 3 || bar == 7);
            // The first half stops on a chord tone, open; the second comes home to the tonic.
            if (cadence && bar == 3) degree = NearestChordTone(current + 1, chord);
            // A high tune ends on the upper tonic, 7. A low one takes the nearer of 0 and 7: from
            // degree 3 it falls to 0, from 4 it rises to 7. Both lie inside the range, so the
            // reflection below leaves them alone.
            if (cadence && bar == 7) degree = high || std::abs(current - 7) < std::abs(current) ? 7 : 0;
            degree = Reflect(degree, low, top);
            // Stored after the reflection, so the later bars repeat the motif as it really
            // sounded.
            if (bar == 0) motifDegrees.push_back(degree);
            tune.push_back({bar, cell.start / 2.0, cell.length / 2.0, degree});
            current = degree;
        }
    }
    return tune;
}

// Long notes broken into the note and a step towards the next one: the same tune, busier.
Tune Ornament(const Tune& tune, Rng& rng) {
    Tune out;
    for (std::size_t i = 0; i < tune.size(); ++i) {
        const TuneNote& n = tune[i];
        const bool last = i + 1 == tune.size();
        // The tests run left to right, so a random number is drawn only for notes of 1 to 2 beats
        // that are not the last. Leaving the last note whole keeps the ending on the tonic.
        if (last || n.beats < 1.0 || n.beats > 2.0 || rng.Uniform() < 0.35) {
            out.push_back(n);
            continue;
        }
        const int next = tune[i + 1].degree;
        // When the next note has the same degree, the added one steps up. A 2-beat note on 4
        // followed by 1 becomes one beat on 4 and one on 3, so the total length is unchanged.
        const int neighbour = n.degree + (next > n.degree ? 1 : next < n.degree ? -1 : 1);
        out.push_back({n.bar, n.beat, n.beats / 2, n.degree});
        out.push_back({n.bar, n.beat + n.beats / 2, n.beats / 2, neighbour});
    }
    return out;
}

// 16 steps of a bar; 'x' plays.
struct DrumBar {
    // Each step is a sixteenth, a quarter of a beat: an 'x' at index 10 sounds 2.5 beats into the
    // bar.
    std::string_view kick, snare, hat, open, tom, shaker;
};

// The patterns are static, so the caller may keep the returned reference.
const DrumBar& DrumsOf(Groove groove) {
    static const DrumBar POP{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "..............x.", "", ""};
    static const DrumBar SHUFFLE{"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""};
    static const DrumBar HALF_TIME{
        "x.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", "......x.......x.", "", ""};
    static const DrumBar FOUR{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x.", "", ""};
    static const DrumBar TRIBAL{"x.....x...x.....", "", "", "", "..x..x....x.x.x.", "x.x.x.x.x.x.x.x."};
    static const DrumBar CALYPSO{"x..x....x..x....", "......x.......x.", "x.x.x.x.x.x.x.x.", "", "",
                                 "xxxxxxxxxxxxxxxx"};
    static const DrumBar MARCH{"x.......x.......", "....x..x....x.xx", "", "", "", ""};
    static const DrumBar CHIP{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""};
    switch (groove) {
        case Groove::Pop:
            return POP;
        case Groove::Shuffle:
            return SHUFFLE;
        case Groove::HalfTime:
            return HALF_TIME;
        case Groove::FourOnFloor:
            return FOUR;
        case Groove::Tribal:
            return TRIBAL;
        case Groove::Calypso:
            return CALYPSO;
        case Groove::March:
            return MARCH;
        case Groove::Chip:
            return CHIP;
    }
    return POP;
}

// Bass notes of a bar: start and length in eighths, interval above the chord's root in semitones.
struct BassNote {
    int start, length, interval;
};

std::vector<BassNote> BassOf(Groove groove) {
    switch (groove) {
        case Groove::Pop:
            return {{0, 2, 0}, {2, 1, 0}, {3, 1, 12}, {4, 2, 0}, {6, 2, 7}};
        case Groove::Shuffle:
        case Groove::March:
            return {{0, 2, 0}, {2, 2, 7}, {4, 2, 12}, {6, 2, 7}};
        case Groove::HalfTime:
            return {{0, 6, 0}, {6, 2, 7}};
        case Groove::FourOnFloor:
            // The notes fall on the off-beat eighths, between this groove's kicks on the four
            // beats.
            return {{1, 1, 0}, {3, 1, 0}, {5, 1, 0}, {7, 1, 12}};
        case Groove::Tribal:
            return {{0, 3, 0}, {3, 1, 0}, {4, 3, 7}, {7, 1, 0}};
        case Groove::Calypso:
            return {{0, 3, 0}, {3, 1, 7}, {4, 2, 12}, {6, 2, 7}};
        case Groove::Chip:
            return {{0, 1, 0}, {1, 1, 12}, {2, 1, 0}, {3, 1, 12}, {4, 1, 0}, {5, 1, 12}, {6, 1, 0}, {7, 1, 12}};
    }
    return {};
}

// Holds references only, so the style and the score must outlive it. Notes are appended in the
// order of writing, not of time: Compose adds a section's whole melody before its first bar of
// chords.
class Writer {
  public:
    Writer(const MusicStyle& style, Score& score) : _style(style), _score(score) {}

    void Add(Part part, double note, double beat, double beats, double gain) {
        _score.notes.push_back({part, note, beat, beats, gain});
    }
    // The chord of scale degree `root`, `tone` steps up it (0 root, 1 third, 2 fifth, 3 octave), an
    // octave below the tune.
    double ChordNote(int root, int tone) const {
        static constexpr int TONES[] = {0, 2, 4, 7};
        return DegreeNote(_style, root + TONES[tone]) - 12;
    }
    double BassRoot(int root) const {
        // Folds the root by octaves into 36 to 52, so the bass keeps its register whatever the
        // chord: 55 becomes 43 and 30 becomes 42. The range is wider than an octave, so the second
        // loop cannot push a note back over the top.
        int note = DegreeNote(_style, root) - 24;
        while (note > 52) note -= 12;
        while (note < 36) note += 12;
        return note;
    }
    // The shift counts scale degrees, not semitones, so a moved tune stays in the style's scale.
    void PlayTune(Part part, const Tune& tune, double startBeat, int degreeShift, double gain, int firstBar = 0,
                  int bars = 8) {
        for (const TuneNote& n : tune) {
            if (n.bar < firstBar || n.bar >= firstBar + bars) continue;
            // A note at beat 1.5 of bar index 2, in a section starting at beat 16, sounds at 16 +
            // 8 + 1.5 = 25.5.
            double beat = startBeat + (n.bar - firstBar) * 4 + n.beat;
            // Sounding for nine tenths of its length leaves a small gap before the next note.
            Add(part, DegreeNote(_style, n.degree + degreeShift), beat, n.beats * 0.9, gain);
        }
    }

  private:
    const MusicStyle& _style;
    Score& _score;
};

void WriteArp(Writer& w, Groove groove, int root, double barBeat, double gain, bool sparse) {
    static constexpr int SIXTEENTHS[] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 2, 1, 3, 2, 1, 2, 1};
    static constexpr int EIGHTHS[] = {0, 1, 2, 1, 3, 2, 1, 2};
    // This groove strikes three chord tones together on each off-beat, at 0.5, 1.5, 2.5 and 3.5,
    // and takes no notice of the sparse flag.
    if (groove == Groove::Calypso) {
        for (int e = 1; e < 8; e += 2) {
            for (int tone = 0; tone < 3; ++tone)
                w.Add(Part::Arp, w.ChordNote(root, tone), barBeat + e / 2.0, 0.3, gain);
        }
        return;
    }
    // Quiet sections and the break ask for the sparse form, which turns the sixteenths of these
    // grooves into eighths.
    const bool fast = !sparse && (groove == Groove::Pop || groove == Groove::FourOnFloor || groove == Groove::Chip);
    if (fast) {
        for (int s = 0; s < 16; ++s) {
            double accent = s % 4 == 0 ? 1.0 : 0.7;
            w.Add(Part::Arp, w.ChordNote(root, SIXTEENTHS[s]), barBeat + s / 4.0, 0.22, gain * accent);
        }
        return;
    }
    for (int e = 0; e < 8; ++e) {
        double accent = e % 2 == 0 ? 1.0 : 0.75;
        w.Add(Part::Arp, w.ChordNote(root, EIGHTHS[e]), barBeat + e / 2.0, 0.45, gain * accent);
    }
}

bool Plays(std::string_view steps, int step) {
    return step < static_cast<int>(steps.size()) && steps[static_cast<std::size_t>(step)] == 'x';
}

void WriteDrums(Writer& w, const DrumBar& d, Section section, int barInSection, int sectionBars, double barBeat) {
    // The last bar of a section leads into the next with a fill on its final beat. The outro has
    // none, so the end of the loop stays quiet.
    const bool fill = barInSection == sectionBars - 1 && section != Section::Outro;
    const bool intro = section == Section::Intro || section == Section::Outro;
    const bool breakdown = section == Section::Break;
    static constexpr double TOMS[] = {50, 45, 41};
    for (int s = 0; s < 16; ++s) {
        const double beat = barBeat + s / 4.0;
        const bool inFill = fill && s >= 12;
        if (inFill) {
            // The gain climbs over the four steps: 0.45, 0.6, 0.75, 0.9, before the scaling for
            // the snare.
            double rise = 0.45 + 0.15 * (s - 12);
            if (d.snare.empty()) {
                w.Add(Part::Tom, TOMS[(s - 12) % 3], beat, 0.25, rise);
            } else {
                w.Add(Part::Snare, 0, beat, 0.25, rise * (intro ? 0.5 : 0.9));
            }
            // The fill replaces the groove on these steps, so the regular patterns are skipped.
            continue;
        }
        // The intro and outro keep only a kick on the first step, and the break only those on
        // steps 0 and 8.
        if (Plays(d.kick, s) && (!intro || s == 0) && (!breakdown || s % 8 == 0)) {
            w.Add(Part::Kick, 0, beat, 0.25, intro ? 0.55 : 0.9);
        }
        if (Plays(d.snare, s) && !intro && !breakdown) w.Add(Part::Snare, 0, beat, 0.25, 0.55);
        if (Plays(d.hat, s) && !breakdown)
            w.Add(Part::HatClosed, 0, beat, 0.1, (s % 4 == 0 ? 0.2 : 0.14) * (intro ? 0.7 : 1.0));
        if (Plays(d.open, s) && !intro && !breakdown) w.Add(Part::HatOpen, 0, beat, 0.2, 0.16);
        if (Plays(d.tom, s) && !intro) w.Add(Part::Tom, TOMS[s % 3], beat, 0.25, breakdown ? 0.55 : 0.45);
        if (Plays(d.shaker, s)) w.Add(Part::Shaker, 0, beat, 0.1, s % 4 == 0 ? 0.14 : 0.09);
    }
    // Without hats or shaker a breakdown would stand still: soft toms keep it moving.
    if (breakdown && d.tom.empty()) {
        // Steps 6, 10 and 14 give remainders 0, 1 and 2, so the toms descend 50, 45, 41 at beats
        // 1.5, 2.5 and 3.5.
        for (int s : {6, 10, 14}) w.Add(Part::Tom, TOMS[s % 3], barBeat + s / 4.0, 0.25, 0.35);
    }
    const bool lift = section == Section::Chorus || section == Section::Chorus2 || section == Section::Verse2;
    // A crash marks the first bar of both choruses and the second verse; the last chorus gets
    // another halfway through, in its fifth bar.
    if (lift && (barInSection == 0 || (section == Section::Chorus2 && barInSection == 4))) {
        w.Add(Part::Crash, 0, barBeat, 2.0, 0.3);
    }
}

}  // namespace

Score Compose(const MusicStyle& style) {
    Score score;
    Writer w(style, score);
    Rng rng(style.seed);
    const Tune verse = MakeTune(rng, style.verse, false);
    const Tune chorus = MakeTune(rng, style.chorus, true);
    const Tune verse2 = Ornament(verse, rng);
    const DrumBar& drums = DrumsOf(style.groove);
    const std::vector<BassNote> bass = BassOf(style.groove);

    int bar = 0;
    for (const FormPart& part : FORM) {
        const bool chorusChords = part.section == Section::Chorus || part.section == Section::Chorus2;
        const std::array<int, 4>& chords = chorusChords ? style.chorus : style.verse;
        // Taken before the bar loop below advances the counter, so it is the beat where this
        // section begins.
        const double start = bar * 4.0;
        switch (part.section) {
            case Section::Verse:
                w.PlayTune(Part::Lead, verse, start, 0, 0.34);
                break;
            case Section::Chorus:
                w.PlayTune(Part::Lead, chorus, start, 0, 0.34);
                // The answer holds the third of every chord under the tune.
                for (int b = 0; b < 8; ++b) {
                    int root = chords[static_cast<std::size_t>(b % 4)];
                    // Two degrees above the root is the chord's third.
                    w.Add(Part::Answer, DegreeNote(style, root + 2), start + b * 4, 3.6, 0.12);
                }
                break;
            case Section::Break:
                // The answer takes the verse's opening an octave down, alone over the chords.
                w.PlayTune(Part::Answer, verse, start, -7, 0.26, 0, 4);
                break;
            case Section::Verse2:
                w.PlayTune(Part::Lead, verse2, start, 0, 0.34);
                // ... and echoes each of the tune's bars two beats later, an octave down.
                for (const TuneNote& n : verse) {
                    // An echo of a note from the second half would fall into the next bar, and the
                    // last bar stays free so that the closing note is heard alone by the lead.
                    if (n.beat >= 2.0 || n.bar == 7) continue;
                    // The echo is taken from the plain verse, not the ornamented one, and cut at
                    // the bar line. A note at beat 1.5 lasting 1.5 beats returns at 3.5 with
                    // min(1.5, 0.5) * 0.9 = 0.45 beats.
                    w.Add(Part::Answer, DegreeNote(style, n.degree - 7), start + n.bar * 4 + n.beat + 2.0,
                          std::min(n.beats, 2.0 - n.beat) * 0.9, 0.16);
                }
                break;
            case Section::Chorus2:
                w.PlayTune(Part::Lead, chorus, start, 0, 0.34);
                w.PlayTune(Part::Answer, chorus, start, -2, 0.16);  // in thirds below
                break;
            case Section::Outro:
                for (int b = 0; b < part.bars; ++b) {
                    int root = chords[static_cast<std::size_t>(b % 4)];
                    // Each bar holds the chord tone nearest to degree 2 and fades, with gains
                    // 0.22, 0.176, 0.132 and 0.088.
                    w.Add(Part::Lead, DegreeNote(style, NearestChordTone(2, root)), start + b * 4, 3.5,
                          0.22 * (1.0 - 0.2 * b));
                }
                break;
            case Section::Intro:
                break;
        }
        // The chord index restarts with each section, while the bar counter runs on through the
        // whole piece.
        for (int b = 0; b < part.bars; ++b, ++bar) {
            const int root = chords[static_cast<std::size_t>(b % 4)];
            const double barBeat = bar * 4.0;
            const bool quiet = part.section == Section::Intro || part.section == Section::Outro;
            const bool breakdown = part.section == Section::Break;
            for (int tone = 0; tone < 3; ++tone) {
                w.Add(Part::Pad, w.ChordNote(root, tone), barBeat, 3.8, quiet ? 0.2 : breakdown ? 0.15 : 0.13);
            }
            WriteArp(w, style.groove, root, barBeat, quiet ? 0.09 : 0.13, quiet || breakdown);
            if (breakdown) {
                w.Add(Part::Bass, w.BassRoot(root), barBeat, 3.8, 0.22);
            } else if (!quiet || b >= 2) {
                // In the intro and outro the bass is silent for two bars and then joins at a lower
                // gain.
                for (const BassNote& n : bass) {
                    w.Add(Part::Bass, w.BassRoot(root) + n.interval, barBeat + n.start / 2.0, n.length / 2.0 * 0.85,
                          quiet ? 0.28 : 0.4);
                }
            }
            WriteDrums(w, drums, part.section, b, part.bars, barBeat);
        }
    }
    // The form adds up to 44 bars, or 176 beats.
    score.bars = bar;
    return score;
}

}  // namespace zk::audiogen
