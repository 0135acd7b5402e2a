// Sound end to end: a fixture game whose music, voice and effects are built by akaritool build
// (streamed music in kv_bgm.kve, Ogg clips in kv_cv.kve / kv_se.kve) and played by akaritool play.
#include "play_fixture.h"
#include "test_audio.h"

#include <cmath>

using namespace spine;

namespace {

// Mean absolute sample of the capture between two times (ms), both channels.
double Loudness(const Bytes& wav, int fromMs, int toMs) {
    double sum = 0;
    long n = 0;
    for (long i = 44 + (long)fromMs * 441 / 10 * 4;
         i + 1 < (long)wav.size() && i < 44 + (long)toMs * 441 / 10 * 4; i += 2) {
        sum += std::abs((int16_t)(wav[i] | wav[i + 1] << 8));
        n++;
    }
    return n ? sum / n : 0;
}

} // namespace

TEST_F(SpineDirTest, SoundChannelsPlayThroughTheWholeGameBuild) {
    fs::path src = dir / "src";
    fs::copy(FixtureSource("sound_story"), src, fs::copy_options::recursive);
    // A game needs its graphics archive; borrow the hello fixture's picture.
    fs::copy(FixtureSource("hello") / "images", src / "images", fs::copy_options::recursive);
    ASSERT_TRUE(WriteTone(src / "music/01.wav", 22050, 2, 6, 330, 9000));
    WriteText(src / "music/01.loop", "1.5\n");
    ASSERT_TRUE(WriteTone(src / "voice/A01.wav", 22050, 1, 0.5, 500, 8000));
    ASSERT_TRUE(WriteTone(src / "se/RAIN.wav", 22050, 1, 1, 200, 8000));
    ASSERT_TRUE(WriteTone(src / "se/DING.wav", 22050, 1, 0.2, 900, 8000));
    ASSERT_TRUE(BuildGame(src, "game"));
    for (const char* f : {"kv_bgm.kve", "kv_cv.kve", "kv_se.kve"})
        EXPECT_TRUE(fs::exists(dir / "game" / f)) << f;

    std::vector<std::string> s;
    std::string out, err;
    ASSERT_EQ(RunPlay("game", "frames 3\nstate\nframes 40\nstate\nidle\nstate\n",
                      kPlayOptions + " --audio sound.wav", &s, &err, &out),
              0)
        << err;
    ASSERT_GE(s.size(), 3u) << out;
    // During the first wait: music, the loop effect and the voice are on.
    EXPECT_EQ(Field(s[0], "MusicTrack"), "1");
    EXPECT_EQ(Field(s[0], "LoopEffectName"), "\"RAIN\"");
    EXPECT_NE(Field(s[0], "voice").find("A01.ogg"), std::string::npos) << s[0];
    // During the second: the loop effect was stopped and the music fades (its number is 0 at once).
    EXPECT_EQ(Field(s[1], "LoopEffectName"), "\"\"");
    EXPECT_EQ(Field(s[1], "MusicTrack"), "0");
    // At the page: the music starts again; a missing voice plays nothing.
    EXPECT_EQ(Field(s[2], "MusicTrack"), "1");
    EXPECT_EQ(Field(s[2], "voice"), "\"\"");
    EXPECT_NE(err.find("NOPE"), std::string::npos) << err; // reported
    Bytes wav = ReadBytes("sound.wav");
    ASSERT_GT(wav.size(), 44u + 44100 * 4);
    EXPECT_GT(Loudness(wav, 200, 700), 1000); // music, rain and voice together
}

namespace {
// Level in dB (relative to full scale) of the capture between two times.
double LevelDb(const Bytes& wav, int fromMs, int toMs) {
    double mean = Loudness(wav, fromMs, toMs);
    return mean > 0 ? 20 * std::log10(mean / 32768) : -200;
}
} // namespace

