// File: the engine's archives, its picture codec and the loading of compiled scripts.
//
// All game data lives in engine-format archives beside the program ("kv_scr.kve", "kv_gra.kve",
// "kv_jpg.kve", "kv_bgm.kve" and their numbered patch volumes). OpenArchives reads every
// directory once at start-up; later lookups never touch the disk, and every read opens and
// closes its volume file. Voice, sound-effect, movie and animation data live in archives of the
// platform's own format: this unit only builds the path prefixes that the platform file layer
// resolves into them.
//
// Return conventions: the two start-up style operations that the rest of the engine treats as
// "failed" flags (OpenArchives, LoadScript) return true on FAILURE. Every other bool here returns
// true on success. Handles are -1 for "none".
//
// [SECTION] archive format          [SECTION] archive state and lookup
// [SECTION] picture format / codec  [SECTION] loaders (pictures, scripts, bitmaps)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptSlot;

// ---------------------------------------------------------------------------------------------
// [SECTION] archive format
//
// Engine-format archive file, little-endian:
//   0  2  magic "KV"
//   2  1  kind letter: 'N' in a script archive (checked there only)
//   3  1  kind digit: '0' script archive, '1' graphics and photo archives (the music archive's
//         header is not checked at all)
//   4  2  entry size: bytes per directory entry (u16)
//   6  2  entry count (u16)
//   8  8  reserved: never read; writers put zeros
//  16  entry size x entry count: the directory
//  ... entry data anywhere after it, addressed by absolute offsets
// Directory entry (entry size bytes; the numeric fields are counted from the entry's END so the
// name area can be any width):
//   0            name, NUL-terminated Shift-JIS (the whole name area when no NUL is in it)
//   size - 12    read-flag base (s32): script archives only: index of the script's first line
//                in the global already-read table; negative = not tracked
//   size - 8     data size (u32)
//   size - 4     data offset (u32, absolute)
constexpr size_t kArchiveHeaderSize = 16;
constexpr int kArchiveKindLetterOffset = 2;
constexpr int kArchiveKindDigitOffset = 3;
constexpr int kArchiveEntrySizeOffset = 4;
constexpr int kArchiveEntryCountOffset = 6;
constexpr int kArchiveEntryFieldsSize = 12; // read-flag base + data size + data offset
constexpr int kArchiveEntryNameSize = 32;   // name area the writer uses (31 bytes + NUL)
constexpr int kArchiveMaxEntries = 65535;   // the 16-bit entry count
constexpr size_t kEntryReadSpare = 256;     // zero bytes ReadEntry appends after an entry

// Which header check a volume gets when it is opened.
enum ArchiveKind {
    kArchiveKindScript,  // "KV" 'N' '0'; read-flag bases are read
    kArchiveKindGraphic, // "KV" any '1' (graphics and photo archives)
    kArchiveKindMusic,   // header not checked
};

// One entry as the archive writer takes it.
struct ArchiveWriteEntry {
    std::string name;          // Shift-JIS, at most kArchiveEntryNameSize - 1 bytes; stored upper-cased
    std::vector<uint8_t> data; // stored as is
    int32_t readFlagBase;      // script archives; other kinds write it as given (usually -1)
};

// Builds a whole archive file image with the kind's header ("KVN0" script, "KVG1" graphics and
// photo, "KVM2" music), a 44-byte entry per name and the data in entry order.
// Used by `akaritool kv pack`, the tests and the fuzz seeds. Returns false (out untouched) when
// a name is too long or empty, there are more than kArchiveMaxEntries entries, or the file would
// pass 4 GiB.
bool ArchiveWrite(ArchiveKind kind, const std::vector<ArchiveWriteEntry>& entries, std::vector<uint8_t>& out);

// ---------------------------------------------------------------------------------------------
// [SECTION] archive state and lookup

constexpr int kArchiveVolumes = 3; // volume 1, then the patch volumes 2 and 3

// The in-memory directory of one volume file. Empty (count 0) when the file was missing, had the
// wrong header, or a directory that does not fit the file.
struct ArchiveVolume {
    std::string path;                   // resolved path (engine form: Shift-JIS, backslashes allowed)
    std::vector<std::string> names;     // entry names, upper-cased
    std::vector<uint32_t> offsets;      // absolute data offsets, one per entry
    std::vector<uint32_t> sizes;        // data sizes in bytes
    std::vector<int32_t> readFlagBases; // script archives only (else empty)
    int count;                          // entries
    std::vector<uint8_t> refused;       // pictures: 1 for an entry refused once (damaged or too large);
                                        // it is not read again. Sized with the directory.
    bool damageReported;                // the note that this file is damaged was printed (once a run)
};

// One archive set: volume 1 at index 0. Sets with a single file use only volumes[0].
struct ArchiveSet {
    ArchiveVolume volumes[kArchiveVolumes];
};

