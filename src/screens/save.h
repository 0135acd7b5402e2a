// Save: the player's progress on disk. One file of system data that belongs to the
// installation, "save00.sav", and one file per saved game, "save01.sav" .. "save100.sav", in
// SaveDir. Slots 1..80 are written by the save screen, 81..90 hold the automatic saves (newest
// in 81) and 91..100 the quick saves (newest in 91). All integers little-endian; strings are
// zero-terminated Shift-JIS.
//
// System data, kSystemDataSize bytes (kSystemDataBlocks): a 4-byte head the engine never
// uses (kept as found), ReadFlags, SeenFlags, a reserved block, PersistentFlags (E), the 100
// GlobalInts (G, the user settings 55..99 among them), and the CRC-32 (Crc32Update, start 0, no
// final inversion) of every byte before it. Writing ORs the flag blocks of memory into the
// file's, so a flag set in either stays set, and copies GlobalInts from memory.
//
// Saved game (kSlotBlocks), for a thumbnail of tw x th pixels (settings.SaveLayout2):
//   0                 kSlotTextBlockSize-byte text block: a 16-bit backlog entry count at 0,
//                     then the strings of kSlotTextFields, then count x 3 backlog strings
//                     (scene, speaker-and-voice, text), oldest first; zero after the last string
//   kSlotThumbnailOffset  tw x th x 4 bytes: the screen at save time, CPU image pixel order
//   then              the variable blocks V, B, F, D, R, L (with SystemVars 0..499 after L),
//                     S, each the memory image of its array
// A text block string runs to its zero or to the block's end; a field or backlog entry past the
// end is empty or absent. Slot files carry no checksum. Interpreter and screen state travels in
// SystemVars 800..849 (kSys… in script.h, StoreInterpreterState).
//
// Every file is written whole through PlatFileWriteAtomic and the rotations are renames
// (PlatFileRename), so a crash at any moment leaves each file old or new, never torn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- Format ----

constexpr int kSystemDataSize = 68629;
constexpr int kSystemDataChecksumOffset = 68625; // CRC-32 of bytes 0..68624
constexpr int kSeenFlagBytes = 2048;             // 16384 gallery pictures
constexpr int kReservedBlockBytes = 512;

constexpr int kSlotCount = 100; // saved games 1..100
constexpr int kFirstAutoSlot = 81, kLastAutoSlot = 90;
constexpr int kFirstQuickSlot = 91, kLastQuickSlot = 100;
constexpr int kLastScreenSlot = 80; // the save screen writes 1..80

constexpr int kSlotTextBlockSize = 32768;
constexpr int kSlotBacklogCountOffset = 0; // u16
constexpr int kSlotCaptionOffset = 2;      // the caption line: "Y/MM/DD hh:mm:ss\n" + caption
constexpr int kSlotCaptionScan = 256;      // bytes the save/load screen reads for the caption
constexpr int kSlotThumbnailOffset = kSlotTextBlockSize;
constexpr int kSlotVariableBytes = 20000 + 30000 + 1250 + 4000 + 4000 + 4000 + 4000;

// Bytes of a thumbnail of w x h pixels, and of a whole slot file with it.
constexpr int SlotThumbnailBytes(int width, int height) {
    return width * height * 4;
}
constexpr int SlotFileSize(int thumbnailBytes) {
    return kSlotTextBlockSize + thumbnailBytes + kSlotVariableBytes;
}

// One block of the system data. `memory` is the engine's array of that block (nullptr for the
// head, which memory does not hold, and the checksum).
struct SystemDataBlock {
    const char* key; // `akaritool save dump`'s name
    int offset, size;
    uint8_t* memory;
    bool merged; // flags ORed into the file on writing; false: copied (GlobalInts), or none
};
extern const SystemDataBlock kSystemDataBlocks[];
extern const int kSystemDataBlockCount;

// One variable block of a saved game, offsets counted from the end of the thumbnail.
struct SlotBlock {
    const char* key;
    int offset, size;
    uint8_t* memory; // the array the block is the memory image of
};
extern const SlotBlock kSlotBlocks[];
extern const int kSlotBlockCount;

// The fixed strings of the text block, in file order; a field with repeat > 1 stands for that
// many strings (callers, sprites, names, objects). SlotRecord::Fields holds them flat in this
// order; the kSlotField… indexes name the first string of each.
struct SlotTextField {
    const char* key; // `akaritool save dump`'s name (an array when repeat > 1)
    int first;       // index of its first string in SlotRecord::Fields
    int repeat;
};
extern const SlotTextField kSlotTextFields[];
extern const int kSlotTextFieldCount;

constexpr int kSlotFieldCaption = 0;
constexpr int kSlotFieldScript = 1;
constexpr int kSlotFieldCallers = 2; // 10: caller of each CALL level
constexpr int kSlotFieldBackground = 12;
constexpr int kSlotFieldOverlay = 13;
constexpr int kSlotFieldMask = 14;
constexpr int kSlotFieldSprites = 15; // 5
constexpr int kSlotFieldNamePlate = 20;
constexpr int kSlotFieldVoice = 21;
constexpr int kSlotFieldPage = 22;  // PageLines joined with "\n"
constexpr int kSlotFieldNames = 23; // 10
constexpr int kSlotFieldLoopEffect = 33;
constexpr int kSlotFieldObjects = 34; // 50 picture names
constexpr int kSlotFieldCount = 84;

