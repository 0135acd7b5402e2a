// The mixer, sound handles and streaming buffers, over an SDL audio device, a wall-clock null
// device when no device opens, or nothing at all in headless runs (rendered on request).
//
// [SECTION] state
// [SECTION] mixing
// [SECTION] device, headless rendering, WAV capture
// [SECTION] sound handles
// [SECTION] streaming buffers
//
// Mixing: every source is read at its own rate with a 32.32 fixed-point frame position and
// linear interpolation (a source at 44100 Hz is copied exactly), multiplied by its gain, summed
// in float, rounded to nearest and clamped to 16 bits. Gains move to a new value linearly over
// kVolumeRampFrames while a source plays, so volume changes do not click.
#include "platform/plat_sound.h"

#include "platform/plat_file.h"

#include <SDL.h>
#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------------------------
// [SECTION] state
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int64_t kMaxSoundFrames = 48000ll * 60 * 20; // 20 minutes: longer clips are refused
constexpr uint32_t kMaxStreamBytes = 64u << 20;
constexpr int kChunkFrames = 256;                         // frames mixed per pass of the inner loop
constexpr uint64_t kMaxCaptureBytes = 0xFFFFFFFFull - 36; // a WAV file's RIFF size is 32-bit

// What every playing source shares: position, step, gain and its ramp.
struct MixVoice {
    int Playing;
    int Looping;
    uint64_t Pos;  // 32.32 frames into the source
    uint64_t Step; // source frames per device frame, 32.32
    float Gain;    // current linear gain
    float Target;  // gain being ramped to
    int RampLeft;  // device frames left in the ramp
    int Dying;     // deleted while audible: fades to silence, then the slot is free again
};

struct SoundSlot { // one sound handle
    int Used;
    int Generation; // part of the handle, so a stale handle never names a new sound
    int Channels;   // 1 or 2
    int Rate;       // frames per second
    int64_t Frames;
    int64_t LoopStart;        // frame a loop returns to
    int Job;                  // decode job + 1 while the tail of a long clip is still being decoded
    std::vector<int16_t> Pcm; // interleaved
    MixVoice Voice;
};

struct StreamSlot { // one streaming buffer
    int Used;
    int Generation;
    SoundWaveFormat Format;
    uint32_t Bytes;
    uint32_t FrameCount;
    std::vector<uint8_t> Ring;  // what the mixer plays
    std::vector<uint8_t> Stage; // what a lock hands out; copied into Ring on unlock
    int Locked;
    uint32_t LockOffset, LockBytes;
    MixVoice Voice;
};

struct MemoryReader {
    const uint8_t* Data;
    size_t Size, Pos;
};

// An Ogg Vorbis decoder over bytes it owns. Lives at a fixed address while open (the decoder's
// state points into itself).
struct OggDecoder {
    std::vector<uint8_t> Bytes;
    MemoryReader Reader;
    OggVorbis_File Vf{};
    int Open = 0;        // Vf holds a stream; OggOpen and OggClose clear it only when set
    int SrcChannels = 0; // channels in the stream
    int Channels = 0;    // channels kept: the first two
    int Rate = 0;
    int LinkSeen = -1; // chained streams: the last link whose format was checked
    std::vector<char> Buf;
};

// Long clips are decoded in two parts: the first kSyncDecodeSeconds while loading, the rest on
// a worker thread into the already sized sample buffer, so that loading a music track does not
// stall the frame. The mixer plays only what the worker has published.
constexpr int kMaxDecodeJobs = 4;
constexpr int kSyncDecodeSeconds = 2;
struct DecodeJob {
    OggDecoder Dec;
    std::thread Thread;
    int16_t* Dst;                 // the sound's sample buffer (sized for Total frames)
    int64_t Total;                // frames the stream says it holds
    std::atomic<int64_t> Decoded; // frames ready in Dst (published with release order)
    std::atomic<int> Done;        // the worker has finished (end, error or cancel)
    std::atomic<int> Cancel;      // asks the worker to stop
    int Busy;                     // main thread: taken, not yet reaped
};
DecodeJob decodeJobs[kMaxDecodeJobs];

enum class Output { Closed, Device, Null, Headless };

struct PlatSoundState {
    std::mutex Lock; // held by the mixer and by every operation that touches a slot
    Output Mode;
    SDL_AudioDeviceID Device;
    std::chrono::steady_clock::time_point NullClock; // null device: time rendered up to
    int64_t AdvanceRemainder;                        // headless: ms * rate leftover (per mille)
    FILE* Capture;           // headless capture: the temporary file beside CapturePath
    uint32_t CaptureBytes;   // sample bytes written so far
    int CaptureFailed;       // a write failed or the data outgrew a WAV file: the capture is dropped
    std::string CapturePath; // the file asked for; renamed into place when the capture ends well
    std::string CaptureTemp;
    SoundSlot Sounds[kMaxSounds];
    StreamSlot Streams[kMaxSoundStreams];
    std::vector<float> Accum;
    std::vector<int16_t> Scratch;
};

