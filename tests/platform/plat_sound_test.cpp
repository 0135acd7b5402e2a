// The mixer (headless): sample-exact output for volume, looping, loop position and rate
// conversion; gain ramps; streaming buffers; Ogg loading from disk and archives; WAV capture.
#include "plat_fixture.h"

#include "platform/plat_sound.h"
#include "test_audio.h"

#include <cmath>
#include <cstring>

namespace {

std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    EXPECT_TRUE(PlatAudioRender(out.data(), frames));
    return out;
}

// A mono clip whose frame i holds the value base + i.
std::vector<int16_t> Ramp(int frames, int base) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++)
        v[i] = int16_t(base + i);
    return v;
}

class SoundTest : public PlatDirTest {
  protected:
    void SetUp() override {
        PlatDirTest::SetUp();
        ASSERT_TRUE(PlatAudioOpen(true));
    }
    void TearDown() override {
        PlatAudioClose();
        PlatDirTest::TearDown();
    }
};

} // namespace

TEST(SoundVolume, MapsTheByteScaleToHundredthsOfADecibel) {
    // 1000 * log10(v / 255), truncated: 128 -> -299.3, 1 -> -2406.5, 254 -> -1.7.
    const int cases[][2] = {{0, -10000}, {-5, -10000}, {1, -2406}, {64, -600},
                            {128, -299}, {254, -1},    {255, 0},   {300, 0}};
    for (auto& c : cases)
        EXPECT_EQ(SoundVolumeToCentibels(c[0]), c[1]) << c[0];
}

TEST(SoundClosed, WaitingPlaybackDoesNotHangWithoutAMixer) {
    PlatAudioClose();
    std::vector<int16_t> clip(1000, 5);
    int h = SoundLoadPcm(clip.data(), 1000, 1, kMixRate);
    ASSERT_GE(h, 0);
    EXPECT_EQ(SoundPlay(h, 0), 0); // returns at once: no mixer runs to finish it
    SoundDeleteAll();
    EXPECT_EQ(SoundIsPlaying(h), -1);
}

TEST_F(SoundTest, MixesAtFullVolumeExactlyAndScalesByTheGain) {
    std::vector<int16_t> clip = {1000, -2000, 32767, -32768, 7};
    int h = SoundLoadPcm(clip.data(), 5, 1, kMixRate);
    ASSERT_GE(h, 0);
    EXPECT_EQ(SoundIsPlaying(h), 0);
    ASSERT_EQ(SoundPlay(h, 1), 0);
    EXPECT_EQ(SoundIsPlaying(h), 1);
    std::vector<int16_t> out = Render(7);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(out[2 * i], clip[i]);
        EXPECT_EQ(out[2 * i + 1], clip[i]); // mono goes to both sides
    }
    EXPECT_EQ(out[10], 0); // finished: silence after its end
    EXPECT_EQ(SoundIsPlaying(h), 0);
    // Volume 128 = -2.99 dB: amplitude 10^(-299/2000) = 0.70877. Set before play: no ramp.
    const struct {
        int volume;
        double gain;
    } cases[] = {{128, 0.708774}, {0, 0.0}, {64, 0.501187}};
    for (auto& c : cases) {
        ASSERT_EQ(SoundVolumeSet(c.volume, h), 0);
        SoundPlay(h, 1);
        out = Render(5);
        for (int i = 0; i < 5; i++)
            EXPECT_NEAR(out[2 * i], clip[i] * c.gain, 0.51) << c.volume << " " << i;
    }
    // Two sounds add, and the sum saturates instead of wrapping.
    std::vector<int16_t> loud = {30000, -30000};
    int a = SoundLoadPcm(loud.data(), 2, 1, kMixRate), b = SoundLoadPcm(loud.data(), 2, 1, kMixRate);
    SoundPlay(a, 1);
    SoundPlay(b, 1);
    out = Render(2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
}

