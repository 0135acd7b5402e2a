// Init: the per-game settings file "_CONFIG.KVE", the registry values, the working paths, the
// font choice and the glyph-cache load, and the reset of every script variable to its start
// value. All of it runs during start-up (and ResetVariables again whenever a new game starts).
//
// Settings file "_CONFIG.KVE": kSettingsFileSize bytes, little-endian, read in one piece.
// i16 signed 16-bit, u16 unsigned 16-bit, u8 a byte; str[n] a Shift-JIS string in an n-byte
// field, ending at the first NUL or at the field's end. The field table kSettingsFields below
// covers every byte of the file exactly once (the areas the engine does not read included), so
// the reader here, `akaritool config build` and `akaritool config dump` share one description.
// A file shorter than kSettingsFileSize reads its missing bytes as zero (a shorter file made by
// an older tool keeps its meaning for the fields it has, and every later field takes its
// "absent" value: disabled rectangles, empty strings, zero sizes).
#pragma once
#include <cstdint>
#include <string>

// ---- Format ----

constexpr int kSettingsFileSize = 2048;
constexpr int kDefaultNameCount = 4;        // characters whose default names the file holds
constexpr int kNameCount = 10;              // Names: 0..3 the heroes, 4..9 free (start empty)
constexpr int kMusicLoopPointCount = 32;    // music tracks 1..32
constexpr int kLayoutSetCount = 2;          // message window layouts A and B
constexpr int kLayoutValueCount = 12;       // values of one layout set
constexpr int kNamePlateValueCount = 8;     // values of the name box layout
constexpr int kQuickButtonCount = 16;       // message-window buttons
constexpr int kSettingsRectCount = 100;     // rectangles of the settings screen's controls
constexpr int kCharVoiceCount = 16;         // per-character voice switches
constexpr int kCharVoiceNameSize = 4;       // bytes of a voice-name fragment
constexpr int kOptionGroupCount = 4;        // game-defined option groups
constexpr int kSaveLayout1Count = 14;       // save-screen layout, first block
constexpr int kSaveLayout2Count = 12;       // save-screen layout, second block
constexpr int kDialogOffsetCount = 6;       // yes/no dialog (4), choice caption y, backlog
constexpr int kMaxGameSide = 8192;          // a game size above this (or 0) refuses the file
constexpr int kSaveLayoutCaptionBonus = 24; // added to the seventh save-layout value on reading

// Indexes of SaveLayout1 (the save/load screen's slots and page tabs).
constexpr int kSaveSlotWidth = 0, kSaveSlotHeight = 1; // caption box size
constexpr int kSaveSlotX = 2, kSaveSlotY = 3;          // slot 1 of the page
constexpr int kSaveColumnStep = 4, kSaveRowStep = 5;   // two columns, five rows
constexpr int kSaveCaptionX = 6;                       // caption margin, kSaveLayoutCaptionBonus added
constexpr int kSaveCaptionTop = 7;                     // first caption line; lines 25 pixels apart
constexpr int kSaveTabWidth = 8, kSaveTabHeight = 9;
constexpr int kSaveTabX = 10, kSaveTabY = 11;         // page tab 0
constexpr int kSaveTabStepX = 12, kSaveTabStepY = 13; // tab p at tab + p x step
// Indexes of SaveLayout2 (thumbnail, back button, delete switch).
constexpr int kSaveThumbWidth = 0, kSaveThumbHeight = 1; // also the thumbnail size in every slot file
constexpr int kSaveThumbX = 2, kSaveThumbY = 3;
constexpr int kSaveBackRect = 4;   // 4..7: x1, y1, x2, y2
constexpr int kSaveDeleteRect = 8; // 8..11: x1, y1, x2, y2

