// The demo's music, voices and sound effects, made at build time:
//   music/NN.wav + NN.loop   tracks 1..5 (demo_synth.cpp): an intro, then a loop whose end runs
//                            on into its start; NN.loop holds the loop start in seconds
//   se/NAME.wav              the ambience loops (RIVER, WAVES, WIND, RAIN) and the one-shot
//                            effects (DING, BELL, STEP, FIREWORK, DOOR, CHIME)
//   voice/NAME.wav           every "@CV NAME" line of the game's scripts, spoken by espeak-ng's
//                            Japanese voice with the settings of its speaker's prefix, from
//                            the pronunciation MeCab gives (when it is installed); NAMEX for
//                            a line that says name 0, without it; and CV_TEST, the settings
//                            screen's voice test
// Files are rewritten only when their bytes change, so rebuilding the game redoes nothing.
#include "demo_sound.h"
#include "demo_map.h"
#include "demo_synth.h"
#include "demo_voice.h"

#include "audio_io.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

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

// How each speaker's lines are spoken, by the clip name's prefix: あかり bright and quick,
// しずく calm, slower and lower. Lines of any other prefix get the plain voice.
struct Speaker {
    const char* prefix;
    const char* voice; // espeak-ng voice and variant
    int pitch;         // 0..99
    int speed;         // words a minute
};
const Speaker kSpeakers[] = {
    {"CV_TEST", "ja+f2", 78, 165}, // the settings screen's voice test, in あかり's voice
    {"AK", "ja+f2", 78, 165},
    {"SZ", "ja+f4", 42, 135},
    {"", "ja", 50, 150},
};

const Speaker& SpeakerOf(const std::string& name) {
    for (const Speaker& s : kSpeakers)
        if (name.compare(0, std::char_traits<char>::length(s.prefix), s.prefix) == 0) return s;
    return kSpeakers[sizeof kSpeakers / sizeof kSpeakers[0] - 1];
}

std::string ReadText(const fs::path& path) {
    std::vector<unsigned char> bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

// A script source as UTF-8: sources may be written in Shift-JIS too (as the compiler accepts).
std::string ReadSource(const fs::path& path) {
    std::string text = ReadText(path);
    return IsValidUtf8(text) ? text : SjisToUtf8(text);
}

// Runs a program with its arguments (no shell) and waits for it; true when it exits with 0.
bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How the lines are pronounced, in katakana, by MeCab's dictionary: espeak-ng's Japanese voice
// knows the kana but reads a kanji as the name of a character class. One run for all lines
// (one line of input each, through files in dir); the texts as they are when MeCab is missing.
std::vector<std::string> Readings(const fs::path& dir, const std::vector<VoicedLine>& lines) {
    std::vector<std::string> readings;
    for (const VoicedLine& v : lines)
        readings.push_back(v.text);
    if (lines.empty()) return readings;
    fs::path in = dir / ".readings-in.txt", out = dir / ".readings-out.txt";
    std::string text;
    for (const VoicedLine& v : lines)
        text += v.text + "\n";
    std::vector<std::string> said;
    std::error_code ec;
    std::ofstream(in, std::ios::binary) << text;
    if (Run({"mecab", "--node-format=%f[8]", "--unk-format=%m", "--eos-format=\\n", "-o", out.string(),
             in.string()})) {
        std::string all = ReadText(out);
        for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            said.push_back(all.substr(at, end - at));
    }
    fs::remove(in, ec);
    fs::remove(out, ec);
    if (said.size() != lines.size()) {
        std::fprintf(stderr, "demo generator: MeCab did not run; the voices read kanji as they are\n");
        return readings;
    }
    return said;
}

// Speaks one line into a WAV file with espeak-ng (started directly, no shell). The settings, the
// text and its reading are kept beside the clip, so that an unchanged line is not spoken again.
bool Speak(const fs::path& dir, const VoicedLine& line, const std::string& reading, bool* missingSynth) {
    const Speaker& who = SpeakerOf(line.name);
    fs::path wav = dir / (line.name + ".wav"), said = dir / (line.name + ".said");
    std::string pitch = std::to_string(who.pitch), speed = std::to_string(who.speed);
    std::string key = std::string(who.voice) + " " + pitch + " " + speed + ":" + line.text + "\n" + reading;
    if (fs::exists(wav) && fs::exists(said) && ReadText(said) == key) {
        unchanged++;
        return true;
    }
    if (*missingSynth) return true;
    if (!Run({"espeak-ng", "-v", who.voice, "-s", speed, "-p", pitch, "-w", wav.string(), "--", reading})) {
        *missingSynth = true;
        return true;
    }
    written++;
    return SaveText(said, key);
}

// The voiced lines of every script in SRC_DIR/scripts, in file order. A clip name voiced twice
// with different texts keeps its first text (a warning names the second).
std::vector<VoicedLine> ScriptVoices(const fs::path& srcDir) {
    VoiceReadContext context;
    ReadDefaultNames(ReadText(srcDir / "config.ini"), context);
    ReadDefinitions(ReadSource(srcDir / "scripts" / "_DEF.s"), context);
    std::set<fs::path> scripts;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(srcDir / "scripts", ec))
        if (e.path().extension() == ".s") scripts.insert(e.path());
    std::vector<VoicedLine> lines;
    std::vector<std::string> warnings;
    std::map<std::string, std::string> said;
    for (const fs::path& script : scripts) {
        std::vector<VoicedLine> found;
        ReadVoicedLines(ReadSource(script), script.string(), context, found, warnings);
        for (const VoicedLine& v : found) {
            auto [at, fresh] = said.emplace(v.name, v.text);
            if (fresh)
                lines.push_back(v);
            else if (at->second != v.text)
                warnings.push_back(script.string() + ":" + std::to_string(v.line) + ": warning: @CV " +
                                   v.name + " voices another text too; it keeps the first");
        }
    }
    for (const std::string& w : warnings)
        std::fprintf(stderr, "%s\n", w.c_str());
    return lines;
}

