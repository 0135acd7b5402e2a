// The demo's music, ambience and effects, synthesised from small tables:
//   music: each theme is written as chord symbols (one a bar), a melody in note names, and a bar
//          of arpeggio and bass pattern; an intro of its own chords leads into the loop
//   loops: filtered noise shaped by envelopes whose periods divide the loop, cross-faded into
//          its own continuation so that the end runs on into the start
//   one-shots: bells, thumps, a creak and a wind chime
// Oscillators run as rotating phasors (one complex multiplication a sample) rather than a sine
// call a sample: the demo is built by the test suite too, so generation time matters.
#include "demo_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A stereo float bus that becomes 16-bit PCM through a soft limiter.
struct Mix {
    std::vector<float> left, right;
    explicit Mix(long frames) : left((size_t)frames), right((size_t)frames) {}
    long Frames() const { return (long)left.size(); }
    double Rms() const {
        double sum = 0;
        for (size_t i = 0; i < left.size(); i++)
            sum += 0.5 * ((double)left[i] * left[i] + (double)right[i] * right[i]);
        return std::sqrt(sum / (double)std::max<size_t>(1, left.size()));
    }
    double Peak() const {
        float peak = 0;
        for (size_t i = 0; i < left.size(); i++)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return std::max(1e-9, (double)peak);
    }
    void Add(long at, double v, double pan) { // pan -1 left .. 1 right
        if (at < 0 || at >= (long)left.size()) return;
        left[(size_t)at] += (float)(v * (1 - pan) * 0.5);
        right[(size_t)at] += (float)(v * (1 + pan) * 0.5);
    }
    PcmAudio Pcm(int channels, double gain) const {
        PcmAudio a;
        a.channels = channels;
        a.rate = kSynthRate;
        a.samples.reserve(left.size() * (size_t)channels);
        for (size_t i = 0; i < left.size(); i++) {
            double l = std::tanh(left[i] * gain), r = std::tanh(right[i] * gain);
            if (channels == 1) {
                a.samples.push_back((int16_t)((l + r) * 0.5 * 32000));
            } else {
                a.samples.push_back((int16_t)(l * 32000));
                a.samples.push_back((int16_t)(r * 32000));
            }
        }
        return a;
    }
};

long Frames(double seconds) {
    return std::lround(seconds * kSynthRate);
}

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A sine oscillator: s, c hold sin and cos of the phase, advanced by one rotation a sample.
struct Osc {
    double s = 0, c = 1, ds, dc;
    explicit Osc(double hz, double phase = 0)
        : s(std::sin(phase)), c(std::cos(phase)), ds(std::sin(2 * kPi * hz / kSynthRate)),
          dc(std::cos(2 * kPi * hz / kSynthRate)) {}
    void Step() {
        double s2 = s * dc + c * ds;
        c = c * dc - s * ds;
        s = s2;
    }
};

// Noise for the ambience and effects: xorshift, uniform in -1..1.
struct Noise {
    uint32_t x;
    explicit Noise(uint32_t seed) : x(seed) {}
    double Next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (x / 4294967295.0) * 2 - 1;
    }
};

// [SECTION] instruments

// A plucked note: three harmonics under an exponential decay, a quick attack and a short release
// at its end.
void Pluck(Mix& m, long at, double length, int midi, double amp, double pan, double decay, double bright) {
    Osc o(NoteHz(midi));
    long n = Frames(length);
    for (long i = 0; i < n; i++, o.Step()) {
        double t = (double)i / kSynthRate;
        double env = std::exp(-t * decay) * std::min(1.0, t * 400) * std::min(1.0, (length - t) * 50);
        double s2 = 2 * o.s * o.c, s3 = o.s * (3 - 4 * o.s * o.s);
        m.Add(at + i, amp * env * (o.s + bright * 0.5 * s2 + bright * 0.25 * s3), pan);
    }
}

// A breathy flute-like lead: a soft attack, a vibrato that grows in after the attack, a release.
void Flute(Mix& m, long at, double length, int midi, double amp, double pan) {
    double hz = NoteHz(midi), phase = 0;
    Osc vib(5.2);
    long n = Frames(length + 0.15);
    for (long i = 0; i < n; i++, vib.Step()) {
        double t = (double)i / kSynthRate;
        double env = std::min(1.0, t / 0.06) * (t < length ? 1.0 : std::max(0.0, 1 - (t - length) / 0.15));
        double depth = 0.006 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.3));
        phase += 2 * kPi * hz * (1 + depth * vib.s) / kSynthRate;
        double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
        m.Add(at + i, amp * env * v, pan);
    }
}

