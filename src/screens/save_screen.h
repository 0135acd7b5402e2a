// Save and load screens: one overlay screen (SystemScreen 5) that shows the saved games ten at a
// time on ten pages (slots 1..100), each slot with its caption line (the date and time of the
// save, then the script's caption), the hovered slot's thumbnail read straight from its file,
// page tabs, a delete switch and a back button. The save screen writes slots 1..80 (pages 1..8);
// pages 9 and 10 (automatic saves 81..90, quick saves 91..100) can only be loaded. While it is
// open the story underneath is frozen.
//
// Pictures: save mode "sys_sv1" (base sheet) and "sys_sv2" (highlight sheet), load mode
// "sys_ld1" and "sys_ld2". The highlight sheet has the base sheet's layout; a lit element is its
// rectangle copied from the highlight sheet onto the same place. A missing base sheet is drawn in
// the system's drawn look (screens/system.h) at the game size from the layout below — slot boxes,
// page tabs numbered 1..10, the delete switch and the back button — lit on the drawn highlight
// sheet; a missing highlight sheet alone is drawn the same way. The screen therefore always
// works and can always be left.
//
// Layout (settings file, settings.SaveLayout1 / SaveLayout2 with the kSave… indexes of
// core/init.h): the slot box size and the top-left of slot 1; slot i (0..9) at
// x + (i mod 2) × column step, y + (i div 2) × row step; the caption's x inside the box (its
// margin plus 24) and its first line's y, lines 25 pixels apart, at most three, clipped to the
// box width less the margin on both sides; the page tab size, tab 0's place and the step from
// tab to tab; the thumbnail size (also the size stored in every slot file) and place; the back
// button's and the delete switch's rectangles ([x1, x2) × [y1, y2)).
//
// Hover: 0 nothing, 1..10 a slot of the page (in save mode any slot, in load mode only a slot
// with a file), 11..20 page tab 0..9 (in save mode only 0..7), 21 the delete switch, 22 the back
// button; the switch and the button are tested last and win over a slot box beneath them.
#pragma once
#include <cstdint>
#include <string>

constexpr int kSaveLoadModeLoad = 0;
constexpr int kSaveLoadModeSave = 1;
constexpr int kSaveLoadSlotsPerPage = 10;
constexpr int kSaveLoadPages = 10;
constexpr int kSaveLoadSavePages = 8; // pages 0..7 (slots 1..80) can be saved to
constexpr int kSaveLoadHoverTab = 11; // hover 11..20: page tab 0..9
constexpr int kSaveLoadHoverDelete = 21;
constexpr int kSaveLoadHoverBack = 22;
constexpr int kSaveLoadCaptionLines = 3;     // a caption shows its first three lines
constexpr int kSaveLoadCaptionLineStep = 25; // pixels from caption line to caption line
constexpr int kSaveLoadTabHoverOpacity = 150;
constexpr uint32_t kSaveLoadCaptionColour = 0xFFFFFFFF;

// The screen's state. Lifetime: the whole run (the pages are remembered between openings); the
// pictures exist only while the screen is open, handles -1 otherwise.
struct SaveLoadState {
    int Mode;            // kSaveLoadModeSave or kSaveLoadModeLoad
    int Page;            // 0..9: slots Page × 10 + 1 .. Page × 10 + 10 are shown
    int LastSavePage;    // 0..7, the save screen's page at its next opening
    int LastLoadPage;    // 0..9, the load screen's page at its next opening
    int Hover;           // 0, 1..10, 11..20, 21, 22 (see above)
    int Marked;          // 0, 1..10: the newest save's box a continue opening lit, till a move
    int DeleteMode;      // 0/1: a click on a slot asks to delete it
    int AskedSlot;       // 1..100: the slot the open question is about, 0 none
    int Drawn;           // 0/1: both sheets are drawn (no base sheet), owned by the screen
    int HighlightDrawn;  // 0/1: the highlight sheet is drawn, owned by the screen
    int Base, Highlight; // CPU-side sheets of the mode: the image cache's, or drawn
    int BaseImage, HighlightImage;
    int Captions[kSaveLoadSlotsPerPage]; // CPU-side caption pictures of the page, slot box size
    int CaptionImages[kSaveLoadSlotsPerPage];
    int Thumbnail, ThumbnailImage; // the hovered slot's thumbnail, thumbnail size
};
extern SaveLoadState saveLoad;

// Start-up (InitEngine): closed, every handle none, pages 0; connects the composition and
// restore hooks, the message window's save and load buttons and the panel's yes for kinds 4, 5, 7.
void SaveLoadInit();

// Quick buttons, the top bar, the window menu (1 "セーブ", 0 "ロード") and the LOAD command (0):
// opens the screen in that mode on its remembered page. The save screen does not open while the
// save lock (system variable 0) is set; the load screen always opens. A load opening while
// system variable 20 (kSysContinue, a title's "continue" entry) is non-zero clears it and opens
// on the page of the newest save (NewestSlot), that slot lit and its thumbnail shown; without a
// save it is an ordinary opening. The remembered page stays the player's own. A save opening
// leaves the variable for the next load opening.
void OpenSaveLoad(int mode);

// Composition, every frame while SystemScreen is 5: the sheet, the captions of the page's used
// slots, the lit page tab, delete switch and back button, the thumbnail, the hovered tab.
void SaveLoadFrame();

// Every mouse move while SystemScreen is 5 (and no panel is open): the hover, and the thumbnail
// of the slot box under the pointer (cleared for a slot without a file).
void SaveLoadPointer();

// Every click while SystemScreen is 5 (and no panel is open): right closes; left acts on the
// hovered element — a tab turns the page, the switch toggles delete mode, the back button
// closes, a slot saves, or asks through the panel to overwrite (4), delete (5) or load (7).
void SaveLoadClick(int pressed);

// The panel's yes to this screen's question (its kind in DialogKind): 4 saves over the slot,
// 5 deletes its file (a failed delete keeps the slot and says so on standard error), 7 loads it
// and closes the screen (also when the file vanished or is refused: then nothing is loaded).
void ConfirmSaveLoad();

// Right click, the back button, a confirmed load and ReturnToStory: frees the pictures,
// SystemScreen 0, the window menu's items enabled again. Nothing happens when it is not open.
void CloseSaveLoad();

// Caption rendering: the first lines (at most kSaveLoadCaptionLines) of a caption split at "\n"
// into lines; returns the count. An empty remainder after the last "\n" is a line of its own.
int SplitCaption(const std::string& caption, std::string lines[kSaveLoadCaptionLines]);