PlatSoundState snd;

void ClearSound(SoundSlot& s); // stops its decode job and empties the slot

float CentibelsToGain(int cb) {
    if (cb <= kSilentCentibels) return 0.0f;
    if (cb >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, cb / 2000.0));
}

void SetGain(MixVoice& v, float gain) {
    if (!v.Playing) {
        v.Gain = v.Target = gain;
        v.RampLeft = 0;
        return;
    }
    if (gain == v.Target) return;
    v.Target = gain;
    v.RampLeft = kVolumeRampFrames;
}

// A source deleted while it is audible would stop with a click; it fades out over one ramp
// instead, its handle already dead. Returns true when the slot was kept for that fade.
bool FadeOnDelete(MixVoice& v) {
    if (!v.Playing || (v.Gain == 0.0f && v.Target == 0.0f) || snd.Mode == Output::Closed) return false;
    v.Dying = 1;
    v.Target = 0.0f;
    v.RampLeft = kVolumeRampFrames;
    return true;
}

uint64_t StepFor(int rate) {
    return (static_cast<uint64_t>(rate) << 32) / kMixRate;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] mixing
// ---------------------------------------------------------------------------------------------

inline float NextGain(MixVoice& v) {
    if (v.RampLeft > 0) {
        v.Gain += (v.Target - v.Gain) / static_cast<float>(v.RampLeft);
        if (--v.RampLeft == 0) v.Gain = v.Target;
    }
    return v.Gain;
}

// Frames of a sound the mixer may read now, and whether that is all there will be.
inline int64_t ReadyFrames(const SoundSlot& s, bool* final) {
    if (!s.Job) {
        *final = true;
        return s.Frames;
    }
    const DecodeJob& j = decodeJobs[s.Job - 1];
    *final = j.Done.load(std::memory_order_acquire) != 0;
    return std::min(s.Frames, j.Decoded.load(std::memory_order_acquire));
}

void MixSound(SoundSlot& s, float* acc, int frames) {
    MixVoice& v = s.Voice;
    const int16_t* pcm = s.Pcm.data();
    const int ch = s.Channels;
    bool final;
    int64_t ready = ReadyFrames(s, &final);
    int64_t end = final ? ready : s.Frames;
    for (int i = 0; i < frames && v.Playing; i++) {
        int64_t idx = static_cast<int64_t>(v.Pos >> 32);
        if (idx >= end) {
            if (v.Looping && s.LoopStart < end) {
                while (idx >= end) {
                    v.Pos -= static_cast<uint64_t>(end - s.LoopStart) << 32;
                    idx = static_cast<int64_t>(v.Pos >> 32);
                }
            } else {
                v.Playing = 0;
                v.Pos = 0;
                break;
            }
        }
        if (idx + 1 >= ready && !final) {
            // The worker has not decoded this far yet. Headless output must not depend on
            // timing, so it waits; a device plays silence for the rest of this pass.
            if (snd.Mode != Output::Headless) break;
            while (!final && idx + 1 >= ready) {
                std::this_thread::yield();
                ready = ReadyFrames(s, &final);
            }
            end = final ? ready : s.Frames;
            if (idx >= end) {
                i--;
                continue;
            }
        }
        uint32_t frac = static_cast<uint32_t>(v.Pos);
        float g = NextGain(v);
        if (v.Dying && v.RampLeft == 0) {
            v.Playing = 0; // the fade after a delete has ended
            break;
        }
        for (int c = 0; c < 2; c++) {
            int sc = ch == 2 ? c : 0;
            float a = pcm[idx * ch + sc];
            if (frac) {
                int64_t next = idx + 1 < end ? idx + 1 : (v.Looping ? s.LoopStart : idx);
                float b = pcm[next * ch + sc];
                a += (b - a) * (static_cast<float>(frac) * (1.0f / 4294967296.0f));
            }
            acc[2 * i + c] += a * g;
        }
        v.Pos += v.Step;
        // A sound played once ends with its last frame, not one mixer pass later.
        if (!v.Looping && static_cast<int64_t>(v.Pos >> 32) >= end) {
            v.Playing = 0;
            v.Pos = 0;
        }
    }
}

inline float StreamSample(const StreamSlot& s, uint32_t frame, int c) {
    const uint8_t* p = s.Ring.data() + static_cast<size_t>(frame) * s.Format.BlockAlign;
    int sc = s.Format.Channels == 2 ? c : 0;
    if (s.Format.BitsPerSample == 8) return static_cast<float>((static_cast<int>(p[sc]) - 128) * 256);
    return static_cast<float>(static_cast<int16_t>(p[2 * sc] | (p[2 * sc + 1] << 8)));
}

