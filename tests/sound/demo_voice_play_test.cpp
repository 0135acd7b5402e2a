// The demo generator's voices end to end: a game's @CV lines, spoken by the generator when
// akaritool build runs it, play on their pages in akaritool play. (That every @CV of the demo has
// its clip is the lint's check: MakerTools.TheDemoLintsClean.)
#include "demo_voice.h"
#include "audio_io.h"
#include "play_fixture.h"
#include "sjis_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace spine;

namespace {

std::string GeneratorPath() {
    return (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The median fundamental frequency of the voiced stretches of a clip: for each loud 40 ms window,
// the lag of 80..500 Hz with the strongest normalised autocorrelation.
double MedianPitch(const PcmAudio& a) {
    const long window = a.rate / 25;
    std::vector<double> pitches;
    for (long start = 0; start + window + a.rate / 80 < a.Frames(); start += window) {
        auto x = [&](long f) { return (double)a.samples[(size_t)(f * a.channels)]; };
        double energy = 0;
        for (long f = start; f < start + window; f++)
            energy += x(f) * x(f);
        if (energy / window < 1000.0 * 1000.0) continue;
        double best = 0;
        long bestLag = 0;
        for (long lag = a.rate / 500; lag <= a.rate / 80; lag++) {
            double xy = 0, yy = 0;
            for (long f = start; f < start + window; f++) {
                xy += x(f) * x(f + lag);
                yy += x(f + lag) * x(f + lag);
            }
            double r = xy / std::sqrt(energy * yy + 1);
            if (r > best) best = r, bestLag = lag;
        }
        if (best > 0.6) pitches.push_back((double)a.rate / (double)bestLag);
    }
    if (pitches.empty()) return 0;
    std::sort(pitches.begin(), pitches.end());
    return pitches[pitches.size() / 2];
}

class DemoVoicePlay : public SpineDirTest {};

// A maker's two voiced lines (one of あかり, one of しずく) in a small game built with the demo's
// generator: each plays on its own page, the engine shows the text the clip was spoken from, and
// あかり speaks higher than しずく. A line whose @CV is gone loses its clip on the next build.
TEST_F(DemoVoicePlay, ScriptLinesAreSpokenAndPlayOnTheirPages) {
    fs::path src = dir / "src";
    fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
    WriteText(src / "config.ini", ReadFile(src / "config.ini") + "default_name_1 = \"ひかる\"\n");
    const std::string script =
        "@CV AK901\n>$0\n「$1、おはよう！\\\nいい天気だね。」\n"
        "@CV SZ901\n>しずく\n「$0、灯台の灯りが見える？」\n@CV AK902\n>$0\n「またね。」\n";
    WriteText(src / "scripts/_start.s", script);
    // A source in Shift-JIS is read too (a script nothing jumps to: only its voice is made).
    WriteText(src / "scripts/other.s", Sjis("@CV SZ902\n>しずく\n「灯台へ。」\n"));
    ASSERT_TRUE(BuildGame(src, "game", "--generator " + GeneratorPath()));
    const fs::path voices = dir / "game/.gen/voice";
    if (!fs::exists(voices / "AK901.wav")) GTEST_SKIP() << "espeak-ng is not installed: no voices to play";

    std::vector<std::string> s;
    std::string out, err;
    ASSERT_EQ(RunPlay("game", "frames 40\nstate\nidle\nclick\nframes 20\nstate\n",
                      "--registry reg.ini --audio talk.wav", &s, &err, &out),
              0)
        << err;
    ASSERT_EQ(s.size(), 3u) << out;
    EXPECT_TRUE(Has(Field(s[0], "voice"), "AK901.ogg")) << s[0];
    EXPECT_TRUE(Has(Field(s[1], "voice"), "SZ901.ogg")) << s[1];
    EXPECT_EQ(Field(s[1], "NamePlateText"), "\"しずく\"");
    // The generator spoke what the page shows: its lines joined, the names filled in.
    VoiceReadContext context;
    ReadDefaultNames(ReadFile(src / "config.ini"), context);
    std::vector<VoicedLine> lines;
    std::vector<std::string> warnings;
    ReadVoicedLines(script, "_start.s", context, lines, warnings);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Field(s[0], "PageLines"), "[\"「ひかる、おはよう！\",\"いい天気だね。」\"]");
    EXPECT_EQ(lines[0].text, "「ひかる、おはよう！いい天気だね。」");
    EXPECT_TRUE(Has(ReadFile(voices / "AK901.said"), lines[0].text));
    EXPECT_TRUE(Has(ReadFile(voices / "SZ902.said"), "「灯台へ。」"));
    // The clip played once あかり is renamed: only a line that says her name has one.
    EXPECT_FALSE(fs::exists(voices / "AK901X.wav"));
    EXPECT_TRUE(Has(ReadFile(voices / "SZ901X.said"), "「、灯台の灯りが見える？」"));
    // The capture is loud while the first line is spoken (nothing else plays in this game).
    PcmAudio talk, ak, sz;
    std::string error;
    ASSERT_TRUE(ReadWav((dir / "talk.wav").string(), talk, error)) << error;
    ASSERT_GT(talk.Frames(), talk.rate * 6 / 10);
    double loud = 0;
    for (long f = talk.rate / 10; f < talk.rate * 6 / 10; f++)
        loud += std::abs((double)talk.samples[(size_t)(f * talk.channels)]);
    EXPECT_GT(loud / (talk.rate / 2), 200) << "the voice is heard";

    ASSERT_TRUE(ReadWav((voices / "AK901.wav").string(), ak, error)) << error;
    ASSERT_TRUE(ReadWav((voices / "SZ901.wav").string(), sz, error)) << error;
    EXPECT_GT(MedianPitch(ak), 1.15 * MedianPitch(sz))
        << MedianPitch(ak) << " Hz, " << MedianPitch(sz) << " Hz";

    WriteText(src / "scripts/_start.s", "@CV AK901\n>$0\n「$1、おはよう！\\\nいい天気だね。」\n");
    ASSERT_TRUE(BuildGame(src, "game", "--generator " + GeneratorPath()));
    EXPECT_TRUE(fs::exists(voices / "AK901.wav"));
    EXPECT_FALSE(fs::exists(voices / "SZ901.wav"));
    EXPECT_FALSE(fs::exists(voices / "SZ901X.wav"));
    std::string list;
    ASSERT_EQ(Tool("dxa list " + (dir / "game/kv_cv.kve").string(), &list), 0);
    EXPECT_TRUE(Has(list, "AK901.ogg"));
    EXPECT_TRUE(Has(list, "CV_TEST.ogg")) << "the settings screen's voice test";
    EXPECT_FALSE(Has(list, "SZ901.ogg")) << list;
}

} // namespace
