// The streamed music codec: byte rules, wrap-around, encoder quality and loop predictors.
#include "sound/wady.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Rebuilds the whole 128-entry table in a local array for each lookup, so i must lie in 0..127 and
// no state passes from one check to the next.
int16_t Table(int i) {
    int16_t t[128];
    WadyBuildDeltaTable(t);
    return t[i];
}

// Decodes a single mono byte from a chosen starting predictor. The predictor array has two slots
// even for one channel; the second is only a filler here.
int16_t DecodeOne(uint8_t byte, int16_t pred, int multiplier) {
    int16_t t[128];
    WadyBuildDeltaTable(t);
    int16_t p[2] = {pred, 0};
    int16_t out;
    WadyDecode(&byte, 1, 1, multiplier, t, p, &out);
    // The decoder has to store the new sample back as the predictor, because the next delta byte
    // is added to it.
    EXPECT_EQ(out, p[0]);
    return out;
}

// A short "song": two voices with vibrato and an envelope, like the demo's generated music.
std::vector<int16_t> Song(int rate, int channels, double seconds) {
    std::vector<int16_t> pcm;
    // The product is truncated to whole frames: 11025 × 4.5 seconds gives 49612.
    long frames = (long)(rate * seconds);
    for (long f = 0; f < frames; f++) {
        double t = (double)f / rate;
        double env = 0.5 + 0.5 * std::sin(2 * M_PI * 0.5 * t);
        double a = std::sin(2 * M_PI * (220 + 3 * std::sin(2 * M_PI * 5 * t)) * t);
        double b = std::sin(2 * M_PI * 330 * t) * 0.5 + std::sin(2 * M_PI * 660 * t) * 0.2;
        // The channels swap the two voices so that they carry different signals. The cast cannot
        // overflow: a stays within 1 and b within 0.7, so channel 0 peaks at no more than 9000 +
        // 2100 = 11100 and channel 1 at 6300 + 3000 = 9300.
        for (int c = 0; c < channels; c++)
            pcm.push_back((int16_t)(9000 * env * (c ? b : a) + 3000 * (c ? a : b)));
    }
    return pcm;
}

} // namespace

// Bit 6 of the index acts as a sign: entry 63 is 1000 and entry 127 is -1000, while 64 is a second
// zero.
TEST(Wady, DeltaTableShape) {
    EXPECT_EQ(Table(0), 0);
    EXPECT_EQ(Table(63), 1000);
    EXPECT_EQ(Table(64), 0);
    EXPECT_EQ(Table(65), -2);
    EXPECT_EQ(Table(127), -1000);
}

// With the top bit set, the low seven bits are a signed value times 512 and the predictor is
// ignored: 0xBF gives 63 × 512 = 32256, 0xC0 gives -64 × 512 = -32768. Otherwise the table entry
// times the multiplier is added to the predictor: 0x01 from 100 at multiplier 3 gives 100 + 2 × 3
// = 106. A sum past 16 bits wraps, so 34000 becomes 34000 - 65536 = -31536.
TEST(Wady, ByteRules) {
    const struct {
        uint8_t byte;
        int16_t pred;
        int multiplier;
        int16_t want;
    } cases[] = {
        {0x80, 1234, 8, 0},       {0xBF, 0, 8, 32256},      {0xC0, 0, 8, -32768},
        {0xFF, 0, 8, -512},       {0x01, 100, 3, 106},      {0x41, 100, 3, 94},
        {0x40, 555, 9, 555},      {0x3F, 32000, 2, -31536}, // 32000 + 2000 wraps
        {0x7F, -32000, 2, 31536},                           // -32000 - 2000 wraps the other way
    };
    for (auto& c : cases)
        EXPECT_EQ(DecodeOne(c.byte, c.pred, c.multiplier), c.want) << "byte " << int(c.byte);
}

TEST(Wady, StereoKeepsOnePredictorPerChannel) {
    int16_t t[128];
    WadyBuildDeltaTable(t);
    const uint8_t in[6] = {0x01, 0xBF, 0x01, 0x41, 0x02, 0x80};
    int16_t p[2] = {0, 0}, out[6];
    WadyDecode(in, 6, 2, 1, t, p, out);
    // Bytes alternate between the channels. The left ones add 2, 2 and 4, giving 2, 4, 8; the
    // right ones set 32256, subtract 2, then set 0.
    const int16_t want[6] = {2, 32256, 4, 32254, 8, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], want[i]) << i;
    // Each predictor ends as its channel's last sample, which lets a later call carry on from
    // there.
    EXPECT_EQ(p[0], 8);
    EXPECT_EQ(p[1], 0);
}

