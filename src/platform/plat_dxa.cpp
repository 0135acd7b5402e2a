// The platform archive format: keys, character rule, reader, packed-data codec and writer.
// Layout and failure rules are described in plat_dxa.h.
//
// [SECTION] keys and scrambling
// [SECTION] character rule
// [SECTION] reader
// [SECTION] packed data
// [SECTION] writer
#include "platform/plat_dxa.h"

#include <algorithm>
#include <cstring>
#include <map>

// ---------------------------------------------------------------------------------------------
// [SECTION] keys and scrambling
// ---------------------------------------------------------------------------------------------

// One step per key byte; the packer and the reader both build the key from this table.
const DxaKeyStep kDxaKeySteps[kDxaKeySize] = {
    {1, 0, 0x00}, {0, 3, 0x00}, {0, 0, 0x6C}, {1, 5, 0x00}, {0, 1, 0x3B}, {1, 0, 0xA7},
    {0, 7, 0x00}, {1, 2, 0x5E}, {0, 0, 0xC3}, {0, 4, 0x91}, {1, 6, 0x00}, {0, 0, 0x2D},
};

// The XOR must come after the rotation, since rotating the mixed-in bits as well would give a
// different key. Fill, complement and rotation work on one byte alone, so key[i] depends on step i
// and nothing else.
void DxaKeyPrimary(uint8_t key[kDxaKeySize]) {
    for (int i = 0; i < kDxaKeySize; i++) {
        uint8_t b = kDxaKeyFill;
        const DxaKeyStep& s = kDxaKeySteps[i];
        if (s.Complement) b = static_cast<uint8_t>(~b);
        unsigned r = s.Rotate & 7;
        if (r) b = static_cast<uint8_t>((b << r) | (b >> (8 - r)));
        key[i] = static_cast<uint8_t>(b ^ s.Xor);
    }
}

void DxaKeySecondary(uint8_t key[kDxaKeySize]) {
    std::memset(key, kDxaSecondKeyByte, kDxaKeySize);
}