TEST_F(SpineDirTest, StreamedMusicFadesSteadilyToSilenceAndVolumeZeroIsSilent) {
    // At full volume the level must fall from the start of the fade, not stay flat and then cut.
    for (int music : {255, 0}) {
        fs::path src = dir / ("src" + std::to_string(music)), game = dir / ("game" + std::to_string(music));
        fs::copy(FixtureSource("sound_story"), src, fs::copy_options::recursive);
        fs::copy(FixtureSource("hello") / "images", src / "images", fs::copy_options::recursive);
        WriteTone(src / "music/01.wav", 22050, 2, 6, 330, 9000);
        // MUSIC -20 runs 50 frames (800 ms), starting after the 500 ms wait.
        WriteText(src / "scripts/_start.s", "@MUSIC 1\n@SLEEP 500\n@MUSIC -20\n@SLEEP 1500\nlast line\n");
        WriteText(src / "config.ini", "config_name = \"akari_fade\"\nwindow_title = \"fade\"\nsize_code = 0\n"
                                      "font_face = 1\nfont_size_base = 1\ndefault_volumes = 255, " +
                                          std::to_string(music) + ", 255, 255, 255\n");
        ASSERT_TRUE(BuildGame(src, game));
        std::string err;
        ASSERT_EQ(RunPlay(game, "idle\n", kPlayOptions + " --audio fade.wav", nullptr, &err), 0) << err;
        Bytes wav = ReadBytes("fade.wav");
        ASSERT_GT(wav.size(), 44u + 2 * 44100 * 4);
        if (music == 0) {
            EXPECT_LT(Loudness(wav, 200, 500), 0.5) << "music at volume 0 is silent";
            continue;
        }
        double plateau = LevelDb(wav, 300, 500), previous = plateau;
        std::vector<double> levels;
        for (int t = 600; t <= 1240; t += 160) {
            double db = LevelDb(wav, t, t + 80);
            levels.push_back(db);
            EXPECT_LT(db, previous + 0.5) << "the level never rises during the fade, at " << t << " ms";
            previous = db;
        }
        // Roughly linear in dB: about halfway through the fade it is well below the start.
        EXPECT_LT(levels[2], plateau - 15) << "at 920 ms";
        EXPECT_GT(levels[2], plateau - 50) << "at 920 ms";
        EXPECT_LT(Loudness(wav, 1500, 1900), 0.5) << "silent after the fade";
    }
}

TEST_F(SpineDirTest, AutoModeWaitsForTheVoiceBeforeItTurnsThePage) {
    fs::path src = dir / "src";
    fs::copy(FixtureSource("sound_story"), src, fs::copy_options::recursive);
    fs::copy(FixtureSource("hello") / "images", src / "images", fs::copy_options::recursive);
    WriteTone(src / "voice/A01.wav", 22050, 1, 2.0, 500, 8000); // 125 frames
    // V1 is set by the first record after the first page.
    WriteText(src / "scripts/_start.s", "!S1=1\n@CV A01\nfirst line\n!V1=1\nsecond line\n");
    ASSERT_TRUE(BuildGame(src, "game"));
    std::vector<std::string> s;
    std::string err;
    // A (key 30) turns auto mode on at the page end; its countdown is far shorter than the voice.
    const char* input = "watch V1\nidle\nkey 30\nframes 60\nstate\nframes 200\nstate\n";
    ASSERT_EQ(RunPlay("game", input, kPlayOptions, &s, &err), 0) << err;
    ASSERT_GE(s.size(), 2u);
    EXPECT_NE(Field(s[0], "AutoMode"), "0") << s[0];
    EXPECT_NE(Field(s[0], "voice").find("A01.ogg"), std::string::npos) << s[0];
    EXPECT_EQ(Field(s[0], "PageLines"), "[\"first line\"]") << "the voice still speaks";
    EXPECT_EQ(Field(Field(s[0], "vars"), "V1"), "0") << s[0];
    EXPECT_EQ(Field(s[1], "voice"), "\"\"") << s[1];
    EXPECT_EQ(Field(Field(s[1], "vars"), "V1"), "1") << "turned once the voice ended: " << s[1];
}
