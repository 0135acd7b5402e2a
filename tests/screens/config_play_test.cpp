// The settings screen end to end: the fixture game tests/games/settings (its pictures and sounds
// written here) built by akaritool build and played by akaritool play: lighting by rectangle,
// choices, switches and sliders by clicks and drags, cancel restoring everything (the display
// mode and the game option's script variable included), the defaults, the volume heard while a
// slider is dragged, the music switch, and the settings kept across a restart of the engine.
#include "audio_io.h"
#include "play_fixture.h"
#include "png_io.h"

#include <cmath>

using namespace spine;

namespace {

constexpr uint32_t kSheet = 0x202020, kLit = 0xFF8000, kKnob = 0xFFFFFF;

void WriteTone(const fs::path& p, double seconds, double hz) {
    PcmAudio audio;
    audio.channels = 2;
    audio.rate = 22050;
    long frames = (long)(audio.rate * seconds);
    audio.samples.resize(frames * 2);
    for (long f = 0; f < frames; f++)
        audio.samples[2 * f] = audio.samples[2 * f + 1] =
            (int16_t)(9000 * std::sin(2 * M_PI * hz * f / audio.rate));
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(WriteWav(p.string(), audio)) << p;
}

// Mean absolute sample of the capture between two frames (16 ms each), both channels.
double Loudness(const Bytes& wav, int fromFrame, int toFrame) {
    double sum = 0;
    long n = 0;
    const long from = 44 + (long)fromFrame * 16 * 441 / 10 * 4, to = 44 + (long)toFrame * 16 * 441 / 10 * 4;
    for (long i = from; i + 1 < (long)wav.size() && i < to; i += 2) {
        sum += std::abs((int16_t)(wav[i] | wav[i + 1] << 8));
        n++;
    }
    return n ? sum / n : 0;
}

// Settings G55 + i as the state line's watched variables.
const char kWatch[] = "watch G60 G61 G62 G59 G67 G69 G86 G90 G91 G95 V20\n";

class SettingsPlay : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        src = dir / "src";
        fs::copy(FixtureSource("settings"), src, fs::copy_options::recursive);
        ASSERT_TRUE(WriteSolidPicture(src / "images/sys_cfg1.png", 640, 480, 0xFF000000 | kSheet));
        ASSERT_TRUE(WriteSolidPicture(src / "images/sys_cfg2.png", 640, 480, 0xFF000000 | kLit));
        ASSERT_TRUE(WriteSolidPicture(src / "images/sys_cfg3.png", 10, 30, 0xFF000000 | kKnob));
        WriteTone(src / "music/01.wav", 8, 330);
        WriteTone(src / "voice/CV_TEST.wav", 0.5, 500);
        ASSERT_TRUE(BuildGame(src, "game"));
    }
    std::vector<std::string> Play(const std::string& input, const std::string& options = kPlayOptions) {
        return PlayLines("game", kWatch + input, options);
    }
    Shot Read(const std::string& name) { return ReadShot(dir / "shots" / name); }
    fs::path src;
};

TEST_F(SettingsPlay, LightingFollowsTheSettingsAndZeroRectanglesStayDead) {
    std::vector<std::string> s =
        Play("idle\nframes 10\nmove 630 470\nframes 2\nstate\nshot open.png\n"
             "click 50 115\nclick 150 75\nmove 630 470\nframes 2\nshot after.png\nstate\n");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "SystemScreen"), "4") << s[0];
    EXPECT_EQ(Field(s[0], "V20"), "2"); // the game option read from its variable
    EXPECT_EQ(Field(s[0], "G86"), "2");
    Shot open = Read("open.png");
    EXPECT_EQ(open.At(60, 35), kLit);     // display mode 0 (window)
    EXPECT_EQ(open.At(150, 35), kSheet);  // full screen
    EXPECT_EQ(open.At(60, 75), kLit);     // instant text off
    EXPECT_EQ(open.At(150, 115), kSheet); // simple transitions on: off
    // Simple transitions off (rectangle 5) has a zero coordinate: never lit although its value holds.
    EXPECT_EQ(open.At(50, 115), kSheet);
    EXPECT_EQ(open.At(330, 35), kLit);  // the music switch: music is on
    EXPECT_EQ(open.At(190, 255), kLit); // game option 0 value 2
    EXPECT_EQ(open.At(50, 195), kLit);  // rectangle 72 (a zero coordinate, always in use): path in use
    // Message speed 127 on rectangle 71 (x 0..240, knob 10 wide): the knob at 0 + 127 × 230 / 256 = 114.
    EXPECT_EQ(open.At(118, 155), kKnob);
    EXPECT_EQ(open.At(100, 155), kSheet);

    // A click into rectangle 5 does nothing; instant text on moves the light.
    EXPECT_EQ(Field(s[1], "G62"), "0") << s[1];
    EXPECT_EQ(Field(s[1], "G61"), "1") << s[1];
    Shot after = Read("after.png");
    EXPECT_EQ(after.At(60, 75), kSheet);
    EXPECT_EQ(after.At(150, 75), kLit);
}