// Byte offsets of the fields the engine reads.
constexpr int kCfgConfigName = 0;             // str[64]
constexpr int kCfgWindowTitle = 64;           // str[64]
constexpr int kCfgRegistryKey = 128;          // str[32]
constexpr int kCfgRegistrySection = 160;      // str[32]
constexpr int kCfgDefaultNames = 192;         // 4 × str[16]
constexpr int kCfgFreeText = 256;             // str[128] read, never used
constexpr int kCfgMusicLoopPoints = 384;      // 32 × u16, ms
constexpr int kCfgGameWidth = 512;            // i16, used for size codes other than 0..3
constexpr int kCfgGameHeight = 514;           // i16
constexpr int kCfgFontFaceCode = 516;         // u8: 0 明朝, 1 ゴシック, 2 UI Gothic
constexpr int kCfgPreferFourthFace = 517;     // u8: nonzero prefers メイリオ when installed
constexpr int kCfgFontSizeBase = 518;         // u8: glyph cell = this + 15
constexpr int kCfgWindowStyle = 519;          // u8: 1 layout B, else layout A
constexpr int kCfgSizeCode = 520;             // u8: 0..3 fixed sizes, else explicit
constexpr int kCfgUnused521 = 521;            // u8 read, never used
constexpr int kCfgTextIndent = 522;           // u8: hanging indent of wrapped lines
constexpr int kCfgAutoMetrics = 523;          // u8: columns and rows from the text area
constexpr int kCfgLayoutA = 528;              // 12 × i16
constexpr int kCfgLayoutB = 560;              // 12 × i16
constexpr int kCfgClickMarkFrames = 589;      // u8
constexpr int kCfgClickMarkDelay = 590;       // u8
constexpr int kCfgNameOnlyMode = 591;         // u8
constexpr int kCfgNamePlateLayout = 592;      // 8 × i16
constexpr int kCfgDebugLayout = 608;          // u8 (always replaced by 3)
constexpr int kCfgDebugExtraWidth = 609;      // i16, unaligned
constexpr int kCfgDebugExtraHeight = 611;     // i16, unaligned
constexpr int kCfgClickMarkX = 616;           // i16
constexpr int kCfgClickMarkY = 618;           // i16
constexpr int kCfgQuickButtonsAbsolute = 623; // u8
constexpr int kCfgQuickButtons = 624;         // 16 × (i16 x, i16 y)
constexpr int kCfgSettingsRect72 = 736;       // 4 × i16
constexpr int kCfgSettingsRects0 = 760;       // 32 × 4 × i16: controls 0..31
constexpr int kCfgSettingsRect71 = 1016;      // 4 × i16
constexpr int kCfgCharVoices = 1024;          // 16 × (str[4], 4 × i16): controls 32..47
constexpr int kCfgCharVoiceStride = 12;
constexpr int kCfgOptionGroups = 1216; // 4 × (i16 variable, 4 × 4 × i16): controls 48..63
constexpr int kCfgOptionGroupStride = 34;
constexpr int kCfgSettingsRects64 = 1408; // 7 × 4 × i16: controls 64..70
constexpr int kCfgSaveLayout1 = 1472;     // 14 × i16
constexpr int kCfgSaveLayout2 = 1504;     // 12 × i16
constexpr int kCfgReserved1536 = 1536;    // 6 bytes, ignored
constexpr int kCfgSettingDefaults = 1544; // u8 window opacity, then 5 volumes
constexpr int kCfgDialogOffsets = 1552;   // 6 × i16

// Kinds of field in the table.
enum SettingsFieldType {
    kFieldStr, // Shift-JIS string, `size` bytes
    kFieldU8,  // `count` bytes
    kFieldI16, // `count` signed 16-bit values
    kFieldU16, // `count` unsigned 16-bit values
    kFieldRaw, // `size` bytes the engine does not read (kept by the tool for a faithful copy)
};

// One field of the settings file. A field with repeat > 1 stands for `repeat` fields `stride`
// bytes apart, named by formatting the key with firstIndex + i (key holds one "%d").
struct SettingsField {
    const char* key; // the readable form's key (`akaritool config`)
    int offset;      // first byte
    SettingsFieldType type;
    int count;      // values (U8, I16, U16), or bytes (Str, Raw)
    int repeat;     // 1, or the number of like fields
    int stride;     // bytes between repeated fields
    int firstIndex; // number of the first repeated field in its key
};
// The whole file, in offset order; every byte belongs to exactly one (repeated) field.
extern const SettingsField kSettingsFields[];
extern const int kSettingsFieldCount;
// Bytes one field occupies (before repetition).
int SettingsFieldBytes(const SettingsField& field);

// ---- State ----

// One settings-screen control: its rectangle in game coordinates and whether it is in use.
struct SettingsRect {
    int Left, Top, Right, Bottom;
    int Enabled;
};

// One message window layout set, in file order. Frame position in game coordinates; the text
// area relative to the frame.
struct LayoutSet {
    int PitchX, PitchY; // full-width character pitch, line pitch
    int Columns, Rows;  // full-width characters per line, lines per page
    int FrameWidth, FrameHeight, FrameX, FrameY;
    int TextWidth, TextHeight, TextX, TextY;
};

// Name box layout: frame relative to the message frame; text relative to the name frame (or to
// the message frame when NameOnlyMode is set).
struct NamePlateLayoutSet {
    int FrameWidth, FrameHeight, FrameX, FrameY;
    int TextWidth, TextHeight, TextX, TextY;
};

// Settings-file values and what start-up derives from them and from the registry. Filled by
// LoadSettings, SetUpPaths and ChooseFont. Lifetime: the whole run; fixed after start-up except
// Names (name entry, loaded games). The picture size goes to global.GameWidth/GameHeight (and
// DisplayWidth/DisplayHeight).
struct SettingsState {
    // Identity and registry location.
    std::string ConfigName;      // the game's internal name
    std::string WindowTitle;     // window caption
    std::string RegistryKey;     // empty in the file → ConfigName
    std::string RegistrySection; // empty in the file → WindowTitle
    std::string DefaultNames[kDefaultNameCount];
    std::string Names[kNameCount]; // 0..3 from the registry or the defaults; 4..9 empty
    int NamesChanged;              // 1 when a registry name differs from its default