void MixStream(StreamSlot& s, float* acc, int frames) {
    MixVoice& v = s.Voice;
    const uint64_t end = static_cast<uint64_t>(s.FrameCount) << 32;
    for (int i = 0; i < frames && v.Playing; i++) {
        if (v.Pos >= end) {
            if (v.Looping) {
                v.Pos %= end;
            } else {
                v.Playing = 0;
                v.Pos = 0;
                break;
            }
        }
        uint32_t idx = static_cast<uint32_t>(v.Pos >> 32);
        uint32_t frac = static_cast<uint32_t>(v.Pos);
        float g = NextGain(v);
        if (v.Dying && v.RampLeft == 0) {
            v.Playing = 0; // the fade after a delete has ended
            break;
        }
        for (int c = 0; c < 2; c++) {
            float a = StreamSample(s, idx, c);
            if (frac) {
                uint32_t next = idx + 1 < s.FrameCount ? idx + 1 : (v.Looping ? 0 : idx);
                a += (StreamSample(s, next, c) - a) * (static_cast<float>(frac) * (1.0f / 4294967296.0f));
            }
            acc[2 * i + c] += a * g;
        }
        v.Pos += v.Step;
        if (!v.Looping && v.Pos >= end) {
            v.Playing = 0;
            v.Pos = 0;
        }
    }
}

// Mixes frames into out (may be null to only advance). Caller holds snd.Lock.
void MixLocked(int16_t* out, int frames) {
    if (snd.Accum.size() < 2 * kChunkFrames) snd.Accum.resize(2 * kChunkFrames);
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        float* acc = snd.Accum.data();
        std::fill(acc, acc + 2 * n, 0.0f);
        for (SoundSlot& s : snd.Sounds)
            if (s.Used && s.Voice.Playing) MixSound(s, acc, n);
        for (StreamSlot& s : snd.Streams)
            if (s.Used && s.Voice.Playing) MixStream(s, acc, n);
        if (out) {
            for (int i = 0; i < 2 * n; i++) {
                float x = std::nearbyint(acc[i]);
                out[i] = static_cast<int16_t>(std::clamp(x, -32768.0f, 32767.0f));
            }
            out += 2 * n;
        }
        frames -= n;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] device, headless rendering, WAV capture
// ---------------------------------------------------------------------------------------------

void DeviceCallback(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> g(snd.Lock);
    MixLocked(reinterpret_cast<int16_t*>(stream), len / (2 * kMixChannels));
}

// Null device: render (and drop) whatever wall-clock time has passed, so sounds still end.
// Caller holds snd.Lock.
void NullCatchUp() {
    if (snd.Mode != Output::Null) return;
    auto now = std::chrono::steady_clock::now();
    int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now - snd.NullClock).count();
    int64_t frames = us * kMixRate / 1000000;
    if (frames <= 0) return;
    snd.NullClock += std::chrono::microseconds(frames * 1000000 / kMixRate);
    MixLocked(nullptr, static_cast<int>(std::min<int64_t>(frames, 10ll * kMixRate)));
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WavHeader(uint8_t h[44], uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, kMixChannels);
    Put32(h + 24, kMixRate);
    Put32(h + 28, kMixRate * kMixChannels * 2);
    Put16(h + 32, kMixChannels * 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

// Renders headless frames, optionally keeping them; caller holds snd.Lock.
void RenderHeadlessLocked(int16_t* out, int frames) {
    if (!out) {
        if (snd.Scratch.size() < 2 * static_cast<size_t>(kChunkFrames)) snd.Scratch.resize(2 * kChunkFrames);
    }
    while (frames > 0) {
        int n = out ? frames : std::min(frames, kChunkFrames);
        int16_t* dst = out ? out : snd.Scratch.data();
        MixLocked(dst, n);
        if (snd.Capture) {
            // WAV data is little-endian, as is every machine this runs on.
            size_t frameBytes = 2 * kMixChannels;
            if (!snd.CaptureFailed &&
                uint64_t(snd.CaptureBytes) + uint64_t(n) * frameBytes > kMaxCaptureBytes)
                snd.CaptureFailed = 1;
            if (!snd.CaptureFailed) {
                size_t wrote = std::fwrite(dst, frameBytes, static_cast<size_t>(n), snd.Capture);
                snd.CaptureBytes += static_cast<uint32_t>(wrote * frameBytes);
                if (wrote != static_cast<size_t>(n)) snd.CaptureFailed = 1;
            }
        }
        if (out) out += 2 * n;
        frames -= n;
    }
}

SoundSlot* SoundAt(int handle) {
    if (handle < 0) return nullptr;
    int idx = handle % kMaxSounds;
    SoundSlot& s = snd.Sounds[idx];
    if (!s.Used || s.Voice.Dying || s.Generation != handle / kMaxSounds) return nullptr;
    return &s;
}

StreamSlot* StreamAt(int handle) {
    if (handle < 0) return nullptr;
    int idx = handle % kMaxSoundStreams;
    StreamSlot& s = snd.Streams[idx];
    if (!s.Used || s.Voice.Dying || s.Generation != handle / kMaxSoundStreams) return nullptr;
    return &s;
}

} // namespace