// A struck bell or tube: inharmonic partials (ratio, level, decay per second).
struct Partial {
    double ratio, level, decay;
};
const Partial kBellPartials[] = {
    {1.0, 1.0, 1.6}, {2.01, 0.6, 2.4}, {2.76, 0.4, 3.5}, {4.07, 0.25, 5}, {5.4, 0.15, 7}};
const Partial kTubePartials[] = {{1.0, 1.0, 0.9}, {2.76, 0.45, 1.6}, {5.40, 0.22, 2.8}, {8.93, 0.1, 4.5}};

template <size_t N>
void Bell(Mix& m, long at, double hz, double amp, double length, const Partial (&partials)[N],
          double pan = 0) {
    long n = Frames(length);
    for (const Partial& p : partials) {
        if (hz * p.ratio >= kSynthRate / 2.0) continue;
        Osc o(hz * p.ratio);
        for (long i = 0; i < n; i++, o.Step()) {
            double t = (double)i / kSynthRate;
            double fade = std::min(1.0, (length - t) * 20);
            m.Add(at + i, amp * p.level * std::exp(-t * p.decay) * std::min(1.0, t * 800) * fade * o.s, pan);
        }
    }
}

// A soft sustained chord with a swell at each end and a gentle vibrato; it sways across the
// stereo field with a period of ten seconds counted from swayFrom (seconds).
void Pad(Mix& m, long at, double length, const std::vector<int>& notes, double amp, double swayFrom) {
    long n = Frames(length);
    const double fade = std::min(0.5, length / 2);
    std::vector<Osc> osc, octave;
    for (int note : notes) {
        osc.emplace_back(NoteHz(note));
        octave.emplace_back(2 * NoteHz(note));
    }
    Osc vib(5), sway(0.1, 2 * kPi * 0.1 * swayFrom);
    for (long i = 0; i < n; i++) {
        double t = (double)i / kSynthRate;
        double env = std::min(1.0, t / fade) * std::min(1.0, (length - t) / fade);
        // sin(x + b) with the vibrato b = 0.2 sin(5 Hz): small, so its sine and cosine are series.
        double b = 0.2 * vib.s, sb = b - b * b * b / 6, cb = 1 - b * b / 2;
        double v = 0;
        for (size_t k = 0; k < osc.size(); k++) {
            v += osc[k].s * cb + osc[k].c * sb + 0.15 * octave[k].s;
            osc[k].Step();
            octave[k].Step();
        }
        m.Add(at + i, amp * env * v / (double)notes.size(), 0.4 * sway.s);
        vib.Step();
        sway.Step();
    }
}

// [SECTION] notation

