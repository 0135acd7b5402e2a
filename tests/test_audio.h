// Audio fixtures for tests: Ogg Vorbis clips encoded in memory from PCM with the tools' encoder.
#pragma once
#include "audio_io.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes interleaved PCM as Ogg Vorbis in memory; empty if the encoder refuses the format.
inline std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, int channels, int rate) {
    PcmAudio audio;
    audio.channels = channels;
    audio.rate = rate;
    audio.samples = pcm;
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodeOgg(audio, 0.4f, out, error)) out.clear();
    return out;
}
