// Sound channels through the headless mixer: the volume curve, the voice search order and its
// filters, music restarts and fades, ducking, the inactive window, and the music stream's ring
// refill and loop.
#include "sound/sound.h"

#include "core/global.h"
#include "core/init.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"
#include "test_audio.h"
#include "test_folder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::vector<int16_t> Tone(int frames, int rate, double hz, double amplitude) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++)
        v[i] = (int16_t)(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return v;
}

double Rms(const std::vector<int16_t>& v) {
    double s = 0;
    for (int16_t x : v)
        s += (double)x * x;
    return v.empty() ? 0 : std::sqrt(s / v.size());
}

class SoundChannelTest : public ::testing::Test {
  protected:
    std::filesystem::path dir, oldCwd;

    void SetUp() override {
        dir = EnterFreshTestFolder("sound", &oldCwd);
        PlatHeadlessSet(true);
        ASSERT_TRUE(PlatInit());
        script = ScriptState{};
        settings = SettingsState{};
        for (int i = 0; i < 5; i++)
            settings.DefaultVolumes[i] = 255;
        file = FileState{};
        for (int i = 0; i < kArchiveVolumes; i++) {
            file.VoiceDirs[i] = "v" + std::to_string(i) + "/";
            file.SoundEffectDirs[i] = "s" + std::to_string(i) + "/";
        }
        global = GlobalState{};
        SoundInit();
        Focus(true);
        SoundFrame(); // sees the active window
    }
    void TearDown() override {
        PlatShutdown();
        std::filesystem::current_path(oldCwd);
        std::filesystem::remove_all(dir);
    }
    static void PutClip(const std::string& rel, const std::vector<int16_t>& pcm, int rate = 22050) {
        std::filesystem::path p(rel);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::vector<uint8_t> ogg = EncodeOgg(pcm, 1, rate);
        std::ofstream(p, std::ios::binary).write((const char*)ogg.data(), (std::streamsize)ogg.size());
    }
    // Focus changes arrive with the next message pump, as a window's would.
    static void Focus(bool active) {
        PlatHeadlessFocus(active);
        PlatPumpMessages();
    }
    static std::vector<int16_t> Render(int frames) {
        std::vector<int16_t> out((size_t)frames * 2);
        EXPECT_TRUE(PlatAudioRender(out.data(), frames));
        return out;
    }
};

} // namespace

TEST_F(SoundChannelTest, VolumeCurveFollowsMasterAndSilencesInactiveOrPanic) {
    const struct {
        int master, setting, want;
    } cases[] = {{255, 255, 255},
                 {255, 128, 20},
                 {255, 0, 0},
                 {128, 255, 20},
                 {255, 8, 0},
                 {255, 9, 1},
                 {1000, 10, 1} /* a master a script set to 1000 counts as 255 */,
                 {255, 1000, 255}};
    for (auto& c : cases) {
        script.GlobalInts[55 + 35] = c.master;
        EXPECT_EQ(ChannelVolume(c.setting), c.want) << c.master << " " << c.setting;
    }
    script.GlobalInts[55 + 35] = 255;
    global.SystemScreen = 7;
    EXPECT_EQ(ChannelVolume(255), 0);
    global.SystemScreen = 0;
    sound.AppActive = 0;
    EXPECT_EQ(ChannelVolume(255), 0);
}

