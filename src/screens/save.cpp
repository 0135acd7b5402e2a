// Save: the system data and the saved games. The codec (tables, EncodeSlot/DecodeSlot,
// EncodeSystemData/DecodeSystemData) works on bytes only, so the engine, `akaritool save`, the
// tests and the fuzz targets share it; SaveGame and LoadGame gather the engine's state into a
// SlotRecord and apply one back, in the order the story needs it.
//
// [SECTION] layout tables
// [SECTION] codec
// [SECTION] files and folders
// [SECTION] system data
// [SECTION] saving a game
// [SECTION] loading a game
#include "screens/save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "screens/log.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound.h"
#include "text/select.h"
#include "text/text.h"
#include "text/win.h"

SaveState save;

// ---------------------------------------------------------------------------------------------
// [SECTION] layout tables
// ---------------------------------------------------------------------------------------------

const SystemDataBlock kSystemDataBlocks[] = {
    {"head", 0, 4, nullptr, false},
    {"read_flags", 4, kReadFlagBytes, interp.ReadFlags, true},
    {"seen_flags", 65540, kSeenFlagBytes, save.SeenFlags, true},
    {"reserved", 67588, kReservedBlockBytes, save.Reserved, true},
    {"persistent_flags", 68100, kVarCountE / 8, script.PersistentFlags, true},
    {"global_ints", 68225, kVarCountG * 4, reinterpret_cast<uint8_t*>(script.GlobalInts), false},
    {"checksum", kSystemDataChecksumOffset, 4, nullptr, false},
};
const int kSystemDataBlockCount = sizeof kSystemDataBlocks / sizeof kSystemDataBlocks[0];

// The L block is 4000 bytes in the file: the 1000 L values, then the first 500 system
// variables, which follow L in memory. It is split in two rows so that no copy runs past an
// array; loading then overwrites those 500 values with the S block.
const SlotBlock kSlotBlocks[] = {
    {"V", 0, kVarCountV * 2, reinterpret_cast<uint8_t*>(script.VVars)},
    {"B", 20000, kVarCountB, script.BVars},
    {"F", 50000, kVarCountF / 8, script.FVars},
    {"D", 51250, kVarCountD * 4, reinterpret_cast<uint8_t*>(script.DVars)},
    {"R", 55250, kVarCountR * 4, reinterpret_cast<uint8_t*>(script.RVars)},
    {"L", 59250, kVarCountL * 2, reinterpret_cast<uint8_t*>(script.LVars)},
    {"L_tail", 61250, 500 * 4, reinterpret_cast<uint8_t*>(script.SystemVars)},
    {"S", 63250, kVarCountS * 4, reinterpret_cast<uint8_t*>(script.SystemVars)},
};
const int kSlotBlockCount = sizeof kSlotBlocks / sizeof kSlotBlocks[0];

const SlotTextField kSlotTextFields[] = {
    {"caption", kSlotFieldCaption, 1},
    {"script", kSlotFieldScript, 1},
    {"callers", kSlotFieldCallers, kMaxCallDepth},
    {"background", kSlotFieldBackground, 1},
    {"overlay", kSlotFieldOverlay, 1},
    {"mask", kSlotFieldMask, 1},
    {"sprites", kSlotFieldSprites, kSpritePositionCount},
    {"name_plate", kSlotFieldNamePlate, 1},
    {"last_voice", kSlotFieldVoice, 1},
    {"page", kSlotFieldPage, 1},
    {"names", kSlotFieldNames, kNameCount},
    {"loop_effect", kSlotFieldLoopEffect, 1},
    {"objects", kSlotFieldObjects, kMaxObjects},
};
const int kSlotTextFieldCount = sizeof kSlotTextFields / sizeof kSlotTextFields[0];

static_assert(kSlotFieldObjects + kMaxObjects == kSlotFieldCount, "text fields end with the objects");

// ---------------------------------------------------------------------------------------------
// [SECTION] codec
// ---------------------------------------------------------------------------------------------

