// Sound: the four channels — music (the streamed WADY format from the music archive, or Ogg
// tracks when that archive is absent), a one-shot effect, a looping effect and the character
// voice — with the user's volumes, ducking, fades and the silence of an inactive window.
// Everything runs on the main thread inside the frame; the platform's mixer does the output.
#pragma once
#include <cstdint>
#include <string>

#include "sound/wady.h"

constexpr int kVolumeCurveSize = 32;
constexpr int kMusicTracks = 32;         // Ogg tracks BGM01..BGM32 have loop points
constexpr int kCharVoices = 16;          // per-character voice switches
constexpr int kMusicFadeStart = 3000;    // Ogg music fade counter start
constexpr int kLoopEffectFadeSteps = 32; // loop-effect fade: volume n/32 for n = 32..0
constexpr int kWadyInputBytes = 352800;  // four seconds of 44100 Hz stereo compressed input
constexpr int kWadyPcmBytes = 705600;    // the same four seconds as 16-bit PCM

extern const uint8_t kVolumeCurve[kVolumeCurveSize];

// The one music stream in the engine's own format (one track at a time).
struct WadyStream {
    int file;          // platform file handle of the music archive, -1 when closed
    WadyHeader header; // the playing entry's header
    int64_t dataStart; // absolute offsets in the archive file
    int64_t dataEnd;
    int64_t loopStart;
    int64_t readPosition; // next compressed byte to read
    int16_t predictor[2]; // left/mono, right
    int bytesPerSecond;   // PCM bytes a second: rate * 2 * channels
    int inputPerSecond;   // compressed bytes a second: rate * channels
    int nextBlock;        // next one-second ring block to refill, 0..3
    int pollCounter;      // frames since the start; the first seven do not poll
    int fadeProgress;     // 0 no fade, else 1..1000 towards silence
    int fadeStep;         // added to fadeProgress each frame
    int active;           // 1 while a track streams
    int buffer;           // platform streaming buffer, -1 none
    int16_t deltaTable[128];
    uint8_t input[kWadyInputBytes]; // compressed bytes being decoded
    int16_t pcm[kWadyPcmBytes / 2]; // decoded samples being copied to the ring
};

// Sound state. Lifetime: the whole run; reset by SoundInit.
struct SoundState {
    int voiceHandle, effectHandle, loopEffectHandle, musicHandle; // platform sound handles, -1 none
    std::string LoopEffectName; // the looping effect playing, "" none (saved with a game)
    int AppActive;              // the window-active flag as last seen by SoundFrame
    int musicFadeCounter;       // Ogg music fade: counts down from kMusicFadeStart, 0 none
    int musicFadeStep;
    int deviceOpen;            // the streaming device for WADY music is usable
    std::string lastVoicePath; // engine path of the voice clip playing (for the player's state line)
    WadyStream wady;
};
extern SoundState sound;

// Start-up, after the system data was read: handles to none, volumes from the settings file's
// defaults, MusicTrack 0, the streaming device opened.
void SoundInit();
// The CV command, the backlog's replay, the settings voice test. Returns 0 when a clip started,
// 1 otherwise (filtered, voice off, empty name, or no clip found — that last one is reported).
int PlayVoice(const std::string& name);
// A click that advances the text (unless the voice is kept). Deletes the voice clip.
void StopVoice();
// True while the voice clip still sounds.
bool VoicePlaying();
// The MUSIC command, loading a game, the music switch: 0 stops, n >= 1 plays track n (no restart
// when n is already the current track).
void PlayMusic(int n);
// MUSIC with a negative number: fades the music out by `step` per frame.
void FadeOutMusic(int step);
// The SE command: plays an effect once (an empty name only stops the playing one).
void PlayEffect(const std::string& name);
// The SELOOP command and loading a game: fades out the playing loop effect, starts `name` looping.
void PlayLoopEffect(const std::string& name);
// The SEOFF command: fades out and deletes the looping effect.
void StopLoopEffect();
// Pushes every channel's volume to the platform (settings screen sliders, each frame).
void ApplyVolumes();
// Once per frame from RunFrame: window activity, music fade, volumes, stream refill.
void SoundFrame();
// The number of the track now playing, 0 none (lives in system variable 808).
int MusicTrackGet();

// The music stream. WadyStart opens `path` (the music archive) at the entry `offset` and plays it
// looping; WadyRefill keeps the ring ahead of playback; WadyStop ends it; WadyVolume applies the
// volume and fade.
void WadyStart(const std::string& path, int64_t offset);
void WadyRefill();
void WadyStop();
void WadyVolume();

// The platform volume 0..255 for a channel setting 0..255 (0 while the window is inactive or the
// panic screen is up).
int ChannelVolume(int setting);
