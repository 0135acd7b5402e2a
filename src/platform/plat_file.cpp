// The file layer: engine paths to disk paths (separators, letter case, Shift-JIS names,
// containment), the platform archives found by path prefix, and the open-file table.
//
// [SECTION] state and log
// [SECTION] engine paths
// [SECTION] archives
// [SECTION] open files
// [SECTION] folders, whole files, atomic writes
#include "platform/plat_file.h"

#include "platform/plat_dxa.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// [SECTION] state and log
// ---------------------------------------------------------------------------------------------

PlatFileState platFile;

namespace {

const char kLogNotInArchive[] = "ＤＸＡファイルの中に指定のファイルは見つかりませんでした";
const char kLogTooManyFiles[] = "同時に開けるファイルの数が限界を超えました";
const char kLogTooManyArchives[] = "同時に開けるアーカイブファイルの数が限界を超えました";

// The platform's log: the last line is kept for tests; limit messages also go to stderr,
// because they mean the engine leaks handles, while a clip missing from an archive is already
// reported by the sound code that asked for it.
void PlatLog(const char* text, const std::string& path, bool toStderr) {
    platFile.LastLog = text;
    platFile.LogCount++;
    if (toStderr) std::fprintf(stderr, "akari: %s: %s\n", text, SjisToUtf8(path).c_str());
}

const std::string& Ext() {
    static const std::string kDefault = "DXA";
    return platFile.ArchiveExt.empty() ? kDefault : platFile.ArchiveExt;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] engine paths
// ---------------------------------------------------------------------------------------------

// Splits a Shift-JIS path at "\" and "/", never inside a two-byte character (whose trail byte
// may be 0x5C).
void SplitEnginePath(const std::string& path, std::vector<std::string>& parts) {
    DxaSplitPath(path, 932, parts);
}

bool IsSep(char c) {
    return c == '/' || c == '\\';
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCaseAscii(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

std::string HostCwd() {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return "/";
    return buf;
}

// A normalised engine path: the host folder it starts from and its remaining components.
struct EnginePath {
    std::string Base;               // UTF-8 host folder ("/" or the current directory)
    std::vector<std::string> Parts; // Shift-JIS components, "." and ".." already applied
};

// Normalises an engine path. ".." may only remove a component written earlier in the same
// path; relative paths start at the current directory, and an absolute path that begins with
// the current directory is treated the same way, so neither can climb out of the game folder.
// Other absolute paths (media path, temporary folder) must not use ".." at all.
bool ParseEnginePath(const std::string& path, EnginePath& out) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::vector<std::string> raw;
    SplitEnginePath(path, raw);
    bool absolute = IsSep(path[0]);
    std::vector<std::string> parts;
    for (const std::string& p : raw)
        if (!p.empty() && p != ".") parts.push_back(p);
    out.Parts.clear();
    size_t start = 0;
    bool allowUp = true;
    if (absolute) {
        std::vector<std::string> cwd;
        std::string cwdSjis;
        Utf8ToSjis(HostCwd(), cwdSjis);
        SplitEnginePath(cwdSjis, cwd);
        cwd.erase(std::remove(cwd.begin(), cwd.end(), std::string()), cwd.end());
        bool under = parts.size() >= cwd.size() && std::equal(cwd.begin(), cwd.end(), parts.begin());
        // Under a folder of the environment: its disk name, whatever its Shift-JIS form lost. The
        // deeper of it and the current directory decides, so that a game folder inside the
        // temporary folder keeps its own containment.
        int native = -1;
        size_t nativeDepth = 0;
        for (int k = 0; k < platFile.NativeFolderCount; k++) {
            std::vector<std::string> root;
            SplitEnginePath(platFile.NativeFolderEngine[k], root);
            root.erase(std::remove(root.begin(), root.end(), std::string()), root.end());
            if (parts.size() >= root.size() && root.size() > nativeDepth &&
                std::equal(root.begin(), root.end(), parts.begin())) {
                native = k;
                nativeDepth = root.size();
            }
        }
        if (native >= 0 && (!under || nativeDepth > cwd.size())) {
            out.Base = platFile.NativeFolderHost[native];
            start = nativeDepth; // ".." still cannot climb above the folder itself
        } else if (under) {
            out.Base = HostCwd();
            start = cwd.size();
        } else {
            out.Base.assign(1, '/'); // assign, as GCC 12 warns falsely on "/" here
            allowUp = false;
        }
    } else {
        out.Base = HostCwd();
    }
    for (size_t i = start; i < parts.size(); i++) {
        if (parts[i] == "..") {
            if (!allowUp || out.Parts.empty()) return false;
            out.Parts.pop_back();
        } else {
            out.Parts.push_back(parts[i]);
        }
    }
    return true;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool HostExists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Finds a component in a host folder: the exact name first, then a single-byte letter-case
// insensitive match among its entries. *found tells whether anything matched; the name as
// written is returned otherwise.
std::string MatchComponent(const std::string& dir, const std::string& utf8, bool* found) {
    *found = true;
    if (HostExists(JoinHost(dir, utf8))) return utf8;
    DIR* d = opendir(dir.c_str());
    if (d) {
        std::string best;
        while (dirent* e = readdir(d)) {
            if (EqualNoCaseAscii(utf8, e->d_name)) {
                // Several spellings may match; the smallest by byte order keeps the choice stable.
                if (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
            }
        }
        closedir(d);
        if (!best.empty()) return best;
    }
    *found = false;
    return utf8;
}

// Resolves a parsed path on the disk, component by component. Components after the first
// missing one are kept as written.
std::string ResolveHost(const EnginePath& ep, size_t count) {
    std::string cur = ep.Base;
    bool exists = true;
    for (size_t i = 0; i < count; i++) {
        std::string utf8 = SjisToUtf8(ep.Parts[i]);
        if (exists) utf8 = MatchComponent(cur, utf8, &exists);
        cur = JoinHost(cur, utf8);
    }
    return cur;
}

// The key under which an archive prefix is remembered: the start folder plus the upper-cased
// components, so that later paths differing only in letter case go to the same archive.
std::string PrefixKey(const EnginePath& ep, size_t count) {
    std::string key = ep.Base;
    for (size_t i = 0; i < count; i++) {
        key += '\\';
        key += DxaSearchName(ep.Parts[i], 932);
    }
    return key;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] archives
// ---------------------------------------------------------------------------------------------

void ArchiveRelease(int index) {
    PlatArchiveSlot& a = platFile.Archives[index];
    if (!a.Used) return;
    if (--a.Refs > 0) return;
    if (a.Fd >= 0) close(a.Fd);
    a.Fd = -1;
    a.Used = 0;
    a.Prefix.clear();
    a.Dir = DxaArchive();
}

void ForgetRemembered() {
    if (platFile.RememberedArchive > 0) ArchiveRelease(platFile.RememberedArchive - 1);
    platFile.RememberedArchive = 0;
}

// Opens the archive file at a host path for the prefix key. Returns its slot index, -1 when
// the file is no usable archive (it then counts as missing), or -2 when the table is full.
int ArchiveOpen(const std::string& host, const std::string& key) {
    for (int i = 0; i < kMaxOpenArchives; i++) {
        PlatArchiveSlot& a = platFile.Archives[i];
        if (a.Used && a.Prefix == key) {
            a.Refs++;
            return i;
        }
    }
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int slot = -1;
    for (int i = 0; i < kMaxOpenArchives && slot < 0; i++)
        if (!platFile.Archives[i].Used) slot = i;
    if (slot < 0) return -2;
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    DxaArchive dir;
    uint8_t head[kDxaHeaderSizeV4];
    ssize_t got = pread(fd, head, sizeof head, 0);
    bool ok =
        got > 0 && DxaHeaderParse(head, static_cast<size_t>(got), static_cast<uint64_t>(st.st_size), dir);
    if (ok) {
        std::vector<uint8_t> table(dir.TableSize);
        size_t done = 0;
        while (done < table.size()) {
            ssize_t n = pread(fd, table.data() + done, table.size() - done, dir.TableStart + done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ok = done == table.size() && DxaTableSet(dir, std::move(table));
    }
    if (!ok) {
        close(fd);
        return -1;
    }
    PlatArchiveSlot& a = platFile.Archives[slot];
    a.Used = 1;
    a.Refs = 1;
    a.Fd = fd;
    a.Prefix = key;
    a.Dir = std::move(dir);
    return slot;
}

// Where a path leads: an archive entry, a disk path, or nowhere.
struct Located {
    int Archive = -1;    // slot index holding one reference, or -1 for the disk
    std::string Inner;   // the name inside the archive
    std::string Host;    // the disk path when Archive is -1
    bool Failed = false; // the path is refused (containment, archive limit)
};

std::string JoinInner(const EnginePath& ep, size_t from) {
    std::string inner;
    for (size_t i = from; i < ep.Parts.size(); i++) {
        if (i > from) inner += '\\';
        inner += ep.Parts[i];
    }
    return inner;
}

void Remember(int slot) {
    if (platFile.RememberedArchive == slot + 1) return;
    ForgetRemembered();
    platFile.Archives[slot].Refs++;
    platFile.RememberedArchive = slot + 1;
}

// Finds the archive a path goes through, trying the remembered prefix first, then each
// leading folder component written in the path (never the file name itself).
Located Locate(const std::string& path) {
    Located loc;
    EnginePath ep;
    if (!ParseEnginePath(path, ep) || ep.Parts.empty()) {
        loc.Failed = true;
        return loc;
    }
    if (platFile.RememberedArchive > 0) {
        PlatArchiveSlot& a = platFile.Archives[platFile.RememberedArchive - 1];
        for (size_t i = 0; i + 1 < ep.Parts.size(); i++) {
            if (PrefixKey(ep, i + 1) == a.Prefix) {
                a.Refs++;
                loc.Archive = platFile.RememberedArchive - 1;
                loc.Inner = JoinInner(ep, i + 1);
                return loc;
            }
        }
    }
    std::string cur = ep.Base;
    bool exists = true;
    for (size_t i = 0; i + 1 < ep.Parts.size() && exists; i++) {
        std::string utf8 = SjisToUtf8(ep.Parts[i]);
        bool archFound;
        std::string archName = MatchComponent(cur, utf8 + "." + SjisToUtf8(Ext()), &archFound);
        if (archFound) {
            int slot = ArchiveOpen(JoinHost(cur, archName), PrefixKey(ep, i + 1));
            if (slot == -2) {
                PlatLog(kLogTooManyArchives, path, true);
                loc.Failed = true;
                return loc;
            }
            if (slot >= 0) {
                Remember(slot);
                loc.Archive = slot;
                loc.Inner = JoinInner(ep, i + 1);
                return loc;
            }
        }
        utf8 = MatchComponent(cur, utf8, &exists);
        cur = JoinHost(cur, utf8);
    }
    loc.Host = ResolveHost(ep, ep.Parts.size());
    return loc;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] open files
// ---------------------------------------------------------------------------------------------

PlatOpenFile* Slot(int handle) {
    if (handle < 0 || handle >= kMaxOpenFiles || !platFile.Files[handle].Used) return nullptr;
    return &platFile.Files[handle];
}

bool ReadFully(int fd, uint8_t* dst, size_t n, uint64_t at) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = pread(fd, dst + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

void PlatArchiveExtSet(const std::string& ext) {
    ForgetRemembered();
    platFile.ArchiveExt = ext;
}

int PlatFileOpen(const std::string& path) {
    int handle = -1;
    for (int i = 0; i < kMaxOpenFiles && handle < 0; i++)
        if (!platFile.Files[i].Used) handle = i;
    if (handle < 0) {
        PlatLog(kLogTooManyFiles, path, true);
        return -1;
    }
    Located loc = Locate(path);
    if (loc.Failed) return -1;
    PlatOpenFile& f = platFile.Files[handle];
    if (loc.Archive < 0) {
        int fd = open(loc.Host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return -1;
        }
        f = PlatOpenFile();
        f.Used = 1;
        f.Fd = fd;
        f.Archive = -1;
        f.Size = st.st_size;
        return handle;
    }
    PlatArchiveSlot& a = platFile.Archives[loc.Archive];
    DxaEntry e;
    if (!DxaFind(a.Dir, loc.Inner, e)) {
        PlatLog(kLogNotInArchive, path, false);
        ArchiveRelease(loc.Archive);
        return -1;
    }
    uint64_t at = static_cast<uint64_t>(a.Dir.DataStart) + e.DataAddress;
    uint64_t stored = e.IsPacked() ? e.PackedSize : e.Size;
    if (at > a.Dir.FileSize || stored > a.Dir.FileSize - at) {
        ArchiveRelease(loc.Archive);
        return -1;
    }
    f = PlatOpenFile();
    if (e.IsPacked()) {
        std::vector<uint8_t> packed(stored);
        bool ok = ReadFully(a.Fd, packed.data(), packed.size(), at);
        if (ok) {
            DxaScramble(packed.data(), packed.size(), at, a.Dir.Key);
            ok = DxaUnpack(packed.data(), packed.size(), e.Size, f.Memory);
        }
        if (!ok) {
            f = PlatOpenFile();
            ArchiveRelease(loc.Archive);
            return -1;
        }
        f.InMemory = 1;
    }
    f.Used = 1;
    f.Fd = -1;
    f.Archive = loc.Archive;
    f.Base = at;
    f.Size = e.Size;
    return handle;
}

size_t PlatFileRead(int handle, void* buffer, size_t size) {
    PlatOpenFile* f = Slot(handle);
    if (!f || f->Pos >= f->Size) return 0;
    size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), f->Size - f->Pos));
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    if (f->InMemory) {
        std::memcpy(dst, f->Memory.data() + f->Pos, n);
    } else if (f->Archive >= 0) {
        const PlatArchiveSlot& a = platFile.Archives[f->Archive];
        uint64_t at = f->Base + static_cast<uint64_t>(f->Pos);
        if (!ReadFully(a.Fd, dst, n, at)) return 0;
        DxaScramble(dst, n, at, a.Dir.Key);
    } else {
        size_t done = 0;
        while (done < n) {
            ssize_t got = pread(f->Fd, dst + done, n - done, f->Pos + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        n = done;
    }
    f->Pos += static_cast<int64_t>(n);
    return n;
}

bool PlatFileSeek(int handle, int64_t offset) {
    PlatOpenFile* f = Slot(handle);
    if (!f) return false;
    f->Pos = std::clamp<int64_t>(offset, 0, f->Size);
    return true;
}

int64_t PlatFileTell(int handle) {
    PlatOpenFile* f = Slot(handle);
    return f ? f->Pos : -1;
}

int64_t PlatFileSize(int handle) {
    PlatOpenFile* f = Slot(handle);
    return f ? f->Size : -1;
}

void PlatFileClose(int handle) {
    PlatOpenFile* f = Slot(handle);
    if (!f) return;
    if (f->Fd >= 0) close(f->Fd);
    if (f->Archive >= 0) ArchiveRelease(f->Archive);
    *f = PlatOpenFile();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] folders, whole files, atomic writes
// ---------------------------------------------------------------------------------------------

bool PlatFileReadAll(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    int h = PlatFileOpen(path);
    if (h < 0) return false;
    int64_t size = PlatFileSize(h);
    out.resize(static_cast<size_t>(size));
    size_t got = size ? PlatFileRead(h, out.data(), out.size()) : 0;
    PlatFileClose(h);
    if (got != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool PlatFileExists(const std::string& path) {
    Located loc = Locate(path);
    if (loc.Failed) return false;
    if (loc.Archive >= 0) {
        DxaEntry e;
        bool found = DxaFind(platFile.Archives[loc.Archive].Dir, loc.Inner, e);
        ArchiveRelease(loc.Archive);
        return found;
    }
    struct stat st;
    return stat(loc.Host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string PlatHostPath(const std::string& path) {
    EnginePath ep;
    if (!ParseEnginePath(path, ep)) return std::string();
    return ResolveHost(ep, ep.Parts.size());
}

bool PlatFileModifiedTime(const std::string& path, int64_t* nanoseconds) {
    std::string host = PlatHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool PlatDirExists(const std::string& path) {
    std::string host = PlatHostPath(path);
    struct stat st;
    return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatDirCreate(const std::string& path) {
    std::string host = PlatHostPath(path);
    if (host.empty()) return false;
    if (mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatDirList(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::string host = PlatHostPath(path);
    if (host.empty()) return false;
    DIR* d = opendir(host.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        std::string sjis;
        Utf8ToSjis(e->d_name, sjis);
        names.push_back(sjis);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return true;
}

namespace {

// A temporary file of an atomic write: "." + target + kAtomicTempTag + mkstemp's six characters.
const char kAtomicTempTag[] = ".tmp";
constexpr size_t kAtomicTempRandom = 6;

void SyncFolderOf(const std::string& host) {
    size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

} // namespace

bool PlatFileWriteAtomic(const std::string& path, const void* data, size_t size) {
    std::string host = PlatHostPath(path);
    return !host.empty() && PlatHostWriteAtomic(host, data, size);
}

bool PlatHostWriteAtomic(const std::string& host, const void* data, size_t size) {
    if (host.empty() || host.back() == '/') return false;
    size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    std::string base = host.substr(slash + 1);
    std::string tmp = JoinHost(dir, "." + base + kAtomicTempTag + std::string(kAtomicTempRandom, 'X'));
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    const char* src = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        ssize_t n = write(fd, src + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) {
        // Keep the usual permissions of a new file (mkstemp creates it owner-only).
        mode_t mask = umask(0);
        umask(mask);
        chmod(name.data(), 0666 & ~mask);
        ok = rename(name.data(), host.c_str()) == 0;
    }
    if (!ok) {
        unlink(name.data());
        return false;
    }
    SyncFolderOf(host); // makes the rename itself durable
    return true;
}

bool PlatAtomicTempTarget(const std::string& name, std::string* target) {
    const size_t tag = sizeof kAtomicTempTag - 1, tail = tag + kAtomicTempRandom;
    if (name.size() < 1 + 1 + tail || name[0] != '.') return false;
    if (name.compare(name.size() - tail, tag, kAtomicTempTag) != 0) return false;
    for (size_t i = name.size() - kAtomicTempRandom; i < name.size(); i++) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    *target = name.substr(1, name.size() - 1 - tail);
    return true;
}

bool PlatFileRename(const std::string& from, const std::string& to) {
    std::string src = PlatHostPath(from), dst = PlatHostPath(to);
    if (src.empty() || dst.empty() || rename(src.c_str(), dst.c_str()) != 0) return false;
    SyncFolderOf(dst);
    return true;
}

bool PlatDirWritable(const std::string& path) {
    std::string host = PlatHostPath(path);
    struct stat st;
    return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(host.c_str(), W_OK | X_OK) == 0;
}

bool PlatFileDelete(const std::string& path) {
    std::string host = PlatHostPath(path);
    if (host.empty()) return false;
    return unlink(host.c_str()) == 0 || errno == ENOENT;
}

std::string PlatCurrentDirGet() {
    std::string sjis;
    Utf8ToSjis(HostCwd(), sjis);
    return sjis;
}

bool PlatCurrentDirSetNative(const std::string& folder) {
    if (folder.empty() || folder.find('\0') != std::string::npos || chdir(folder.c_str()) != 0) return false;
    ForgetRemembered(); // relative prefixes now mean other folders
    return true;
}

std::string PlatEngineFolderOfNative(const std::string& native) {
    std::string sjis;
    Utf8ToSjis(native, sjis); // a character with no Shift-JIS form becomes "?"
    for (int k = 0; k < platFile.NativeFolderCount; k++)
        if (platFile.NativeFolderHost[k] == native) return sjis;
    if (platFile.NativeFolderCount < kMaxNativeFolders) {
        platFile.NativeFolderEngine[platFile.NativeFolderCount] = sjis;
        platFile.NativeFolderHost[platFile.NativeFolderCount] = native;
        platFile.NativeFolderCount++;
    }
    return sjis;
}

bool PlatCurrentDirSet(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    // The engine's own choice of folder: resolve letter case but allow any folder.
    std::vector<std::string> parts;
    SplitEnginePath(path, parts);
    std::string cur = IsSep(path[0]) ? "/" : HostCwd();
    bool exists = true;
    for (const std::string& p : parts) {
        if (p.empty() || p == ".") continue;
        std::string utf8 = SjisToUtf8(p);
        if (p != ".." && exists) utf8 = MatchComponent(cur, utf8, &exists);
        cur = JoinHost(cur, utf8);
    }
    if (chdir(cur.c_str()) != 0) return false;
    ForgetRemembered(); // relative prefixes now mean other folders
    return true;
}
