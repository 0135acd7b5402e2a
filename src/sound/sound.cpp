// Sound channels: music, effects, looping effect, voice (see sound.h).
//
// [SECTION] engine state this unit reads   [SECTION] volumes
// [SECTION] voice, effects, loop effect    [SECTION] music
// [SECTION] the WADY stream                [SECTION] per frame
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/global.h"
#include "core/init.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"

SoundState sound;

const uint8_t kVolumeCurve[kVolumeCurveSize] = {0,  1,  2,  3,  4,  5,   6,   7,   8,   9,  10,
                                                12, 14, 16, 18, 20, 23,  26,  30,  35,  40, 45,
                                                50, 60, 70, 80, 90, 100, 120, 150, 200, 255};

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] engine state this unit reads
//
// The user settings are the global integers G55..G99; these are the ones sound uses.
constexpr int kSettingsBase = 55; // Settings[i] is G(55 + i)
constexpr int kSettingVoiceArchive2Off = 4;
constexpr int kSettingCharVoiceOff = 15; // 16 entries
constexpr int kSettingVolumes = 35;      // master, music, voice, effect, loop effect
constexpr int kSettingSoundOff = 40;     // music, voice, effect, loop effect
constexpr int kMaster = 0, kMusic = 1, kVoice = 2, kEffect = 3, kLoopEffect = 4;
constexpr int kWadySilence = 10000;  // hundredths of a dB of attenuation the mixer plays as nothing
constexpr int kWadyFadeDepth = 6000; // a music fade falls 60 dB over its run, then the stream stops
constexpr int kOffMusic = 0, kOffVoice = 1, kOffEffect = 2, kOffLoopEffect = 3;

int Setting(int index) {
    return script.GlobalInts[kSettingsBase + index];
}
void SettingSet(int index, int value) {
    script.GlobalInts[kSettingsBase + index] = value;
}
// A volume setting as the curve and the stream take it: a script may write any value into the
// setting (!G90=1000), the volumes mean 0..255.
int Volume(int channel) {
    return std::clamp(Setting(kSettingVolumes + channel), 0, 255);
}
bool SoundOff(int channel) {
    return Setting(kSettingSoundOff + channel) != 0;
}
int SystemVar(int n) {
    return script.SystemVars[n];
}

void SleepOneMs() {
    PlatSleepMs(1);
}

// A name is filtered when a character's voice is switched off and that character's name code
// occurs in it. An empty code never matches.
bool Filtered(const std::string& name) {
    for (int i = 0; i < kCharVoices; i++) {
        const std::string& code = settings.CharVoiceNames[i];
        if (Setting(kSettingCharVoiceOff + i) && !code.empty() && name.find(code) != std::string::npos)
            return true;
    }
    return false;
}

// Loads the first of prefix[i] + name + ".ogg" for i = 2, 1, 0 that exists.
int LoadFromDirs(const std::string* dirs, const std::string& name, bool skipSecond, std::string* pathOut) {
    for (int i = kArchiveVolumes - 1; i >= 0; i--) {
        if (i == 1 && skipSecond) continue;
        std::string path = dirs[i] + name + ".ogg";
        int h = SoundLoadFile(path, 3, -1);
        if (h != -1) {
            if (pathOut) *pathOut = path;
            return h;
        }
    }
    return -1;
}

bool MusicIsWady() {
    return file.MusicArchivePresent;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] volumes

int ChannelVolume(int setting) {
    if (!sound.AppActive || global.SystemScreen == 7) return 0;
    int index = ((std::clamp(setting, 0, 255) * Volume(kMaster)) / 256) / 8;
    if (index < 0) index = 0;
    if (index > kVolumeCurveSize - 1) index = kVolumeCurveSize - 1;
    return kVolumeCurve[index];
}