namespace {

// Appends a string and its zero to the text block at *pos; a string that would reach the
// block's end is cut so that its zero is the block's last byte.
void PutString(uint8_t* block, int* pos, const std::string& s) {
    if (*pos >= kSlotTextBlockSize) return;
    int room = kSlotTextBlockSize - 1 - *pos;
    int n = std::min<int>(static_cast<int>(s.size()), room);
    std::memcpy(block + *pos, s.data(), static_cast<size_t>(n));
    block[*pos + n] = 0;
    *pos += n + 1;
}

// Reads the string at *pos up to its zero or the block's end; *pos moves past the zero.
std::string GetString(const uint8_t* block, int* pos) {
    if (*pos >= kSlotTextBlockSize) return std::string();
    const uint8_t* start = block + *pos;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(kSlotTextBlockSize - *pos));
    int n = zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - start) : kSlotTextBlockSize - *pos;
    *pos += n + 1;
    return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(n));
}

} // namespace

void EncodeSlot(const SlotRecord& r, int thumbnailBytes, std::vector<uint8_t>& out) {
    thumbnailBytes = std::max(thumbnailBytes, 0);
    out.assign(static_cast<size_t>(SlotFileSize(thumbnailBytes)), 0);
    uint8_t* block = out.data();
    int pos = kSlotCaptionOffset;
    for (const std::string& s : r.Fields)
        PutString(block, &pos, s);
    // Backlog entries, oldest first, while each ends before the block's last byte: the first
    // one that does not fit is left out with every later one.
    size_t entries = std::min({r.BacklogScenes.size(), r.BacklogSpeakers.size(), r.BacklogTexts.size()});
    int count = 0;
    for (size_t i = 0; i < entries && count < 0xFFFF; i++) {
        size_t need = r.BacklogScenes[i].size() + r.BacklogSpeakers[i].size() + r.BacklogTexts[i].size() + 3;
        if (pos + need >= static_cast<size_t>(kSlotTextBlockSize)) break;
        PutString(block, &pos, r.BacklogScenes[i]);
        PutString(block, &pos, r.BacklogSpeakers[i]);
        PutString(block, &pos, r.BacklogTexts[i]);
        count++;
    }
    block[kSlotBacklogCountOffset] = static_cast<uint8_t>(count);
    block[kSlotBacklogCountOffset + 1] = static_cast<uint8_t>(count >> 8);
    size_t thumb = std::min(r.Thumbnail.size(), static_cast<size_t>(thumbnailBytes));
    if (thumb) std::memcpy(block + kSlotThumbnailOffset, r.Thumbnail.data(), thumb);
    size_t vars = std::min(r.Variables.size(), static_cast<size_t>(kSlotVariableBytes));
    if (vars) std::memcpy(block + kSlotThumbnailOffset + thumbnailBytes, r.Variables.data(), vars);
}

bool DecodeSlot(const uint8_t* data, size_t size, int thumbnailBytes, SlotRecord& r, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const size_t fixed = kSlotTextBlockSize + kSlotVariableBytes;
    if (!data || size < fixed) return fail("shorter than a saved game");
    if (thumbnailBytes < 0) {
        if ((size - fixed) % 4) return fail("its thumbnail is not whole pixels");
        thumbnailBytes = static_cast<int>(size - fixed);
    } else if (size != static_cast<size_t>(SlotFileSize(thumbnailBytes))) {
        return fail("its size does not match this game's thumbnail size");
    }
    int pos = kSlotCaptionOffset;
    for (std::string& s : r.Fields)
        s = GetString(data, &pos);
    int count = data[kSlotBacklogCountOffset] | data[kSlotBacklogCountOffset + 1] << 8;
    r.BacklogScenes.clear();
    r.BacklogSpeakers.clear();
    r.BacklogTexts.clear();
    // A count larger than what follows stops at the block's end: the entry that passes it is
    // the last one.
    for (int i = 0; i < count && pos < kSlotTextBlockSize; i++) {
        r.BacklogScenes.push_back(GetString(data, &pos));
        r.BacklogSpeakers.push_back(GetString(data, &pos));
        r.BacklogTexts.push_back(GetString(data, &pos));
    }
    r.Thumbnail.assign(data + kSlotThumbnailOffset, data + kSlotThumbnailOffset + thumbnailBytes);
    const uint8_t* vars = data + kSlotThumbnailOffset + thumbnailBytes;
    r.Variables.assign(vars, vars + kSlotVariableBytes);
    return true;
}