// A chord symbol: root, optional # or b, and a quality (m, 7, maj7, m7, sus4, add9, dim).
// The notes are a close voicing with the root between F3 and E4, so that chords move smoothly.
bool ParseChord(const std::string& symbol, std::vector<int>& notes) {
    static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7}; // a..g
    if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G') return false;
    int pc = kLetter[symbol[0] - 'A'];
    size_t i = 1;
    if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) pc += symbol[i++] == '#' ? 1 : -1;
    std::string q = symbol.substr(i);
    static const struct {
        const char* name;
        std::vector<int> intervals;
    } kQualities[] = {{"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
                      {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus4", {0, 5, 7}},
                      {"add9", {0, 4, 7, 14}}, {"dim", {0, 3, 6}},    {"7sus4", {0, 5, 7, 10}}};
    for (const auto& k : kQualities) {
        if (q != k.name) continue;
        int root = 53 + ((pc - 5) % 12 + 12) % 12;
        notes.clear();
        for (int step : k.intervals)
            notes.push_back(root + step);
        return true;
    }
    return false;
}

bool ParseChords(const char* text, std::vector<std::vector<int>>& bars) {
    std::string s(text), word;
    bars.clear();
    for (size_t i = 0; i <= s.size(); i++) {
        if (i < s.size() && s[i] != ' ' && s[i] != '|') {
            word += s[i];
            continue;
        }
        if (word.empty()) {
            word.clear();
            continue;
        }
        std::vector<int> notes;
        if (!ParseChord(word, notes)) return false;
        bars.push_back(notes);
        word.clear();
    }
    return !bars.empty();
}

struct Note {
    int midi;  // 0 for a rest
    int steps; // length in half beats
};

// A melody: "e5/2 f#5/1 r/3 ...": a note name with its octave (or r, a rest) and its length in
// half beats; "|" between bars is only for the reader (it separates like a blank).
bool ParseMelody(const char* text, std::vector<Note>& notes) {
    static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};
    std::string s(text), word;
    notes.clear();
    for (size_t i = 0; i <= s.size(); i++) {
        if (i < s.size() && s[i] != ' ' && s[i] != '|') {
            word += s[i];
            continue;
        }
        if (word.empty()) {
            word.clear();
            continue;
        }
        size_t slash = word.find('/');
        if (slash == std::string::npos || slash + 1 >= word.size()) return false;
        int steps = std::atoi(word.c_str() + slash + 1);
        std::string pitch = word.substr(0, slash);
        int midi = 0;
        if (pitch != "r") {
            if (pitch.empty() || pitch[0] < 'a' || pitch[0] > 'g') return false;
            midi = kLetter[pitch[0] - 'a'];
            size_t k = 1;
            if (k < pitch.size() && (pitch[k] == '#' || pitch[k] == 'b')) midi += pitch[k++] == '#' ? 1 : -1;
            if (k + 1 != pitch.size() || pitch[k] < '1' || pitch[k] > '7') return false;
            midi += 12 * (pitch[k] - '0' + 1);
        }
        if (steps <= 0) return false;
        notes.push_back({midi, steps});
        word.clear();
    }
    return true;
}

// [SECTION] music

enum class Lead { Pluck, Flute, Bell };

struct Theme {
    double beat;        // seconds a beat
    int steps;          // half beats a bar: 8 in 4/4, 6 in 3/4
    const char* intro;  // chord symbols of the intro, one a bar
    const char* chords; // chord symbols of the loop, one a bar
    const char* melody; // over the loop
    const char* arp;    // a bar of steps: 0..3 the chord's notes, 4..7 an octave up, . none
    const char* bass;   // a bar of steps: R the root, F its fifth, . none (a note rings on to the next)
    Lead lead;
    double leadAmp;
    double decay, bright; // the arpeggio's pluck
};