// XOR with the same key stream undoes itself, so this call both scrambles and unscrambles. The
// offset is the position in the whole archive, which lets a block be decoded alone: offset 30
// starts at key[6] when the key has 12 bytes. A wrong offset shifts the key and garbles the block.
void DxaScramble(uint8_t* data, size_t size, uint64_t offset, const uint8_t key[kDxaKeySize]) {
    unsigned k = static_cast<unsigned>(offset % kDxaKeySize);
    for (size_t i = 0; i < size; i++) {
        data[i] ^= key[k];
        if (++k == kDxaKeySize) k = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] character rule
// ---------------------------------------------------------------------------------------------

bool DxaIsLeadByte(unsigned char c, uint32_t codePage) {
    // These three code pages treat every byte from 0x80 up as the first half of a pair. Any other
    // value, including the 0 kept for an unknown page, falls to the two ranges below, where bytes
    // such as 0xB1 stand alone.
    if (codePage == 936 || codePage == 949 || codePage == 950) return c >= 0x80;
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Folds ASCII letters to upper case without changing the length, which AddName relies on when it
// sizes both name fields from one length. In the pair 0x83 0x61 the second byte equals 'a' but is
// left alone.
std::string DxaSearchName(const std::string& name, uint32_t codePage) {
    std::string out = name;
    for (size_t i = 0; i < out.size(); i++) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (DxaIsLeadByte(c, codePage)) {
            i++; // the trail byte stays as it is, even when it looks like a letter
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Both slashes separate, and empty parts are kept: "a//b" gives "a", "" and "b", and an empty path
// gives one empty part. The result therefore has at least one element, so DxaFind may call back()
// on it.
void DxaSplitPath(const std::string& path, uint32_t codePage, std::vector<std::string>& parts) {
    parts.clear();
    std::string cur;
    for (size_t i = 0; i < path.size(); i++) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // A pair is copied whole because its second byte can be 0x5C, the backslash code, which
        // must not split the name. A lead byte at the very end has no partner and is copied as a
        // single byte.
        if (DxaIsLeadByte(c, codePage) && i + 1 < path.size()) {
            cur += path[i];
            cur += path[++i];
            continue;
        }
        if (c == '\\' || c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += path[i];
        }
    }
    parts.push_back(cur);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] reader
// ---------------------------------------------------------------------------------------------

namespace {

// The format is little-endian. Building values byte by byte keeps the result independent of the
// host's byte order and of the alignment of p.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; i++)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Entries before version 2 lack the packed size field at offset 40, so every walk over the file
// table must step by this value and not by a fixed constant.
size_t FileEntrySize(const DxaArchive& a) {
    return a.Version >= 2 ? kDxaFileEntrySize : kDxaFileEntrySizeV1;
}

// True when [offset, offset + size) lies inside the table block.
bool InTable(const DxaArchive& a, uint64_t offset, uint64_t size) {
    // The subtraction runs only once offset is known to be within the table, so it cannot wrap,
    // and neither can a huge offset plus size. With a 100-byte table, offset 90 and size 20 fail
    // because 20 exceeds 10.
    return offset <= a.Table.size() && size <= a.Table.size() - offset;
}

// Reads the file entry at `off` (from the file table start) with its stored name.
bool ReadFileEntry(const DxaArchive& a, uint32_t off, DxaEntry& e) {
    uint64_t at = static_cast<uint64_t>(a.FileTableOffset) + off;
    size_t esz = FileEntrySize(a);
    if (!InTable(a, at, esz)) return false;
    const uint8_t* p = a.Table.data() + at;
    // EntryOffset stays relative to the file table, while the name offset read below counts from
    // the start of the table block.
    e.EntryOffset = off;
    e.Attributes = Get32(p + 4);
    e.DataAddress = Get32(p + 32);
    e.Size = Get32(p + 36);
    // An entry without the field gets kDxaNone, the same value the writer stores for data kept
    // unpacked.
    e.PackedSize = esz == kDxaFileEntrySize ? Get32(p + 40) : kDxaNone;
    uint32_t nameOff = Get32(p);
    if (!InTable(a, nameOff, 4)) return false;
    // A name entry holds a 16-bit count n of four-byte units, a 16-bit sum, the search name in 4 *
    // n bytes and then the stored name in another 4 * n. Hence 8 * n bytes must follow the
    // four-byte head.
    uint32_t n = Get16(a.Table.data() + nameOff);
    if (!InTable(a, static_cast<uint64_t>(nameOff) + 4, 8ull * n)) return false;
    const char* stored = reinterpret_cast<const char*>(a.Table.data()) + nameOff + 4 + 4 * n;
    // strnlen stops at the end of the field, so a stored name with no zero byte cannot run into
    // the next entry.
    e.Name.assign(stored, strnlen(stored, 4 * n));
    return true;
}

// Parent is an offset into the directory table, or kDxaNone at the root. First is an offset into
// the file table, where Count entries follow one another.
struct DirInfo {
    uint32_t Parent, Count, First;
};

// Parent is passed on unchecked; a caller that follows it must go through ReadDir again, as
// DxaFind does, to have it range-checked.
bool ReadDir(const DxaArchive& a, uint32_t dirOff, DirInfo& d) {
    uint64_t at = static_cast<uint64_t>(a.DirTableOffset) + dirOff;
    if (!InTable(a, at, kDxaDirEntrySize)) return false;
    const uint8_t* p = a.Table.data() + at;
    d.Parent = Get32(p + 4);
    d.Count = Get32(p + 8);
    d.First = Get32(p + 12);
    // The whole run of entries must fit, so the scan below needs no per-entry range surprise.
    return InTable(a, static_cast<uint64_t>(a.FileTableOffset) + d.First,
                   static_cast<uint64_t>(d.Count) * FileEntrySize(a));
}

// Builds the name index of one directory: each entry is filed under the one search name it
// can match (its padded field up to the first zero, provided the length, the check sum and the
// zero padding agree with that name); the first entry under a name keeps it.
void BuildIndex(const DxaArchive& a, const DirInfo& d, std::unordered_map<std::string, uint32_t>& index) {
    size_t esz = FileEntrySize(a);
    // ReadDir has already checked the whole run, so d must come from a successful ReadDir on this
    // same table.
    const uint8_t* files = a.Table.data() + a.FileTableOffset + d.First;
    index.reserve(d.Count);
    for (uint32_t i = 0; i < d.Count; i++) {
        const uint8_t* fe = files + static_cast<size_t>(i) * esz;
        uint32_t nameOff = Get32(fe);
        if (!InTable(a, nameOff, 4)) continue;
        const uint8_t* ne = a.Table.data() + nameOff;
        uint32_t n = Get16(ne);
        if (n == 0 || !InTable(a, static_cast<uint64_t>(nameOff) + 4, 8ull * n)) continue;
        const char* field = reinterpret_cast<const char*>(ne + 4);
        size_t len = strnlen(field, 4 * n);
        // The count must be the one a name of this length gets: length 3 needs one unit, length 4
        // needs two, because there is room for a closing zero. FindInDir's scan demands the same
        // count.
        if (len / 4 + 1 != n) continue; // also rules out a field with no zero byte
        bool padZero = true;
        for (size_t k = len; k < 4 * n; k++)
            if (field[k]) padZero = false;
        uint16_t sum = 0;
        for (size_t k = 0; k < len; k++)
            sum = static_cast<uint16_t>(sum + static_cast<unsigned char>(field[k]));
        if (!padZero || sum != Get16(ne + 2)) continue;
        // The prefix keeps a file and a directory of the same name apart, as the scan does by
        // comparing the directory attribute.
        std::string key(1, (Get32(fe + 4) & kDxaAttrDirectory) ? 'D' : 'F');
        key.append(field, len);
        // emplace leaves an existing key alone, so the earliest entry wins here as it does in the
        // scan. The value is an offset from the file table start, the form ReadFileEntry takes.
        index.emplace(std::move(key), d.First + i * static_cast<uint32_t>(esz));
    }
}

// Finds the entry of one directory whose name entry matches the prepared search name: through
// the directory's index when it is large, else by scanning.
bool FindInDir(const DxaArchive& a, uint32_t dirOff, const DirInfo& d, const std::string& search,
               bool wantDir, DxaEntry& out) {
    // Index keys end at the first zero byte, so a search name with an embedded zero has to take
    // the scan. Both routes must accept the same entries, and a change to one matching rule
    // belongs in the other too.
    if (d.Count >= kDxaIndexMinEntries && search.find('\0') == std::string::npos) {
        auto it = a.DirIndex.find(dirOff);
        if (it == a.DirIndex.end()) {
            // The index is built on the first lookup in the directory and then kept, so a lookup
            // can change DirIndex even though the archive is passed as const.
            it = a.DirIndex.emplace(dirOff, std::unordered_map<std::string, uint32_t>()).first;
            BuildIndex(a, d, it->second);
        }
        std::string key(1, wantDir ? 'D' : 'F');
        key += search;
        auto f = it->second.find(key);
        return f != it->second.end() && ReadFileEntry(a, f->second, out);
    }
    // This is the same count AddName writes: an eight-character name gives 8 / 4 + 1 = 3 units, a
    // field of 12 bytes.
    uint32_t n = static_cast<uint32_t>(search.size() / 4 + 1);
    uint16_t sum = 0;
    for (unsigned char c : search)
        sum = static_cast<uint16_t>(sum + c);
    size_t esz = FileEntrySize(a);
    const uint8_t* files = a.Table.data() + a.FileTableOffset + d.First;
    for (uint32_t i = 0; i < d.Count; i++) {
        const uint8_t* fe = files + static_cast<size_t>(i) * esz;
        bool isDir = (Get32(fe + 4) & kDxaAttrDirectory) != 0;
        if (isDir != wantDir) continue;
        uint32_t nameOff = Get32(fe);
        // The range is checked for the count being sought, not the one in the entry. An entry with
        // another count cannot match anyway, and one that passes is fully readable below.
        if (!InTable(a, nameOff, 4 + 8ull * n)) continue;
        const uint8_t* ne = a.Table.data() + nameOff;
        if (Get16(ne) != n || Get16(ne + 2) != sum) continue;
        // The padded field must hold the name and zeros only.
        if (std::memcmp(ne + 4, search.data(), search.size()) != 0) continue;
        bool padZero = true;
        for (size_t k = search.size(); k < 4 * n; k++)
            if (ne[4 + k]) padZero = false;
        if (!padZero) continue;
        return ReadFileEntry(a, d.First + i * static_cast<uint32_t>(esz), out);
    }
    return false;
}

} // namespace

// raw may be just the beginning of the file, while fileSize is the full length that the offsets
// are checked against. On success the archive has its key and offsets but an empty table, so
// DxaTableSet must follow before any lookup.
bool DxaHeaderParse(const uint8_t* raw, size_t size, uint64_t fileSize, DxaArchive& a) {
    if (size < kDxaHeaderSize) return false;
    uint8_t head[kDxaHeaderSizeV4] = {};
    size_t have = std::min(size, kDxaHeaderSizeV4);
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; attempt++) {
        if (attempt == 0)
            DxaKeyPrimary(a.Key);
        else
            DxaKeySecondary(a.Key);
        // Scrambling works in place, so the second attempt needs a fresh copy of the raw bytes.
        // The key that yields "DX" stays in a.Key for all later reads.
        std::memcpy(head, raw, have);
        DxaScramble(head, have, 0, a.Key);
        ok = head[0] == 'D' && head[1] == 'X';
    }
    if (!ok) return false;
    a.Version = Get16(head + 2);
    if (a.Version > kDxaMaxVersion) return false;
    // Version 4 reads a code page at offset 24, so the longer header must be present in full.
    if (a.Version == 4 && have < kDxaHeaderSizeV4) return false;
    a.TableSize = Get32(head + 4);
    a.DataStart = Get32(head + 8);
    a.TableStart = Get32(head + 12);
    a.FileTableOffset = Get32(head + 16);
    a.DirTableOffset = Get32(head + 20);
    uint32_t cp = a.Version == 4 ? Get32(head + 24) : 0;
    // Unrecognised pages become 0, which selects the same lead-byte ranges as 932.
    a.CodePage = (cp == 932 || cp == 936 || cp == 949 || cp == 950) ? cp : 0;
    a.FileSize = fileSize;
    // The sum is made in 64 bits; two large 32-bit values could otherwise wrap and pass the check.
    if (static_cast<uint64_t>(a.TableStart) + a.TableSize > fileSize) return false; // truncated
    if (a.DataStart > fileSize) return false;
    a.Table.clear();
    return true;
}

// Needs a successful DxaHeaderParse first, since it uses TableSize, TableStart and Key from it. A
// block of the wrong size is refused before the archive is touched.
bool DxaTableSet(DxaArchive& a, std::vector<uint8_t>&& raw) {
    if (raw.size() != a.TableSize) return false;
    a.Table = std::move(raw);
    // Cached indexes hold offsets into the previous table and would point at unrelated entries in
    // the new one.
    a.DirIndex.clear();
    DxaScramble(a.Table.data(), a.Table.size(), a.TableStart, a.Key);
    // The root directory must exist and its entries lie inside the block.
    DirInfo root;
    if (a.FileTableOffset > a.Table.size() || !ReadDir(a, 0, root)) {
        // An empty table is what DxaFind and DxaListDir test for, so a refused block leaves an
        // archive in which nothing can be found.
        a.Table.clear();
        return false;
    }
    return true;
}

// Only the table block is copied. File data stays with the caller, who passes the bytes again to
// DxaReadEntry.
bool DxaOpenMemory(const uint8_t* bytes, size_t size, DxaArchive& a) {
    if (!DxaHeaderParse(bytes, size, size, a)) return false;
    std::vector<uint8_t> raw(bytes + a.TableStart, bytes + a.TableStart + a.TableSize);
    return DxaTableSet(a, std::move(raw));
}

// Walks from the root, treating each part but the last as a directory and the last as a file.
// Empty and "." parts are skipped, so "/A//B.TXT" finds the same file as "A/B.TXT". A path that
// names a directory returns false.
bool DxaFind(const DxaArchive& a, const std::string& innerPath, DxaEntry& entry) {
    if (a.Table.empty()) return false;
    std::vector<std::string> parts;
    DxaSplitPath(innerPath, a.CodePage, parts);
    uint32_t dir = 0;
    DirInfo d;
    if (!ReadDir(a, dir, d)) return false;
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        const std::string& p = parts[i];
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            // The root has no parent, so a path that climbs above it fails instead of staying at
            // the root.
            if (d.Parent == kDxaNone) return false;
            dir = d.Parent;
        } else {
            DxaEntry sub;
            if (!FindInDir(a, dir, d, DxaSearchName(p, a.CodePage), true, sub)) return false;
            // For a directory entry DataAddress is an offset into the directory table, not a
            // position in the data area.
            dir = sub.DataAddress;
        }
        if (!ReadDir(a, dir, d)) return false;
    }
    const std::string& last = parts.back();
    if (last.empty() || last == "." || last == "..") return false;
    return FindInDir(a, dir, d, DxaSearchName(last, a.CodePage), false, entry);
}