TEST_F(SoundChannelTest, VoiceSearchOrderVariantsAndFilters) {
    std::vector<int16_t> pcm = Tone(2205, 22050, 440, 8000);
    PutClip("v2/A01.ogg", pcm);
    PutClip("v2/A01X.ogg", pcm);
    PutClip("v1/B01.ogg", pcm);
    PutClip("v0/B01.ogg", pcm);
    PutClip("s1/B01.ogg", pcm);

    EXPECT_EQ(PlayVoice("A01"), 0);
    EXPECT_EQ(sound.lastVoicePath, "v2/A01.ogg");
    script.SystemVars[kSysNamesChanged] = 1; // the hero was renamed: the X variant wins
    EXPECT_EQ(PlayVoice("A01"), 0);
    EXPECT_EQ(sound.lastVoicePath, "v2/A01X.ogg");
    EXPECT_EQ(PlayVoice("B01"), 0); // no variant: plain name, path 1 before path 0
    EXPECT_EQ(sound.lastVoicePath, "v1/B01.ogg");
    script.GlobalInts[55 + 4] = 1; // second voice path off: voices skip it, effects do not
    EXPECT_EQ(PlayVoice("B01"), 0);
    EXPECT_EQ(sound.lastVoicePath, "v0/B01.ogg");
    PlayEffect("B01");
    EXPECT_NE(sound.effectHandle, -1);

    // A filtered voice leaves the playing one alone; an empty name stops it.
    settings.CharVoiceNames[3] = "B0";
    script.GlobalInts[55 + 15 + 3] = 1;
    int playing = sound.voiceHandle;
    EXPECT_EQ(PlayVoice("A01B0"), 1);
    EXPECT_EQ(sound.voiceHandle, playing);
    EXPECT_EQ(PlayVoice(""), 1);
    EXPECT_EQ(sound.voiceHandle, -1);
    EXPECT_FALSE(VoicePlaying());
    EXPECT_EQ(PlayVoice("NOPE"), 1); // missing: reported, nothing plays
    EXPECT_EQ(sound.voiceHandle, -1);
}

TEST_F(SoundChannelTest, OggMusicRestartsOnlyAfterAStopOrFade) {
    PutClip("BGM03.OGG", Tone(22050, 22050, 220, 8000));
    PlayMusic(3);
    int first = sound.musicHandle;
    ASSERT_NE(first, -1);
    EXPECT_EQ(MusicTrackGet(), 3);
    PlayMusic(3);
    EXPECT_EQ(sound.musicHandle, first); // same track: no restart
    FadeOutMusic(1000);
    EXPECT_EQ(MusicTrackGet(), 0);
    SoundFrame();
    SoundFrame();
    EXPECT_NE(sound.musicHandle, -1); // 3000 -> 2000 -> 1000
    SoundFrame();
    EXPECT_EQ(sound.musicHandle, -1); // reaching 0 ends the fade and the track
    PlayMusic(3);
    EXPECT_NE(sound.musicHandle, -1);
    EXPECT_EQ(MusicTrackGet(), 3);
    script.GlobalInts[55 + 40] = 1; // music off: the number is kept, nothing plays
    PlayMusic(0);
    PlayMusic(3);
    EXPECT_EQ(sound.musicHandle, -1);
    EXPECT_EQ(MusicTrackGet(), 3);
}

TEST_F(SoundChannelTest, DuckingSilencesTheLoopEffectWhileTheVoiceSounds) {
    PutClip("s2/RAIN.ogg", Tone(22050, 22050, 300, 12000));
    PutClip("v2/V1.ogg", std::vector<int16_t>(2205, 0)); // a tenth of a second of silence
    PlayLoopEffect("RAIN");
    EXPECT_EQ(sound.LoopEffectName, "RAIN");
    Render(2000);
    EXPECT_GT(Rms(Render(4410)), 3000);
    script.SystemVars[kSysLoopVolumeCut] = 10;
    PlayVoice("V1");
    SoundFrame();
    Render(441); // let the gain ramp settle
    EXPECT_LT(Rms(Render(2205)), 50);
    Render(6000); // the voice ends
    EXPECT_FALSE(VoicePlaying());
    SoundFrame();
    Render(441);
    EXPECT_GT(Rms(Render(4410)), 3000);
    StopLoopEffect();
    EXPECT_EQ(sound.LoopEffectName, "");
    EXPECT_EQ(sound.loopEffectHandle, -1);
}