// Archive state. Lifetime: the whole run; filled once by OpenArchives, never refreshed.
struct FileState {
    ArchiveSet ScriptArchive;                     // "kv_scr.kve", "kv_scr2.kve", "kv_scr3.kve"
    ArchiveSet GraphicArchive;                    // "kv_gra.kve", "kv_gra2.kve", "kv_gra3.kve"
    ArchiveSet PhotoArchive;                      // "kv_jpg.kve"
    ArchiveSet MusicArchive;                      // "kv_bgm.kve"
    bool MusicArchivePresent;                     // the music archive opened
    std::string VoiceDirs[kArchiveVolumes];       // "kv_cv\", "kv_cv2\", "kv_cv3\" (resolved)
    std::string SoundEffectDirs[kArchiveVolumes]; // "kv_se\", "kv_se2\", "kv_se3\"
    std::string MovieDir;                         // "kv_ogm\" (kept; nothing reads through it)
    std::string AnimDir;                          // "kv_anim\" (kept; nothing reads through it)
    std::vector<uint8_t> decodeScratch;           // picture decoder's work buffer, reused between loads
    std::vector<uint8_t> readScratch;             // entry being loaded (picture or script), reused
};
extern FileState file;

// Start-up: opens every archive set and builds the media prefixes. mediaPath is the optional
// second place to look (the settings' media path; "" for none). Returns true (FAILED) only when
// the first script volume or the first graphics volume is missing or its directory cannot be
// read (a damaged archive counts as missing); any other missing or malformed volume is left
// empty. A file that is there but damaged or of the wrong kind is named on standard error.
bool OpenArchives(const std::string& mediaPath);

// Loaders: says once per volume on standard error that the archive file is damaged and why
// ("the entry BG01 cannot be decoded"); what cannot be read is then missing and the story goes on.
void ReportDamagedArchive(ArchiveVolume& vol, const std::string& why);

// Parses one volume's header + directory bytes (at least kArchiveHeaderSize bytes, the
// directory following) of a file of fileSize bytes into vol (path untouched). Returns false,
// leaving vol empty, when the kind check fails or a count, size or offset points outside the
// file. Used by OpenArchives, `akaritool kv list` and the fuzz target.
bool ArchiveParseDirectory(ArchiveKind kind, const uint8_t* data, size_t size, uint64_t fileSize,
                           ArchiveVolume& vol);

// Loaders: where is entry `name` (any letter case)? Searches volume 3, then 2, then 1; within a
// volume the first equal name wins. Returns true and fills volume (0-based) and index when found.
bool FindEntry(const ArchiveSet& set, const std::string& name, int& volume, int& index);

// Loaders: reads the entry's bytes into out, resized to the entry size + kEntryReadSpare zero
// bytes (decoders may look a little past the end). Returns false (out empty) when the volume
// file cannot be opened or read.
bool ReadEntry(const ArchiveVolume& vol, int index, std::vector<uint8_t>& out);

// Sound: data offset of music track "M%02d" in the music archive, or -1 when the archive or
// the track is missing. The track is streamed from file.MusicArchive.volumes[0].path.
int64_t MusicEntryOffset(int track);

// ---------------------------------------------------------------------------------------------
// [SECTION] picture format / codec
//
// Compressed picture entry, little-endian:
//   0  2  unused (writers put zeros)
//   2  1  flags: 0x40 the first stage's output is run-length coded (stage 2 present),
//                0x80 the pixel bytes are delta coded (stage 3 present); other bits unused
//   3  1  bytes per pixel: 4 (the only value accepted)
//   4  4  packed size: bytes of packed data after the header
//   8  4  middle size: size of the first stage's output when flag 0x40 is set
//  12  2  width (pixels)
//  14  2  height (pixels)
//  16  packed data
// Decoded pixels are rows top to bottom, 4 bytes each: blue, green, red, alpha (the byte order
// of the platform's 32-bit CPU images).
//
// Stage 1, dictionary coding: groups of one control byte (bits MSB first: 0 literal byte,
// 1 code) and up to eight items. A code byte b:
//   b < 0x80, (b & 3) == 3  literal run of (b >> 2) + 9 bytes (9..40)
//   b < 0x80 otherwise      match, distance (b >> 2) + 1 (1..32), length (b & 3) + 2 (2..4)
//   0x80..0xBF, c           match, distance ((b & 0x3F) << 4) + (c >> 4) + 1 (1..1024),
//                           length (c & 15) + 3 (3..18)
//   0xC0..0xFF, c, d        match, distance ((b & 0x3F) << 8) + c + 1 (1..16384), length
//                           d + 3 (3..255), or 4096 / 1024 / 256 for d = 0xFF / 0xFE / 0xFD
// Matches copy byte by byte from `distance` back, so an overlapping match repeats a pattern.
// Stage 2, run-length coding: g < 0x80: copy (g & 0x7F) + 1 bytes; g >= 0x80, n, pattern:
// repeat a ((g >> 5) & 3) + 1 byte pattern ((g & 0x1F) << 8) + n + 1 times (clamped to the
// whole units that still fit).
// Stage 3, delta coding: each of the four byte lanes is a running sum mod 256.
//
// The decoder refuses (returns false) instead of writing or reading out of bounds: an item that
// would write past its stage's output, a match reaching before the output's start, input that
// ends before the output is full, inconsistent sizes. It stops as soon as a stage's output holds
// its size; input after that is ignored.
constexpr size_t kPictureHeaderSize = 16;
constexpr uint8_t kPictureFlagRunLength = 0x40;
constexpr uint8_t kPictureFlagDelta = 0x80;
constexpr int kPictureBytesPerPixel = 4;
constexpr int kPictureMaxDistance = 16384;

