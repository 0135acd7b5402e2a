// Sound output: the audio device, the platform's own mixer, sound handles (Ogg Vorbis clips)
// and streaming buffers (a looping ring of PCM that the music code refills while it plays).
//
// The mixer runs on the audio device's thread; that thread is internal to this unit and every
// operation below is called from the main thread and takes effect within a few milliseconds.
// Gains change over a short ramp so that volume steps never click.
//
// Headless: PlatAudioOpen(true) opens no device; the mixer advances only when asked to render
// (PlatAudioRender for tests, PlatAudioAdvanceMs for the headless player, which can write what
// it renders into a WAV file). When a real device cannot be opened the mixer still keeps time
// against the wall clock so that playing sounds end as they would have, only silently.
//
// Volumes: sound handles take 0..255 (gain 1000*log10(v/255) hundredths of a dB, floored at
// -10000; 0 is silent); streaming buffers take hundredths of a dB directly (0 full, -10000 silent).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kMixRate = 44100;          // device frames per second
constexpr int kMixChannels = 2;          // device output is interleaved stereo 16-bit
constexpr int kMaxSounds = 256;          // sound handles alive at once
constexpr int kMaxSoundStreams = 8;      // streaming buffers alive at once
constexpr int kVolumeRampFrames = 128;   // length of a gain change (about 3 ms at 44100 Hz)
constexpr int kSilentCentibels = -10000; // hundredths of a dB at or below which output is silent

// Opens the mixer: with headless false, also the default SDL audio device. Called by PlatInit.
// Returns false only when the mixer itself cannot start (a missing device is not a failure).
bool PlatAudioOpen(bool headless);
// Stops the device, deletes every sound and streaming buffer. Called by PlatShutdown.
void PlatAudioClose();
// True between PlatAudioOpen and PlatAudioClose.
bool PlatAudioIsOpen();

// Headless only: mixes the next `frames` device frames into out (interleaved stereo) and
// advances every playing sound. Returns false when the mixer is not open headless.
bool PlatAudioRender(int16_t* out, int frames);
// Headless only: advances the mixer by ms milliseconds of output (keeping the fraction of a
// frame for the next call); written to the capture file when one is open. Called by the
// headless clock at each present.
void PlatAudioAdvanceMs(int ms);
// Headless only: starts writing every rendered frame to a 16-bit stereo 44100 Hz WAV file
// (akaritool play --audio), through a temporary file beside it. False when that cannot be created.
bool PlatAudioCaptureStart(const std::string& hostPath);
// Finishes the WAV header, closes the capture and renames it into place. False (the temporary
// file removed, an older file of the name untouched) when any write, the flush or the close
// failed; true when it succeeded or no capture was open.
bool PlatAudioCaptureStop();

// Converts a 0..255 volume to hundredths of a dB: 1000*log10(v/255), floored at -10000, 0 -> -10000.
int SoundVolumeToCentibels(int volume);

// ---- Sound handles (voice, effects, Ogg music) ----

// Loads an Ogg Vorbis file by engine path (disk or platform archive) and decodes it whole.
// bufferCount and group are accepted for the callers' sake and have no effect. Returns a
// handle, or -1 when the file is missing, not Ogg Vorbis, broken, or the table is full.
int SoundLoadFile(const std::string& path, int bufferCount = 3, int group = -1);
// Creates a sound handle from Ogg Vorbis bytes in memory (used by SoundLoadFile and tests).
int SoundLoadMemory(const void* data, size_t size);
// Creates a sound handle from interleaved 16-bit PCM (1 or 2 channels, 1000..192000 Hz), for
// sounds made in code and for tests. Returns -1 on a bad format or a full table.
int SoundLoadPcm(const int16_t* samples, int64_t frames, int channels, int rate);
// Starts a sound: mode 0 plays once and returns when it has finished, 1 plays once in the
// background, 3 loops (back to the loop position at the end). fromStart 1 restarts it, 0
// resumes where it stopped. Returns 0, or -1 on a bad handle or mode.
int SoundPlay(int handle, int mode, int fromStart = 1);
// 1 while the sound plays, 0 when stopped or finished, -1 on a bad handle.
int SoundIsPlaying(int handle);
// Stops a sound without deleting it. Returns 0, or -1 on a bad handle.
int SoundStop(int handle);
// Sets the volume 0..255 (values outside are clamped). Returns 0, or -1 on a bad handle.
int SoundVolumeSet(int volume, int handle);
// Sets where a looping sound resumes after its end, in ms from its start; -1 means the start.
// A position at or past the end also means the start. Returns 0, or -1 on a bad handle.
int SoundLoopPosSet(int ms, int handle);
// Frees a sound; the handle is invalid at once. An audible sound fades out over one gain ramp
// rather than stopping with a click. Returns 0, or -1 on a bad handle.
int SoundDelete(int handle);
// Frees every sound handle (shutdown, tests).
void SoundDeleteAll();

// ---- Streaming buffers (the music stream) ----

// A PCM wave format block as the music stream's header stores it (16 bytes, little-endian).
struct SoundWaveFormat {
    uint16_t FormatTag;      // 1 = PCM; anything else is refused
    uint16_t Channels;       // 1 or 2
    uint32_t SamplesPerSec;  // frames per second, 1000..192000
    uint32_t AvgBytesPerSec; // informational; recomputed from the others
    uint16_t BlockAlign;     // bytes per frame: Channels * BitsPerSample / 8
    uint16_t BitsPerSample;  // 8 (unsigned) or 16 (signed)
};

// Status bits returned by SoundStreamStatus.
constexpr int kStreamPlaying = 0x1;
constexpr int kStreamLooping = 0x4;

// Reads a wave format block from its 16 stored bytes.
SoundWaveFormat SoundWaveFormatRead(const uint8_t* bytes16);

// Creates a streaming buffer of `bytes` bytes (a whole number of frames) holding silence.
// Returns a handle, or -1 for an unsupported format, a size of 0 or above 64 MiB, or a full table.
int SoundStreamCreate(const SoundWaveFormat& format, uint32_t bytes);
// Gives write access to `bytes` bytes starting at `offset` (both within the buffer). When the
// range wraps, the second region is the start of the buffer; otherwise *part2 is null and *size2 0.
// Returns false on a bad handle, a bad range, or an outstanding lock.
bool SoundStreamLock(int handle, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2);
// Publishes what was written since the lock to the mixer. False on a bad handle or no lock.
bool SoundStreamUnlock(int handle);
// Starts playback from the current position; looping plays the ring forever, otherwise it stops
// at the end of the buffer. False on a bad handle.
bool SoundStreamPlay(int handle, bool looping);
// Stops playback; the position stays. False on a bad handle.
bool SoundStreamStop(int handle);
// kStreamPlaying / kStreamLooping bits, 0 when stopped or on a bad handle.
int SoundStreamStatus(int handle);
// The byte offset the mixer will read next (always a frame boundary), or -1 on a bad handle.
int64_t SoundStreamPositionGet(int handle);
// Moves the play position to a byte offset (rounded down to a frame). False when out of range.
bool SoundStreamPositionSet(int handle, uint32_t offset);
// Sets the gain in hundredths of a dB (0 full, -10000 or below silent; above 0 clamps to 0).
bool SoundStreamVolumeSet(int handle, int centibels);
// Frees the buffer (an audible one fades out over one gain ramp). Ignores -1.
void SoundStreamRelease(int handle);
