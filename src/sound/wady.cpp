// The "WADY" streamed music codec: header, decoder and encoder (format in wady.h).
#include "sound/wady.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const int16_t kWadyDeltaMagnitudes[64] = {0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,
                                          36,  40,  44,  49,  54,  59,  64,  70,  76,  82,  88,  95,  102,
                                          109, 116, 124, 132, 140, 148, 160, 170, 180, 190, 200, 210, 220,
                                          230, 240, 255, 270, 285, 300, 320, 340, 360, 380, 400, 425, 450,
                                          475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};

namespace {

uint32_t Get32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t Get16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}
void Put32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// The decoded value of an absolute byte (top bit set).
inline int16_t AbsoluteValue(uint8_t b) {
    return (int16_t)(uint16_t)(b << 9);
}

// Chooses the byte whose decoded value is closest to `target` from predictor `pred`.
// Deltas: the magnitudes are sorted, so the best index for |target - pred| / multiplier is found
// by a binary search and its neighbours; every candidate is judged by its wrapped 16-bit value.
inline uint8_t ChooseByte(int pred, int target, int multiplier, const int16_t table[128], int16_t* decoded) {
    int bestByte = 0;
    int bestValue = 0;
    int bestErr = 1 << 30;
    auto consider = [&](int byte, int value) {
        int err = std::abs(value - target);
        if (err < bestErr) {
            bestErr = err;
            bestByte = byte;
            bestValue = value;
        }
    };
    // Absolute value: multiples of 512 from -32768 to 32256.
    int a = (int)std::lround(target / 512.0);
    if (a < -64) a = -64;
    if (a > 63) a = 63;
    consider(0x80 | (a & 0x7F), a * 512);
    if (multiplier > 0) {
        int diff = target - pred;
        int want = std::abs(diff);
        int lo = 0, hi = 63;
        while (lo < hi) { // first magnitude * multiplier >= want
            int mid = (lo + hi) / 2;
            if (kWadyDeltaMagnitudes[mid] * multiplier < want)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (int k = lo - 1; k <= lo; k++) {
            if (k < 0 || k > 63) continue;
            int index = diff >= 0 || k == 0 ? k : 64 + k;
            int value = (int16_t)(uint16_t)(pred + multiplier * table[index]);
            consider(index, value);
        }
    } else {
        consider(0, pred);
    }
    *decoded = (int16_t)bestValue;
    return (uint8_t)bestByte;
}

// Encodes frames [0, frames) of pcm into `out` (frames * channels bytes). Records the
// predictors in effect just before `loopFrame`. Returns the squared error sum.
double EncodeRun(const int16_t* pcm, long frames, int channels, int multiplier, long loopFrame, uint8_t* out,
                 int16_t loopPred[2]) {
    int16_t table[128];
    WadyBuildDeltaTable(table);
    int16_t pred[2] = {0, 0};
    double noise = 0;
    for (long f = 0; f < frames; f++) {
        if (f == loopFrame && loopPred) {
            loopPred[0] = pred[0];
            loopPred[1] = pred[1];
        }
        for (int c = 0; c < channels; c++) {
            long i = f * channels + c;
            int16_t decoded;
            uint8_t b = ChooseByte(pred[c], pcm[i], multiplier, table, &decoded);
            if (out) out[i] = b;
            pred[c] = decoded;
            double e = (double)decoded - pcm[i];
            noise += e * e;
        }
    }
    if (frames == loopFrame && loopPred) { // a loop point at the very end
        loopPred[0] = pred[0];
        loopPred[1] = pred[1];
    }
    return noise;
}

double SnrDb(double signal, double noise) {
    if (noise <= 0) return 200.0;
    if (signal <= 0) return 0.0;
    return 10.0 * std::log10(signal / noise);
}

} // namespace

void WadyBuildDeltaTable(int16_t table[128]) {
    for (int i = 0; i < 64; i++)
        table[i] = kWadyDeltaMagnitudes[i];
    table[64] = 0;
    for (int i = 65; i < 128; i++)
        table[i] = (int16_t)-kWadyDeltaMagnitudes[i - 64];
}

bool WadyReadHeader(const uint8_t* data, size_t size, WadyHeader& h) {
    if (size < (size_t)kWadyHeaderSize || std::memcmp(data, "WADY", 4) != 0) return false;
    h.multiplier = data[5];
    h.channels = Get16(data + 6);
    h.sampleRate = (int)Get32(data + 8);
    h.dataLength = Get32(data + 12);
    h.loopStart = Get32(data + 24);
    h.loopPredictor[0] = (int16_t)Get16(data + 28);
    h.loopPredictor[1] = (int16_t)Get16(data + 30);
    std::memcpy(h.waveFormat, data + 32, 16);
    return (h.channels == 1 || h.channels == 2) && h.sampleRate > 0;
}