TEST_F(SoundTest, LoopsBackToTheLoopPosition) {
    // 100 frames valued 1..100 at 44100 Hz; 1 ms = frame 44 (44100 * 1 / 1000, truncated).
    std::vector<int16_t> clip = Ramp(100, 1);
    int h = SoundLoadPcm(clip.data(), 100, 1, kMixRate);
    ASSERT_EQ(SoundLoopPosSet(1, h), 0);
    ASSERT_EQ(SoundPlay(h, 3), 0);
    std::vector<int16_t> out = Render(100 + 56 * 2 + 3);
    std::vector<int16_t> want;
    for (int i = 0; i < 100; i++)
        want.push_back(int16_t(1 + i));
    for (int k = 0; k < 2; k++)
        for (int i = 44; i < 100; i++)
            want.push_back(int16_t(1 + i));
    for (int i = 44; i < 47; i++)
        want.push_back(int16_t(1 + i));
    for (size_t i = 0; i < want.size(); i++)
        ASSERT_EQ(out[2 * i], want[i]) << i;
    EXPECT_EQ(SoundIsPlaying(h), 1);
    // -1 and positions past the end mean the start.
    for (int ms : {-1, 5000}) {
        SoundLoopPosSet(ms, h);
        SoundPlay(h, 3);
        out = Render(101);
        EXPECT_EQ(out[200], 1) << ms;
    }
    // Resuming (fromStart 0) continues where a stop left it.
    SoundPlay(h, 1);
    Render(10);
    SoundStop(h);
    SoundPlay(h, 1, 0);
    EXPECT_EQ(Render(1)[0], 11);
    EXPECT_EQ(SoundPlay(h, 2), -1);
}

TEST_F(SoundTest, VolumeChangesRampWithoutJumps) {
    std::vector<int16_t> clip(44100, 16000);
    int h = SoundLoadPcm(clip.data(), int64_t(clip.size()), 1, kMixRate);
    SoundPlay(h, 3);
    Render(10);
    ASSERT_EQ(SoundVolumeSet(0, h), 0);
    std::vector<int16_t> out = Render(kVolumeRampFrames + 10);
    int prev = 16000;
    for (int i = 0; i < kVolumeRampFrames; i++) {
        EXPECT_LE(out[2 * i], prev);
        EXPECT_LE(prev - out[2 * i], 16000 / kVolumeRampFrames + 2)
            << i; // no step larger than one ramp slice
        prev = out[2 * i];
    }
    for (int i = kVolumeRampFrames; i < kVolumeRampFrames + 10; i++)
        EXPECT_EQ(out[2 * i], 0);
    SoundVolumeSet(255, h);
    out = Render(kVolumeRampFrames + 1);
    EXPECT_EQ(out[2 * kVolumeRampFrames], 16000);
    // Deleted handles are dead at once; the audible sound fades out instead of clicking.
    ASSERT_EQ(SoundDelete(h), 0);
    EXPECT_EQ(SoundIsPlaying(h), -1);
    out = Render(kVolumeRampFrames + 5);
    EXPECT_GT(out[0], 15000);
    EXPECT_LT(out[2 * (kVolumeRampFrames - 2)], 16000 / kVolumeRampFrames * 3);
    EXPECT_EQ(out[2 * (kVolumeRampFrames + 1)], 0);
    // A new sound never inherits an old handle.
    int h2 = SoundLoadPcm(clip.data(), 10, 1, kMixRate);
    EXPECT_NE(h2, h);
    EXPECT_EQ(SoundVolumeSet(10, h), -1);
    EXPECT_EQ(SoundDelete(-1), -1);
}

TEST_F(SoundTest, ConvertsRateAndChannels) {
    // 22050 Hz steps half a source frame per output frame: even outputs are the source frames,
    // odd ones the midpoint of two neighbours.
    std::vector<int16_t> stereo = {100, -100, 300, -300, 500, -500};
    int h = SoundLoadPcm(stereo.data(), 3, 2, 22050);
    SoundPlay(h, 1);
    std::vector<int16_t> out = Render(6);
    const int16_t want[] = {100, -100, 200, -200, 300, -300, 400, -400, 500, -500, 500, -500};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(SoundIsPlaying(h), 0);
}

