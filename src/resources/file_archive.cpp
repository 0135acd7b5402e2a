// Engine-format archives: opening every set at start-up, entry lookup, entry reads, and the
// archive writer the tools share with this reader (layout in file.h).
#include "resources/file.h"
#include "resources/sub.h"
#include "platform/plat_file.h"
#include "platform/plat_sjis.h"

#include <cstdio>
#include <cstring>

FileState file;

// [SECTION] disk access
// Every byte this unit reads from disk passes through these two functions, which go through the
// platform's file layer (engine paths: backslashes, any letter case, Shift-JIS names).

static bool DiskFileSize(const std::string& path, uint64_t& size) {
    int f = PlatFileOpen(path);
    if (f < 0) return false;
    int64_t n = PlatFileSize(f);
    PlatFileClose(f);
    if (n < 0) return false;
    size = static_cast<uint64_t>(n);
    return true;
}

// Reads exactly n bytes at offset; false when the file is missing or shorter.
static bool DiskReadAt(const std::string& path, uint64_t offset, void* buffer, size_t n) {
    int f = PlatFileOpen(path);
    if (f < 0) return false;
    bool ok = PlatFileSeek(f, static_cast<int64_t>(offset)) &&
              PlatFileTell(f) == static_cast<int64_t>(offset) && PlatFileRead(f, buffer, n) == n;
    PlatFileClose(f);
    return ok;
}

// [SECTION] directory parsing

static uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
static uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
static void Write16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
static void Write32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

static void ClearVolume(ArchiveVolume& vol) {
    vol.names.clear();
    vol.offsets.clear();
    vol.sizes.clear();
    vol.readFlagBases.clear();
    vol.refused.clear();
    vol.count = 0;
    vol.damageReported = false;
}

void ReportDamagedArchive(ArchiveVolume& vol, const std::string& why) {
    if (vol.damageReported) return;
    vol.damageReported = true;
    std::fprintf(stderr, "akari: the archive %s is damaged: %s; what cannot be read is missing\n",
                 SjisToUtf8(vol.path).c_str(), why.c_str());
}

static bool KindAccepts(ArchiveKind kind, const uint8_t* header) {
    switch (kind) {
    case kArchiveKindScript:
        return header[0] == 'K' && header[1] == 'V' && header[kArchiveKindLetterOffset] == 'N' &&
               header[kArchiveKindDigitOffset] == '0';
    case kArchiveKindGraphic:
        return header[0] == 'K' && header[1] == 'V' && header[kArchiveKindDigitOffset] == '1';
    case kArchiveKindMusic: return true;
    }
    return false;
}

bool ArchiveParseDirectory(ArchiveKind kind, const uint8_t* data, size_t size, uint64_t fileSize,
                           ArchiveVolume& vol) {
    ClearVolume(vol);
    if (size < kArchiveHeaderSize || fileSize < kArchiveHeaderSize || !KindAccepts(kind, data)) return false;
    uint32_t entrySize = Read16(data + kArchiveEntrySizeOffset);
    uint32_t count = Read16(data + kArchiveEntryCountOffset);
    if (count == 0) return true;
    if (entrySize < static_cast<uint32_t>(kArchiveEntryFieldsSize)) return false;
    uint64_t directoryEnd = kArchiveHeaderSize + static_cast<uint64_t>(entrySize) * count;
    if (directoryEnd > fileSize || directoryEnd > size) return false;

    vol.names.reserve(count);
    vol.offsets.resize(count);
    vol.sizes.resize(count);
    if (kind == kArchiveKindScript) vol.readFlagBases.resize(count);
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* e = data + kArchiveHeaderSize + static_cast<size_t>(entrySize) * i;
        const uint8_t* fields = e + entrySize - kArchiveEntryFieldsSize;
        uint32_t dataSize = Read32(fields + 4);
        uint32_t dataOffset = Read32(fields + 8);
        if (static_cast<uint64_t>(dataOffset) + dataSize > fileSize) {
            ClearVolume(vol);
            return false;
        }
        size_t nameArea = entrySize - kArchiveEntryFieldsSize;
        const void* nul = std::memchr(e, 0, nameArea);
        size_t nameLength = nul ? static_cast<const uint8_t*>(nul) - e : nameArea;
        vol.names.push_back(SjisUpper(std::string(reinterpret_cast<const char*>(e), nameLength)));
        vol.sizes[i] = dataSize;
        vol.offsets[i] = dataOffset;
        if (kind == kArchiveKindScript) vol.readFlagBases[i] = static_cast<int32_t>(Read32(fields));
    }
    vol.count = static_cast<int>(count);
    vol.refused.assign(count, 0);
    return true;
}