TEST_F(SoundChannelTest, InactiveWindowSilencesEverythingAndRampsBack) {
    PutClip("s2/RAIN.ogg", Tone(22050, 22050, 300, 12000));
    PlayLoopEffect("RAIN");
    Render(2000);
    EXPECT_GT(Rms(Render(4410)), 3000);
    Focus(false);
    SoundFrame();
    Render(441);
    EXPECT_LT(Rms(Render(4410)), 1);
    EXPECT_EQ(SoundIsPlaying(sound.loopEffectHandle), 1); // silent, still playing
    Focus(true);
    SoundFrame();
    EXPECT_EQ(script.GlobalInts[55 + 35], 255); // master restored after the ramp
    Render(441);
    EXPECT_GT(Rms(Render(4410)), 3000);
}

TEST_F(SoundChannelTest, StreamRefillsTheRingAndLoopsWithItsPredictorsReset) {
    // Four seconds of 11025 Hz stereo, looping back to one second in; the data ends exactly on a
    // one-second boundary, so the first refill after a second of playback decodes the loop.
    const int rate = 11025;
    std::vector<int16_t> pcm;
    for (int f = 0; f < rate * 4; f++) {
        pcm.push_back((int16_t)(9000 * std::sin(2 * M_PI * 200 * f / rate)));
        pcm.push_back((int16_t)(7000 * std::sin(2 * M_PI * 310 * f / rate)));
    }
    WadyEncodeOptions o;
    o.loopStartFrame = rate;
    std::vector<uint8_t> entry;
    WadyEncodeResult r;
    ASSERT_TRUE(WadyEncode(pcm.data(), rate * 4, 2, rate, o, entry, r));
    std::vector<uint8_t> archive;
    ASSERT_TRUE(ArchiveWrite(kArchiveKindMusic, {{"M01", entry, -1}}, archive));
    std::ofstream("kv_bgm.kve", std::ios::binary)
        .write((const char*)archive.data(), (std::streamsize)archive.size());
    ASSERT_TRUE(ArchiveParseDirectory(kArchiveKindMusic, archive.data(), archive.size(), archive.size(),
                                      file.MusicArchive.volumes[0]));
    file.MusicArchive.volumes[0].path = "kv_bgm.kve";
    file.MusicArchivePresent = true;

    WadyHeader h;
    std::vector<int16_t> firstPass;
    ASSERT_TRUE(WadyDecodeEntry(entry.data(), entry.size(), h, firstPass));
    PlayMusic(1);
    ASSERT_EQ(sound.wady.active, 1);
    int second = rate * 2 * 2; // PCM bytes a second
    for (int i = 0; i < 8; i++)
        SoundFrame(); // the first seven frames do not poll
    EXPECT_EQ(sound.wady.nextBlock, 0);
    Render(44100 + 100); // just over one second of playback
    SoundFrame();
    EXPECT_EQ(sound.wady.nextBlock, 1);
    // Block 0 now holds the second after the loop start, decoded from the stored predictors.
    void *p1, *p2;
    uint32_t s1, s2;
    ASSERT_TRUE(SoundStreamLock(sound.wady.buffer, 0, (uint32_t)second, &p1, &s1, &p2, &s2));
    std::vector<int16_t> block((int16_t*)p1, (int16_t*)p1 + second / 2);
    SoundStreamUnlock(sound.wady.buffer);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), firstPass.begin() + rate * 2));
    EXPECT_EQ(sound.wady.readPosition, sound.wady.loopStart + rate * 2);

    PlayMusic(1); // the same track: keeps streaming
    EXPECT_EQ(sound.wady.active, 1);
    FadeOutMusic(500);
    SoundFrame();
    EXPECT_EQ(sound.wady.active, 1);
    SoundFrame(); // 500 + 500 + 500 passes 1000
    EXPECT_EQ(sound.wady.active, 0);
    EXPECT_EQ(MusicTrackGet(), 0);
}