// Lists files and subdirectories in table order. Pass 0 for the root, or the DataAddress of a
// directory entry to go deeper. When an entry cannot be read the result is false and entries keeps
// those read before it.
bool DxaListDir(const DxaArchive& a, uint32_t dirOffset, std::vector<DxaEntry>& entries) {
    entries.clear();
    DirInfo d;
    if (a.Table.empty() || !ReadDir(a, dirOffset, d)) return false;
    uint32_t esz = static_cast<uint32_t>(FileEntrySize(a));
    for (uint32_t i = 0; i < d.Count; i++) {
        DxaEntry e;
        if (!ReadFileEntry(a, d.First + i * esz, e)) return false;
        entries.push_back(std::move(e));
    }
    return true;
}

bool DxaReadEntry(const DxaArchive& a, const uint8_t* fileBytes, size_t fileSize, const DxaEntry& e,
                  std::vector<uint8_t>& out) {
    // Entry addresses count from DataStart, but both the bounds check and the key position need
    // the offset in the whole file, so fileBytes must begin at the start of the archive.
    uint64_t at = static_cast<uint64_t>(a.DataStart) + e.DataAddress;
    uint64_t n = e.IsPacked() ? e.PackedSize : e.Size;
    if (at > fileSize || n > fileSize - at) return false;
    if (!e.IsPacked()) {
        out.assign(fileBytes + at, fileBytes + at + n);
        DxaScramble(out.data(), out.size(), at, a.Key);
        return true;
    }
    std::vector<uint8_t> packed(fileBytes + at, fileBytes + at + n);
    DxaScramble(packed.data(), packed.size(), at, a.Key);
    // Passing e.Size makes the unpacker refuse data whose own head disagrees with the file table.
    return DxaUnpack(packed.data(), packed.size(), e.Size, out);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] packed data
