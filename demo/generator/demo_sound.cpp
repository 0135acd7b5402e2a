// The demo's music, voices and sound effects, made at build time:
//   music/01.wav + 01.loop   the morning theme: C–Am–F–G arpeggios, bass, pad and a melody;
//                            a one-bar intro, then the loop
//   music/02.wav + 02.loop   the night theme: slower, in A minor, with soft bells
//   se/RIVER.wav             a seamless loop of filtered noise (the river at night)
//   se/DING.wav, BELL.wav, STEP.wav, FIREWORK.wav   one-shot effects
//   voice/*.wav              the voiced lines, spoken by espeak-ng's Japanese voice
// Files are rewritten only when their bytes change, so rebuilding the game redoes nothing.
#include "demo_sound.h"
#include "demo_map.h"

#include "audio_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

int written = 0, unchanged = 0;

std::vector<unsigned char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes bytes to path unless the file already holds exactly them.
bool WriteIfChanged(const fs::path& path, const std::vector<unsigned char>& bytes) {
    if (fs::exists(path) && ReadAll(path) == bytes) {
        unchanged++;
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    written++;
    return static_cast<bool>(out);
}

bool SaveWav(const fs::path& path, const PcmAudio& audio) {
    fs::path tmp = path;
    tmp += ".tmp";
    if (!WriteWav(tmp.string(), audio)) return false;
    std::vector<unsigned char> bytes = ReadAll(tmp);
    fs::remove(tmp);
    return WriteIfChanged(path, bytes);
}

bool SaveText(const fs::path& path, const std::string& text) {
    return WriteIfChanged(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A stereo float bus that becomes 16-bit PCM through a soft limiter.
struct Mix {
    std::vector<float> left, right;
    explicit Mix(double seconds) : left((size_t)(seconds * kRate)), right((size_t)(seconds * kRate)) {}
    void Add(long at, double v, double pan) { // pan -1 left .. 1 right
        if (at < 0 || at >= (long)left.size()) return;
        left[at] += (float)(v * (1 - pan) * 0.5);
        right[at] += (float)(v * (1 + pan) * 0.5);
    }
    PcmAudio Pcm(int channels, double gain) const {
        PcmAudio a;
        a.channels = channels;
        a.rate = kRate;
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

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A plucked note: a few harmonics under an exponential decay with a quick attack.
void Pluck(Mix& m, double start, double length, int midi, double amp, double pan, double decay,
           double bright) {
    double hz = NoteHz(midi);
    long s0 = (long)(start * kRate), n = (long)(length * kRate);
    for (long i = 0; i < n; i++) {
        double t = (double)i / kRate;
        double env = std::exp(-t * decay) * std::min(1.0, t * 400) * std::min(1.0, (length - t) * 50);
        double v = std::sin(2 * kPi * hz * t) + bright * 0.5 * std::sin(4 * kPi * hz * t) +
                   bright * 0.25 * std::sin(6 * kPi * hz * t);
        m.Add(s0 + i, amp * env * v, pan);
    }
}

// A soft sustained chord with a slow swell and a gentle vibrato.
void Pad(Mix& m, double start, double length, const std::vector<int>& notes, double amp) {
    long s0 = (long)(start * kRate), n = (long)(length * kRate);
    for (long i = 0; i < n; i++) {
        double t = (double)i / kRate;
        double env = std::min(1.0, t / 0.5) * std::min(1.0, (length - t) / 0.5);
        double v = 0;
        for (size_t k = 0; k < notes.size(); k++) {
            double hz = NoteHz(notes[k]);
            v += std::sin(2 * kPi * hz * t + 0.2 * std::sin(2 * kPi * 5 * t)) +
                 0.15 * std::sin(2 * kPi * 2 * hz * t);
        }
        double pan = 0.4 * std::sin(2 * kPi * 0.1 * (start + t));
        m.Add(s0 + i, amp * env * v / notes.size(), pan);
    }
}

struct Theme {
    double beat;                          // seconds a beat
    std::vector<std::vector<int>> chords; // one chord a bar (root first), four beats a bar
    std::vector<int> melody;              // one note a beat, 0 rest
    double decay;                         // pluck decay
    double bright;                        // harmonic content of the plucks
};

// One bar of pad as an intro, then every bar: bass on beats 1 and 3, eighth-note arpeggios,
// pad, and the melody. The loop starts after the intro; the music written after the last bar
// is the first loop bar's start again, so the return is seamless.
PcmAudio Compose(const Theme& th, double* loopStart) {
    double bar = th.beat * 4;
    size_t bars = th.chords.size();
    Mix m(bar * (bars + 1));
    Pad(m, 0, bar, th.chords[0], 0.35);
    for (size_t b = 0; b < bars; b++) {
        double t0 = bar * (b + 1);
        const std::vector<int>& c = th.chords[b];
        Pad(m, t0, bar, c, 0.25);
        Pluck(m, t0, th.beat * 2, c[0] - 24, 0.55, -0.1, 2.5, 0.2);
        Pluck(m, t0 + th.beat * 2, th.beat * 2, c[0] - 17, 0.45, -0.1, 2.5, 0.2);
        for (int e = 0; e < 8; e++) {
            int note = c[(size_t)e % c.size()] + (e >= 4 ? 12 : 0);
            Pluck(m, t0 + e * th.beat / 2, th.beat, note, 0.22, -0.5, th.decay, th.bright);
        }
        for (int q = 0; q < 4; q++) {
            int note = th.melody[(b * 4 + q) % th.melody.size()];
            if (note)
                Pluck(m, t0 + q * th.beat, th.beat * 1.5, note, 0.32, 0.5, th.decay * 0.6, th.bright * 0.6);
        }
    }
    *loopStart = bar;
    return m.Pcm(2, 0.9);
}

// The river: low-passed noise with slow gusts; the last half second is cross-faded into the first so
// that the loop has no seam.
PcmAudio River() {
    const double seconds = 3;
    const long n = (long)(seconds * kRate), fade = kRate / 2;
    std::vector<double> v(n + fade);
    uint32_t x = 12345;
    double lp = 0, lp2 = 0;
    for (long i = 0; i < n + fade; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        double white = (x / 4294967295.0) * 2 - 1;
        lp += 0.25 * (white - lp);
        lp2 += 0.5 * (lp - lp2);
        double gust = 0.75 + 0.25 * std::sin(2 * kPi * i / (double)n);
        v[i] = lp2 * gust * 1.6;
    }
    Mix m(seconds);
    for (long i = 0; i < n; i++) {
        double s = v[i];
        if (i < fade) s = s * ((double)i / fade) + v[n + i] * (1 - (double)i / fade);
        m.Add(i, s, 0);
    }
    return m.Pcm(1, 1.0);
}

// A struck bell: inharmonic partials with their own decays.
void Bell(Mix& m, double start, double hz, double amp, double length) {
    static const double kPartials[5][3] = {
        {1.0, 1.0, 1.6}, {2.01, 0.6, 2.4}, {2.76, 0.4, 3.5}, {4.07, 0.25, 5}, {5.4, 0.15, 7}};
    long s0 = (long)(start * kRate), n = (long)(length * kRate);
    for (long i = 0; i < n; i++) {
        double t = (double)i / kRate, v = 0;
        for (auto& p : kPartials)
            v += p[1] * std::exp(-t * p[2]) * std::sin(2 * kPi * hz * p[0] * t);
        m.Add(s0 + i, amp * v * std::min(1.0, t * 800), 0);
    }
}

PcmAudio Ding() {
    Mix m(1.5);
    Bell(m, 0, 1318.5, 0.5, 1.5);
    return m.Pcm(1, 1.0);
}

// The school bell: four notes of a chime.
PcmAudio SchoolBell() {
    Mix m(4.0);
    const int notes[4] = {76, 72, 74, 67};
    for (int k = 0; k < 4; k++)
        Bell(m, k * 0.6, NoteHz(notes[k]), 0.35, 4.0 - k * 0.6);
    return m.Pcm(1, 1.0);
}

// Two footsteps: short thumps of low noise.
PcmAudio Steps() {
    Mix m(0.8);
    uint32_t x = 99;
    for (int k = 0; k < 2; k++) {
        double lp = 0;
        for (long i = 0; i < kRate / 8; i++) {
            x = x * 1664525 + 1013904223;
            double white = (x >> 8) / 8388608.0 - 1;
            lp += 0.08 * (white - lp);
            double t = (double)i / kRate;
            m.Add((long)(k * 0.4 * kRate) + i, 3.0 * lp * std::exp(-t * 30), 0);
        }
    }
    return m.Pcm(1, 1.0);
}

// A distant firework: a low boom with a crackling tail.
PcmAudio Firework() {
    Mix m(2.0);
    uint32_t x = 7;
    double lp = 0;
    for (long i = 0; i < 2 * kRate; i++) {
        double t = (double)i / kRate;
        x = x * 1664525 + 1013904223;
        double white = (x >> 8) / 8388608.0 - 1;
        lp += 0.05 * (white - lp);
        double boom =
            std::sin(2 * kPi * (60 - 20 * t) * t) * std::exp(-t * 4) * 0.8 + lp * 2 * std::exp(-t * 3);
        double crackle = (x & 0x3F) == 0 ? white * std::exp(-t * 1.5) * 0.6 : 0;
        m.Add(i, boom + crackle, 0);
    }
    return m.Pcm(1, 1.0);
}

// The voiced lines: clip name, speaker (pitch), text.
struct VoiceLine {
    const char* name;
    int pitch;
    const char* text;
};
const VoiceLine kVoices[] = {
    {"AK001", 70, "おはよう！今日はいい天気だね。"},
    {"HI001", 35, "あかり？こんなに早く、どうしたの。"},
    {"AK002", 70, "えへへ、ひかるを待ってたの。一緒に学校まで歩こうと思って。"},
    {"HI002", 35, "放課後の教室って、なんだか静かだね。"},
    {"AK003", 70, "でも、ひかるがいるから平気！"},
    {"AK004", 70, "見て！提灯がともってる！"},
    {"HI003", 35, "ほんとだ。毎年、この景色を見にきてるんだ。"},
    {"AK005", 70, "また来年も、来ようね。"},
};

// Speaks one line into a WAV file with espeak-ng (started directly, no shell). The text is kept
// beside the clip so that an unchanged line is not spoken again.
bool Speak(const fs::path& dir, const VoiceLine& line, bool* missingSynth) {
    fs::path wav = dir / (std::string(line.name) + ".wav"), said = dir / (std::string(line.name) + ".said");
    std::string key = std::to_string(line.pitch) + ":" + line.text;
    std::vector<unsigned char> old = fs::exists(said) ? ReadAll(said) : std::vector<unsigned char>();
    if (fs::exists(wav) && std::string(old.begin(), old.end()) == key) {
        unchanged++;
        return true;
    }
    std::string pitch = std::to_string(line.pitch), out = wav.string();
    const char* argv[] = {"espeak-ng",   "-v", "ja",        "-s",      "150",  "-p",
                          pitch.c_str(), "-w", out.c_str(), line.text, nullptr};
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *missingSynth = true;
        return true;
    }
    written++;
    return SaveText(said, key);
}

} // namespace

bool GenerateSound(const fs::path& outDir) {
    std::error_code ec;
    for (const char* sub : {"music", "se", "voice"})
        fs::create_directories(outDir / sub, ec);
    if (ec) return false;
    bool ok = true;
    char loopText[32];
    double loop = 0;

    Theme morning;
    morning.beat = 0.5;
    morning.chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                      {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62, 65}};
    morning.melody = {76, 79, 81, 79, 76, 74, 72, 0, 72, 74, 76, 72, 74, 0,  67, 0,
                      76, 79, 81, 84, 83, 81, 79, 0, 77, 76, 74, 72, 74, 76, 74, 0};
    morning.decay = 4;
    morning.bright = 0.8;
    ok &= SaveWav(outDir / "music/01.wav", Compose(morning, &loop));
    std::snprintf(loopText, sizeof loopText, "%.3f\n", loop);
    ok &= SaveText(outDir / "music/01.loop", loopText);

    Theme night;
    night.beat = 0.75;
    night.chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                    {57, 60, 64}, {50, 53, 57}, {52, 56, 59}, {57, 60, 64}};
    night.melody = {72, 0,  76, 74, 72, 71, 69, 0, 67, 69, 72, 0,  71, 0, 67, 0,
                    69, 72, 76, 79, 77, 76, 74, 0, 76, 0,  71, 68, 69, 0, 0,  0};
    night.decay = 2;
    night.bright = 0.3;
    ok &= SaveWav(outDir / "music/02.wav", Compose(night, &loop));
    std::snprintf(loopText, sizeof loopText, "%.3f\n", loop);
    ok &= SaveText(outDir / "music/02.loop", loopText);

    ok &= SaveWav(outDir / "se/RIVER.wav", River());
    ok &= SaveWav(outDir / "se/DING.wav", Ding());
    ok &= SaveWav(outDir / "se/BELL.wav", SchoolBell());
    ok &= SaveWav(outDir / "se/STEP.wav", Steps());
    ok &= SaveWav(outDir / "se/FIREWORK.wav", Firework());
    ok &= SaveSearchMapSounds(outDir, SaveWav);

    bool missingSynth = false;
    for (const VoiceLine& line : kVoices)
        ok &= Speak(outDir / "voice", line, &missingSynth);
    if (missingSynth)
        std::fprintf(stderr, "demo generator: espeak-ng did not run; the demo's voices are left out\n");
    std::printf("demo sounds: %d written, %d unchanged\n", written, unchanged);
    return ok;
}