void ApplyVolumes() {
    if (MusicIsWady()) {
        WadyVolume();
    } else if (sound.musicHandle != -1) {
        int v = Volume(kMusic);
        if (sound.musicFadeCounter != 0) v = v * sound.musicFadeCounter / kMusicFadeStart;
        SoundVolumeSet(ChannelVolume(v), sound.musicHandle);
    }
    if (sound.voiceHandle != -1) SoundVolumeSet(ChannelVolume(Volume(kVoice)), sound.voiceHandle);
    if (sound.effectHandle != -1) SoundVolumeSet(ChannelVolume(Volume(kEffect)), sound.effectHandle);
    if (sound.loopEffectHandle != -1) {
        int s = SystemVar(kSysLoopVolumeCut);
        int v = Volume(kLoopEffect);
        if (s != 0 && VoicePlaying()) v = (10 - s) * v / 10;
        SoundVolumeSet(ChannelVolume(v), sound.loopEffectHandle);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] voice, effects, loop effect

int PlayVoice(const std::string& name) {
    if (Filtered(name) || SoundOff(kOffVoice)) return 1;
    if (sound.voiceHandle != -1) {
        SoundDelete(sound.voiceHandle);
        sound.voiceHandle = -1;
        sound.lastVoicePath.clear();
    }
    if (name.empty()) return 1;
    bool skipSecond = Setting(kSettingVoiceArchive2Off) != 0;
    int h = -1;
    std::string path;
    if (SystemVar(kSysNamesChanged)) h = LoadFromDirs(file.VoiceDirs, name + "X", skipSecond, &path);
    if (h == -1) h = LoadFromDirs(file.VoiceDirs, name, skipSecond, &path);
    if (h == -1) {
        ReportScriptError(kScriptErrorRuntime, "voice clip not found: " + name);
        return 1;
    }
    sound.voiceHandle = h;
    sound.lastVoicePath = path;
    SoundVolumeSet(ChannelVolume(Volume(kVoice)), h);
    SoundPlay(h, 1, 1);
    return 0;
}

void StopVoice() {
    if (sound.voiceHandle == -1) return;
    SoundVolumeSet(0, sound.voiceHandle);
    SleepOneMs();
    SoundDelete(sound.voiceHandle);
    sound.voiceHandle = -1;
    sound.lastVoicePath.clear();
}

bool VoicePlaying() {
    return sound.voiceHandle != -1 && SoundIsPlaying(sound.voiceHandle) == 1;
}

void PlayEffect(const std::string& name) {
    if (Filtered(name) || SoundOff(kOffEffect)) return;
    if (sound.effectHandle != -1) {
        SoundDelete(sound.effectHandle);
        sound.effectHandle = -1;
    }
    if (name.empty()) return;
    int h = LoadFromDirs(file.SoundEffectDirs, name, false, nullptr);
    if (h == -1) {
        ReportScriptError(kScriptErrorRuntime, "sound effect not found: " + name);
        return;
    }
    sound.effectHandle = h;
    SoundVolumeSet(ChannelVolume(Volume(kEffect)), h);
    SoundPlay(h, 1, 1);
}

// Fades the looping effect out over 33 one-millisecond steps, then deletes it.
static void FadeOutLoopEffect() {
    if (sound.loopEffectHandle == -1) return;
    int full = ChannelVolume(Volume(kLoopEffect));
    for (int n = kLoopEffectFadeSteps; n >= 0; n--) {
        SoundVolumeSet(n * full / kLoopEffectFadeSteps, sound.loopEffectHandle);
        SleepOneMs();
    }
    SoundDelete(sound.loopEffectHandle);
    sound.loopEffectHandle = -1;
}

void PlayLoopEffect(const std::string& name) {
    if (Filtered(name) || SoundOff(kOffLoopEffect)) return;
    FadeOutLoopEffect();
    sound.LoopEffectName.clear();
    int h = LoadFromDirs(file.SoundEffectDirs, name, false, nullptr);
    if (h == -1) {
        ReportScriptError(kScriptErrorRuntime, "looping sound effect not found: " + name);
        return;
    }
    sound.loopEffectHandle = h;
    SoundVolumeSet(ChannelVolume(Volume(kLoopEffect)), h);
    SoundPlay(h, 3, 1);
    sound.LoopEffectName = name;
}

void StopLoopEffect() {
    FadeOutLoopEffect();
    sound.loopEffectHandle = -1;
    sound.LoopEffectName.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] music

int MusicTrackGet() {
    return SystemVar(kSysMusicTrack);
}
static void MusicTrackSet(int n) {
    script.SystemVars[kSysMusicTrack] = n;
}

// Ogg tracks when the music archive is absent: "BGMnn.OGG" in the game folder (the file layer
// matches any letter case).
static std::string OggTrackPath(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "BGM%02d.OGG", n);
    return name;
}

void PlayMusic(int n) {
    if (n == 0) {
        if (MusicIsWady()) {
            WadyStop();
        } else if (sound.musicHandle != -1) {
            SoundDelete(sound.musicHandle);
            sound.musicHandle = -1;
        }
        sound.musicFadeCounter = 0;
        MusicTrackSet(0);
        return;
    }
    if (n == MusicTrackGet()) return;
    if (MusicIsWady()) {
        WadyStop();
        if (!SoundOff(kOffMusic)) {
            int64_t offset = MusicEntryOffset(n);
            if (offset >= 0) WadyStart(file.MusicArchive.volumes[0].path, offset);
        }
        MusicTrackSet(n);
        return;
    }
    if (sound.musicHandle != -1) {
        SoundDelete(sound.musicHandle);
        sound.musicHandle = -1;
    }
    sound.musicFadeCounter = 0;
    MusicTrackSet(n);
    if (SoundOff(kOffMusic)) return;
    // A missing track leaves the music silent (games without music ship no track files).
    int h = SoundLoadFile(OggTrackPath(n), 3, -1);
    if (h == -1) return;
    sound.musicHandle = h;
    if (n >= 1 && n <= kMusicTracks) SoundLoopPosSet(settings.MusicLoopPoints[n - 1], h);
    SoundVolumeSet(ChannelVolume(Volume(kMusic)), h);
    SoundPlay(h, 3, 1);
}