// Runs among the exit handlers when the process ends through exit() without the engine's own
// shutdown: Xlib calls exit() when the X server goes away. Registered after the mixer's state was
// constructed, it runs before that state is destroyed, so the device thread is stopped and the
// decode workers are joined before anything they read is freed.
static void CloseAudioAtExit() {
    if (snd.Mode != Output::Closed) PlatAudioClose();
}

// ALSA reports every device it fails to open with lines of its own on standard error (eight of
// them on a machine without sound). Its error hook is set to nothing before SDL opens it (the
// same library instance: SDL loads it by the same name), so that a missing device is said once,
// in the engine's own words.
static void AlsaSilent(const char*, int, const char*, int, const char*, ...) {}
static void AlsaQuiet() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL); // kept open for SDL
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaSilent);
}

static void NoDeviceSaid() {
    std::fputs("akari: no audio device: sound off\n", stderr);
}

bool PlatAudioOpen(bool headless) {
    static bool exitHandler = false;
    if (!exitHandler) exitHandler = std::atexit(CloseAudioAtExit) == 0;
    if (snd.Mode != Output::Closed) PlatAudioClose();
    std::lock_guard<std::mutex> g(snd.Lock);
    snd.AdvanceRemainder = 0;
    if (headless) {
        snd.Mode = Output::Headless;
        return true;
    }
    snd.Mode = Output::Null;
    snd.NullClock = std::chrono::steady_clock::now();
    AlsaQuiet();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoDeviceSaid();
        return true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    want.samples = 256; // about 6 ms a period, so volume changes are heard within a few ms
    want.callback = DeviceCallback;
    snd.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (snd.Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        NoDeviceSaid();
        return true;
    }
    snd.Mode = Output::Device;
    SDL_PauseAudioDevice(snd.Device, 0);
    return true;
}

void PlatAudioClose() {
    if (snd.Mode == Output::Device) {
        SDL_CloseAudioDevice(snd.Device); // waits for the callback to finish
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        snd.Device = 0;
    }
    PlatAudioCaptureStop();
    std::lock_guard<std::mutex> g(snd.Lock);
    for (SoundSlot& s : snd.Sounds)
        ClearSound(s);
    for (StreamSlot& s : snd.Streams) {
        int gen = s.Generation;
        s = StreamSlot();
        s.Generation = gen;
    }
    snd.Mode = Output::Closed;
}

bool PlatAudioIsOpen() {
    return snd.Mode != Output::Closed;
}

bool PlatAudioRender(int16_t* out, int frames) {
    std::lock_guard<std::mutex> g(snd.Lock);
    if (snd.Mode != Output::Headless || frames < 0 || !out) return false;
    RenderHeadlessLocked(out, frames);
    return true;
}

void PlatAudioAdvanceMs(int ms) {
    std::lock_guard<std::mutex> g(snd.Lock);
    if (snd.Mode != Output::Headless || ms <= 0) return;
    int64_t total = static_cast<int64_t>(ms) * kMixRate + snd.AdvanceRemainder;
    snd.AdvanceRemainder = total % 1000;
    RenderHeadlessLocked(nullptr, static_cast<int>(total / 1000));
}

// The capture is written into a temporary file beside the target and renamed over it only when
// every write, the header update, the flush and the close succeeded: a full disk never leaves a
// truncated WAV whose header claims more data, and an older file of that name stays whole.
bool PlatAudioCaptureStart(const std::string& hostPath) {
    PlatAudioCaptureStop();
    std::lock_guard<std::mutex> g(snd.Lock);
    if (hostPath.empty() || hostPath.back() == '/') return false;
    size_t slash = hostPath.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : hostPath.substr(0, slash + 1);
    std::string temp = dir + "." + hostPath.substr(slash + 1) + ".tmpXXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    uint8_t h[44];
    WavHeader(h, 0);
    if (!f || std::fwrite(h, 1, sizeof h, f) != sizeof h) {
        if (f)
            std::fclose(f);
        else
            close(fd);
        unlink(name.data());
        return false;
    }
    snd.Capture = f;
    snd.CaptureBytes = 0;
    snd.CaptureFailed = 0;
    snd.CapturePath = hostPath;
    snd.CaptureTemp = name.data();
    return true;
}