const Theme kThemes[kDemoTracks] = {
    // 1: the title and the morning: C major, bright plucked arpeggios under a plucked tune.
    {0.5, 8, "F G", "C Am F G | C Am F G7",
     "e5/2 g5/2 a5/2 g5/2 | e5/2 d5/2 c5/2 r/2 | c5/2 d5/2 e5/2 c5/2 | d5/2 r/2 g4/2 r/2 |"
     "e5/2 g5/2 a5/2 c6/2 | b5/2 a5/2 g5/2 r/2 | f5/2 e5/2 d5/2 c5/2 | d5/2 e5/2 d5/2 r/2",
     "01205645", "R...F...", Lead::Pluck, 0.32, 4, 0.8},
    // 2: the night festival: A minor, slower, soft plucks and bells.
    {0.75, 8, "Dm E", "Am F C G | Am Dm E Am",
     "c5/2 r/2 e5/2 d5/2 | c5/2 b4/2 a4/2 r/2 | g4/2 a4/2 c5/2 r/2 | b4/2 r/2 g4/2 r/2 |"
     "a4/2 c5/2 e5/2 g5/2 | f5/2 e5/2 d5/2 r/2 | e5/2 r/2 b4/2 g#4/2 | a4/2 r/6",
     "01205645", "R...F...", Lead::Bell, 0.22, 2, 0.3},
    // 3: しずく and the lighthouse: E minor waltz, a flute over rolling harp arpeggios.
    {0.6, 6, "Cmaj7 B7", "Em7 Cmaj7 G D | Em7 Cmaj7 Am7 B7 | Em7 Cmaj7 G D | C Am7 B7sus4 B7",
     "e4/2 g4/2 b4/2 | e5/4 d5/2 | d5/2 b4/2 g4/2 | a4/6 |"
     "b4/4 a4/1 g4/1 | e5/2 g5/2 f#5/2 | e5/4 c5/2 | d#5/6 |"
     "e5/2 f#5/2 g5/2 | g5/4 e5/2 | d5/2 b4/2 d5/2 | f#5/4 a5/2 |"
     "g5/3 f#5/1 e5/2 | c5/2 e5/2 a4/2 | e5/4 d#5/2 | f#4/2 a4/2 d#4/2",
     "012421", "R.....", Lead::Flute, 0.2, 2.2, 0.4},
    // 4: sorrow: D minor at sixty beats a minute, a sparse soft piano and strings.
    {1.0, 8, "Gm A", "Dm Bbmaj7 Gm7 A | Dm Bb Gm7 A7",
     "a4/4 f4/2 e4/2 | d4/6 f4/2 | g4/4 bb4/2 a4/2 | e4/8 |"
     "a4/4 d5/2 c5/2 | bb4/4 a4/2 g4/2 | f4/2 g4/2 a4/2 bb4/2 | a4/6 r/2",
     "0.2.4.2.", "R.......", Lead::Pluck, 0.3, 1.2, 0.25},
    // 5: the ending: D major, the flute's broad tune over bright arpeggios, bass on 1 and 3.
    {0.6, 8, "G A", "D A Bm F#m | G D Em7 A | G A F#m Bm | Em7 A Dmaj7 A7",
     "f#5/4 e5/2 d5/2 | c#5/4 a4/4 | d5/2 c#5/2 b4/2 d5/2 | c#5/6 a4/2 |"
     "b4/4 d5/2 g5/2 | f#5/4 a5/2 f#5/2 | g5/2 f#5/2 e5/2 d5/2 | e5/8 |"
     "d5/2 e5/2 f#5/2 g5/2 | a5/4 e5/4 | f#5/4 c#5/2 e5/2 | d5/6 b4/2 |"
     "g5/4 f#5/2 e5/2 | e5/2 c#5/2 a4/4 | f#5/6 e5/2 | c#5/4 e5/2 g5/2",
     "01245421", "R...F...", Lead::Flute, 0.22, 3, 0.6},
};

// One bar of accompaniment: pad, arpeggio and bass. swayFrom keeps the pad's stereo sway the
// same in every pass of the loop.
void Accompany(Mix& m, const Theme& th, long at, const std::vector<int>& chord, double level, bool arp,
               bool bass, double swayFrom) {
    const double step = th.beat / 2, bar = step * th.steps;
    // The pad starts a quarter second early and ends a quarter second late: neighbouring chords
    // cross-fade over the bar line instead of dipping to silence.
    Pad(m, at - Frames(0.25), bar + 0.5, chord, 0.25 * level, swayFrom);
    for (int s = 0; s < th.steps; s++) {
        long t = at + Frames(s * step);
        char a = th.arp[s];
        if (arp && a >= '0' && a <= '7') {
            int k = a - '0';
            int note = chord[(size_t)(k % 4) % chord.size()] + (k >= 4 ? 12 : 0);
            Pluck(m, t, th.beat, note, 0.22 * level, -0.5, th.decay, th.bright);
        }
        char b = th.bass[s];
        if (bass && (b == 'R' || b == 'F')) {
            int len = 1;
            while (s + len < th.steps && th.bass[s + len] == '.')
                len++;
            int root = 33 + ((chord[0] - 33) % 12);
            Pluck(m, t, len * step, root + (b == 'F' ? 7 : 0), 0.5 * level, -0.1, 2.5, 0.2);
        }
    }
}

void Melody(Mix& m, const Theme& th, long at, const Note& n) {
    if (!n.midi) return;
    const double length = n.steps * th.beat / 2;
    switch (th.lead) {
    case Lead::Pluck:
        Pluck(m, at, length + th.beat / 2, n.midi, th.leadAmp, 0.5, th.decay * 0.6, th.bright * 0.6);
        break;
    case Lead::Flute: Flute(m, at, length, n.midi, th.leadAmp, 0.3); break;
    case Lead::Bell:
        Pluck(m, at, length + th.beat / 2, n.midi, th.leadAmp, 0.5, th.decay * 0.6, th.bright);
        Bell(m, at, NoteHz(n.midi + 12), th.leadAmp * 0.25, std::min(length * 2, th.beat * 4), kBellPartials,
             0.6);
        break;
    }
}