struct PictureHeader {
    uint8_t flags;         // kPictureFlagRunLength | kPictureFlagDelta
    uint8_t bytesPerPixel; // 4
    uint32_t packedSize;   // bytes after the header
    uint32_t middleSize;   // stage-1 output size when run-length coded
    uint16_t width, height;
};

// Reads and checks a picture header: bytes per pixel 4, width and height nonzero, packed size
// within `size`, a middle size no stage-2 stream could need more than (3 x raw + 8), and no
// stage asked for more output than its input could possibly produce (so no buffer is ever
// sized from a lying header). Returns false when the entry is refused.
bool PictureReadHeader(const uint8_t* data, size_t size, PictureHeader& h);

// Decodes a whole picture entry into caller-owned BGRA pixels of the header's width x height,
// `pitch` bytes from one row to the next (pitch >= width x 4). Uses file.decodeScratch when the
// picture is run-length coded or rows are padded. Returns false on a refused entry (the pixels
// are then partly written). Used by LoadImage, the image tool, the tests and the benchmark.
bool PictureDecode(const uint8_t* data, size_t size, uint8_t* pixels, int pitch);

// Picture limits. A picture may be at most kMaxPictureSide pixels on a side and, in a game,
// at most kMaxPictureGameAreas times the game picture's area: larger ones are refused before any
// pixel memory is taken (a 16384 x 16384 entry would need 1 GiB). The tools, which may not know
// the game, pass gameWidth/gameHeight 0 to check the side alone.
constexpr int kMaxPictureSide = 8192;
constexpr int kMaxPictureGameAreas = 4;
bool PictureSizeAllowed(int width, int height, int gameWidth, int gameHeight);
// The limits as a sentence for messages ("at most 8192 pixels on a side and 1228800 pixels in
// all (4 x 640 x 480)").
std::string PictureLimitText(int gameWidth, int gameHeight);

// Encodes BGRA pixels (width x height, `pitch` bytes per row) into a picture entry. flags -1
// tries all four stage combinations (0, 0x40, 0x80, 0xC0) and keeps the smallest; otherwise
// exactly those stages are used. Returns false for sizes outside 1..65535. Tools and tests.
bool PictureEncode(const uint8_t* pixels, int width, int height, int pitch, int flags,
                   std::vector<uint8_t>& out);

// ---------------------------------------------------------------------------------------------
// [SECTION] loaders

// Graphics (image cache): loads picture `name` (any case) from the photo archive or else the
// graphics archives into a new platform CPU image, which the caller deletes with CpuImageDelete.
// Returns -1 when the name is in no archive, its entry cannot be read or is refused by the
// decoder, or the platform has no image of that size.
int LoadImage(const std::string& name);

// Script commands, graphics: whether a picture name can be shown: "#" set names in the sprite or
// background set lists, four-character "S" solid colours, names in the photo or graphics archives.
bool ImageExists(const std::string& name);

// Script unit (OpenScript): loads compiled script `name` (any case) from the script archive into
// slot through ScriptImageRead. On success *readBase (when given) gets the entry's read-flag base.
// Returns true (FAILED) when the name is not found, the entry cannot be read or the image does
// not fit the slot (the slot is then untouched); the caller reports it.
bool LoadScript(const std::string& name, ScriptSlot& slot, int* readBase);

// Composition (development dumps): builds a 32-bit uncompressed Windows bitmap file of BGRA
// pixels (bottom-up rows, as bitmaps store them). Returns false for a size outside 1..65535.
bool BitmapEncode(const uint8_t* pixels, int width, int height, int pitch, std::vector<uint8_t>& out);

// Composition: writes CPU image `image` as a 32-bit bitmap file at path (engine form). Returns
// false when the image is not valid or the file cannot be written.
bool SaveImageAsBitmap(const std::string& path, int image);