bool SlotVariable(const SlotRecord& r, int index, int* value) {
    if (r.Variables.size() < static_cast<size_t>(kSlotVariableBytes)) return false;
    const uint8_t* v = r.Variables.data();
    auto s16 = [&](int at) { return static_cast<int>(static_cast<int16_t>(v[at] | v[at + 1] << 8)); };
    auto s32 = [&](int at) {
        return static_cast<int>(static_cast<uint32_t>(v[at]) | static_cast<uint32_t>(v[at + 1]) << 8 |
                                static_cast<uint32_t>(v[at + 2]) << 16 |
                                static_cast<uint32_t>(v[at + 3]) << 24);
    };
    struct Family {
        int base, count, block, kind; // kind: 2 s16, 1 u8, 0 bit, 4 s32
    };
    const Family families[] = {
        {kVarBaseV, kVarCountV, 0, 2}, {kVarBaseB, kVarCountB, 1, 1}, {kVarBaseF, kVarCountF, 2, 0},
        {kVarBaseD, kVarCountD, 3, 4}, {kVarBaseR, kVarCountR, 4, 4}, {kVarBaseL, kVarCountL, 5, 2},
        {kVarBaseS, kVarCountS, 7, 4},
    };
    for (const Family& f : families) {
        if (index < f.base || index >= f.base + f.count) continue;
        int n = index - f.base, at = kSlotBlocks[f.block].offset;
        switch (f.kind) {
        case 2: *value = s16(at + 2 * n); break;
        case 1: *value = v[at + n]; break;
        case 0: *value = v[at + n / 8] >> (n % 8) & 1; break;
        default: *value = s32(at + 4 * n); break;
        }
        return true;
    }
    return false;
}

uint32_t SystemDataChecksum(const uint8_t* data) {
    return Crc32Update(data, kSystemDataChecksumOffset, 0);
}

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool DecodeSystemData(const uint8_t* data, size_t size) {
    return data && size == static_cast<size_t>(kSystemDataSize) &&
           SystemDataChecksum(data) == ReadU32(data + kSystemDataChecksumOffset);
}

void EncodeSystemData(const uint8_t* base, size_t baseSize, uint8_t out[kSystemDataSize]) {
    std::memset(out, 0, kSystemDataSize);
    if (base && baseSize) std::memcpy(out, base, std::min(baseSize, static_cast<size_t>(kSystemDataSize)));
    for (const SystemDataBlock& b : kSystemDataBlocks) {
        if (!b.memory) continue;
        if (b.merged) {
            for (int i = 0; i < b.size; i++)
                out[b.offset + i] |= b.memory[i];
        } else {
            std::memcpy(out + b.offset, b.memory, static_cast<size_t>(b.size));
        }
    }
    uint32_t crc = SystemDataChecksum(out);
    for (int i = 0; i < 4; i++)
        out[kSystemDataChecksumOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] files and folders
// ---------------------------------------------------------------------------------------------

namespace {

const char kDamagedSystemDataName[] = "save00.bad";

// A file's name as the player finds it on the disk, for messages.
std::string Shown(const std::string& path) {
    std::string host = PlatHostPath(path);
    return host.empty() ? SjisToUtf8(path) : host;
}

std::string InSaveDir(const std::string& name) {
    return settings.SaveDir + "\\" + name;
}

// Renames one slot's file onto the next one up (replacing it); a missing source is fine.
bool MoveSlot(int from, int to) {
    std::string src = SlotFileName(from);
    if (!PlatFileExists(src)) return true;
    if (!PlatFileRename(src, SlotFileName(to))) {
        std::fprintf(stderr, "akari: cannot move saved game %d to slot %d\n", from, to);
        return false;
    }
    save.SlotExists[to] = 1;
    save.SlotCaption[to] = save.SlotCaption[from];
    save.SlotExists[from] = 0;
    save.SlotCaption[from].clear();
    return true;
}

// Quick and automatic saves run newest first: the first free slot of the ten (or the last,
// whose file is then replaced) takes the one below it, and so on down to the first, which the
// new save takes. Each step is one rename, so a crash loses no save halfway.
bool RotateSlots(int first, int last) {
    int m = last;
    for (int k = first; k <= last; k++) {
        if (!PlatFileExists(SlotFileName(k))) {
            m = k;
            break;
        }
    }
    for (int k = m; k > first; k--)
        if (!MoveSlot(k - 1, k)) return false;
    return true;
}

// A system data file that fails its check is kept aside before anything replaces it, so that
// the player (or a tool) can still recover it.
void KeepDamagedSystemData(const char* why) {
    std::string name = SlotFileName(0);
    std::fprintf(stderr, "akari: the system data %s %s; it is kept as %s and a new one is started\n",
                 Shown(name).c_str(), why, kDamagedSystemDataName);
    PlatFileRename(name, InSaveDir(kDamagedSystemDataName));
}

} // namespace

namespace {

// Slot n's file name alone, without its folder.
std::string SlotBaseName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "save%02d.sav", std::clamp(n, 0, kSlotCount));
    return name;
}

} // namespace