bool PlatAudioCaptureStop() {
    std::lock_guard<std::mutex> g(snd.Lock);
    if (!snd.Capture) return true;
    uint8_t h[44];
    WavHeader(h, snd.CaptureBytes);
    bool ok = !snd.CaptureFailed && std::fflush(snd.Capture) == 0 &&
              std::fseek(snd.Capture, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof h, snd.Capture) == sizeof h && std::fflush(snd.Capture) == 0 &&
              fsync(fileno(snd.Capture)) == 0;
    ok = std::fclose(snd.Capture) == 0 && ok;
    snd.Capture = nullptr;
    if (ok) {
        // Keep the usual permissions of a new file (mkstemp creates it owner-only).
        mode_t mask = umask(0);
        umask(mask);
        chmod(snd.CaptureTemp.c_str(), 0666 & ~mask);
        ok = rename(snd.CaptureTemp.c_str(), snd.CapturePath.c_str()) == 0;
    }
    if (!ok) unlink(snd.CaptureTemp.c_str());
    return ok;
}

int SoundVolumeToCentibels(int volume) {
    if (volume <= 0) return kSilentCentibels;
    if (volume >= 255) return 0;
    int cb = static_cast<int>(1000.0 * std::log10(volume / 255.0)); // truncated toward zero
    return std::max(cb, kSilentCentibels);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] sound handles
// ---------------------------------------------------------------------------------------------

namespace {

size_t OggRead(void* ptr, size_t size, size_t n, void* src) {
    MemoryReader* r = static_cast<MemoryReader*>(src);
    if (size == 0) return 0;
    size_t want = size * n;
    size_t have = std::min(want, r->Size - r->Pos);
    std::memcpy(ptr, r->Data + r->Pos, have);
    r->Pos += have;
    return have / size;
}

int OggSeek(void* src, ogg_int64_t offset, int whence) {
    MemoryReader* r = static_cast<MemoryReader*>(src);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(r->Pos)
                                        : static_cast<int64_t>(r->Size);
    int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(r->Size)) return -1;
    r->Pos = static_cast<size_t>(to);
    return 0;
}

long OggTell(void* src) {
    return static_cast<long>(static_cast<MemoryReader*>(src)->Pos);
}

void OggClose(OggDecoder& d) {
    if (d.Open) ov_clear(&d.Vf);
    d.Open = 0;
    d.Bytes.clear();
    d.Bytes.shrink_to_fit();
}

// Opens a decoder over a copy of the bytes. Streams with more than two channels keep their
// first two. False when the bytes are no Ogg Vorbis stream of a usable format.
bool OggOpen(OggDecoder& d, const uint8_t* data, size_t size) {
    OggClose(d);
    d.Bytes.assign(data, data + size);
    d.Reader = MemoryReader{d.Bytes.data(), d.Bytes.size(), 0};
    ov_callbacks cb{OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&d.Reader, &d.Vf, nullptr, 0, cb) != 0) {
        d.Bytes.clear();
        return false;
    }
    d.Open = 1;
    vorbis_info* info = ov_info(&d.Vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 192000) {
        OggClose(d);
        return false;
    }
    d.SrcChannels = info->channels;
    d.Channels = std::min(d.SrcChannels, 2);
    d.Rate = static_cast<int>(info->rate);
    d.LinkSeen = -1;
    d.Buf.resize(4096 * 2 * static_cast<size_t>(d.SrcChannels));
    return true;
}

// Decodes up to maxFrames frames into dst (d.Channels interleaved). Returns the frames written,
// 0 at the end of the stream, or -1 for a broken stream or a chained link of another format.
int64_t OggDecode(OggDecoder& d, int16_t* dst, int64_t maxFrames) {
    int64_t done = 0;
    const int64_t frameBytes = 2 * static_cast<int64_t>(d.SrcChannels);
    while (done < maxFrames) {
        int want = static_cast<int>(
            std::min<int64_t>(static_cast<int64_t>(d.Buf.size()), (maxFrames - done) * frameBytes));
        int link = 0;
        long got = ov_read(&d.Vf, d.Buf.data(), want, 0, 2, 1, &link);
        if (got == OV_HOLE) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        if (link != d.LinkSeen) {
            vorbis_info* li = ov_info(&d.Vf, link);
            if (!li || li->channels != d.SrcChannels || li->rate != d.Rate) return -1;
            d.LinkSeen = link;
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(d.Buf.data());
        int64_t frames = got / frameBytes;
        for (int64_t f = 0; f < frames; f++)
            for (int c = 0; c < d.Channels; c++)
                dst[(done + f) * d.Channels + c] = s[f * d.SrcChannels + c];
        done += frames;
    }
    return done;
}

// Decodes a whole stream of unknown length into a growing buffer.
bool OggDecodeAll(OggDecoder& d, std::vector<int16_t>& pcm) {
    pcm.clear();
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(d.Channels));
    for (;;) {
        int64_t n = OggDecode(d, chunk.data(), 4096);
        if (n < 0) return false;
        if (n == 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n * d.Channels);
        if (static_cast<int64_t>(pcm.size()) / d.Channels > kMaxSoundFrames) return false;
    }
    return !pcm.empty();
}