// The piece is the intro, one pass of the loop, and the first bar of a second pass. Every note
// dies within a bar of its own bar's end, so from one bar into a pass on, the first and the
// second pass sound alike; the file's loop starts there, one bar into the first pass, and its
// end (a bar into the second pass) runs on into it sample for sample.
PcmAudio Compose(const Theme& th, long* loopFrame) {
    std::vector<std::vector<int>> intro, chords;
    std::vector<Note> melody;
    if (!ParseChords(th.intro, intro) || !ParseChords(th.chords, chords) || !ParseMelody(th.melody, melody) ||
        (int)std::strlen(th.arp) != th.steps || (int)std::strlen(th.bass) != th.steps)
        return PcmAudio();
    int melodySteps = 0;
    for (const Note& n : melody)
        melodySteps += n.steps;
    if (melodySteps != (int)chords.size() * th.steps) return PcmAudio();

    const double step = th.beat / 2, bar = step * th.steps;
    const long introFrames = Frames(bar * (double)intro.size()), barFrames = Frames(bar);
    const long passFrames = barFrames * (long)chords.size();
    Mix m(introFrames + passFrames + barFrames);
    for (size_t b = 0; b < intro.size(); b++) {
        // The intro swells in: the pad alone, then arpeggios, the bass in its last bar.
        bool last = b + 1 == intro.size();
        Accompany(m, th, barFrames * (long)b, intro[b], b == 0 ? 0.8 : 1.0, b > 0 || intro.size() == 1, last,
                  bar * (double)b);
    }
    for (long pass = 0; pass < 2; pass++) {
        const long start = introFrames + pass * passFrames;
        // The second pass needs its first bar, and the second bar's pad that fades in under it.
        const size_t bars = pass == 0 ? chords.size() : std::min<size_t>(2, chords.size());
        for (size_t b = 0; b < bars; b++)
            Accompany(m, th, start + barFrames * (long)b, chords[b], 1.0, true, true, bar * (double)b);
        int at = 0;
        for (const Note& n : melody) {
            if (pass == 1 && at >= th.steps) break; // later notes start past the file's end
            Melody(m, th, start + Frames(at * step), n);
            at += n.steps;
        }
    }
    *loopFrame = introFrames + barFrames;
    return m.Pcm(2, 0.9);
}

// [SECTION] loops

// A loop of n frames from a signal v of n + fade frames whose envelopes repeat every n frames:
// the first fade frames are cross-faded (at equal power) with their continuation v[n..], so the
// last frame v[n-1] is followed by v[n], as in the signal itself.
// The loop is scaled to the given RMS level, so that every ambience plays at a like loudness
// whatever its filters do to the noise.
PcmAudio SeamlessLoop(const std::vector<double>& v, long n, double rms) {
    const long fade = (long)v.size() - n;
    Mix m(n);
    for (long i = 0; i < n; i++) {
        double s = v[(size_t)i];
        if (i < fade) {
            double x = (double)i / fade;
            s = s * std::sin(kPi / 2 * x) + v[(size_t)(n + i)] * std::cos(kPi / 2 * x);
        }
        m.Add(i, s, 0);
    }
    return m.Pcm(1, rms / std::max(1e-9, m.Rms()));
}

// The river at night: low-passed noise with one slow gust a loop.
PcmAudio River() {
    const long n = Frames(3), fade = kSynthRate / 2;
    std::vector<double> v((size_t)(n + fade));
    Noise noise(12345);
    double lp = 0, lp2 = 0;
    for (long i = 0; i < n + fade; i++) {
        lp += 0.25 * (noise.Next() - lp);
        lp2 += 0.5 * (lp - lp2);
        double gust = 0.75 + 0.25 * std::sin(2 * kPi * i / (double)n);
        v[(size_t)i] = lp2 * gust * 1.6;
    }
    return SeamlessLoop(v, n, 0.13);
}