// ---------------------------------------------------------------------------------------------

bool DxaUnpack(const uint8_t* src, size_t size, uint32_t expectedSize, std::vector<uint8_t>& out) {
    // The head holds the unpacked size in bytes 0 to 3, the packed size including the head in
    // bytes 4 to 7 and the marker in byte 8. Bytes of src past the packed size are ignored. After
    // a false return, out may be partly filled.
    out.clear();
    if (size < kDxaPackHeadSize) return false;
    uint32_t unpacked = Get32(src);
    uint32_t packed = Get32(src + 4);
    uint8_t m = src[8];
    if (packed < kDxaPackHeadSize || packed > size) return false;
    if (expectedSize != kDxaNone && unpacked != expectedSize) return false;
    if (unpacked > kDxaMaxUnpacked) return false;
    // The longest reference (8195 bytes) takes four stream bytes, so no stream yields more than
    // 2049 bytes per byte; a head that claims more is refused before anything is allocated.
    if (unpacked > static_cast<uint64_t>(packed - kDxaPackHeadSize) * 2049) return false;
    out.resize(unpacked);
    uint8_t* dst = out.data();
    size_t o = 0, in = kDxaPackHeadSize, end = packed;
    while (in < end) {
        uint8_t b = src[in++];
        if (b != m) {
            if (o >= unpacked) return false;
            dst[o++] = b;
            continue;
        }
        if (in >= end) return false;
        unsigned c = src[in++];
        // A doubled marker stands for one literal byte of that value.
        if (c == m) {
            if (o >= unpacked) return false;
            dst[o++] = m;
            continue;
        }
        // A code equal to the marker would read as a literal, so the packer adds one to codes from
        // the marker up, and this takes it off. With marker 0x10, code 0x10 is written as 0x11.
        if (c > m) c--;
        // The top five bits are the low part of the length, bit 2 announces a further length byte
        // and the low two bits give the distance bytes less one. Code 0x0D with length byte 2
        // gives 1 + 64 + 4 = 69 bytes and a two-byte distance.
        size_t len = c >> 3;
        if (c & 4) {
            if (in >= end) return false;
            len += static_cast<size_t>(src[in++]) << 5;
        }
        len += 4;
        unsigned dbytes = (c & 3) + 1;
        if (dbytes == 4 || end - in < dbytes) return false;
        size_t dist = 0;
        for (unsigned k = 0; k < dbytes; k++)
            dist |= static_cast<size_t>(src[in++]) << (8 * k);
        dist += 1;
        // The reference must start inside the output already written and end within the announced
        // size; these two tests keep the copy below in bounds.
        if (dist > o || len > unpacked - o) return false;
        const uint8_t* from = dst + o - dist;
        if (dist >= len) {
            std::memcpy(dst + o, from, len);
        } else {
            // When the ranges overlap, the copy must run forward one byte at a time so that it
            // rereads what it has just written: distance 1 and length 5 repeat the last byte five
            // times.
            for (size_t k = 0; k < len; k++)
                dst[o + k] = from[k];
        }
        o += len;
    }
    if (o != unpacked) return false;
    return true;
}

