// The demo generator's sounds: the reader that finds the voiced lines in the scripts, the music
// tracks (their loop points run on seamlessly, and the tracks are distinct pieces) and the
// ambience loops and one-shot effects.
#include "demo_synth.h"
#include "demo_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

VoiceReadContext DemoContext() {
    VoiceReadContext c;
    ReadDefaultNames("# names\ndefault_name_0 = \"あかり\"\ndefault_name_1 = \"ひかる\"\n"
                     "default_name_2=しずく\ndefault_name_10 = \"x\"\n",
                     c);
    ReadDefinitions("; heading\n#HERO\tしずく\n", c);
    return c;
}

TEST(DemoVoiceReader, FindsEachVoicedPageAndItsText) {
    struct Voiced {
        std::string name, text, unnamed; // unnamed: the text without name 0, "" when it has none
    };
    struct Case {
        const char* what;
        const char* source;
        std::vector<Voiced> voiced;
        std::vector<std::string> warnings; // parts of the warnings, in order
    };
    const Case cases[] = {
        {"a speaker line, then the page's one line",
         "@CV AK001\n>$0\n「おはよう！」\n次のページ。\n",
         {{"AK001", "「おはよう！」", ""}},
         {}},
        {"run on by \\ and ￥ through blank, comment, command and click-wait lines; names filled in",
         "*cv ak002\n>＄０\n「$1、\\\n\n;; a note\n@SE DING\n待ってたの￥\n=\nね。」 // said "
         "softly\nもう一行。\n",
         {{"AK002",
           "「ひかる、待ってたの"
           "ね。」",
           ""}},
         {}},
        {"commands and statements between the @CV and its text; definitions of _DEF and the script",
         "#PLACE\t灯台\n@CV SZ001\t\n@SPR #SHIZUKU_SMILE\n!V1=1\n#HEROは#PLACEへ。＄２\n",
         {{"SZ001", "しずくは灯台へ。しずく", ""}},
         {}},
        {"CRLF lines and a byte-order mark; two voices in a row",
         "\xEF\xBB\xBF@CV AK003\r\nひとつ。\r\n@CV SZ002\r\nふたつ。\r\n",
         {{"AK003", "ひとつ。", ""}, {"SZ002", "ふたつ。", ""}},
         {}},
        {"a line that says name 0 has a text without it",
         "@CV AK011\n>$0\n「$0って呼んで、＄１。＄０！」\n",
         {{"AK011", "「あかりって呼んで、ひかる。あかり！」", "「って呼んで、ひかる。！」"}},
         {}},
        {"a @CV alone stops the voice: nothing to speak", "@CV\nただの地の文。\n", {}, {}},
        {"a @CV whose page never comes",
         "@CV AK004\n:LABEL\nあとの文。\n@CV AK005\n@CV AK006\n!V1=2\n@CV AK007",
         {},
         {":1: warning: @CV AK004 has no text", ":4: warning: @CV AK005 has no text",
          ":5: warning: @CV AK006 has no text", ":7: warning: @CV AK007 has no text"}},
        {"a run-on page cut short by a choice keeps what it has",
         "@CV AK008\n前半\\\n<選ぶ\n",
         {{"AK008", "前半", ""}},
         {}},
        {"names that are not file names are refused",
         "@CV ../AK001\na\n@CV VOICE/A1\nb\n@CV A\\B\nc\n@CV ..\nd\n@CV A\x01\ne\n@CV AK009\nf\n",
         {{"AK009", "f", ""}},
         {"path separator", "path separator", "path separator", "not a file name", "control character"}},
        {"a list script holds data, not pages", "#RULE_VIEWER\n@CV AK010\nテキスト\n", {}, {}},
    };
    const VoiceReadContext context = DemoContext();
    for (const Case& c : cases) {
        std::vector<VoicedLine> out;
        std::vector<std::string> warnings;
        ReadVoicedLines(c.source, "t.s", context, out, warnings);
        ASSERT_EQ(out.size(), c.voiced.size()) << c.what;
        for (size_t i = 0; i < out.size(); i++) {
            EXPECT_EQ(out[i].name, c.voiced[i].name) << c.what;
            EXPECT_EQ(out[i].text, c.voiced[i].text) << c.what;
            EXPECT_EQ(out[i].unnamed, c.voiced[i].unnamed) << c.what;
        }
        ASSERT_EQ(warnings.size(), c.warnings.size())
            << c.what << ": " << (warnings.empty() ? "" : warnings[0]);
        for (size_t i = 0; i < warnings.size(); i++)
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << c.what << ": " << warnings[i];
    }
}