std::string SlotFileName(int n) {
    return InSaveDir(SlotBaseName(n));
}

int RemoveUnfinishedSaves() {
    std::vector<std::string> names;
    if (settings.SaveDir.empty() || !PlatDirList(settings.SaveDir, names)) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        std::string target;
        if (!PlatAtomicTempTarget(name, &target)) continue;
        // The file layer writes over a slot file in the letter case the folder holds it in.
        target = SjisUpper(target);
        for (int n = 0; n <= kSlotCount; n++) {
            if (target != SjisUpper(SlotBaseName(n))) continue;
            removed += PlatFileDelete(InSaveDir(name));
            break;
        }
    }
    return removed;
}

void ScanSlots() {
    for (int n = 1; n <= kSlotCount; n++) {
        save.SlotExists[n] = 0;
        save.SlotCaption[n].clear();
        int fh = PlatFileOpen(SlotFileName(n));
        if (fh < 0) continue;
        uint8_t head[kSlotCaptionScan + 1] = {};
        size_t got = PlatFileRead(fh, head, kSlotCaptionScan);
        PlatFileClose(fh);
        save.SlotExists[n] = 1;
        if (got > static_cast<size_t>(kSlotCaptionOffset))
            save.SlotCaption[n] = reinterpret_cast<const char*>(head + kSlotCaptionOffset);
    }
}

int NewestSlot() {
    int newest = 0;
    int64_t newestTime = 0;
    for (int n = 1; n <= kSlotCount; n++) {
        int64_t t = 0;
        if (!save.SlotExists[n] || !PlatFileModifiedTime(SlotFileName(n), &t)) continue;
        if (newest == 0 || t > newestTime) { // strictly newer: a tie keeps the lower slot
            newest = n;
            newestTime = t;
        }
    }
    return newest;
}

bool ReadSlotThumbnail(int n, uint8_t* out, int thumbnailBytes) {
    if (n < 1 || n > kSlotCount || thumbnailBytes <= 0) return false;
    int fh = PlatFileOpen(SlotFileName(n));
    if (fh < 0) return false;
    bool ok =
        PlatFileSeek(fh, kSlotThumbnailOffset) &&
        PlatFileRead(fh, out, static_cast<size_t>(thumbnailBytes)) == static_cast<size_t>(thumbnailBytes);
    PlatFileClose(fh);
    return ok;
}

