// The engine's one file layer. Every file the engine opens by path comes through here, written
// the way the engine writes paths: "\" or "/" between components, any letter case, Shift-JIS
// names. Each component is converted to the file system's UTF-8; a component that does not
// exist as written is matched against its folder without regard to single-byte letter case.
//
// Platform archives: when a leading folder component of a path names an existing archive file
// (that component + "." + the archive extension, "DXA" until PlatArchiveExtSet changes it), the
// rest of the path is looked up inside that archive instead of on the disk, and a name missing
// from a found archive fails the open even when a loose file of that path exists. The archive
// found last is remembered so that the next path under the same prefix goes straight to it.
//
// Containment: ".." may only undo a component written earlier in the same path; it never
// climbs above the folder the path starts from (the game folder for relative paths), so names
// built from scripts or save files stay inside the game folder.
//
// All calls come from the main thread. Handles are small integers; -1 means failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxOpenFiles = 512;    // files open at once, disk and archive alike
constexpr int kMaxOpenArchives = 512; // platform archives open at once

// Sets the extension tried after each folder component when looking for an archive
// ("KVE" at start-up). Called once by start-up; the remembered archive is forgotten.
void PlatArchiveExtSet(const std::string& ext);

// Opens a file for reading by engine path. Returns a handle, or -1 when the file is missing,
// unreadable, outside the game folder, or absent from the archive its prefix names.
int PlatFileOpen(const std::string& path);
// Reads up to size bytes at the current position. Returns the count read (0 at the end or on
// a bad handle).
size_t PlatFileRead(int handle, void* buffer, size_t size);
// Moves the read position to an absolute offset (clamped to the file size). False on a bad handle.
bool PlatFileSeek(int handle, int64_t offset);
// Current read position, or -1 on a bad handle.
int64_t PlatFileTell(int handle);
// Size in bytes of the open file (unpacked size inside an archive), or -1 on a bad handle.
int64_t PlatFileSize(int handle);
// Closes a handle; an archive no longer used by any file is released. Ignores -1.
void PlatFileClose(int handle);

// Reads a whole file by engine path (disk or archive). False when it cannot be opened or read.
bool PlatFileReadAll(const std::string& path, std::vector<unsigned char>& out);
// True when the path opens as a file (disk or archive).
bool PlatFileExists(const std::string& path);
// The time a disk file was last written, in nanoseconds since 1970 (a rename keeps it, so it
// moves with the file). False when the path is not a file on the disk (an archive entry has no
// time of its own).
bool PlatFileModifiedTime(const std::string& path, int64_t* nanoseconds);
// True when the path names a folder on the disk.
bool PlatDirExists(const std::string& path);
// Creates a folder on the disk (its parent must exist). True when it exists afterwards.
bool PlatDirCreate(const std::string& path);
// Lists the names (Shift-JIS) of the entries of a disk folder, without "." and "..", sorted.
// False when the folder cannot be read.
bool PlatDirList(const std::string& path, std::vector<std::string>& names);

// Writes a whole file on the disk so that a crash leaves either the old or the new contents:
// a temporary file in the same folder is written, flushed to the medium and renamed over the
// target. Used for the system data and the save slots. False (old file untouched) on failure.
bool PlatFileWriteAtomic(const std::string& path, const void* data, size_t size);
// The same for a disk path given as the file system writes it (UTF-8; no engine path rules).
// The temporary file is named "." + the target's name + ".tmp" + six letters or digits; a crash
// before the rename leaves it behind (the target itself is untouched).
bool PlatHostWriteAtomic(const std::string& hostPath, const void* data, size_t size);
// True when a folder entry's name is that of such a temporary file; *target is then the name
// of the file it was going to replace.
bool PlatAtomicTempTarget(const std::string& name, std::string* target);
// Removes a disk file. True when it no longer exists.
bool PlatFileDelete(const std::string& path);
// Renames a disk file within its folder, replacing the target in one step, then syncs the
// folder so the rename survives a crash. The quick- and automatic-save rotations. False (both
// files as they were) on failure.
bool PlatFileRename(const std::string& from, const std::string& to);
// True when a file can be created in the disk folder (the save folder's check at start-up).
bool PlatDirWritable(const std::string& path);

// The current directory as an engine path (Shift-JIS, "/" separated, no trailing separator).
std::string PlatCurrentDirGet();
// Changes the current directory (start-up's development folder, the game folder argument).
// Not subject to the containment rule: it is the engine's own choice, not a game name.
bool PlatCurrentDirSet(const std::string& path);
// The same for a folder the user named in the file system's own encoding (the command line):
// entered exactly as written, so that a name with no Shift-JIS form (é, ü) is no obstacle.
bool PlatCurrentDirSetNative(const std::string& folder);
// The platform's own folders from the environment (temporary folder, user data folder) as
// engine paths: the Shift-JIS form of the folder, which the file layer maps back to the folder
// as the file system names it even when the name has no exact Shift-JIS form.
std::string PlatEngineFolderOfNative(const std::string& native);

// Maps an engine path to the disk path (UTF-8) it names, resolving letter case and
// containment but not archives. Empty when the path escapes its start folder or a component
// cannot be converted. For a missing file the unresolved tail is kept as written.
std::string PlatHostPath(const std::string& path);

// ---- State (lifetime: the whole run; zero-initialised) ----
#include "platform/plat_dxa.h"

struct PlatOpenFile { // one open file
    int Used;
    int Fd;            // disk file descriptor, -1 for an archive entry
    int Archive;       // archive slot of an entry, -1 for a disk file
    int InMemory;      // packed entry: unpacked whole into Memory when opened
    uint64_t Base;     // file offset of a stored entry's first byte in its archive
    int64_t Size, Pos; // bytes; Pos is the next byte read
    std::vector<uint8_t> Memory;
};

struct PlatArchiveSlot { // one open platform archive
    int Used;
    int Refs; // open files inside it, plus one while it is the remembered archive
    int Fd;
    std::string Prefix; // start folder + upper-cased prefix components, "\" separated
    DxaArchive Dir;     // header and unscrambled table block
};

constexpr int kMaxNativeFolders = 4; // environment folders PlatEngineFolderOfNative maps back

struct PlatFileState {
    std::string ArchiveExt; // empty means "DXA"
    PlatOpenFile Files[kMaxOpenFiles];
    PlatArchiveSlot Archives[kMaxOpenArchives];
    int RememberedArchive; // slot + 1 of the archive found last, 0 for none
    std::string LastLog;   // the platform's last log line (UTF-8)
    int LogCount;          // log lines so far
    // Folders of the environment handed out by PlatEngineFolderOfNative: engine form and disk
    // form (UTF-8). Lifetime: the whole run.
    std::string NativeFolderEngine[kMaxNativeFolders], NativeFolderHost[kMaxNativeFolders];
    int NativeFolderCount;
};
extern PlatFileState platFile;
