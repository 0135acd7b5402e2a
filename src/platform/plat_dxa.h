// The platform archive format: a scrambled container of a folder tree, read by the file layer
// (plat_file.cpp) and written by `akaritool dxa pack`. Everything about the format lives here
// once: layout, key constants, character rule, packed-data codec, reader and writer.
//
// Layout (all integers little-endian; every byte of the file is stored XOR key[offset % 12]):
//   header      at 0: "DX", u16 version (0..4), u32 table block size, u32 data start,
//               u32 table block start, u32 file table offset, u32 directory table offset
//               (both from the table block start), and for version 4 a u32 code page.
//               24 bytes for versions 0..3, 28 for version 4.
//   table block read whole on open; begins with the name table.
//     name entry    u16 n (4-byte units), u16 check sum of the search name's bytes,
//                   4n bytes search name (single-byte a..z upper-cased, zero padded, at least
//                   one zero: a 4-byte name has n = 2), 4n bytes stored name (same padding).
//     file entry    u32 name entry offset, u32 attributes (0x10 directory), 3 x u64 times,
//                   u32 data address, u32 unpacked size, and for versions 2..4 u32 packed size
//                   (0xFFFFFFFF = stored). 40 bytes for versions 0..1, 44 for 2..4.
//                   A directory's data address is its directory entry's offset.
//     directory entry  u32 own file entry offset, u32 parent directory entry (0xFFFFFFFF for
//                   the root, which is the entry at offset 0), u32 entry count, u32 offset of
//                   the first of its consecutive file entries. 16 bytes.
//   data area   at data start; a file's bytes at data start + data address.
//
// Packed data: u32 unpacked size, u32 packed size including this 9-byte head, u8 marker m, then
// a stream: a byte other than m is a literal; m m is a literal m; m c (c != m) is a back
// reference: c > m -> c - 1; length = (c >> 3) [+ next byte << 5 when c & 4] + 4; c & 3 = 0, 1
// or 2 -> a 1, 2 or 3 byte little-endian distance - 1. Copies run forward, so a length above
// the distance repeats the pattern.
//
// The reader refuses, rather than crashes on: a short or unreadable header, a header that reads
// "DX" under neither key, a version above 4, a table block beyond the end of the file, any entry
// or name outside the table block, and packed streams that overrun or reach before their start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kDxaMaxVersion = 4;
constexpr size_t kDxaHeaderSize = 24;   // versions 0..3
constexpr size_t kDxaHeaderSizeV4 = 28; // version 4 adds the code page
constexpr size_t kDxaFileEntrySizeV1 = 40;
constexpr size_t kDxaFileEntrySize = 44;
constexpr size_t kDxaDirEntrySize = 16;
constexpr size_t kDxaPackHeadSize = 9;
constexpr uint32_t kDxaNone = 0xFFFFFFFF;        // root's parent; the packed size of a stored file
constexpr uint32_t kDxaAttrDirectory = 0x10;     // Windows directory attribute bit
constexpr uint32_t kDxaAttrArchive = 0x20;       // Windows archive attribute bit, set on written files
constexpr uint32_t kDxaMaxUnpacked = 256u << 20; // larger packed files are refused (memory bound)
constexpr int kDxaKeySize = 12;
constexpr uint32_t kDxaIndexMinEntries = 32; // smaller directories are scanned, not indexed

// ---- Scrambling keys ----
// The primary key is built from one fill byte, each of the 12 bytes transformed by its own
// step: complement when Complement is set, then rotate left by Rotate bits, then XOR with Xor.
// The secondary key (tried when the primary does not give "DX") is twelve copies of one byte.
struct DxaKeyStep {
    uint8_t Complement; // 1 = bitwise complement first
    uint8_t Rotate;     // left rotation, 0..7 bits
    uint8_t Xor;        // XORed last
};
constexpr uint8_t kDxaKeyFill = 0x5A;
extern const DxaKeyStep kDxaKeySteps[kDxaKeySize];
constexpr uint8_t kDxaSecondKeyByte = 0xC6;

// Builds the primary key (from the fill byte, as no key string is ever given).
void DxaKeyPrimary(uint8_t key[kDxaKeySize]);
// Builds the secondary key.
void DxaKeySecondary(uint8_t key[kDxaKeySize]);
// XORs bytes that sit at file offset `offset` with the key (scrambles and unscrambles alike).
void DxaScramble(uint8_t* data, size_t size, uint64_t offset, const uint8_t key[kDxaKeySize]);