// The sea: two waves a loop, each a swelling rumble that breaks into a hiss of foam and draws back.
PcmAudio Waves() {
    const long n = Frames(12), fade = kSynthRate;
    std::vector<double> v((size_t)(n + fade));
    Noise noise(2024);
    double lp = 0, lp2 = 0, hp = 0, prev = 0;
    for (long i = 0; i < n + fade; i++) {
        double white = noise.Next();
        lp += 0.06 * (white - lp);
        lp2 += 0.1 * (lp - lp2);
        hp = 0.7 * (hp + white - prev); // high-passed: the foam
        prev = white;
        // Phase within a wave (6 s); the second wave is a little weaker.
        double phase = std::fmod((double)i / (n / 2.0), 1.0);
        double strength = 0.9 + 0.1 * std::cos(2 * kPi * i / (double)n);
        double swell = std::pow(std::sin(kPi * phase), 2);
        double foam = phase > 0.35 ? std::exp(-(phase - 0.35) * 6) * std::min(1.0, (phase - 0.35) * 20) *
                                         std::min(1.0, (1 - phase) * 10)
                                   : 0;
        v[(size_t)i] = strength * (lp2 * (0.5 + 2.5 * swell) * 2.2 + hp * foam * 0.22) + lp2 * 0.6;
    }
    return SeamlessLoop(v, n, 0.12);
}

// The wind on the hill: noise through a resonant band-pass whose pitch and loudness drift with
// slow gusts (their periods divide the loop, so the drift repeats with it).
PcmAudio Wind() {
    const long n = Frames(10), fade = kSynthRate;
    std::vector<double> v((size_t)(n + fade));
    Noise noise(777);
    double low = 0, band = 0;
    for (long i = 0; i < n + fade; i++) {
        double x = (double)i / n;
        double gust = 0.55 + 0.25 * std::sin(2 * kPi * x) + 0.15 * std::sin(2 * kPi * 3 * x + 1.0) +
                      0.05 * std::sin(2 * kPi * 7 * x + 2.0);
        double hz = 260 + 520 * gust;
        double f = 2 * std::sin(kPi * hz / kSynthRate), q = 0.18;
        // A state-variable filter: low and band outputs of the noise.
        low += f * band;
        double high = noise.Next() - low - q * band;
        band += f * high;
        v[(size_t)i] = band * gust * 0.9;
    }
    return SeamlessLoop(v, n, 0.12);
}

// Rain: a steady hiss and many small drops, each a tiny ringing tick.
PcmAudio Rain() {
    const long n = Frames(6), fade = kSynthRate / 2;
    std::vector<double> v((size_t)(n + fade));
    Noise noise(4242), drops(99);
    double lp = 0, hp = 0, prev = 0;
    for (long i = 0; i < n + fade; i++) {
        double white = noise.Next();
        lp += 0.5 * (white - lp);
        hp = 0.85 * (hp + lp - prev);
        prev = lp;
        v[(size_t)i] = hp * 0.35;
    }
    for (int k = 0; k < 6 * 70; k++) {
        long at = (long)((drops.Next() * 0.5 + 0.5) * (double)(n + fade - 600));
        double hz = 1500 + 2500 * (drops.Next() * 0.5 + 0.5), amp = 0.08 + 0.12 * (drops.Next() * 0.5 + 0.5);
        Osc o(hz);
        for (long i = 0; i < 600; i++, o.Step())
            v[(size_t)(at + i)] += amp * std::exp(-i / 60.0) * o.s;
    }
    return SeamlessLoop(v, n, 0.12);
}

// [SECTION] one-shots

PcmAudio Ding() {
    Mix m(Frames(1.5));
    Bell(m, 0, 1318.5, 0.5, 1.5, kBellPartials);
    return m.Pcm(1, 1.0);
}

// The school bell: four notes of a chime.
PcmAudio SchoolBell() {
    Mix m(Frames(4.0));
    const int notes[4] = {76, 72, 74, 67};
    for (int k = 0; k < 4; k++)
        Bell(m, Frames(k * 0.6), NoteHz(notes[k]), 0.35, 4.0 - k * 0.6, kBellPartials);
    return m.Pcm(1, 1.0);
}

// Two footsteps: short thumps of low noise.
PcmAudio Steps() {
    Mix m(Frames(0.8));
    uint32_t x = 99;
    for (int k = 0; k < 2; k++) {
        double lp = 0;
        for (long i = 0; i < kSynthRate / 8; i++) {
            x = x * 1664525 + 1013904223;
            double white = (x >> 8) / 8388608.0 - 1;
            lp += 0.08 * (white - lp);
            double t = (double)i / kSynthRate;
            m.Add(Frames(k * 0.4) + i, 3.0 * lp * std::exp(-t * 30) * std::min(1.0, t * 500), 0);
        }
    }
    return m.Pcm(1, 1.0);
}