TEST(Wady, EncoderReachesThirtyDecibelsOnMusic) {
    for (int channels : {1, 2}) {
        std::vector<int16_t> pcm = Song(22050, channels, 5);
        std::vector<uint8_t> entry;
        WadyEncodeResult r;
        ASSERT_TRUE(WadyEncode(pcm.data(), (long)pcm.size() / channels, channels, 22050, {}, entry, r));
        // At 30 dB the error energy is at most a thousandth of the signal energy.
        EXPECT_GE(r.snrDb, 30.0) << channels;
        WadyHeader h;
        std::vector<int16_t> decoded;
        ASSERT_TRUE(WadyDecodeEntry(entry.data(), entry.size(), h, decoded));
        // Five seconds is more than the four-second minimum, so no padding is added and both
        // buffers can be compared index by index below.
        ASSERT_EQ(decoded.size(), pcm.size());
        EXPECT_EQ(h.multiplier, r.multiplier);
        // The reported ratio is the decoder's actual output against the input.
        double s = 0, n = 0;
        for (size_t i = 0; i < pcm.size(); i++) {
            s += (double)pcm[i] * pcm[i];
            n += ((double)pcm[i] - decoded[i]) * ((double)pcm[i] - decoded[i]);
        }
        EXPECT_NEAR(10 * std::log10(s / n), r.snrDb, 0.01);
    }
}

TEST(Wady, LoopStartPredictorsResumeExactly) {
    std::vector<int16_t> pcm = Song(11025, 2, 4.5);
    WadyEncodeOptions o;
    o.loopStartFrame = 11025; // one second in
    o.multiplier = 12;
    std::vector<uint8_t> entry;
    WadyEncodeResult r;
    ASSERT_TRUE(WadyEncode(pcm.data(), (long)pcm.size() / 2, 2, 11025, o, entry, r));
    WadyHeader h;
    std::vector<int16_t> first;
    ASSERT_TRUE(WadyDecodeEntry(entry.data(), entry.size(), h, first));
    // The header counts the loop start in data bytes, one per interleaved sample, so stereo frame
    // 11025 becomes 22050.
    EXPECT_EQ(h.loopStart, 2u * 11025);
    // Decoding from the loop start with the stored predictors gives the first pass's samples.
    int16_t t[128];
    WadyBuildDeltaTable(t);
    // Decoding overwrites the predictors, so it works on a copy. Slot 0 matches the first byte
    // decoded, since a loop start on a whole frame begins with channel 0.
    int16_t p[2] = {h.loopPredictor[0], h.loopPredictor[1]};
    std::vector<int16_t> again(h.dataLength - h.loopStart);
    WadyDecode(entry.data() + kWadyHeaderSize + h.loopStart, again.size(), 2, h.multiplier, t, p,
               again.data());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin() + h.loopStart));
}

TEST(Wady, PadsShortInputAndRefusesWhatThePlayerCannotHold) {
    std::vector<int16_t> pcm(1000, 500);
    std::vector<uint8_t> entry;
    WadyEncodeResult r;
    ASSERT_TRUE(WadyEncode(pcm.data(), 1000, 1, 8000, {}, entry, r));
    // The 1000 input frames last an eighth of a second, so 31000 of the 32000 frames are padding.
    EXPECT_EQ(r.frames, 4 * 8000);                                     // four seconds, the player's ring
    EXPECT_FALSE(WadyEncode(pcm.data(), 500, 2, 48000, {}, entry, r)); // 96000 samples/s
    EXPECT_FALSE(WadyEncode(pcm.data(), 500, 3, 8000, {}, entry, r));

    WadyHeader h;
    uint8_t header[kWadyHeaderSize] = {};
    EXPECT_FALSE(WadyReadHeader(header, sizeof header, h)); // no magic
    std::memcpy(header, "WADY", 4);
    header[6] = 2;
    header[8] = 0x44;
    header[9] = 0xAC;
    EXPECT_TRUE(WadyReadHeader(header, sizeof header, h));
    EXPECT_FALSE(WadyReadHeader(header, 47, h)); // short
    header[12] = 10;                             // claims 10 data bytes that are not there
    std::vector<int16_t> out;
    EXPECT_FALSE(WadyDecodeEntry(header, sizeof header, h, out));
}