    // Music.
    int MusicLoopPoints[kMusicLoopPointCount]; // loop-back point of tracks 1..32, ms

    // Picture size as the file gives it.
    int SizeCode; // 0..3 fixed sizes; other values use the explicit size
    int ExplicitWidth, ExplicitHeight;

    // Font.
    int FontFaceCode;     // 0 "ＭＳ 明朝", 1 "ＭＳ ゴシック", 2 "MS UI Gothic", other: empty face
    int PreferFourthFace; // nonzero: "メイリオ" when installed
    int FontSizeBase;     // font size step (ChooseFont adds 1 for メイリオ)
    std::string FontFace; // chosen face (Shift-JIS); empty leaves the choice to the font matcher
    int GlyphCell;        // FontSizeBase + 15

    // Message window.
    int WindowStyle; // 1 selects LayoutSets[1], any other value LayoutSets[0]
    int TextIndent;  // wrapped lines start two half-width columns in
    int AutoMetrics; // columns and rows follow from the text area
    LayoutSet LayoutSets[kLayoutSetCount];
    int ClickMarkFrames, ClickMarkDelay; // click-wait marker: frames in the strip, screen frames each
    int ClickMarkX, ClickMarkY;          // marker position relative to the message frame
    int NameOnlyMode;                    // the name is drawn without a name frame
    NamePlateLayoutSet NamePlateLayout;
    int QuickButtonsAbsolute; // QuickButtonX/Y are screen positions (else frame-relative)
    int QuickButtonX[kQuickButtonCount], QuickButtonY[kQuickButtonCount];

    // Debug panes.
    int DebugLayout; // always 3 after loading
    int DebugExtraWidth, DebugExtraHeight;

    // Settings screen.
    SettingsRect SettingsRects[kSettingsRectCount]; // controls 0..72 from the file, 73..99 unused
    std::string CharVoiceNames[kCharVoiceCount];    // voice-name fragments; empty when disabled
    int OptionVariables[kOptionGroupCount];         // script variable number of each option group

    // Save screen, dialogs, choices, backlog.
    int SaveLayout1[kSaveLayout1Count]; // [6] has kSaveLayoutCaptionBonus added
    int SaveLayout2[kSaveLayout2Count];
    int DialogOffsets[kDialogOffsetCount]; // 0..3 yes/no dialog, 4 choice caption y, 5 backlog

    // Defaults of user settings.
    int WindowOpacityDefault; // message window opacity 0..255
    int DefaultVolumes[5];    // master, music, voice, sound effects, looping effects (0..255)

    // Paths (engine form, Shift-JIS).
    std::string WorkDir;   // the current directory after the development folder change
    std::string SaveDir;   // WorkDir + "\save"
    std::string TempDir;   // the system's temporary folder
    std::string MediaPath; // optical-media copy of the game, or empty
};
extern SettingsState settings;

// ---- Operations ----

// Decodes settings-file bytes (any length; bytes past `size` read as zero) into settings and
// global (game and display size), applying the size code, the control table, the save-layout
// bonus, the debug layout and the registry-key defaults; the names are not read. False when
// the resulting game size is 0 or above kMaxGameSide on either side (settings then partly
// filled). Used by LoadSettings, the tests and the fuzz target.
bool DecodeSettings(const uint8_t* data, size_t size);

// Start-up step 2: development folder from the registry (unless folderNamed: a game folder
// named on the command line wins over it), the settings file from the current directory, then
// the names from the registry. Returns true when it FAILED: the settings file cannot be opened
// or gives an absurd game size (the engine then exits without a window).
bool LoadSettings(bool folderNamed = false);

// Start-up step 7.2: WorkDir, SaveDir (creating the "save" folder), MediaPath from the registry
// (empty unless it lies on readable optical media), TempDir. When the game folder's "save"
// cannot be created or written, SaveDir is akari/<game folder name>/save in the user's data
// folder (PlatUserDataDir), said once on standard error. False when no save folder can be
// written (start-up goes on; each failed save is reported).
bool SetUpPaths();

// Start-up step 7.12: FontFace from the face code (and "メイリオ" when preferred and installed,
// adding 1 to FontSizeBase), GlyphCell = FontSizeBase + 15.
void ChooseFont();

// Start-up step 7.12, after ChooseFont: takes the glyph table from "_FONTSET.KVE" when it was
// made for this cell and face, else renders it. False when neither gave a table (text then
// draws nothing).
bool LoadGlyphCache();

// Start-up step 7.15 and every new game (GAMEINIT): clears every script variable table, sets
// system variable 6 = NamesChanged, the sprite position presets from GameWidth / 2, the message
// window opacity setting to its file default and the auto-advance speed setting to 127.
void ResetVariables();