// A distant firework: a low boom with a crackling tail.
PcmAudio Firework() {
    Mix m(Frames(2.0));
    uint32_t x = 7;
    double lp = 0;
    for (long i = 0; i < 2 * kSynthRate; i++) {
        double t = (double)i / kSynthRate;
        x = x * 1664525 + 1013904223;
        double white = (x >> 8) / 8388608.0 - 1;
        lp += 0.05 * (white - lp);
        double boom =
            std::sin(2 * kPi * (60 - 20 * t) * t) * std::exp(-t * 4) * 0.8 + lp * 2 * std::exp(-t * 3);
        double crackle = (x & 0x3F) == 0 ? white * std::exp(-t * 1.5) * 0.6 : 0;
        m.Add(i, (boom + crackle) * std::min(1.0, t * 500) * std::min(1.0, (2.0 - t) * 20), 0);
    }
    return m.Pcm(1, 1.0);
}

// A creaking door: the hinge sticks and slips (a train of clicks whose rate rises and falls)
// through the wood's resonances, then the latch knocks shut.
PcmAudio Door() {
    const double length = 2.0;
    Mix m(Frames(length));
    struct Resonator {
        double hz, r, gain, y1 = 0, y2 = 0;
        double Run(double x) {
            double y = x + 2 * r * std::cos(2 * kPi * hz / kSynthRate) * y1 - r * r * y2;
            y2 = y1;
            y1 = y;
            return y * gain;
        }
    } wood[3] = {{420, 0.995, 0.05}, {980, 0.99, 0.04}, {2100, 0.985, 0.03}};
    Noise jitter(31);
    double next = 0;
    const double creak = 1.3;
    for (long i = 0; i < Frames(creak); i++) {
        double t = (double)i / kSynthRate;
        double rate = 35 + 90 * std::sin(kPi * t / creak) + 25 * std::sin(2 * kPi * 2.3 * t);
        double x = 0;
        if (t >= next) {
            x = 1 + 0.3 * jitter.Next();
            next = t + (1 + 0.15 * jitter.Next()) / rate;
        }
        double env = std::min(1.0, t * 10) * std::min(1.0, (creak - t) * 8);
        double v = 0;
        for (Resonator& w : wood)
            v += w.Run(x * env);
        m.Add(i, v, 0);
    }
    Noise knock(5);
    double lp = 0;
    const long shut = Frames(1.45);
    for (long i = 0; i < Frames(0.4); i++) {
        double t = (double)i / kSynthRate;
        lp += 0.2 * (knock.Next() - lp);
        double v = std::sin(2 * kPi * 95 * t) * std::exp(-t * 25) * 0.7 + lp * std::exp(-t * 60) * 1.5;
        m.Add(shut + i, v * std::min(1.0, (0.4 - t) * 30), 0);
    }
    return m.Pcm(1, 0.8 / m.Peak());
}

// A wind chime: tubes tuned to a pentatonic scale, struck one after another by the breeze.
PcmAudio Chime() {
    const double length = 4.5;
    Mix m(Frames(length));
    const int notes[] = {86, 91, 88, 93, 96, 91, 98, 88};
    const double times[] = {0.0, 0.22, 0.5, 0.71, 1.05, 1.3, 1.62, 2.1};
    for (int k = 0; k < 8; k++) {
        Bell(m, Frames(times[k]), NoteHz(notes[k]), 0.22 - k * 0.015, length - times[k], kTubePartials);
    }
    return m.Pcm(1, 1.0);
}

} // namespace

PcmAudio DemoMusic(int track, long* loopFrame) {
    *loopFrame = 0;
    if (track < 1 || track > kDemoTracks) return PcmAudio();
    return Compose(kThemes[track - 1], loopFrame);
}

const DemoEffect kDemoEffects[] = {
    {"RIVER", true, River},  {"WAVES", true, Waves},        {"WIND", true, Wind},
    {"RAIN", true, Rain},    {"DING", false, Ding},         {"BELL", false, SchoolBell},
    {"STEP", false, Steps},  {"FIREWORK", false, Firework}, {"DOOR", false, Door},
    {"CHIME", false, Chime},
};
const int kDemoEffectCount = sizeof kDemoEffects / sizeof kDemoEffects[0];