void DecodeWorker(DecodeJob* j) {
    int64_t decoded = j->Decoded.load(std::memory_order_relaxed);
    const int ch = j->Dec.Channels;
    while (decoded < j->Total && !j->Cancel.load(std::memory_order_relaxed)) {
        int64_t n = OggDecode(j->Dec, j->Dst + decoded * ch, std::min<int64_t>(8192, j->Total - decoded));
        if (n <= 0) break; // the end came early, or the rest is broken: play what there is
        decoded += n;
        j->Decoded.store(decoded, std::memory_order_release);
    }
    j->Done.store(1, std::memory_order_release);
}

// Main thread, with snd.Lock held: stops a sound's decode job (when cancel) or, once it has
// finished, takes its final length and frees the job. Returns false while it still runs.
bool FinishJob(SoundSlot& s, bool cancel) {
    if (!s.Job) return true;
    DecodeJob& j = decodeJobs[s.Job - 1];
    if (cancel) j.Cancel.store(1, std::memory_order_relaxed);
    if (!cancel && !j.Done.load(std::memory_order_acquire)) return false;
    if (j.Thread.joinable()) j.Thread.join();
    s.Frames = std::min(s.Frames, j.Decoded.load(std::memory_order_acquire));
    if (s.LoopStart >= s.Frames) s.LoopStart = 0;
    OggClose(j.Dec);
    j.Busy = 0;
    s.Job = 0;
    return true;
}

void ReapJobs() {
    for (SoundSlot& s : snd.Sounds)
        if (s.Job) FinishJob(s, false);
}

void ClearSound(SoundSlot& s) {
    FinishJob(s, true);
    int gen = s.Generation;
    s = SoundSlot();
    s.Generation = gen;
}

// Takes a free slot for new samples; with snd.Lock held. Returns the slot index or -1.
int TakeSoundSlot() {
    ReapJobs();
    for (int i = 0; i < kMaxSounds; i++) {
        SoundSlot& s = snd.Sounds[i];
        if (s.Used && !(s.Voice.Dying && !s.Voice.Playing)) continue;
        if (s.Job) continue; // a faded-out sound whose decoding still winds down
        ClearSound(s);
        return i;
    }
    return -1;
}

int FillSound(int i, std::vector<int16_t>&& pcm, int64_t frames, int channels, int rate) {
    SoundSlot& s = snd.Sounds[i];
    int gen = (s.Generation % (0x7FFFFFFF / kMaxSounds - 1)) + 1;
    s.Used = 1;
    s.Generation = gen;
    s.Channels = channels;
    s.Rate = rate;
    s.Frames = frames;
    s.Pcm = std::move(pcm);
    s.Voice.Step = StepFor(rate);
    s.Voice.Gain = s.Voice.Target = 1.0f;
    return gen * kMaxSounds + i;
}

int AddSound(std::vector<int16_t>&& pcm, int channels, int rate) {
    std::lock_guard<std::mutex> g(snd.Lock);
    int i = TakeSoundSlot();
    if (i < 0) return -1;
    int64_t frames = static_cast<int64_t>(pcm.size()) / channels;
    return FillSound(i, std::move(pcm), frames, channels, rate);
}

} // namespace

int SoundLoadMemory(const void* data, size_t size) {
    if (!data || size == 0) return -1;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int job = -1;
    {
        std::lock_guard<std::mutex> g(snd.Lock);
        ReapJobs();
        for (int i = 0; i < kMaxDecodeJobs && job < 0; i++)
            if (!decodeJobs[i].Busy) job = i;
        if (job >= 0) decodeJobs[job].Busy = 1;
    }
    OggDecoder local{}; // used when every background decoder is taken
    OggDecoder& d = job >= 0 ? decodeJobs[job].Dec : local;
    auto release = [&] {
        OggClose(d);
        if (job >= 0) {
            std::lock_guard<std::mutex> g(snd.Lock);
            decodeJobs[job].Busy = 0;
        }
    };
    if (!OggOpen(d, bytes, size)) {
        release();
        return -1;
    }
    const int ch = d.Channels, rate = d.Rate;
    int64_t total = ov_pcm_total(&d.Vf, -1);
    std::vector<int16_t> pcm;
    if (total <= 0 || total > kMaxSoundFrames) {
        // Length unknown (or absurd): decode it all now.
        bool ok = OggDecodeAll(d, pcm);
        release();
        return ok ? AddSound(std::move(pcm), ch, rate) : -1;
    }
    pcm.resize(static_cast<size_t>(total) * ch);
    int64_t head =
        job >= 0 ? std::min<int64_t>(total, static_cast<int64_t>(kSyncDecodeSeconds) * rate) : total;
    int64_t got = 0;
    while (got < head) {
        int64_t n = OggDecode(d, pcm.data() + got * ch, head - got);
        if (n < 0 && got == 0) {
            release();
            return -1;
        }
        if (n <= 0) break;
        got += n;
    }
    if (got == 0) {
        release();
        return -1;
    }
    if (got < head || got == total) {
        // All of it is decoded (or the stream ended early or broke: keep what decoded).
        release();
        pcm.resize(static_cast<size_t>(got) * ch);
        return AddSound(std::move(pcm), ch, rate);
    }
    std::lock_guard<std::mutex> g(snd.Lock);
    int i = TakeSoundSlot();
    if (i < 0) {
        OggClose(d);
        decodeJobs[job].Busy = 0;
        return -1;
    }
    int handle = FillSound(i, std::move(pcm), total, ch, rate);
    DecodeJob& j = decodeJobs[job];
    SoundSlot& s = snd.Sounds[i];
    s.Job = job + 1;
    j.Dst = s.Pcm.data();
    j.Total = total;
    j.Decoded.store(got, std::memory_order_relaxed);
    j.Done.store(0, std::memory_order_relaxed);
    j.Cancel.store(0, std::memory_order_relaxed);
    j.Thread = std::thread(DecodeWorker, &j);
    return handle;
}