namespace {

// The stream stores lengths less four, and Hash4 reads four bytes, so a shorter match can be
// neither written nor looked up.
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8191 + 4;    // (8191 >> 5) fits the extra length byte
constexpr size_t kMaxDistance = 1u << 24; // three distance bytes
constexpr int kHashBits = 16;
// Caps the candidates tried at each position. A larger value may find longer matches at the cost
// of time, and the stream format does not depend on it.
constexpr int kChainDepth = 48;

unsigned Hash4(const uint8_t* p) {
    uint32_t v =
        static_cast<uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    // Keeps the top kHashBits bits, so the result is a valid index into head. Different bytes may
    // share a hash, which is harmless because DxaPack compares the actual data.
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Bytes a back reference of this length and distance takes in the stream.
size_t RefCost(size_t len, size_t dist) {
    // Length 4 at distance 1 costs 3 bytes and gains one; at distance 300 it costs 4 and gains
    // nothing, so DxaPack writes literals there.
    size_t d = dist - 1;
    return 2 + (len - 4 >= 32 ? 1 : 0) + (d < 0x100 ? 1 : d < 0x10000 ? 2 : 3);
}

} // namespace

// A greedy search: at each position the longest match among recent places with the same hash is
// taken if it saves bytes, else one literal is written. Positions are kept as int32_t with -1
// ending a chain, so size must fit that type.
void DxaPack(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    // The marker is the least frequent byte, so literal markers (which cost two bytes) are rare.
    size_t freq[256] = {};
    for (size_t i = 0; i < size; i++)
        freq[data[i]]++;
    uint8_t m = 0;
    for (int b = 1; b < 256; b++)
        if (freq[b] < freq[m]) m = static_cast<uint8_t>(b);
    out.assign(kDxaPackHeadSize, 0);
    out.reserve(size + size / 64 + 16);
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(size, -1);
    auto insert = [&](size_t pos) {
        // The last three positions have no four bytes left to hash, so they never enter a chain.
        if (pos + kMinMatch > size) return;
        unsigned h = Hash4(data + pos);
        prev[pos] = head[h];
        head[h] = static_cast<int32_t>(pos);
    };
    size_t i = 0;
    while (i < size) {
        size_t bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= size) {
            unsigned h = Hash4(data + i);
            int32_t cand = head[h];
            size_t maxLen = std::min(kMaxMatch, size - i);
            for (int depth = 0; cand >= 0 && depth < kChainDepth; depth++, cand = prev[cand]) {
                size_t dist = i - static_cast<size_t>(cand);
                // Chains run from newest to oldest, so once one candidate is too far away all
                // later ones are too. Position i is inserted only after its own search, which
                // keeps the distance at least 1.
                if (dist > kMaxDistance) break;
                const uint8_t* a = data + cand;
                const uint8_t* b = data + i;
                size_t l = 0;
                while (l < maxLen && a[l] == b[l])
                    l++; // forward overlap is fine: the decoder repeats
                if (l > bestLen || (l == bestLen && l && dist < bestDist)) {
                    bestLen = l;
                    bestDist = dist;
                    if (l == maxLen) break;
                }
            }
        }
        // A hash collision can leave a match under four bytes, and RefCost would wrap on len - 4,
        // so the length test comes first.
        if (bestLen >= kMinMatch && RefCost(bestLen, bestDist) < bestLen) {
            size_t lv = bestLen - 4;
            size_t d = bestDist - 1;
            // Only codes 0 to 2 occur, so the largest code is 254 and still fits a byte after the
            // increment below.
            unsigned dcode = d < 0x100 ? 0 : d < 0x10000 ? 1 : 2;
            unsigned c = static_cast<unsigned>(((lv & 31) << 3) | (lv >= 32 ? 4 : 0) | dcode);
            if (c >= m) c++; // the decoder takes one off codes above the marker
            out.push_back(m);
            out.push_back(static_cast<uint8_t>(c));
            if (lv >= 32) out.push_back(static_cast<uint8_t>(lv >> 5));
            for (unsigned k = 0; k <= dcode; k++)
                out.push_back(static_cast<uint8_t>(d >> (8 * k)));
            // Positions inside the match are entered as well, so that later matches can start in
            // the middle of it.
            for (size_t k = 0; k < bestLen; k++)
                insert(i + k);
            i += bestLen;
        } else {
            out.push_back(data[i]);
            if (data[i] == m) out.push_back(m);
            insert(i);
            i++;
        }
    }
    Put32(out, 0, static_cast<uint32_t>(size));
    // Written last because it is the final size, head included, which DxaUnpack uses as the end of
    // the stream.
    Put32(out, 4, static_cast<uint32_t>(out.size()));
    out[8] = m;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] writer