void FadeOutMusic(int step) {
    MusicTrackSet(0);
    if (MusicIsWady()) {
        sound.wady.fadeProgress = step;
        sound.wady.fadeStep = step;
        return;
    }
    if (sound.musicHandle != -1 && step != 0) {
        sound.musicFadeCounter = kMusicFadeStart;
        sound.musicFadeStep = step;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] the WADY stream
//
// Four one-second blocks form a ring in the platform's streaming buffer. Each frame the block
// under the play position is compared with the next block to refill; every block playback has
// left is refilled with the next second of the track. At the end of the data decoding resumes at
// the loop start with the predictors the header stores for it.

// Reads and decodes `bytes` compressed bytes (a whole number of frames) into pcm, following the
// loop as often as needed. An entry shorter than the ring simply loops sooner; a loop region of
// no bytes (or a read failure) fills the rest with silence rather than spinning.
static void WadyDecodeSpan(int bytes, int16_t* pcm) {
    WadyStream& w = sound.wady;
    int done = 0;
    while (done < bytes) {
        int64_t avail = w.dataEnd - w.readPosition;
        if (avail <= 0) {
            w.predictor[0] = w.header.loopPredictor[0];
            w.predictor[1] = w.header.loopPredictor[1];
            w.readPosition = w.loopStart;
            if (w.dataEnd - w.loopStart <= 0 || !PlatFileSeek(w.file, w.loopStart)) break;
            continue;
        }
        int n = (int)std::min<int64_t>(avail, bytes - done);
        size_t got = PlatFileRead(w.file, w.input + done, (size_t)n);
        if (got == 0) break;
        WadyDecode(w.input + done, got, w.header.channels, w.header.multiplier, w.deltaTable, w.predictor,
                   pcm + done);
        w.readPosition += (int64_t)got;
        done += (int)got;
    }
    if (done < bytes) std::memset(pcm + done, 0, (size_t)(bytes - done) * sizeof(int16_t));
}

// Copies decoded samples into the ring at byteOffset.
static void WadyWriteRing(uint32_t byteOffset, uint32_t bytes, const int16_t* pcm) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    int buffer = sound.wady.buffer;
    if (!SoundStreamLock(buffer, byteOffset, bytes, &p1, &s1, &p2, &s2)) return;
    std::memcpy(p1, pcm, s1);
    if (p2) std::memcpy(p2, reinterpret_cast<const uint8_t*>(pcm) + s1, s2);
    SoundStreamUnlock(buffer);
}

void WadyStart(const std::string& path, int64_t offset) {
    WadyStream& w = sound.wady;
    w.fadeProgress = 0;
    if (!sound.deviceOpen) return;
    WadyStop();
    int f = PlatFileOpen(path);
    if (f == -1) return;
    uint8_t head[kWadyHeaderSize];
    WadyHeader h;
    if (!PlatFileSeek(f, offset) || PlatFileRead(f, head, sizeof head) != sizeof head ||
        !WadyReadHeader(head, sizeof head, h)) {
        PlatFileClose(f);
        return;
    }
    // The ring holds four seconds of at most 44100 Hz stereo, and the header's format block must
    // describe the same stream the data holds.
    SoundWaveFormat format = SoundWaveFormatRead(h.waveFormat);
    if (h.sampleRate * h.channels > kWadyMaxRateChannels || format.FormatTag != 1 ||
        format.Channels != h.channels || (int)format.SamplesPerSec != h.sampleRate ||
        format.BitsPerSample != 16) {
        ReportScriptError(kScriptErrorRuntime, "music stream format not playable");
        PlatFileClose(f);
        return;
    }
    int64_t fileSize = PlatFileSize(f);
    w.file = f;
    w.header = h;
    w.active = 1;
    w.dataStart = offset + kWadyHeaderSize;
    w.dataEnd = std::min<int64_t>(w.dataStart + h.dataLength, fileSize);
    w.loopStart = std::min<int64_t>(w.dataStart + h.loopStart, w.dataEnd);
    w.predictor[0] = w.predictor[1] = 0;
    w.inputPerSecond = h.sampleRate * h.channels;
    w.bytesPerSecond = w.inputPerSecond * 2;
    w.readPosition = w.dataStart;
    int ringInput = w.inputPerSecond * kWadyRingSeconds;
    WadyDecodeSpan(ringInput, w.pcm);
    w.buffer = SoundStreamCreate(format, (uint32_t)(w.bytesPerSecond * kWadyRingSeconds));
    if (w.buffer == -1) {
        WadyStop();
        return;
    }
    WadyWriteRing(0, (uint32_t)(w.bytesPerSecond * kWadyRingSeconds), w.pcm);
    SoundStreamPositionSet(w.buffer, 0);
    WadyVolume();
    SoundStreamPlay(w.buffer, true);
    w.nextBlock = 0;
    w.pollCounter = 0;
}

