// Scene pictures: the image cache through which every scene picture is loaded, the three
// upload-slot caches that keep drawable copies of background and sprite pictures, the
// background (plain picture, solid colour or "#" set with parts), the overlay, the sprites in
// up to five positions, and the re-creation of all drawable images after a lost device.
//
// Every picture exists twice: a CPU-side master image (owned by the cache or by this unit)
// and, for what is on screen, a drawable image uploaded from it. Handles are platform
// handles, -1 for none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxCachedImages = 50;              // entries of ImageCache
constexpr int kImageCacheBudgetKb = 60000;        // normal budget of ImageCache
constexpr int kSmallImageCacheBudgetKb = 20000;   // budget while the SmallImageCache setting is on
constexpr const char* kTintedImageName = "$$$$$"; // name of tinted entries: never found again

constexpr int kBackgroundPartSlotCount = 5; // BackgroundPartSlots
constexpr int kBackgroundPartSlotLife = 10;
constexpr int kSpriteBaseSlotCount = 5; // SpriteBaseSlots
constexpr int kSpriteBaseSlotLife = 10;
// SpritePartSlots: one sprite command looks up at most 5 x 6 parts. Each lookup ages every slot,
// so a life of 30 keeps the first part of a command alive through its last lookup, and one slot
// more than that always leaves a free one: no part a command placed is taken by a later part
// of the same command.
constexpr int kSpritePartSlotLife = 30;
constexpr int kSpritePartSlotCount = kSpritePartSlotLife + 1;
constexpr int kMaxUploadSlots = kSpritePartSlotCount; // capacity of the largest upload-slot cache

constexpr int kBackgroundPartCount = 4;  // parts of a background set (members 2..5)
constexpr int kBackgroundSetMembers = 5; // base + parts
constexpr int kSpritePositionCount = 5;  // sprite positions on screen
constexpr int kSpriteEntryCount = 7;     // base + 6 parts per sprite position
constexpr int kSpriteSetMembers = 7;
constexpr int kSpritePresetCount = 15; // centres of SpritePositionTable
constexpr int kSpritePresetVar = 70;   // SpritePositionTable lives in SystemVars[70..84]
constexpr int kImageTintVar = 15;      // ImageTint: SystemVars[15], 0xRRGGBB, 0 = none

// One entry of ImageCache. The cache owns `image`; callers may read and upload it, never delete it.
struct CachedImage {
    std::string name; // name as the caller passed it (case counts); kTintedImageName if tinted
    int image;        // CPU-side image handle, -1 when the entry is free
    int width, height;
    int size; // width * height * 4 >> 10 (KB, truncated)
};

// The image cache: insertion order, oldest first; evicts the oldest entry when over budget or full.
// Lifetime: the whole run; emptied only by loading the empty name.
struct ImageCacheTable {
    CachedImage entries[kMaxCachedImages];
    int count; // entries in use, 0..kMaxCachedImages
    int total; // sum of the entries' sizes in KB
};

// One upload slot: a drawable copy of a cached picture, aged on every lookup of its cache.
struct UploadSlot {
    std::string name; // picture name; empty = free
    int drawable;     // uploaded copy, owned by the slot (-1 = none)
    int source;       // ImageCache image it came from (not owned)
    int width, height;
    int tint; // ImageTint the picture was loaded under: a lookup under another tint misses
    int life; // remaining lookups before it is freed; 0 = free
};

// A cache of upload slots (BackgroundPartSlots, SpriteBaseSlots, SpritePartSlots).
struct UploadSlotCache {
    UploadSlot slots[kMaxUploadSlots];
};

// What is drawn at one sprite position.
struct SpritePosition {
    int x, y;                       // top-left corner of the base picture (game coordinates)
    int entryCount;                 // valid entries; 0 = nothing here
    int entries[kSpriteEntryCount]; // 0: SpriteBaseSlots index; 1..6: SpritePartSlots indexes (-1 = none)
    // Offset of each part (entries 1..6) from the base's corner. Kept with the entry, not with the
    // slot: two sets that share one part picture each draw it at their own offset.
    int partX[kSpriteEntryCount], partY[kSpriteEntryCount];
};

// Unit state. Lifetime: the whole run. Zero-initialisable; GraphInit sets every handle to -1.
struct GraphState {
    ImageCacheTable ImageCache;
    UploadSlotCache BackgroundPartSlots; // part pictures of background sets
    UploadSlotCache SpriteBaseSlots;     // a plain sprite, or the first picture of a sprite set
    UploadSlotCache SpritePartSlots;     // part pictures of sprite sets

    std::string BackgroundName; // as the script passed it
    int BackgroundImage;        // drawable, -1 = none
    int BackgroundSource;       // CPU image BackgroundImage came from (avoids needless uploads)
    int SolidColourSource;      // CPU image of a solid-colour background, owned here (-1 = none)
    int BackgroundPartCount;    // 0..4
    int BackgroundParts[kBackgroundPartCount]; // BackgroundPartSlots index of part 1..4, or -1
    int BackgroundPartX[kBackgroundPartCount], BackgroundPartY[kBackgroundPartCount]; // their offsets