// ---------------------------------------------------------------------------------------------

namespace {

// Nodes refer to each other by index because the vector that holds them may move as it grows. Data
// points into the caller's items, which must stay alive until writing is done.
struct WNode {
    std::string Name; // stored name
    bool IsDir = false;
    const std::vector<uint8_t>* Data = nullptr;
    std::map<std::string, size_t> Children; // search name -> node index (sorted, unique)
    uint32_t DirOffset = 0;                 // directory entry offset (directories)
    uint32_t FileEntry = 0;                 // own file entry offset
    uint32_t Parent = kDxaNone;             // parent node index
};

// Appends a name entry; returns its offset from the name table start.
uint32_t AddName(std::vector<uint8_t>& names, const std::string& name, uint32_t codePage) {
    std::string search = DxaSearchName(name, codePage);
    // "ab.txt" has 6 bytes, so n is 2 and the entry takes 4 + 16 = 20 bytes. Integer division plus
    // one leaves at least one zero after the name in each field.
    uint32_t n = static_cast<uint32_t>(name.size() / 4 + 1);
    uint32_t at = static_cast<uint32_t>(names.size());
    names.resize(at + 4 + 8 * n, 0);
    uint16_t sum = 0;
    for (unsigned char c : search)
        sum = static_cast<uint16_t>(sum + c);
    Put16(names, at, static_cast<uint16_t>(n));
    Put16(names, at + 2, sum);
    std::memcpy(names.data() + at + 4, search.data(), search.size());
    std::memcpy(names.data() + at + 4 + 4 * n, name.data(), name.size());
    return at;
}

} // namespace