// Left and right of frame f.
double At(const PcmAudio& a, long f, int ch) {
    return a.samples[(size_t)(f * a.channels + ch)];
}

// How far the loop's return bends the waveform: the second difference across the jump from the
// last frame to the loop frame, over the largest second difference of the sound around it (a
// tenth of a second before the end and after the loop frame). A continuous return stays at or
// below 1; a cut note, a chord that starts only on the first pass, or a misplaced loop point
// jumps over it.
double SeamRoughness(const PcmAudio& a, long loop) {
    const long n = a.Frames(), near = kSynthRate / 10;
    double inside = 1, seam = 0;
    auto bend = [&](long f, int ch) {
        return std::fabs(At(a, f + 1, ch) - 2 * At(a, f, ch) + At(a, f - 1, ch));
    };
    for (int ch = 0; ch < a.channels; ch++) {
        for (long f = std::max(1L, n - near); f + 1 < n; f++)
            inside = std::max(inside, bend(f, ch));
        for (long f = loop + 1; f < std::min(n - 1, loop + near); f++)
            inside = std::max(inside, bend(f, ch));
        seam = std::max(seam, std::fabs(At(a, loop, ch) - 2 * At(a, n - 1, ch) + At(a, n - 2, ch)));
        seam = std::max(seam, std::fabs(At(a, loop + 1, ch) - 2 * At(a, loop, ch) + At(a, n - 1, ch)));
    }
    return seam / inside;
}

TEST(DemoMusic, TracksLoopSeamlesslyAndAreDistinct) {
    std::vector<PcmAudio> tracks;
    std::vector<long> loops;
    for (int t = 1; t <= kDemoTracks; t++) {
        long loop = -1;
        tracks.push_back(DemoMusic(t, &loop));
        const PcmAudio& a = tracks.back();
        ASSERT_EQ(a.channels, 2) << "track " << t;
        EXPECT_EQ(a.rate, kSynthRate);
        // An intro of its own before the loop, and a loop of at least fifteen seconds.
        EXPECT_GT(loop, kSynthRate * 2) << "track " << t;
        EXPECT_GT(a.Frames() - loop, kSynthRate * 15) << "track " << t;
        EXPECT_LE(SeamRoughness(a, loop), 1.0) << "track " << t;
        // The loop point is where the piece is: a point a tenth of a second off is heard.
        EXPECT_GT(SeamRoughness(a, loop + kSynthRate / 10), 1.0) << "track " << t;
        loops.push_back(loop);
    }
    long loop = 0;
    EXPECT_TRUE(DemoMusic(0, &loop).samples.empty());
    EXPECT_TRUE(DemoMusic(kDemoTracks + 1, &loop).samples.empty());

    // Distinct pieces: over the first ten seconds of their loops, no two tracks correlate.
    for (int i = 0; i < kDemoTracks; i++)
        for (int j = i + 1; j < kDemoTracks; j++) {
            double xy = 0, xx = 0, yy = 0;
            for (long f = 0; f < kSynthRate * 10; f++) {
                double x = At(tracks[i], loops[i] + f, 0), y = At(tracks[j], loops[j] + f, 0);
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.3) << "tracks " << i + 1 << " and " << j + 1;
        }
}

TEST(DemoEffects, LoopsRunOnIntoTheirStartAndOneShotsEndInSilence) {
    std::vector<std::string> names;
    for (int k = 0; k < kDemoEffectCount; k++) {
        const DemoEffect& e = kDemoEffects[k];
        names.push_back(e.name);
        PcmAudio a = e.make();
        ASSERT_EQ(a.channels, 1) << e.name;
        ASSERT_GT(a.Frames(), kSynthRate / 4) << e.name;
        double sum = 0;
        for (int16_t s : a.samples)
            sum += std::abs((int)s);
        EXPECT_GT(sum / (double)a.samples.size(), 300) << e.name << " is audible";
        if (e.loops) {
            EXPECT_GE(a.Frames(), kSynthRate * 3) << e.name;
            EXPECT_LE(SeamRoughness(a, 0), 1.0) << e.name;
        } else {
            EXPECT_LT(std::abs(At(a, 0, 0)), 200) << e.name;
            EXPECT_LT(std::abs(At(a, a.Frames() - 1, 0)), 200) << e.name;
        }
    }
    for (const char* want :
         {"RIVER", "WAVES", "WIND", "RAIN", "DING", "BELL", "STEP", "FIREWORK", "DOOR", "CHIME"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

} // namespace