TEST_F(SoundTest, StreamingBufferLocksWrapsAndReportsPosition) {
    SoundWaveFormat f{1, 2, 44100, 0, 4, 16};
    int s = SoundStreamCreate(f, 400); // 100 frames
    ASSERT_GE(s, 0);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(SoundStreamLock(s, 300, 200, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 100u);                                        // to the end of the ring
    EXPECT_EQ(n2, 100u);                                        // and on from its start
    EXPECT_FALSE(SoundStreamLock(s, 0, 4, &p1, &n1, &p2, &n2)); // one lock at a time
    // Frame k of the ring holds (k, -k).
    auto fill = [](void* p, uint32_t bytes, int firstFrame) {
        int16_t* w = static_cast<int16_t*>(p);
        for (uint32_t i = 0; i < bytes / 4; i++) {
            w[2 * i] = int16_t(firstFrame + i);
            w[2 * i + 1] = int16_t(-(firstFrame + int(i)));
        }
    };
    fill(p1, n1, 75);
    fill(p2, n2, 0);
    ASSERT_TRUE(SoundStreamUnlock(s));
    ASSERT_TRUE(SoundStreamLock(s, 100, 200, &p1, &n1, &p2, &n2));
    EXPECT_EQ(p2, nullptr);
    fill(p1, n1, 25);
    ASSERT_TRUE(SoundStreamUnlock(s));
    EXPECT_EQ(SoundStreamStatus(s), 0);
    ASSERT_TRUE(SoundStreamPositionSet(s, 90 * 4 + 3)); // rounded down to frame 90
    EXPECT_EQ(SoundStreamPositionGet(s), 360);
    ASSERT_TRUE(SoundStreamPlay(s, true));
    EXPECT_EQ(SoundStreamStatus(s), kStreamPlaying | kStreamLooping);
    std::vector<int16_t> out = Render(150);
    for (int i = 0; i < 150; i++) {
        int frame = (90 + i) % 100;
        ASSERT_EQ(out[2 * i], frame) << i;
        ASSERT_EQ(out[2 * i + 1], -frame) << i;
    }
    EXPECT_EQ(SoundStreamPositionGet(s), 40 * 4);
    // -600 hundredths of a dB: gain 10^(-0.3) = 0.501187, after the ramp.
    SoundStreamVolumeSet(s, -600);
    Render(kVolumeRampFrames);
    out = Render(1);
    EXPECT_EQ(out[0], std::lround(((40 + kVolumeRampFrames) % 100) * 0.501187));
    ASSERT_TRUE(SoundStreamStop(s));
    EXPECT_EQ(SoundStreamStatus(s), 0);
    int64_t stopped = SoundStreamPositionGet(s);
    Render(10);
    EXPECT_EQ(SoundStreamPositionGet(s), stopped);
    // Played once without looping it stops at the end.
    SoundStreamPositionSet(s, 396);
    SoundStreamPlay(s, false);
    Render(2);
    EXPECT_EQ(SoundStreamStatus(s), 0);
    SoundStreamRelease(s);
    EXPECT_EQ(SoundStreamStatus(s), 0);
    EXPECT_EQ(SoundStreamPositionGet(s), -1);
    const struct {
        SoundWaveFormat f;
        uint32_t bytes;
    } bad[] = {{{2, 2, 44100, 0, 4, 16}, 400}, {{1, 3, 44100, 0, 6, 16}, 600}, {{1, 2, 44100, 0, 4, 24}, 400},
               {{1, 2, 44100, 0, 4, 16}, 401}, {{1, 2, 44100, 0, 4, 16}, 0},   {{1, 1, 10, 0, 2, 16}, 400}};
    for (auto& b : bad)
        EXPECT_EQ(SoundStreamCreate(b.f, b.bytes), -1);
}

TEST_F(SoundTest, StreamingBufferConvertsEightBitMono) {
    // 8-bit unsigned mono at 22050 Hz: 0x80 is silence, each step is 256.
    SoundWaveFormat f{1, 1, 22050, 0, 1, 8};
    int s = SoundStreamCreate(f, 4);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(SoundStreamLock(s, 0, 4, &p1, &n1, &p2, &n2));
    const uint8_t bytes[] = {0x80, 0x82, 0x84, 0x7E};
    std::memcpy(p1, bytes, 4);
    SoundStreamUnlock(s);
    SoundStreamPlay(s, true);
    std::vector<int16_t> out = Render(8);
    const int16_t want[] = {0, 256, 512, 768, 1024, 256, -512, -256};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(out[2 * i], want[i]) << i;
}

TEST_F(SoundTest, LoadsOggFromDiskAndArchivesAndRefusesBrokenFiles) {
    std::vector<int16_t> pcm(2 * 22050);
    for (size_t i = 0; i < pcm.size() / 2; i++) {
        int16_t v = int16_t(12000 * std::sin(i * 2 * M_PI * 440 / 22050));
        pcm[2 * i] = v;
        pcm[2 * i + 1] = int16_t(-v);
    }
    std::vector<uint8_t> ogg = EncodeOgg(pcm, 2, 22050);
    ASSERT_GT(ogg.size(), 200u);
    std::string oggStr(ogg.begin(), ogg.end());
    Put("se/beep.ogg", oggStr);
    PutArchive("kv_se.kve", {{"beep.ogg", oggStr}});
    PlatArchiveExtSet("KVE");
    for (const char* path : {"SE\\BEEP.OGG", "kv_se\\beep.ogg"}) {
        int h = SoundLoadFile(path, 3, -1);
        ASSERT_GE(h, 0) << path;
        SoundPlay(h, 1);
        std::vector<int16_t> out = Render(44100 + 100);
        double energy = 0;
        for (int i = 0; i < 44100; i++)
            energy += double(out[2 * i]) * out[2 * i];
        EXPECT_NEAR(std::sqrt(energy / 44100), 12000 / std::sqrt(2.0), 1500) << path;
        EXPECT_LT(std::abs(out[2 * 1000] + out[2 * 1000 + 1]), 200); // right is the inverted left
        EXPECT_EQ(SoundIsPlaying(h), 0) << path;                     // one second of audio has ended
        SoundDelete(h);
    }
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = uint8_t(i * 31 + 7);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } broken[] = {
        {"header only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60)},
        {"garbage", garbage},
        {"empty", {}},
    };
    for (auto& b : broken)
        EXPECT_EQ(SoundLoadMemory(b.bytes.data(), b.bytes.size()), -1) << b.what;
    EXPECT_EQ(SoundLoadFile("kv_se\\missing.ogg"), -1);
    EXPECT_EQ(SoundLoadFile("nothing.ogg"), -1);
}

TEST_F(SoundTest, HeadlessClockRendersIntoAWavCapture) {
    std::vector<int16_t> clip(44100, 1000);
    int h = SoundLoadPcm(clip.data(), int64_t(clip.size()), 1, kMixRate);
    SoundPlay(h, 1);
    std::string wav = (dir / "out.wav").string();
    ASSERT_TRUE(PlatAudioCaptureStart(wav));
    for (int i = 0; i < 10; i++)
        PlatAudioAdvanceMs(16); // 16 ms = 705.6 frames; ten make 7056
    PlatAudioCaptureStop();
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 7056 * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    uint32_t dataSize;
    std::memcpy(&dataSize, bytes.data() + 40, 4);
    EXPECT_EQ(dataSize, 7056u * 4);
    int16_t first;
    std::memcpy(&first, bytes.data() + 44, 2);
    EXPECT_EQ(first, 1000);
    // Waiting playback (mode 0) runs the clip to its end before returning.
    SoundPlay(h, 0);
    EXPECT_EQ(SoundIsPlaying(h), 0);
}

TEST_F(SoundTest, LongClipsPlayWhileTheirTailIsStillDecoding) {
    // Six seconds whose loudness steps up each second: the first part is decoded while loading,
    // the rest by the background decoder, and every second must come out at its own level.
    const int rate = 22050, seconds = 6;
    std::vector<int16_t> pcm(size_t(2) * rate * seconds);
    for (int f = 0; f < rate * seconds; f++) {
        double amp = 2500.0 * (1 + f / rate);
        int16_t v = int16_t(amp * std::sin(f * 2 * M_PI * 300 / rate));
        pcm[2 * f] = pcm[2 * f + 1] = v;
    }
    std::vector<uint8_t> ogg = EncodeOgg(pcm, 2, rate);
    auto levels = [](const std::vector<int16_t>& out, int secondsOut) {
        std::vector<double> rms;
        for (int k = 0; k < secondsOut; k++) {
            double e = 0;
            for (int i = k * kMixRate + 2000; i < (k + 1) * kMixRate - 2000; i++)
                e += double(out[2 * i]) * out[2 * i];
            rms.push_back(std::sqrt(e / (kMixRate - 4000)));
        }
        return rms;
    };
    // More clips than background decoders: the extra ones are decoded whole while loading.
    std::vector<int> handles;
    for (int i = 0; i < 6; i++)
        handles.push_back(SoundLoadMemory(ogg.data(), ogg.size()));
    for (int h : handles)
        ASSERT_GE(h, 0);
    for (int h : handles) {
        SoundPlay(h, 1);
        std::vector<int16_t> out = Render(kMixRate * seconds + 100);
        std::vector<double> rms = levels(out, seconds);
        for (int k = 0; k < seconds; k++)
            EXPECT_NEAR(rms[k], 2500.0 * (1 + k) / std::sqrt(2.0), 250.0 * (1 + k)) << k;
        EXPECT_EQ(SoundIsPlaying(h), 0);
    }
    // A loop into the background-decoded part returns to it (second 4 onwards).
    SoundLoopPosSet(4000, handles[0]);
    SoundPlay(handles[0], 3);
    std::vector<double> rms = levels(Render(kMixRate * 8), 8);
    EXPECT_NEAR(rms[6], 2500.0 * 5 / std::sqrt(2.0), 1250.0);
    EXPECT_NEAR(rms[7], 2500.0 * 6 / std::sqrt(2.0), 1500.0);
    for (int h : handles)
        SoundDelete(h);
    // Deleting a clip while its tail decodes stops the decoder cleanly.
    for (int i = 0; i < 8; i++)
        SoundDelete(SoundLoadMemory(ogg.data(), ogg.size()));
    int h = SoundLoadMemory(ogg.data(), ogg.size());
    SoundPlay(h, 1);
    Render(100);
    SoundDelete(h);
    Render(kVolumeRampFrames + 10);
}