// Works in stages: tree, entry numbering, data area, table block, then header and scrambling.
// Every failure returns before out is assigned, so its old content survives; error may be null.
bool DxaWrite(const std::vector<DxaWriteItem>& items, int version, bool compress, bool useSecondKey,
              std::vector<uint8_t>& out, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (version < 0 || version > kDxaMaxVersion) return fail("unsupported archive version");
    const uint32_t codePage = version == 4 ? 932 : 0;
    // Entries before version 2 have nowhere to record a packed size, so their data must be stored
    // as it is.
    if (version < 2) compress = false;

    // Build the tree; node 0 is the root.
    std::vector<WNode> nodes(1);
    nodes[0].IsDir = true;
    for (const DxaWriteItem& it : items) {
        std::vector<std::string> parts;
        DxaSplitPath(it.Path, codePage, parts);
        size_t cur = 0;
        for (size_t i = 0; i < parts.size(); i++) {
            const std::string& p = parts[i];
            if (p.empty() || p == "." || p == "..") return fail("bad name in path: " + it.Path);
            // The limit of 262136 bytes gives 262136 / 4 + 1 = 65535 units, the most the 16-bit
            // count can hold.
            if (p.size() > 0xFFFF * 4 - 4) return fail("name too long: " + it.Path);
            bool last = i + 1 == parts.size();
            bool wantDir = !last || it.IsDirectory;
            std::string key = DxaSearchName(p, codePage);
            auto f = nodes[cur].Children.find(key);
            if (f != nodes[cur].Children.end()) {
                WNode& ex = nodes[f->second];
                // Only two directories may share a name: "A/B" and "A/C" meet in one A, which
                // keeps the spelling of its first use. Names differing only in ASCII case collide,
                // because the key is the search name.
                if (!ex.IsDir || !wantDir) return fail("duplicate name: " + it.Path);
                cur = f->second;
                continue;
            }
            WNode n;
            n.Name = p;
            n.IsDir = wantDir;
            n.Parent = static_cast<uint32_t>(cur);
            if (!wantDir) n.Data = &it.Data;
            nodes.push_back(std::move(n));
            size_t idx = nodes.size() - 1;
            nodes[cur].Children[key] = idx;
            cur = idx;
        }
    }

    // Breadth-first order: each directory's children get consecutive file entries.
    const uint32_t esz = static_cast<uint32_t>(version >= 2 ? kDxaFileEntrySize : kDxaFileEntrySizeV1);
    std::vector<size_t> order{0};
    std::vector<size_t> dirs{0};
    std::vector<uint32_t> firstChild(nodes.size(), 0);
    nodes[0].FileEntry = 0;
    uint32_t nextEntry = esz; // the root's own entry sits at 0
    // dirs grows while it is walked. With file A and directory D holding X, the entries are root,
    // A, D, X; the root's children start at one entry size and those of D at three.
    for (size_t q = 0; q < dirs.size(); q++) {
        size_t d = dirs[q];
        firstChild[d] = nextEntry;
        for (auto& kv : nodes[d].Children) {
            nodes[kv.second].FileEntry = nextEntry;
            nextEntry += esz;
            order.push_back(kv.second);
            if (nodes[kv.second].IsDir) dirs.push_back(kv.second);
        }
    }
    // The root is first in dirs and so gets offset 0, where DxaTableSet and DxaFind look for it.
    for (size_t q = 0; q < dirs.size(); q++)
        nodes[dirs[q]].DirOffset = static_cast<uint32_t>(q * kDxaDirEntrySize);

    // Data area: files in entry order, packed where that is smaller.
    const size_t headerSize = version == 4 ? kDxaHeaderSizeV4 : kDxaHeaderSize;
    std::vector<uint8_t> dataArea;
    std::vector<uint32_t> address(nodes.size(), 0), packedSize(nodes.size(), kDxaNone);
    std::vector<uint8_t> packed;
    for (size_t idx : order) {
        WNode& n = nodes[idx];
        if (n.IsDir) continue;
        if (n.Data->size() > 0xFFFFFFFFull) return fail("file too large: " + n.Name);
        address[idx] = static_cast<uint32_t>(dataArea.size());
        bool stored = true;
        if (compress && !n.Data->empty() && n.Data->size() <= kDxaMaxUnpacked) {
            DxaPack(n.Data->data(), n.Data->size(), packed);
            // The packed form includes its head, so small files often come out larger. A tie is
            // stored unpacked, which spares the reader the decoding.
            if (packed.size() < n.Data->size()) {
                dataArea.insert(dataArea.end(), packed.begin(), packed.end());
                packedSize[idx] = static_cast<uint32_t>(packed.size());
                stored = false;
            }
        }
        if (stored) dataArea.insert(dataArea.end(), n.Data->begin(), n.Data->end());
        // Checked after each file so that the next address still fits in 32 bits.
        if (headerSize + dataArea.size() > 0xFFFFFFFFull) return fail("archive too large");
    }

    // Table block: names, then the file table, then the directory table.
    std::vector<uint8_t> names;
    std::vector<uint32_t> nameOff(nodes.size());
    for (size_t idx : order)
        nameOff[idx] = AddName(names, idx == 0 ? std::string() : nodes[idx].Name, codePage);
    const uint32_t fileTableOffset = static_cast<uint32_t>(names.size());
    const uint32_t dirTableOffset = fileTableOffset + nextEntry;
    std::vector<uint8_t> table(names);
    table.resize(dirTableOffset + dirs.size() * kDxaDirEntrySize, 0);
    // Name offsets count from the table start, where the names lie, and the entry position adds
    // the file table offset. Bytes 8 to 31 of each entry keep the zeros from the resize.
    for (size_t idx : order) {
        const WNode& n = nodes[idx];
        size_t at = fileTableOffset + n.FileEntry;
        Put32(table, at, nameOff[idx]);
        Put32(table, at + 4, n.IsDir ? kDxaAttrDirectory : kDxaAttrArchive);
        Put32(table, at + 32, n.IsDir ? n.DirOffset : address[idx]);
        Put32(table, at + 36, n.IsDir ? 0 : static_cast<uint32_t>(n.Data->size()));
        if (esz == kDxaFileEntrySize) Put32(table, at + 40, n.IsDir ? kDxaNone : packedSize[idx]);
    }
    for (size_t q = 0; q < dirs.size(); q++) {
        const WNode& n = nodes[dirs[q]];
        size_t at = dirTableOffset + q * kDxaDirEntrySize;
        Put32(table, at, n.FileEntry);
        // A parent is named by its directory offset, not its node index; kDxaNone at the root is
        // what stops ".." in DxaFind.
        Put32(table, at + 4, q == 0 ? kDxaNone : nodes[n.Parent].DirOffset);
        Put32(table, at + 8, static_cast<uint32_t>(n.Children.size()));
        Put32(table, at + 12, firstChild[dirs[q]]);
    }

    uint64_t total = headerSize + dataArea.size() + table.size();
    if (total > 0xFFFFFFFFull) return fail("archive too large");
    out.assign(headerSize, 0);
    out[0] = 'D';
    out[1] = 'X';
    Put16(out, 2, static_cast<uint16_t>(version));
    Put32(out, 4, static_cast<uint32_t>(table.size()));
    Put32(out, 8, static_cast<uint32_t>(headerSize));
    Put32(out, 12, static_cast<uint32_t>(headerSize + dataArea.size()));
    Put32(out, 16, fileTableOffset);
    Put32(out, 20, dirTableOffset);
    if (version == 4) Put32(out, 24, codePage);
    out.insert(out.end(), dataArea.begin(), dataArea.end());
    out.insert(out.end(), table.begin(), table.end());
    uint8_t key[kDxaKeySize];
    if (useSecondKey)
        DxaKeySecondary(key);
    else
        DxaKeyPrimary(key);
    // The whole archive, header included, is scrambled in one run from offset 0. That is why the
    // reader can decode the header, the table and each file separately by their absolute
    // positions.
    DxaScramble(out.data(), out.size(), 0, key);
    return true;
}
