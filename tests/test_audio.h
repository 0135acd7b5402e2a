// Audio fixtures for tests: Ogg Vorbis clips encoded in memory from PCM with the tools' encoder.
#pragma once
#include "audio_io.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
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

// Writes a 16-bit PCM WAVE file of a sine tone (silence for hz 0), making its folder; a game
// source's music, voice or effect.
inline bool WriteTone(const std::filesystem::path& p, int rate, int channels, double seconds, double hz,
                      int amplitude) {
    PcmAudio audio;
    audio.channels = channels;
    audio.rate = rate;
    long frames = static_cast<long>(rate * seconds);
    audio.samples.resize(static_cast<size_t>(frames * channels));
    for (long f = 0; f < frames; f++)
        for (int c = 0; c < channels; c++)
            audio.samples[static_cast<size_t>(f * channels + c)] =
                static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * f / rate));
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    return WriteWav(p.string(), audio);
}
