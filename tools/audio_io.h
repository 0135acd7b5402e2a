// Audio files for the tools: RIFF WAVE read/write and Ogg Vorbis decode/encode, all as
// interleaved 16-bit PCM.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PcmAudio {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples; // interleaved
    long Frames() const { return channels ? (long)(samples.size() / channels) : 0; }
};

// Reads a WAVE file with 8-, 16-, 24- or 32-bit integer or 32-bit float PCM. On failure returns
// false and sets `error`.
bool ReadWav(const std::string& path, PcmAudio& audio, std::string& error);
// Writes 16-bit PCM WAVE.
bool WriteWav(const std::string& path, const PcmAudio& audio);
// Decodes an Ogg Vorbis file.
bool ReadOgg(const std::string& path, PcmAudio& audio, std::string& error);
// Reads a .wav or .ogg file by its extension (letter case ignored).
bool ReadAudioFile(const std::string& path, PcmAudio& audio, std::string& error);
// Encodes Ogg Vorbis at the given quality (-0.1..1.0) into `out`; the bytes are the same for
// the same audio (fixed stream serial). On failure returns false and sets `error`.
bool EncodeOgg(const PcmAudio& audio, float quality, std::vector<uint8_t>& out, std::string& error);
// Encodes Ogg Vorbis at the given quality (-0.1..1.0) into a file.
bool WriteOgg(const std::string& path, const PcmAudio& audio, float quality, std::string& error);