void WadyRefill() {
    WadyStream& w = sound.wady;
    if (!w.active) return;
    if (w.fadeProgress != 0) {
        w.fadeProgress += w.fadeStep;
        if (w.fadeProgress > 1000) {
            WadyStop();
            w.fadeProgress = 0;
            return;
        }
    }
    if (++w.pollCounter < 8) return;
    int64_t pos = SoundStreamPositionGet(w.buffer);
    if (pos < 0) return;
    int playBlock = (int)(pos / w.bytesPerSecond) % kWadyRingSeconds;
    while (playBlock != w.nextBlock) {
        WadyDecodeSpan(w.inputPerSecond, w.pcm);
        WadyWriteRing((uint32_t)(w.nextBlock * w.bytesPerSecond), (uint32_t)w.bytesPerSecond, w.pcm);
        w.nextBlock = (w.nextBlock + 1) % kWadyRingSeconds;
    }
}

void WadyStop() {
    WadyStream& w = sound.wady;
    if (!w.active) return;
    w.active = 0;
    if (w.buffer != -1) {
        if (SoundStreamStatus(w.buffer) & kStreamPlaying) SoundStreamStop(w.buffer);
        SoundStreamRelease(w.buffer);
        w.buffer = -1;
    }
    if (w.file != -1) {
        PlatFileClose(w.file);
        w.file = -1;
    }
}

void WadyVolume() {
    WadyStream& w = sound.wady;
    if (w.buffer == -1) return;
    // Hundredths of a dB: -54.20 dB at the lowest set level, -0.02 dB at full; a volume of 0 is
    // silence, not -54 dB.
    const int product = Volume(kMaster) * Volume(kMusic);
    const int a = product == 0 ? kWadySilence : 5420 - product / 12;
    // A fade lowers the level by the same number of dB each step, whatever the set volume, to
    // kWadyFadeDepth below it at the end (where the stream stops, inaudibly).
    int extra = w.fadeProgress != 0 ? kWadyFadeDepth * std::min(w.fadeProgress, 1000) / 1000 : 0;
    if (!sound.AppActive || global.SystemScreen == 7) extra = 9999 - a;
    SoundStreamVolumeSet(w.buffer, -std::min(a + extra, kWadySilence));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] per frame

void SoundInit() {
    WadyStop();
    sound.voiceHandle = sound.effectHandle = sound.loopEffectHandle = sound.musicHandle = -1;
    sound.LoopEffectName.clear();
    sound.lastVoicePath.clear();
    sound.musicFadeCounter = sound.musicFadeStep = 0;
    for (int i = 0; i < 5; i++)
        SettingSet(kSettingVolumes + i, settings.DefaultVolumes[i]);
    MusicTrackSet(0);
    // The streaming device: the platform mixer is the device, so it is usable once audio is open.
    WadyStream& w = sound.wady;
    w.file = -1;
    w.buffer = -1;
    w.active = 0;
    WadyBuildDeltaTable(w.deltaTable);
    sound.deviceOpen = PlatAudioIsOpen() ? 1 : 0;
}

void SoundFrame() {
    int active = PlatWindowActive() ? 1 : 0;
    if (active != sound.AppActive) {
        sound.AppActive = active;
        if (active) {
            // Ramp the master volume up from 0 over one millisecond a step.
            int master = Volume(kMaster);
            for (int i = 0; i < master; i++) {
                SettingSet(kSettingVolumes + kMaster, i);
                SleepOneMs();
                ApplyVolumes();
            }
            SettingSet(kSettingVolumes + kMaster, master);
        } else {
            ApplyVolumes();
        }
    }
    if (sound.musicFadeCounter != 0) {
        // Reaching exactly 0 also ends the fade: a counter of 0 means "no fade", so leaving the
        // track playing there would bring it back at full volume.
        if (sound.musicFadeCounter - sound.musicFadeStep <= 0) {
            sound.musicFadeCounter = 0;
            PlayMusic(0);
        } else {
            sound.musicFadeCounter -= sound.musicFadeStep;
        }
    }
    ApplyVolumes();
    WadyRefill();
}