bool ArchiveWrite(ArchiveKind kind, const std::vector<ArchiveWriteEntry>& entries,
                  std::vector<uint8_t>& out) {
    if (entries.size() > static_cast<size_t>(kArchiveMaxEntries)) return false;
    const uint32_t entrySize = kArchiveEntryNameSize + kArchiveEntryFieldsSize;
    uint64_t total = kArchiveHeaderSize + static_cast<uint64_t>(entrySize) * entries.size();
    for (const ArchiveWriteEntry& e : entries) {
        if (e.name.empty() || e.name.size() >= static_cast<size_t>(kArchiveEntryNameSize) ||
            e.name.find('\0') != std::string::npos)
            return false;
        total += e.data.size();
    }
    if (total > 0xFFFFFFFFu) return false;

    std::vector<uint8_t> bytes(static_cast<size_t>(total), 0);
    // Header letters: the script archive must say "KVN0" and graphics/photo archives "KV?1";
    // the music archive's header is never checked, so it carries a letter of its own.
    const char* magic = kind == kArchiveKindScript ? "KVN0" : kind == kArchiveKindGraphic ? "KVG1" : "KVM2";
    std::memcpy(bytes.data(), magic, 4);
    Write16(bytes.data() + kArchiveEntrySizeOffset, entrySize);
    Write16(bytes.data() + kArchiveEntryCountOffset, static_cast<uint32_t>(entries.size()));
    uint32_t dataOffset = static_cast<uint32_t>(kArchiveHeaderSize + entrySize * entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        const ArchiveWriteEntry& e = entries[i];
        uint8_t* d = bytes.data() + kArchiveHeaderSize + entrySize * i;
        std::string name = SjisUpper(e.name);
        std::memcpy(d, name.data(), name.size());
        uint8_t* fields = d + entrySize - kArchiveEntryFieldsSize;
        Write32(fields, static_cast<uint32_t>(e.readFlagBase));
        Write32(fields + 4, static_cast<uint32_t>(e.data.size()));
        Write32(fields + 8, dataOffset);
        if (!e.data.empty()) std::memcpy(bytes.data() + dataOffset, e.data.data(), e.data.size());
        dataOffset += static_cast<uint32_t>(e.data.size());
    }
    out.swap(bytes);
    return true;
}

// [SECTION] opening the sets

// The plain name beside the program, or the media path's copy when only that exists.
static std::string ResolveArchiveName(const std::string& name, const std::string& mediaPath) {
    uint64_t size;
    if (mediaPath.empty() || DiskFileSize(name, size)) return name;
    std::string joined = mediaPath + "\\" + name;
    if (DiskFileSize(joined, size)) return joined;
    return name;
}

// Opens one volume; returns false when the file cannot be opened or its directory cannot be
// read (shorter than its header, a directory or an entry that does not fit the file): a damaged
// archive counts as missing. A header of another kind leaves the volume empty and still counts
// as opened, as a file that is simply not of this set. Both are named on standard error.
static bool OpenVolume(ArchiveKind kind, const std::string& name, const std::string& mediaPath,
                       ArchiveVolume& vol) {
    ClearVolume(vol);
    vol.path = ResolveArchiveName(name, mediaPath);
    uint64_t fileSize;
    uint8_t header[kArchiveHeaderSize];
    if (!DiskFileSize(vol.path, fileSize)) return false;
    auto damaged = [&](const char* why) {
        ReportDamagedArchive(vol, why);
        ClearVolume(vol);
        vol.damageReported = true;
        return false;
    };
    if (fileSize < kArchiveHeaderSize || !DiskReadAt(vol.path, 0, header, sizeof header))
        return damaged("it is shorter than its header");
    if (!KindAccepts(kind, header)) {
        std::fprintf(stderr,
                     "akari: the archive %s is not of its kind (its header is not \"%s\"); it is ignored\n",
                     SjisToUtf8(vol.path).c_str(), kind == kArchiveKindScript ? "KVN0" : "KV?1");
        return true;
    }
    uint64_t directoryEnd =
        kArchiveHeaderSize + static_cast<uint64_t>(Read16(header + kArchiveEntrySizeOffset)) *
                                 Read16(header + kArchiveEntryCountOffset);
    if (directoryEnd > fileSize) return damaged("its directory runs past the end of the file");
    std::vector<uint8_t> directory(static_cast<size_t>(directoryEnd));
    if (!DiskReadAt(vol.path, 0, directory.data(), directory.size()))
        return damaged("its directory cannot be read");
    if (!ArchiveParseDirectory(kind, directory.data(), directory.size(), fileSize, vol))
        return damaged("an entry of its directory lies outside the file");
    return true;
}