// One saved game as its bytes say, apart from the engine (the codec's record).
struct SlotRecord {
    std::string Fields[kSlotFieldCount];
    std::vector<std::string> BacklogScenes, BacklogSpeakers, BacklogTexts; // oldest first
    std::vector<uint8_t> Thumbnail;                                        // tw x th x 4 bytes
    std::vector<uint8_t> Variables; // kSlotVariableBytes: the blocks of kSlotBlocks
};

// Writes a slot file's bytes: the text block (backlog entries that would reach the block's
// end are left out, with every later one, and are not counted), the thumbnail (zero-padded or
// cut to thumbnailBytes), the variables (zero-padded to kSlotVariableBytes).
void EncodeSlot(const SlotRecord& record, int thumbnailBytes, std::vector<uint8_t>& out);
// Reads a slot file. thumbnailBytes >= 0: the file must be exactly SlotFileSize of it;
// -1: the thumbnail is whatever lies between text block and variables (`akaritool save dump`).
// False, with the reason in *error, when the size does not fit; never reads outside data.
bool DecodeSlot(const uint8_t* data, size_t size, int thumbnailBytes, SlotRecord& record,
                std::string* error = nullptr);
// A script variable of a saved game by its index (V, B, F, D, R, L, S: the families of the
// variable blocks). False for the families a saved game does not hold (E, G, Q, constants).
bool SlotVariable(const SlotRecord& record, int index, int* value);
// The system data's checksum over its first kSystemDataChecksumOffset bytes.
uint32_t SystemDataChecksum(const uint8_t* data);
// True when data is a whole system data file whose checksum matches.
bool DecodeSystemData(const uint8_t* data, size_t size);
// Makes the bytes to write from the file found (base, any size; missing bytes read as zero,
// its head kept) and memory: flag blocks ORed, GlobalInts copied, the checksum stored.
void EncodeSystemData(const uint8_t* base, size_t baseSize, uint8_t out[kSystemDataSize]);

// ---- State ----

// The save data held in memory. Lifetime: the whole run; zero-initialised.
struct SaveState {
    uint8_t SeenFlags[kSeenFlagBytes];       // gallery pictures ever shown (bit = list position)
    uint8_t Reserved[kReservedBlockBytes];   // carried from file to memory and back
    int SlotExists[kSlotCount + 1];          // 1..100: the slot has a file (index 0 unused)
    std::string SlotCaption[kSlotCount + 1]; // 1..100: the caption line of that file
};
extern SaveState save;

// ---- Operations ----

// Start-up (InitEngine): connects the automatic save of the choices and click maps.
void SaveInit();
// Start-up (InitEngine, once the save folder is chosen): removes from the save folder the
// temporary files of slot or system data writes that a crash or kill cut short (the files they
// were to replace are whole, old). Only names of exactly that form are touched. Returns the
// count removed.
int RemoveUnfinishedSaves();

// The file name of slot n (0 the system data) in SaveDir: "…\save%02d.sav".
std::string SlotFileName(int n);
// n <= 0: writes the system data. n >= 1: the system data, then (in the story, S1 = 1) slot n;
// 91 and 81 rotate their ten slots first; 81 does nothing more while interp.SkipNextAutoSave
// is set (a game was just loaded). Updates SlotExists/SlotCaption. False when n >= 1 outside the
// story (nothing is written at all) or a file could not be written (reported on standard error;
// the old file stays whole).
bool SaveGame(int n);
// n = 0 (start-up, before SoundInit): reads the system data. n >= 1: merges the system data
// and restores the game of slot n (scene, objects, script, sound, page, name plate), ends with
// transition 15 and sets interp.SkipNextAutoSave. False when slot n has no file or its file is
// refused (reported on standard error; nothing changed).
bool LoadGame(int n);
// The save/load screen's opening: SlotExists and SlotCaption of slots 1..100 from the files.
void ScanSlots();
// The load screen's continue: of the slots ScanSlots found a file in, the one written last,
// by its file's modification time; 0 when there is none. Equal times (a clock that steps in
// milliseconds, saves copied together) go to the lower slot: the rotations keep the newest of
// the automatic and of the quick saves in the lowest slot of their ten, and a rename keeps a
// file's time, so the lower of two equal slots there is the newer save.
int NewestSlot();
// The saved page field (lines joined with "\n") as its lines: LoadGame and `akaritool save dump`.
std::vector<std::string> SplitPageLines(const std::string& page);
// The save/load screen's hover: slot n's thumbnail (thumbnailBytes) into out. False when the
// slot has no file or it is too short.
bool ReadSlotThumbnail(int n, uint8_t* out, int thumbnailBytes);
// The save/load screen's delete: removes slot n's file and clears its exists flag.
bool DeleteSlot(int n);