bool DeleteSlot(int n) {
    if (n < 1 || n > kSlotCount) return false;
    bool ok = PlatFileDelete(SlotFileName(n));
    if (ok) {
        save.SlotExists[n] = 0;
        save.SlotCaption[n].clear();
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] system data
// ---------------------------------------------------------------------------------------------

namespace {

// Writes the system data: the file found merged with memory. A file of the wrong size cannot
// be the system data: it is kept aside and memory alone is written.
bool WriteSystemData() {
    static uint8_t bytes[kSystemDataSize];
    std::vector<unsigned char> old;
    std::string name = SlotFileName(0);
    if (PlatFileReadAll(name, old) && old.size() != static_cast<size_t>(kSystemDataSize)) {
        KeepDamagedSystemData("has the wrong size");
        old.clear();
    }
    EncodeSystemData(old.data(), old.size(), bytes);
    if (!PlatFileWriteAtomic(name, bytes, sizeof bytes)) {
        std::fprintf(stderr, "akari: cannot write the system data %s\n", Shown(name).c_str());
        return false;
    }
    return true;
}

// Reads the system data into memory: flags ORed in; the global integers taken from the file
// only at start-up (memory holds the newer values afterwards, and ORing them would corrupt
// them). A missing or damaged file leaves the start-up's memory zero; a damaged one is kept.
void ReadSystemData(bool startup) {
    std::vector<unsigned char> bytes;
    if (!PlatFileReadAll(SlotFileName(0), bytes)) {
        if (startup)
            for (const SystemDataBlock& b : kSystemDataBlocks)
                if (b.memory) std::memset(b.memory, 0, static_cast<size_t>(b.size));
        return;
    }
    if (!DecodeSystemData(bytes.data(), bytes.size())) {
        KeepDamagedSystemData(bytes.size() == static_cast<size_t>(kSystemDataSize) ? "fails its checksum"
                                                                                   : "has the wrong size");
        if (startup)
            for (const SystemDataBlock& b : kSystemDataBlocks)
                if (b.memory) std::memset(b.memory, 0, static_cast<size_t>(b.size));
        return;
    }
    for (const SystemDataBlock& b : kSystemDataBlocks) {
        if (!b.memory) continue;
        if (b.merged) {
            for (int i = 0; i < b.size; i++)
                b.memory[i] |= bytes[static_cast<size_t>(b.offset + i)];
        } else if (startup) {
            std::memcpy(b.memory, bytes.data() + b.offset, static_cast<size_t>(b.size));
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] saving a game
// ---------------------------------------------------------------------------------------------

namespace {

int32_t& Sys(int n) {
    return script.SystemVars[n];
}

int ThumbnailWidth() {
    return std::max(settings.SaveLayout2[kSaveThumbWidth], 0);
}
int ThumbnailHeight() {
    return std::max(settings.SaveLayout2[kSaveThumbHeight], 0);
}
int ThumbnailBytes() {
    return SlotThumbnailBytes(ThumbnailWidth(), ThumbnailHeight());
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

// The thumbnail: the composed screen sampled down, pixel (x, y) from the capture's
// (x * cx / 16, y * cy / 16) with cx = GameWidth * 16 / tw.
void TakeThumbnail(std::vector<uint8_t>& out) {
    int tw = ThumbnailWidth(), th = ThumbnailHeight();
    out.assign(static_cast<size_t>(SlotThumbnailBytes(tw, th)), 0);
    if (tw <= 0 || th <= 0) return;
    int capture = ComposeSnapshot();
    int cw = 0, ch = 0, pitch = 0;
    uint8_t* pixels = capture >= 0 ? CpuImagePixels(capture, &pitch) : nullptr;
    if (pixels && CpuImageSize(capture, &cw, &ch) && CpuImageBytesPerPixel(capture) == 4) {
        int cx = global.GameWidth * 16 / tw, cy = global.GameHeight * 16 / th;
        for (int y = 0; y < th; y++) {
            int sy = std::min(y * cy / 16, ch - 1);
            const uint8_t* row = pixels + static_cast<ptrdiff_t>(sy) * pitch;
            for (int x = 0; x < tw; x++) {
                int sx = std::min(x * cx / 16, cw - 1);
                std::memcpy(&out[(static_cast<size_t>(y) * tw + x) * 4], row + sx * 4, 4);
            }
        }
    }
    CpuImageRelease(capture);
}

std::string CaptionLine() {
    PlatDateTime t = PlatLocalTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d/%02d/%02d %02d:%02d:%02d\n", t.Year, t.Month, t.Day, t.Hour,
                  t.Minute, t.Second);
    return stamp + settings.Names[9];
}

// Set while the choices or a click map take their automatic save: their command has entered its
// block already, but GameMode still reads 1.
bool choiceOpening;

// The engine's state as a saved game (system variables 800..849 filled first).
void GatherSlot(SlotRecord& r) {
    StoreInterpreterState();
    // A choice or click map being opened counts as open: after loading, its command enters the
    // block again, so the depth it entered must not be kept as well (each load would add one).
    if (choiceOpening && global.GameMode == 1 && Sys(kSysBlockDepth) > 0) Sys(kSysBlockDepth)--;
    Sys(803) = settings.WindowStyle;
    Sys(804) = win.NamePlateState;
    Sys(805) = global.GameMode;
    Sys(806) = global.ClickWait;
    Sys(807) = graph.SpriteCount;
    Sys(kSysMusicTrack) = MusicTrackGet();

    r.Fields[kSlotFieldCaption] = CaptionLine();
    r.Fields[kSlotFieldScript] = script.ScriptSlots[0].name;
    for (int i = 0; i < kMaxCallDepth; i++)
        r.Fields[kSlotFieldCallers + i] = interp.CallStack[i].name;
    r.Fields[kSlotFieldBackground] = graph.BackgroundName;
    r.Fields[kSlotFieldOverlay] = graph.OverlayName;
    r.Fields[kSlotFieldMask] = mmx.TransitionMaskName;
    for (int i = 0; i < kSpritePositionCount; i++)
        r.Fields[kSlotFieldSprites + i] = graph.SpriteNames[i];
    r.Fields[kSlotFieldNamePlate] = win.NamePlateText;
    r.Fields[kSlotFieldVoice] = interp.LastVoice;
    r.Fields[kSlotFieldPage] = Join(text.PageLines);
    for (int i = 0; i < kNameCount; i++)
        r.Fields[kSlotFieldNames + i] = settings.Names[i];
    r.Fields[kSlotFieldLoopEffect] = sound.LoopEffectName;
    for (int i = 0; i < kMaxObjects; i++)
        r.Fields[kSlotFieldObjects + i] = makescr.Objects[i].name;
    r.BacklogScenes = backlog.Scenes;
    r.BacklogSpeakers = backlog.Speakers;
    r.BacklogTexts = backlog.Texts;

    TakeThumbnail(r.Thumbnail);
    r.Variables.assign(kSlotVariableBytes, 0);
    for (const SlotBlock& b : kSlotBlocks)
        std::memcpy(r.Variables.data() + b.offset, b.memory, static_cast<size_t>(b.size));
}

} // namespace

bool SaveGame(int n) {
    if (n > kSlotCount || settings.SaveDir.empty()) return false; // no save folder: not started
    if (n >= 1 && Sys(kSysStoryState) != 1) return false;         // only the story is saved: nothing done
    bool ok = WriteSystemData();
    if (n <= 0) return ok;
    if (n == kFirstAutoSlot && interp.SkipNextAutoSave) return ok; // the choice a load re-runs
    if (n == kFirstQuickSlot && !RotateSlots(kFirstQuickSlot, kLastQuickSlot)) return false;
    if (n == kFirstAutoSlot && !RotateSlots(kFirstAutoSlot, kLastAutoSlot)) return false;

    static SlotRecord record;
    static std::vector<uint8_t> bytes;
    GatherSlot(record);
    EncodeSlot(record, ThumbnailBytes(), bytes);
    std::string name = SlotFileName(n);
    if (!PlatFileWriteAtomic(name, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "akari: cannot write the saved game %s\n", Shown(name).c_str());
        return false;
    }
    save.SlotExists[n] = 1;
    save.SlotCaption[n] = record.Fields[kSlotFieldCaption];
    return ok;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] loading a game
// ---------------------------------------------------------------------------------------------

namespace {

// The saved game's state back into the engine, in the order the story needs it: variables,
// scene, script and interpreter, sound, page and name plate.
void ApplySlot(const SlotRecord& r, ScriptSlot& loaded, int readBase) {
    RebuildScreenState(false);
    for (const SlotBlock& b : kSlotBlocks)
        std::memcpy(b.memory, r.Variables.data() + b.offset, static_cast<size_t>(b.size));
    for (int i = 0; i < kNameCount; i++)
        settings.Names[i] = r.Fields[kSlotFieldNames + i];
    interp.LastVoice = r.Fields[kSlotFieldVoice];

    SetBackground(r.Fields[kSlotFieldBackground], -1);
    SetOverlay(r.Fields[kSlotFieldOverlay], -1);
    for (int i = 0; i < kSpritePositionCount; i++)
        graph.SpriteNames[i] = r.Fields[kSlotFieldSprites + i];
    graph.SpriteCount = std::clamp(Sys(807), 0, kSpritePositionCount);
    SetSprites(-1);
    SetTransitionMask(r.Fields[kSlotFieldMask]);

    ScriptSlot& s = script.ScriptSlots[0];
    s = loaded;
    s.name = SjisUpper(r.Fields[kSlotFieldScript]);
    s.readBase = readBase;
    s.position = 0;
    for (int i = 0; i < kMaxCallDepth; i++)
        interp.CallStack[i].name = r.Fields[kSlotFieldCallers + i];
    RestoreInterpreterState();
    int style = Sys(803);
    if (style != settings.WindowStyle) {
        settings.WindowStyle = style;
        ApplyWindowLayout();
    }
    win.NamePlateState = std::clamp(Sys(804), 0, 2);
    global.GameMode = 1;
    global.ClickWait = 0;
    global.AutoMode = 0;
    text.RevealState = 0;
    text.PendingText.clear();
    for (int i = 0; i < kMaxObjects; i++)
        ObjectLoad(i, r.Fields[kSlotFieldObjects + i]);

    int track = Sys(kSysMusicTrack); // PlayMusic (0) clears it
    PlayMusic(0);
    PlayMusic(track);
    if (!r.Fields[kSlotFieldLoopEffect].empty())
        PlayLoopEffect(r.Fields[kSlotFieldLoopEffect]);
    else
        StopLoopEffect();

    // The backlog comes back whole; a file holding more entries than the backlog keeps (only a
    // made-up one can) gives its newest.
    size_t count = std::min({r.BacklogTexts.size(), r.BacklogScenes.size(), r.BacklogSpeakers.size()});
    size_t first = count > static_cast<size_t>(kBacklogCapacity) ? count - kBacklogCapacity : 0;
    backlog.Texts.assign(r.BacklogTexts.begin() + first, r.BacklogTexts.begin() + count);
    backlog.Scenes.assign(r.BacklogScenes.begin() + first, r.BacklogScenes.begin() + count);
    backlog.Speakers.assign(r.BacklogSpeakers.begin() + first, r.BacklogSpeakers.begin() + count);

    text.PageLines = SplitPageLines(r.Fields[kSlotFieldPage]);
    RedrawPage(text.PageLines, 0xFFFFFFFF);
    win.NamePlateText = r.Fields[kSlotFieldNamePlate];
    if (!win.NamePlateText.empty()) ShowNamePlate(win.NamePlateText, -1);

    interp.SkipNextAutoSave = 1;
    StartTransition(15);
}

} // namespace

bool LoadGame(int n) {
    if (n < 0 || n > kSlotCount || settings.SaveDir.empty()) return false;
    ReadSystemData(n == 0);
    if (n == 0) return true;
    static std::vector<unsigned char> bytes;
    std::string name = SlotFileName(n);
    if (!PlatFileReadAll(name, bytes)) return false; // no saved game there: nothing happens
    static SlotRecord record;
    std::string why;
    if (!DecodeSlot(bytes.data(), bytes.size(), ThumbnailBytes(), record, &why)) {
        std::fprintf(stderr, "akari: the saved game %s cannot be loaded: %s\n", Shown(name).c_str(),
                     why.c_str());
        return false;
    }
    // The script is loaded before anything changes, so a saved game whose script is gone is
    // refused whole instead of leaving a half-restored story.
    static ScriptSlot loaded;
    int readBase = -1;
    if (LoadScript(SjisUpper(record.Fields[kSlotFieldScript]), loaded, &readBase)) {
        std::fprintf(stderr, "akari: the saved game %s cannot be loaded: its script %s is missing\n",
                     Shown(name).c_str(), SjisToUtf8(record.Fields[kSlotFieldScript]).c_str());
        return false;
    }
    ApplySlot(record, loaded, readBase);
    return true;
}

void SaveInit() {
    selectState.Actions.AutoSave = [](int slot) {
        choiceOpening = true;
        SaveGame(slot);
        choiceOpening = false;
    };
}

std::vector<std::string> SplitPageLines(const std::string& page) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < page.size()) {
        size_t nl = page.find('\n', start);
        if (nl == std::string::npos) nl = page.size();
        lines.push_back(page.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}