// "kv_scr.kve" for volume 1, "kv_scr2.kve" and "kv_scr3.kve" for the patch volumes.
static std::string VolumeName(const char* stem, int volume) {
    char buffer[64];
    if (volume == 1)
        std::snprintf(buffer, sizeof buffer, "%s.kve", stem);
    else
        std::snprintf(buffer, sizeof buffer, "%s%d.kve", stem, volume);
    return buffer;
}

// A platform-format archive prefix: the resolved name without ".kve", plus a backslash.
static std::string MediaPrefix(const std::string& name, const std::string& mediaPath) {
    std::string resolved = ResolveArchiveName(name, mediaPath);
    return resolved.substr(0, resolved.size() - 4) + "\\";
}

bool OpenArchives(const std::string& mediaPath) {
    ArchiveSet* sets[] = {&file.ScriptArchive, &file.GraphicArchive, &file.PhotoArchive, &file.MusicArchive};
    for (ArchiveSet* set : sets)
        for (ArchiveVolume& vol : set->volumes) {
            ClearVolume(vol);
            vol.path.clear();
        }
    file.MusicArchivePresent = false;

    for (int v = 1; v <= kArchiveVolumes; v++) {
        bool opened = OpenVolume(kArchiveKindScript, VolumeName("kv_scr", v), mediaPath,
                                 file.ScriptArchive.volumes[v - 1]);
        if (!opened && v == 1) return true;
    }
    for (int v = 1; v <= kArchiveVolumes; v++) {
        bool opened = OpenVolume(kArchiveKindGraphic, VolumeName("kv_gra", v), mediaPath,
                                 file.GraphicArchive.volumes[v - 1]);
        if (!opened && v == 1) return true;
    }
    OpenVolume(kArchiveKindGraphic, "kv_jpg.kve", mediaPath, file.PhotoArchive.volumes[0]);
    file.MusicArchivePresent =
        OpenVolume(kArchiveKindMusic, "kv_bgm.kve", mediaPath, file.MusicArchive.volumes[0]);
    file.MovieDir = MediaPrefix("kv_ogm.kve", mediaPath);
    for (int v = 1; v <= kArchiveVolumes; v++) {
        file.VoiceDirs[v - 1] = MediaPrefix(VolumeName("kv_cv", v), mediaPath);
        file.SoundEffectDirs[v - 1] = MediaPrefix(VolumeName("kv_se", v), mediaPath);
    }
    file.AnimDir = MediaPrefix("kv_anim.kve", mediaPath);
    return false;
}

// [SECTION] lookup and reads

bool FindEntry(const ArchiveSet& set, const std::string& name, int& volume, int& index) {
    std::string upper = SjisUpper(name);
    // Later volumes first: a patch volume replaces same-named entries of the ones below it.
    for (int v = kArchiveVolumes - 1; v >= 0; v--) {
        const ArchiveVolume& vol = set.volumes[v];
        for (int i = 0; i < vol.count; i++) {
            if (vol.names[i] == upper) {
                volume = v;
                index = i;
                return true;
            }
        }
    }
    return false;
}

bool ReadEntry(const ArchiveVolume& vol, int index, std::vector<uint8_t>& out) {
    out.clear();
    if (index < 0 || index >= vol.count) return false;
    out.assign(static_cast<size_t>(vol.sizes[index]) + kEntryReadSpare, 0);
    if (!DiskReadAt(vol.path, vol.offsets[index], out.data(), vol.sizes[index])) {
        out.clear();
        return false;
    }
    return true;
}

int64_t MusicEntryOffset(int track) {
    char name[16];
    std::snprintf(name, sizeof name, "M%02d", track);
    int volume, index;
    if (!FindEntry(file.MusicArchive, name, volume, index)) return -1;
    return file.MusicArchive.volumes[volume].offsets[index];
}