// ---- Character rule ----
// True when c starts a double-byte character under the archive's code page: the Shift-JIS lead
// bytes for code page 932 and for "no code page", any high-bit byte for 936, 949 and 950.
bool DxaIsLeadByte(unsigned char c, uint32_t codePage);
// The search name of a name: single-byte a..z upper-cased, double-byte characters untouched.
std::string DxaSearchName(const std::string& name, uint32_t codePage);
// Splits an inner path at "\" and "/" (never inside a double-byte character); empty parts kept.
void DxaSplitPath(const std::string& path, uint32_t codePage, std::vector<std::string>& parts);

// ---- Reading ----
struct DxaArchive { // one opened archive's directory; lifetime: while open
    uint16_t Version;
    uint32_t CodePage; // 932/936/949/950, or 0 for none (Shift-JIS rule)
    uint32_t TableSize, DataStart, TableStart, FileTableOffset, DirTableOffset;
    uint8_t Key[kDxaKeySize];   // the key that unscrambled the header
    uint64_t FileSize;          // bytes of the archive file
    std::vector<uint8_t> Table; // the unscrambled table block
    // Name index of large directories, built on their first lookup: directory entry offset ->
    // ("D" or "F" + search name -> file entry offset of the first such entry). A lookup through
    // it finds exactly the entry the linear scan would.
    mutable std::unordered_map<uint32_t, std::unordered_map<std::string, uint32_t>> DirIndex;
};

struct DxaEntry {
    uint32_t EntryOffset; // offset of the file entry from the file table start
    uint32_t Attributes;
    uint32_t DataAddress; // file: from the data start; directory: its directory entry offset
    uint32_t Size;        // unpacked size
    uint32_t PackedSize;  // kDxaNone when stored
    std::string Name;     // stored name (its original case), Shift-JIS
    bool IsDirectory() const { return (Attributes & kDxaAttrDirectory) != 0; }
    bool IsPacked() const { return PackedSize != kDxaNone; }
};

// Parses the header from the file's first bytes (at least kDxaHeaderSizeV4 when the file has
// them; fewer is a truncated header). Fills everything but Table. False when not an archive.
bool DxaHeaderParse(const uint8_t* raw, size_t size, uint64_t fileSize, DxaArchive& archive);
// Takes the table block as stored in the file (scrambled), unscrambles and checks it.
bool DxaTableSet(DxaArchive& archive, std::vector<uint8_t>&& rawTable);
// Opens an archive held whole in memory (tools, fuzzing).
bool DxaOpenMemory(const uint8_t* bytes, size_t size, DxaArchive& archive);
// Looks a file up by inner path ("\" or "/" separated; "." and empty parts skipped, ".." to the
// parent, failing at the root). The first match wins. False when absent.
bool DxaFind(const DxaArchive& archive, const std::string& innerPath, DxaEntry& entry);
// Lists a directory's entries (by directory entry offset; 0 = root). False when malformed.
bool DxaListDir(const DxaArchive& archive, uint32_t dirOffset, std::vector<DxaEntry>& entries);
// Reads an entry's unpacked bytes out of the whole scrambled archive file. False when its data
// lies outside the file or its packed stream is refused.
bool DxaReadEntry(const DxaArchive& archive, const uint8_t* fileBytes, size_t fileSize, const DxaEntry& entry,
                  std::vector<uint8_t>& out);

// ---- Packed data ----
// Decodes a packed block. expectedSize: the entry's unpacked size (kDxaNone to accept the
// head's). False when the head is short or disagrees, the block claims more bytes than given,
// output would overrun its size, a reference reaches before the start, or output ends short.
bool DxaUnpack(const uint8_t* packed, size_t size, uint32_t expectedSize, std::vector<uint8_t>& out);
// Encodes data as a packed block (always succeeds; the caller keeps it only when smaller).
void DxaPack(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// ---- Writing ----
struct DxaWriteItem {
    std::string Path;          // Shift-JIS, "/" separated, relative; folders are implied by files
    bool IsDirectory;          // an explicit (possibly empty) folder
    std::vector<uint8_t> Data; // a file's bytes
};
// Builds a whole archive. version 0..4; compress packs each file whose packed form is smaller
// (versions 2..4 only); useSecondKey scrambles with the secondary key. False (with *error) for
// duplicate or empty names, a bad version, or an archive above 4 GiB.
bool DxaWrite(const std::vector<DxaWriteItem>& items, int version, bool compress, bool useSecondKey,
              std::vector<uint8_t>& out, std::string* error);