void WadyWriteHeader(const WadyHeader& h, uint8_t out[kWadyHeaderSize]) {
    std::memset(out, 0, kWadyHeaderSize);
    std::memcpy(out, "WADY", 4);
    out[5] = (uint8_t)h.multiplier;
    Put16(out + 6, (uint16_t)h.channels);
    Put32(out + 8, (uint32_t)h.sampleRate);
    Put32(out + 12, h.dataLength);
    Put32(out + 24, h.loopStart);
    Put16(out + 28, (uint16_t)h.loopPredictor[0]);
    Put16(out + 30, (uint16_t)h.loopPredictor[1]);
    uint8_t* w = out + 32; // PCM wave format block
    Put16(w + 0, 1);
    Put16(w + 2, (uint16_t)h.channels);
    Put32(w + 4, (uint32_t)h.sampleRate);
    Put32(w + 8, (uint32_t)(h.sampleRate * 2 * h.channels));
    Put16(w + 12, (uint16_t)(2 * h.channels));
    Put16(w + 14, 16);
}

void WadyDecode(const uint8_t* in, size_t count, int channels, int multiplier, const int16_t table[128],
                int16_t predictor[2], int16_t* out) {
    if (channels == 2) {
        // Stereo: bytes alternate left, right; keep both predictors in registers.
        int16_t l = predictor[0], r = predictor[1];
        size_t i = 0;
        for (; i + 1 < count; i += 2) {
            uint8_t a = in[i], b = in[i + 1];
            l = a & 0x80 ? AbsoluteValue(a) : (int16_t)(uint16_t)(l + multiplier * table[a]);
            r = b & 0x80 ? AbsoluteValue(b) : (int16_t)(uint16_t)(r + multiplier * table[b]);
            out[i] = l;
            out[i + 1] = r;
        }
        if (i < count) { // a trailing left byte
            uint8_t a = in[i];
            l = a & 0x80 ? AbsoluteValue(a) : (int16_t)(uint16_t)(l + multiplier * table[a]);
            out[i] = l;
        }
        predictor[0] = l;
        predictor[1] = r;
        return;
    }
    int16_t p = predictor[0];
    for (size_t i = 0; i < count; i++) {
        uint8_t a = in[i];
        p = a & 0x80 ? AbsoluteValue(a) : (int16_t)(uint16_t)(p + multiplier * table[a]);
        out[i] = p;
    }
    predictor[0] = p;
}

bool WadyDecodeEntry(const uint8_t* data, size_t size, WadyHeader& header, std::vector<int16_t>& pcm) {
    if (!WadyReadHeader(data, size, header)) return false;
    if (header.dataLength > size - kWadyHeaderSize) return false;
    int16_t table[128];
    WadyBuildDeltaTable(table);
    int16_t pred[2] = {0, 0};
    pcm.resize(header.dataLength);
    WadyDecode(data + kWadyHeaderSize, header.dataLength, header.channels, header.multiplier, table, pred,
               pcm.data());
    return true;
}

bool WadyEncode(const int16_t* pcm, long frames, int channels, int rate, const WadyEncodeOptions& options,
                std::vector<uint8_t>& out, WadyEncodeResult& result) {
    if ((channels != 1 && channels != 2) || rate <= 0 || (long)rate * channels > kWadyMaxRateChannels)
        return false;
    if (frames < 0 || options.loopStartFrame < 0 || options.loopStartFrame > frames) return false;
    if (options.multiplier < 0 || options.multiplier > 255) return false;
    std::vector<int16_t> padded;
    long minFrames = options.padToRing ? (long)rate * kWadyRingSeconds : 0;
    if (frames < minFrames) {
        padded.assign(pcm, pcm + frames * channels);
        padded.resize((size_t)minFrames * channels, 0);
        pcm = padded.data();
        frames = minFrames;
    }
    double signal = 0;
    for (long i = 0; i < frames * channels; i++)
        signal += (double)pcm[i] * pcm[i];

    int multiplier = options.multiplier;
    if (multiplier == 0) {
        // Choose the multiplier on an excerpt of up to ten seconds from the middle, keeping the
        // one with the least error; the excerpt keeps the choice quick on long tracks.
        long len = std::min<long>(frames, (long)rate * 10);
        long start = (frames - len) / 2;
        // The error is close to unimodal in the multiplier: find the best power of two, then
        // search its neighbourhood one step at a time.
        double best = -1;
        multiplier = 1;
        auto tryMultiplier = [&](int m) {
            double noise = EncodeRun(pcm + start * channels, len, channels, m, -1, nullptr, nullptr);
            if (best < 0 || noise < best) {
                best = noise;
                multiplier = m;
            }
        };
        for (int m = 1; m <= 128; m *= 2)
            tryMultiplier(m);
        int centre = multiplier;
        for (int m = std::max(1, centre * 3 / 4); m <= std::min(255, centre * 3 / 2); m++)
            if ((m & (m - 1)) != 0) tryMultiplier(m);
    }
    WadyHeader h = {};
    h.multiplier = multiplier;
    h.channels = channels;
    h.sampleRate = rate;
    h.dataLength = (uint32_t)(frames * channels);
    h.loopStart = (uint32_t)(options.loopStartFrame * channels);
    out.assign(kWadyHeaderSize + (size_t)frames * channels, 0);
    int16_t loopPred[2] = {0, 0};
    double noise = EncodeRun(pcm, frames, channels, multiplier, options.loopStartFrame,
                             out.data() + kWadyHeaderSize, loopPred);
    h.loopPredictor[0] = loopPred[0];
    h.loopPredictor[1] = loopPred[1];
    WadyWriteHeader(h, out.data());
    result.multiplier = multiplier;
    result.snrDb = SnrDb(signal, noise);
    result.frames = frames;
    return true;
}