    std::string OverlayName; // as the script passed it
    int OverlayImage;        // drawable, -1 = none; lies over the sprites

    int SpriteCount;                               // 0..5 positions the last SPR used
    std::string SpriteNames[kSpritePositionCount]; // the picture of each position
    SpritePosition Sprites[kSpritePositionCount];

    // The string tables of the list scripts "_sprset" and "_bgset", copied in by start-up.
    // A set is a "#NAME" line followed by its member lines up to the next "#" line.
    std::vector<std::string> SpriteSetNames;
    std::vector<std::string> BackgroundSetNames;
};

extern GraphState graph;

// First SpritePositionTable index for 0..5 sprites.
extern const int SpriteRowStart[kSpritePositionCount + 1];

// Re-creation hooks of the units whose drawable images RestoreGpuImages rebuilds. Each unit
// sets its own entries when it starts; a null entry is skipped. Lifetime: the whole run.
struct RestoreHooks {
    void (*MessageWindow)(); // text layer, window frame, name plate, name text, quick buttons, marker
    void (*ForgetChoices)(); // mark choice images and click-map images as none
    void (*ForgetDebug)();   // mark the debug window's images as none
    void (*Panel)();         // the open yes/no panel re-uploads (called when DialogKind != 0)
    void (*SystemMenu)();    // the open context menu or top bar re-uploads (every restore)
    void (*TitleHook)();     // title-specific re-upload after every restore
    void (*Screen[8])();     // by SystemScreen (2 backlog, 4 settings, 5 save/load, 6 title) when full
    void (*Choices)();       // GameMode 2 after RestoreScene: choice backgrounds and text images
    void (*ClickMap)();      // GameMode 3: click-map images
    void (*TitleScreen)();   // GameMode 4
    void (*Gallery)();       // GameMode 5
    void (*BackgroundShown)(const std::string& name); // gallery: a background name was shown
};
extern RestoreHooks restoreHooks;

// Start-up (after PlatInit): every image, sprite and upload handle of the graphics units to -1.
void GraphInit();
// Start-up and the graphics reset: empties ImageCache and re-creates every drawable image
// (RestoreGpuImages (0)).
void GraphReset();

// Budget of ImageCache in KB: 60000, or 20000 while the SmallImageCache setting is on.
int ImageCacheBudget();

// Scene commands, composition, objects, other screens: the cached CPU image of `name` (owned by
// the cache) and its size. With ImageTint set the picture is always loaded anew and tinted.
// The empty name empties the cache. Returns -1 (sizes 0) when the picture cannot be loaded.
int LoadCachedImage(const std::string& name, int* width = nullptr, int* height = nullptr);

// Upload-slot lookups (each call ages every slot of its cache). Return the slot index or -1
// when the picture cannot be loaded. The empty name frees all BackgroundPartSlots and returns 0.
int BackgroundPartSlotLookup(const std::string& name);
int SpriteBaseSlotLookup(const std::string& name);
int SpritePartSlotLookup(const std::string& name);
// Frees every slot of a cache (drawables deleted, names cleared, lives 0).
void UploadSlotsFree(UploadSlotCache& cache);

// BGKEEP, and BG/GRA after ClearSprites (0): sets the background; transition >= 0 starts one.
// The empty name changes nothing else; a missing "#" set is reported and starts no transition.
void SetBackground(const std::string& name, int transition);
// OVR: sets or (empty name) removes the overlay; a picture that cannot be loaded keeps the old
// overlay and starts no transition.
void SetOverlay(const std::string& name, int transition);
// SPR: places SpriteNames[0 .. SpriteCount-1] (set by the caller); transition >= 0 starts one.
void SetSprites(int transition);
// CLRS, CLRB, BG, GRA: removes every sprite, frees all sprite uploads, starts the transition
// (0 only captures the screen for a transition a following command starts).
void ClearSprites(int transition);
// Device-restore hook (full = 1), start-up and display-mode switch (full = 0): re-creates
// every drawable image of the engine.
void RestoreGpuImages(int full);
// Re-applies background, sprites and overlay from their names with no transition (device
// restore, loading a saved game).
void RestoreScene();
// ResetVariables: fills SpritePositionTable (SystemVars[70..84]) from GameWidth / 2.
void SpritePositionTableCompute();

// Helpers shared with composition (ComposeSet, ComposeSnapshot) and the tests.
// Index of the line equal to `name` (letter case ignored) in a set list, or -1.
int SetFind(const std::vector<std::string>& list, const std::string& name);
// Splits a member line "NAME,x,y" (or "NAME") into its picture name and offset; bad numbers read 0.
void SetMemberSplit(const std::string& line, std::string& name, int& x, int& y);
// Value of one colour digit of a solid-colour name: "0".."9","A".."F" times 16, else 255.
int SolidColourDigit(char c);
// True when `name` is an overlay colour ("S" + 4 characters, upper case only); fills rgba.
bool OverlayColour(const std::string& name, int rgba[4]);
// New GameWidth x GameHeight CPU image with alpha filled with an overlay colour, or -1.
int OverlayColourImage(const std::string& name);