int SoundLoadPcm(const int16_t* samples, int64_t frames, int channels, int rate) {
    if (!samples || frames <= 0 || frames > kMaxSoundFrames || (channels != 1 && channels != 2)) return -1;
    if (rate < 1000 || rate > 192000) return -1;
    return AddSound(std::vector<int16_t>(samples, samples + frames * channels), channels, rate);
}

int SoundLoadFile(const std::string& path, int, int) {
    std::vector<unsigned char> bytes;
    if (!PlatFileReadAll(path, bytes)) return -1;
    return SoundLoadMemory(bytes.data(), bytes.size());
}

int SoundPlay(int handle, int mode, int fromStart) {
    int64_t frames = 0;
    {
        std::lock_guard<std::mutex> g(snd.Lock);
        NullCatchUp();
        SoundSlot* s = SoundAt(handle);
        if (!s || (mode != 0 && mode != 1 && mode != 3)) return -1;
        if (fromStart || !s->Voice.Playing) {
            if (fromStart) s->Voice.Pos = 0;
        }
        s->Voice.Looping = mode == 3;
        s->Voice.Playing = 1;
        frames = s->Frames;
    }
    // Without an open mixer nothing would ever finish, so there is nothing to wait for.
    if (mode != 0 || snd.Mode == Output::Closed) return 0;
    // Wait for the end: headless renders it at once, a device or the null clock in real time.
    if (snd.Mode == Output::Headless) {
        std::lock_guard<std::mutex> g(snd.Lock);
        int64_t devFrames = frames * kMixRate / std::max(1, SoundAt(handle)->Rate) + 2;
        while (SoundAt(handle) && SoundAt(handle)->Voice.Playing && devFrames > 0) {
            int n = static_cast<int>(std::min<int64_t>(devFrames, kMixRate));
            RenderHeadlessLocked(nullptr, n);
            devFrames -= n;
        }
        return 0;
    }
    while (SoundIsPlaying(handle) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
}

int SoundIsPlaying(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    SoundSlot* s = SoundAt(handle);
    if (!s) return -1;
    return s->Voice.Playing ? 1 : 0;
}

int SoundStop(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    SoundSlot* s = SoundAt(handle);
    if (!s) return -1;
    s->Voice.Playing = 0;
    return 0;
}

int SoundVolumeSet(int volume, int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    SoundSlot* s = SoundAt(handle);
    if (!s) return -1;
    SetGain(s->Voice, CentibelsToGain(SoundVolumeToCentibels(std::clamp(volume, 0, 255))));
    return 0;
}

int SoundLoopPosSet(int ms, int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    SoundSlot* s = SoundAt(handle);
    if (!s) return -1;
    int64_t frame = ms < 0 ? 0 : static_cast<int64_t>(ms) * s->Rate / 1000;
    s->LoopStart = frame >= s->Frames ? 0 : frame;
    return 0;
}

int SoundDelete(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    SoundSlot* s = SoundAt(handle);
    if (!s) return -1;
    if (FadeOnDelete(s->Voice)) return 0;
    ClearSound(*s);
    return 0;
}

void SoundDeleteAll() {
    std::lock_guard<std::mutex> g(snd.Lock);
    for (SoundSlot& s : snd.Sounds)
        ClearSound(s);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] streaming buffers
// ---------------------------------------------------------------------------------------------

SoundWaveFormat SoundWaveFormatRead(const uint8_t* b) {
    SoundWaveFormat f;
    f.FormatTag = static_cast<uint16_t>(b[0] | b[1] << 8);
    f.Channels = static_cast<uint16_t>(b[2] | b[3] << 8);
    f.SamplesPerSec = static_cast<uint32_t>(b[4] | b[5] << 8 | b[6] << 16) | static_cast<uint32_t>(b[7])
                                                                                 << 24;
    f.AvgBytesPerSec = static_cast<uint32_t>(b[8] | b[9] << 8 | b[10] << 16) | static_cast<uint32_t>(b[11])
                                                                                   << 24;
    f.BlockAlign = static_cast<uint16_t>(b[12] | b[13] << 8);
    f.BitsPerSample = static_cast<uint16_t>(b[14] | b[15] << 8);
    return f;
}

int SoundStreamCreate(const SoundWaveFormat& format, uint32_t bytes) {
    if (format.FormatTag != 1 || (format.Channels != 1 && format.Channels != 2)) return -1;
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16) return -1;
    if (format.SamplesPerSec < 1000 || format.SamplesPerSec > 192000) return -1;
    SoundWaveFormat f = format;
    f.BlockAlign = static_cast<uint16_t>(f.Channels * f.BitsPerSample / 8);
    f.AvgBytesPerSec = f.SamplesPerSec * f.BlockAlign;
    if (bytes == 0 || bytes > kMaxStreamBytes || bytes % f.BlockAlign) return -1;
    std::lock_guard<std::mutex> g(snd.Lock);
    for (int i = 0; i < kMaxSoundStreams; i++) {
        StreamSlot& s = snd.Streams[i];
        if (s.Used && !(s.Voice.Dying && !s.Voice.Playing)) continue;
        int gen = (s.Generation % (0x7FFFFFFF / kMaxSoundStreams - 1)) + 1;
        s = StreamSlot();
        s.Used = 1;
        s.Generation = gen;
        s.Format = f;
        s.Bytes = bytes;
        s.FrameCount = bytes / f.BlockAlign;
        uint8_t silence = f.BitsPerSample == 8 ? 0x80 : 0;
        s.Ring.assign(bytes, silence);
        s.Stage.assign(bytes, silence);
        s.Voice.Step = StepFor(static_cast<int>(f.SamplesPerSec));
        s.Voice.Gain = s.Voice.Target = 1.0f;
        return gen * kMaxSoundStreams + i;
    }
    return -1;
}