// Clips whose @CV line is gone are removed, so the game's voice archive holds only live lines.
void RemoveStaleVoices(const fs::path& dir, const std::vector<VoicedLine>& lines) {
    std::set<std::string> live;
    for (const VoicedLine& v : lines)
        live.insert(v.name);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        if ((ext == ".wav" || ext == ".said") && !live.count(e.path().stem().string()))
            stale.push_back(e.path());
    }
    for (const fs::path& p : stale)
        fs::remove(p, ec);
}

} // namespace

bool GenerateSound(const fs::path& outDir, const fs::path& srcDir) {
    std::error_code ec;
    for (const char* sub : {"music", "se", "voice"})
        fs::create_directories(outDir / sub, ec);
    if (ec) return false;
    bool ok = true;
    for (int track = 1; track <= kDemoTracks; track++) {
        long loopFrame = 0;
        PcmAudio music = DemoMusic(track, &loopFrame);
        char name[16], loopText[32];
        std::snprintf(name, sizeof name, "music/%02d", track);
        // Six decimals: the build rounds the seconds back to exactly this frame.
        std::snprintf(loopText, sizeof loopText, "%.6f\n", (double)loopFrame / kSynthRate);
        if (music.samples.empty()) {
            std::fprintf(stderr, "demo generator: music track %d cannot be composed\n", track);
            ok = false;
            continue;
        }
        ok &= SaveWav(outDir / (std::string(name) + ".wav"), music);
        ok &= SaveText(outDir / (std::string(name) + ".loop"), loopText);
    }
    for (int k = 0; k < kDemoEffectCount; k++)
        ok &= SaveWav(outDir / "se" / (std::string(kDemoEffects[k].name) + ".wav"), kDemoEffects[k].make());
    ok &= SaveSearchMapSounds(outDir, SaveWav);

    if (srcDir.empty()) {
        std::fprintf(stderr,
                     "demo generator: no source folder given; the demo's voices are left as they are\n");
    } else {
        std::vector<VoicedLine> lines = ScriptVoices(srcDir);
        // A line that says あかり's name also gets the clip the engine plays instead once she is
        // renamed: NAME + "X", the line without her name.
        for (size_t i = 0, n = lines.size(); i < n; i++) {
            if (lines[i].unnamed.empty()) continue;
            VoicedLine x{lines[i].name + "X", lines[i].unnamed, "", lines[i].line};
            lines.push_back(x);
        }
        // The engine's own clip, unless a script voices it: the settings screen's voice test
        // button plays CV_TEST.
        if (std::none_of(lines.begin(), lines.end(), [](const VoicedLine& v) { return v.name == "CV_TEST"; }))
            lines.push_back(VoicedLine{"CV_TEST", "声の大きさは、これくらいで聞こえるかな？", "", 0});
        RemoveStaleVoices(outDir / "voice", lines);
        std::vector<std::string> readings = Readings(outDir / "voice", lines);
        bool missingSynth = false;
        for (size_t i = 0; i < lines.size(); i++)
            ok &= Speak(outDir / "voice", lines[i], readings[i], &missingSynth);
        if (missingSynth)
            std::fprintf(stderr, "demo generator: espeak-ng did not run; the demo's voices are left out\n");
    }
    std::printf("demo sounds: %d written, %d unchanged\n", written, unchanged);
    return ok;
}
