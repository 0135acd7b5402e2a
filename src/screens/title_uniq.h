// Title-specific screens: the search map (GameMode 4), and the title-specific hooks that this
// engine keeps as real handlers doing nothing (SystemScreen 6, the message window's button 11,
// the step after every graphics restore).
//
// The search map: the player moves a cursor over a map picture; the closer it comes to a hidden
// target, the faster the cursor glow pulses and the more urgent the looping sound. A click inside
// the innermost ring zooms into the target (V801 = 1), the return button gives up (V801 = 2). The
// script picks the map with V800 (0 none) and reads V801 after the MAP command.
//
// Definitions: the list script "mapctrl" (read into slot 1); string n of its string table is
// definition n, six comma fields: map picture, target x, target y, ring radii r0, r1, r2 (pixels,
// normally r0 > r1 > r2). Pictures: the map, "CUR1" (cursor, hot spot 56, 57), "CUR1a" (its glow),
// "n_return1"/"n_return2" (return button, normal/pointed), "warning_base" (the popup),
// "warning_w" (its spinning emblem). Looping sounds: "SSE11".."SSE13" for rings 1..3, "SSE14"
// under the popup.
//
// Layout: the positions below are for a 1280 × 720 game; in a game of another size they are
// scaled to it (x by width ÷ 1280, y by height ÷ 720, the return button's radius by the smaller
// factor), so the button stays in the corner and the emblem at its place; the pictures are the
// game's own and are drawn as they are.
#pragma once
#include <string>

#include "script/script_cmd.h"

constexpr const char* kSearchMapList = "mapctrl";
constexpr int kMapSelectVariable = 800; // V800: the definition to show, 0 none
constexpr int kMapResultVariable = 801; // V801: the outcome
constexpr int kMapResultFound = 1, kMapResultReturned = 2;

// Phases of the screen.
enum MapPhase {
    kMapOutside = 0, // outside every ring
    kMapRing1 = 1,   // inside r0
    kMapRing2 = 2,   // inside r1
    kMapRing3 = 3,   // inside r2: a click zooms
    kMapOnReturn = 4,
    kMapZooming = 5,
    kMapWarning = 6, // the popup that opens the screen
};

// The layout for a 1280 × 720 game.
constexpr int kMapLayoutWidth = 1280, kMapLayoutHeight = 720;
constexpr int kMapReturnX = 1080, kMapReturnY = 526;                                    // button picture
constexpr int kMapReturnCentreX = 1160, kMapReturnCentreY = 606, kMapReturnRadius = 80; // hit circle
constexpr int kMapCursorHotX = 56, kMapCursorHotY = 57;
constexpr int kMapEmblemX = 490, kMapEmblemY = 360;
constexpr int kMapPulseSteps[3] = {8, 16, 32}; // glow counter step per frame in rings 1..3
constexpr int kMapZoomStep = 4;                // the zoom's counter step: 1× to 5× in 64 frames
constexpr int kMapWarningFrames = 216;         // the popup's whole life

// Pictures of the screen, by their place in SearchMapState::Pictures.
enum MapPicture {
    kMapPictureMap,
    kMapPictureCursor,
    kMapPictureGlow,
    kMapPictureReturn,
    kMapPictureReturnPointed,
    kMapPictureWarning,
    kMapPictureEmblem,
    kMapPictureCount
};
extern const char* const kMapPictureNames[kMapPictureCount]; // the fixed names (index 0 unused)

// One map of "mapctrl".
struct SearchMapDefinition {
    std::string Picture;
    int TargetX, TargetY; // game coordinates
    int Radius[3];        // r0, r1, r2
};

// The screen's state. Lifetime: from OpenMap to CloseMap; handles -1 when none.
struct SearchMapState {
    int Phase;   // MapPhase
    int Counter; // the phase's animation counter
    SearchMapDefinition Map;
    int Pictures[kMapPictureCount]; // CPU-side
    int Images[kMapPictureCount];   // drawables
    int CursorHidden;               // the system cursor is hidden (the map draws its own)
    // The layout scaled to the game (see above).
    int ReturnX, ReturnY, ReturnCentreX, ReturnCentreY, ReturnRadius, EmblemX, EmblemY;
};
extern SearchMapState searchMap;

// Start-up (InitEngine): closed, handles none; the composition, restore, window and title hooks.
void TitleUniqInit();

// "mapctrl" string: the definition in it. False (with the reason) when the picture name is empty
// or a number field is missing or not a number. Used by OpenMap, lint and the fuzz target.
bool ReadMapDefinition(const std::string& line, SearchMapDefinition& out, std::string* error = nullptr);

// The MAP command: when "mapctrl" opens and V800 names a good definition, rebuilds the screen
// state, shows the map with the warning popup (GameMode 4) and saves automatically. Otherwise
// nothing happens (a bad definition is reported).
void OpenMap();
// Composition, GameMode 4 (in place of the scene): the map, button, cursor and glow, the popup or
// the zoom; steps the phase's counter.
void MapFrame();
// Every mouse move in GameMode 4 (phases 0..4): the ring, its looping sound, the return button.
void MapPointer();
// A click in GameMode 4 (left button only): ring 3 zooms, the button returns, the popup goes.
void MapClick(int pressed);
// The zoom's end, the return button, ReturnToStory: stops the sound, shows the cursor, frees the
// pictures, GameMode 1.
void CloseMap();

// The title-specific hooks (this game has none of its own): SystemScreen 6's drawing, click and
// close, the message window's button 11, and the step after every graphics restore. The click
// hook hands the buttons back unchanged.
void TitleScreenDraw();
int TitleScreenClick(int pressed);
void TitleScreenClose();
void TitleButtonAction();
void TitleAfterRestore();

// The MAP command row.
CommandResult CmdMap(CommandRecord& r);