bool SoundStreamLock(int handle, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    std::lock_guard<std::mutex> g(snd.Lock);
    StreamSlot* s = StreamAt(handle);
    if (!s || s->Locked || offset >= s->Bytes || bytes == 0 || bytes > s->Bytes) return false;
    uint32_t first = std::min(bytes, s->Bytes - offset);
    uint32_t second = bytes - first;
    // Hand out the current contents, as a partial write must keep the rest.
    std::memcpy(s->Stage.data() + offset, s->Ring.data() + offset, first);
    if (second) std::memcpy(s->Stage.data(), s->Ring.data(), second);
    s->Locked = 1;
    s->LockOffset = offset;
    s->LockBytes = bytes;
    *part1 = s->Stage.data() + offset;
    *size1 = first;
    if (part2) *part2 = second ? s->Stage.data() : nullptr;
    if (size2) *size2 = second;
    return true;
}

bool SoundStreamUnlock(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    StreamSlot* s = StreamAt(handle);
    if (!s || !s->Locked) return false;
    uint32_t first = std::min(s->LockBytes, s->Bytes - s->LockOffset);
    uint32_t second = s->LockBytes - first;
    std::memcpy(s->Ring.data() + s->LockOffset, s->Stage.data() + s->LockOffset, first);
    if (second) std::memcpy(s->Ring.data(), s->Stage.data(), second);
    s->Locked = 0;
    return true;
}

bool SoundStreamPlay(int handle, bool looping) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s) return false;
    s->Voice.Looping = looping;
    s->Voice.Playing = 1;
    return true;
}

bool SoundStreamStop(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s) return false;
    s->Voice.Playing = 0;
    return true;
}

int SoundStreamStatus(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s || !s->Voice.Playing) return 0;
    return kStreamPlaying | (s->Voice.Looping ? kStreamLooping : 0);
}

int64_t SoundStreamPositionGet(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s) return -1;
    uint64_t frame = (s->Voice.Pos >> 32) % s->FrameCount;
    return static_cast<int64_t>(frame * s->Format.BlockAlign);
}

bool SoundStreamPositionSet(int handle, uint32_t offset) {
    std::lock_guard<std::mutex> g(snd.Lock);
    StreamSlot* s = StreamAt(handle);
    if (!s || offset >= s->Bytes) return false;
    s->Voice.Pos = static_cast<uint64_t>(offset / s->Format.BlockAlign) << 32;
    return true;
}

bool SoundStreamVolumeSet(int handle, int centibels) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s) return false;
    SetGain(s->Voice, CentibelsToGain(centibels));
    return true;
}

void SoundStreamRelease(int handle) {
    std::lock_guard<std::mutex> g(snd.Lock);
    NullCatchUp();
    StreamSlot* s = StreamAt(handle);
    if (!s) return;
    if (FadeOnDelete(s->Voice)) return;
    int gen = s->Generation;
    *s = StreamSlot();
    s->Generation = gen;
}