TEST_F(SettingsPlay, CancelRestoresTheWindowEverySettingAndTheOptionVariable) {
    std::vector<std::string> s = Play("idle\nframes 10\nclick 150 35\nstate\nclick 150 75\nclick 260 255\n"
                                      "click 330 35\nclick 50 195\nstate\nclick right\nframes 2\nstate\n",
                                      kPlayOptions + " --display-modes 640x480x32,800x600x32");
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(Field(s[0], "DisplayMode"), "1") << s[0];
    EXPECT_EQ(Field(s[1], "G61"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "G86"), "3") << s[1];
    EXPECT_EQ(Field(s[1], "G95"), "1") << s[1]; // music off
    EXPECT_EQ(Field(s[1], "G59"), "1") << s[1]; // second voice path off
    // The right click cancels: back in a window, every setting as before, V20 given back its value.
    EXPECT_EQ(Field(s[2], "SystemScreen"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "DisplayMode"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "G61"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "G86"), "2") << s[2];
    EXPECT_EQ(Field(s[2], "V20"), "2") << s[2];
    EXPECT_EQ(Field(s[2], "G95"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "G59"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "MusicTrack"), "1") << s[2];
}

TEST_F(SettingsPlay, DefaultsKeepTheDisplayModeAndTheSecondVoicePath) {
    // Full screen, second voice path off, music volume and instant text changed, then defaults.
    std::vector<std::string> s =
        Play("idle\nframes 10\nclick 150 35\nclick 50 195\nclick 150 75\nclick 385 75\nstate\n"
             "click 330 420\nstate\nclick 450 440\nframes 2\nstate\n",
             kPlayOptions + " --display-modes 640x480x32");
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(Field(s[0], "G91"), "0") << s[0];
    EXPECT_EQ(Field(s[0], "G61"), "1") << s[0];
    EXPECT_EQ(Field(s[1], "SystemScreen"), "4") << s[1]; // the screen stays open
    EXPECT_EQ(Field(s[1], "DisplayMode"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "G59"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "G61"), "0") << s[1];
    EXPECT_EQ(Field(s[1], "G90"), "250") << s[1]; // the five volumes from the settings file
    EXPECT_EQ(Field(s[1], "G91"), "240") << s[1];
    EXPECT_EQ(Field(s[1], "G67"), "160") << s[1]; // window opacity
    EXPECT_EQ(Field(s[1], "G69"), "127") << s[1]; // message speed
    // OK keeps the choices; the game option goes back into V20 (the defaults made it 0).
    EXPECT_EQ(Field(s[2], "SystemScreen"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "V20"), "0") << s[2];
}

TEST_F(SettingsPlay, DraggingAVolumeIsHeardAndTheMusicSwitchRestartsTheTrack) {
    // Frames: the screen opens at once; 40 frames of music; the music slider dragged to its left
    // end while held (still in the screen); 40 quiet frames; released; the volume back up by a click
    // at the right end; the music switched off and on again.
    std::vector<std::string> s = Play(
        "idle\nframes 10\nframes 40\nmove 615 75\ndown left\nframes 2\nmove 500 75\nframes 2\nmove 382 "
        "75\nframes 2\n"
        "state\nframes 40\nup left\nframes 1\nclick 615 75\nclick 330 35\nstate\nframes 20\nclick 330 35\n"
        "state\nframes 40\n",
        kPlayOptions + " --audio sound.wav");
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(Field(s[0], "SystemScreen"), "4") << s[0];
    EXPECT_EQ(Field(s[0], "G91"), "0") << s[0];
    EXPECT_EQ(Field(s[1], "G95"), "1") << s[1];
    EXPECT_EQ(Field(s[1], "MusicTrack"), "1") << s[1]; // off keeps the track number
    EXPECT_EQ(Field(s[2], "G95"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "MusicTrack"), "1") << s[2];
    const int at = std::stoi(Field(s[0], "frame"));
    Bytes wav = ReadBytes("sound.wav");
    const double before = Loudness(wav, at - 40, at - 8), during = Loudness(wav, at + 4, at + 36);
    EXPECT_GT(before, 1000) << before;
    EXPECT_LT(during, before / 20) << during; // heard falling while the slider is still held
    const int on = std::stoi(Field(s[2], "frame"));
    EXPECT_LT(Loudness(wav, on - 18, on - 2), before / 20); // switched off: silent
    EXPECT_GT(Loudness(wav, on + 4, on + 36), before / 2);  // on again: the same track plays
}

TEST_F(SettingsPlay, InstantTextAndSimpleTransitionsTakeEffectAtOnce) {
    // Text at once and simple transitions on, then OK: the story's long line is whole two frames
    // later, and its 64-frame fade is over within a few.
    std::vector<std::string> s = Play("idle\nframes 10\nclick 150 75\nclick 150 115\nclick 450 440\nframes "
                                      "2\nstate\nidle\nclick\nframes 3\nstate\n");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "G61"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "G62"), "1") << s[0];
    EXPECT_TRUE(Has(s[0], "ここまで。")) << s[0];
    EXPECT_EQ(Field(s[1], "BackgroundName"), "\"S800\"") << s[1];
    EXPECT_EQ(Field(s[1], "EffectBusy"), "0") << s[1];
}

TEST_F(SettingsPlay, SettingsSurviveARestartButVolumesOpacityAndSpeedStartFromTheDefaults) {
    // Instant text on, the music volume down, message speed to its right end; OK writes the
    // system data. The second run starts with the kept settings.
    Play("idle\nframes 10\nclick 150 75\nclick 385 75\nclick 235 155\nclick 450 440\nframes 2\nquit\n");
    std::vector<std::string> s = Play("idle\nframes 10\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "G61"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "G91"), "240") << s[0]; // volumes take the settings file's defaults
    EXPECT_EQ(Field(s[0], "G69"), "127") << s[0]; // and the message speed 127 at every start
    EXPECT_EQ(Field(s[0], "G67"), "160") << s[0];
}

} // namespace
