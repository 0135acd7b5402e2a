// The streamed music format "WADY": a 48-byte header followed by one byte per sample per
// channel (interleaved left, right). Each byte updates its channel's 16-bit predictor, and
// the predictor is the output sample:
//   - a byte with the top bit set is an absolute value: predictor = (byte << 9) kept to 16 bits,
//     i.e. the low seven bits as a signed 7-bit number times 512 (0x80 → 0, 0xBF → 32256,
//     0xC0 → −32768, 0xFF → −512);
//   - a byte 0..127 is a delta: predictor += multiplier × delta[byte], wrapping at 16 bits.
// delta[0..63] are kWadyDeltaMagnitudes, delta[64] is 0, delta[65..127] are −magnitude[1..63].
// When playback reaches the end of the data it resumes at the loop start with both predictors
// reset to the values stored in the header, so the loop decodes exactly as the first pass did.
//
// Header (all numbers little-endian):
//   0  4  magic "WADY"
//   4  1  unused (written 0)
//   5  1  multiplier, unsigned
//   6  2  channel count (1 or 2)
//   8  4  sample rate, frames per second
//  12  4  compressed data length in bytes
//  16  8  unused (written 0)
//  24  4  loop start: byte offset into the compressed data
//  28  2  left (or mono) predictor at the loop start, signed
//  30  2  right predictor at the loop start, signed
//  32 16  PCM wave format block: tag 1, channels, rate, bytes/s, block align, 16 bits
//  48  …  compressed data
// The player keeps four seconds in its ring, so rate × channels must be at most 88200 and an
// entry should hold at least four seconds of data; the encoder pads shorter input with silence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kWadyHeaderSize = 48;
constexpr int kWadyMaxRateChannels = 88200; // four seconds of 44100 Hz stereo fill the ring
constexpr int kWadyRingSeconds = 4;

struct WadyHeader {
    int multiplier;           // 0..255, scales every delta
    int channels;             // 1 or 2
    int sampleRate;           // frames per second
    uint32_t dataLength;      // bytes of compressed data after the header
    uint32_t loopStart;       // byte offset into the compressed data where a loop resumes
    int16_t loopPredictor[2]; // predictors at the loop start (left/mono, right)
    uint8_t waveFormat[16];   // PCM format block handed to the sound buffer
};

extern const int16_t kWadyDeltaMagnitudes[64];

// Fills the 128-entry signed delta table. Called by the player when its device opens and by the codec.
void WadyBuildDeltaTable(int16_t table[128]);

// Parses a header. Returns false when the magic is missing, the block is short, or the channel
// count is not 1 or 2 or the rate is 0 (a stream the player cannot size its buffers for).
bool WadyReadHeader(const uint8_t* data, size_t size, WadyHeader& header);

// Writes a 48-byte header; fills the wave format block from channels and rate.
void WadyWriteHeader(const WadyHeader& header, uint8_t out[kWadyHeaderSize]);

// Decodes `count` compressed bytes starting on a channel boundary (byte 0 is the left or mono
// channel), updating predictor[0..channels-1] and writing one 16-bit sample per byte to `out`.
void WadyDecode(const uint8_t* in, size_t count, int channels, int multiplier, const int16_t table[128],
                int16_t predictor[2], int16_t* out);

// Decodes a whole entry (header + data) to interleaved PCM, one pass without looping.
// Returns false for a bad header or data shorter than the header says.
bool WadyDecodeEntry(const uint8_t* data, size_t size, WadyHeader& header, std::vector<int16_t>& pcm);

struct WadyEncodeOptions {
    int multiplier = 0;      // 0: choose the one that gives the best signal-to-noise ratio
    long loopStartFrame = 0; // frame where playback resumes after the end
    bool padToRing = true;   // pad input shorter than four seconds with silence
};

struct WadyEncodeResult {
    int multiplier; // the multiplier used
    double snrDb;   // signal-to-noise ratio of the decoded stream against the input
    long frames;    // frames written (after padding)
};

// Encodes interleaved 16-bit PCM into a whole entry (header + data). For every sample it writes
// the delta or absolute byte whose decoded value lies closest to the input, so errors never
// accumulate. Returns false when channels is not 1/2, rate × channels exceeds the player's limit,
// or the loop start lies outside the input.
bool WadyEncode(const int16_t* pcm, long frames, int channels, int rate, const WadyEncodeOptions& options,
                std::vector<uint8_t>& out, WadyEncodeResult& result);
