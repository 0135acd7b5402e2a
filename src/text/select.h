// Choices and click maps: turns the choice block the interpreter collected (captions, targets,
// which written choices are shown) into something the player picks — a column of caption boxes
// over the scene (GameMode 2), or clickable areas on a full-screen picture defined in the map
// list "_MAP" (GameMode 3). Tracks the pointer over them and sends the script to the picked
// choice's target.
//
// The map list "_MAP" is a list script read into slot 1. Its first line must be
// "#RULE_MAP_OLD" for any map to have areas. A map is the section from the line ":NAME" (name
// upper-cased) to the next line starting with ":". In it a "GRA:" line names the map picture
// and its hover picture (comma fields 1 and 2); every other line is the next choice line j of
// the block; it is an area when it starts with "*": fields 1..4 x1, y1, x2, y2 and fields 5, 6
// (when not empty) where the area's hover picture starts in the hover image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_step.h"

constexpr const char* kMapList = "_MAP";
constexpr const char* kMapRuleLine = "#RULE_MAP_OLD";
constexpr int kMapHoverFadeFrames = 16; // an area's hover picture fades out over 16 frames
constexpr int kChoiceGap = 20;          // pixels between choice boxes
constexpr uint32_t kChoiceColour = 0xC0C0C0;
constexpr uint32_t kChoiceHoverColour = 0xFFFF00;
constexpr int kChoiceAutoSaveSlot = 81; // the automatic save before every choice

struct ChoiceRect {
    int x1, y1, x2, y2; // game coordinates; x2, y2 excluded
};

// Seam to the save unit, which lands later: the automatic save before a choice or click map.
struct SelectActions {
    void (*AutoSave)(int slot);
};

// The unit's state. Lifetime: the whole run; handles -1 when none.
struct SelectState {
    int ChoiceCount; // choices or areas, 0..kMaxChoices
    ChoiceRect ChoiceRects[kMaxChoices];
    int HoveredChoice;                // 1-based, 0 none
    int ChoiceText[kMaxChoices];      // CPU-side caption, normal colour
    int ChoiceTextHover[kMaxChoices]; // CPU-side caption, hover colour
    int ChoiceTextImage[kMaxChoices], ChoiceTextHoverImage[kMaxChoices];
    int ChoiceBackImage, ChoiceBackHoverImage; // drawables of win.ChoiceBack / ChoiceBackHover
    int MapBase, MapHover;                     // CPU-side click-map pictures
    int MapBaseImage, MapHoverImage;
    int MapAreaSourceX[kMaxChoices], MapAreaSourceY[kMaxChoices];
    int MapHoverFade[kMaxChoices];  // 0..kMapHoverFadeFrames
    int MapAreaChoice[kMaxChoices]; // per area: the 1-based shown choice its line belongs to
    SelectActions Actions;
};
extern SelectState selectState;

// Start-up (InitMessageWindow): every handle to none, the hooks connected.
void SelectInit();

// SELECT, after the interpreter filled the menu tables at BlockDepth: the automatic save, a
// fade-in transition, the caption pictures and rectangles; GameMode 2. A block whose choices
// are all hidden opens with no boxes (nothing can be picked; see PickChoice).
void OpenChoices();

// CLICKMAP: reads the named section of "_MAP" into areas and shows the map (GameMode 3). A
// missing list or section is reported and leaves GameMode unchanged; the script goes on at the
// block's closing record, so the story continues after the block.
void OpenClickMap(const std::string& name);

// One map of the list, as OpenClickMap reads it.
struct MapSection {
    bool HasPictures;        // a "GRA:" line was there
    std::string Base, Hover; // its picture names
    int AreaCount;           // 0..kMaxChoices
    ChoiceRect Rects[kMaxChoices];
    int SourceX[kMaxChoices], SourceY[kMaxChoices];
    int Choice[kMaxChoices]; // the 1-based shown choice each area picks
};

// Reads the section of `name` from the map list's lines (the list script's string table), with
// shown[j] (j < caseCount) saying whether written choice j of the block is shown. False when the
// section is not there. Without the "#RULE_MAP_OLD" first line the section has no areas.
bool ReadMapSection(const std::vector<std::string>& lines, const std::string& name, const uint8_t* shown,
                    int caseCount, MapSection& out);

// Every mouse move in GameMode 2 or 3: HoveredChoice from the pointer.
void UpdateChoiceHover();

// A left click in GameMode 2 or 3: false when nothing is hovered; otherwise the script goes to
// the picked target, the choice or map closes and GameMode becomes 1.
bool PickChoice();

// PickChoice: release the choice pictures and turn the page.
void CloseChoices();
// PickChoice: the map picture becomes the background; its pictures are released.
void CloseClickMap();

// Composition (hooks): the choice boxes (GameMode 2) and the click map (GameMode 3).
void DrawChoices();
void DrawClickMap();
