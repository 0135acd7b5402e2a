// View: the gallery viewer (GameMode 5), the extras screen — picture galleries of the event
// pictures the player has seen, a recollection list that replays unlocked scenes, plain display
// pages and a music room. One list script, "_VIEW" (first line "#RULE_VIEWER"), describes every
// viewer; the VIEWER n command opens viewer n.
//
// "_VIEW": a line ":VIEW_n" introduces viewer n, ":VIEW_0" the part common to all; a block is the
// lines from "{" to the next "}". Lines are KEY:VALUE (split at the first ":"; values are comma
// fields). The block after ":VIEW_0" holds tabs only (Md). The block after ":VIEW_n" holds TYPE
// (0 gallery, 1 recollections, 2 display page, 3 music room), GRA base,lit (the sheets), PLATE
// (over locked items), PLATE2 (over partly seen items, or every item of a display page; given, it
// turns off the completion of partly seen items), SET n (set blocks that follow), MUSIC n,
// THM_SIZE w,h (an item cell), NEXT/PREV/EXIT x1,y1,x2,y2, CAPTION x,y, PER_NUM (the digits 0..9
// stacked), PER_POS x,y, Pn (set buttons 0..19), Md (tabs 0..9: to viewer d), and n (1..50) x,y
// (item cells). Each set block may give its own GRA and its items n: a gallery item's picture
// names, a recollection's flag, scene script and caption, a display page's text; a music room's
// cell n plays track n.
//
// Seen pictures: at start-up every picture of every gallery's sets is listed in file order; a
// picture's place in that list is its bit in SeenFlags (save data), set whenever a background shows
// it. Each gallery counts its pictures from its own first place in the list, so a game may have
// several galleries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_cmd.h"

constexpr const char* kViewerList = "_VIEW";
constexpr int kViewerItems = 50;      // items 1..50 a set
constexpr int kViewerSets = 20;       // sets a viewer
constexpr int kViewerTabs = 10;       // tabs M0..M9, and viewers whose set is remembered
constexpr int kViewerSetButtons = 20; // P0..P19 (only 0..9 can be selected)
constexpr int kViewerItemPictures = 50;
constexpr int kViewerFadeFrames = 16; // a highlight fades out over 16 frames; a picture zooms in 16
constexpr int kViewerCaptionWidth = 700, kViewerCaptionHeight = 40;

enum ViewerType { kViewerGallery = 0, kViewerRecollections = 1, kViewerDisplay = 2, kViewerMusic = 3 };
enum ViewerItemState { kItemNone = 0, kItemLocked = 1, kItemPartly = 2, kItemComplete = 3 };
// Pointed elements besides items 1..50.
constexpr int kPointNext = 51, kPointPrev = 52, kPointExit = 53, kPointTab = 60, kPointSetButton = 70;

struct ViewerRect {
    int x1, y1, x2, y2; // x1 < 0: not set
};

// One set (page) of a viewer as "_VIEW" gives it.
struct ViewerSet {
    std::string Base, Lit;               // its sheets (the viewer's GRA unless its own)
    std::string Items[kViewerItems + 1]; // 1..50: the item line's value
    bool HasItem[kViewerItems + 1];
};

// One viewer as "_VIEW" gives it (ReadViewer).
struct ViewerDefinition {
    int Type;
    std::string Plate, Plate2, PerNum;
    int SetCount, Music;
    int CellWidth, CellHeight;
    ViewerRect Next, Prev, Exit;
    ViewerRect SetButtons[kViewerSetButtons];
    ViewerRect Tabs[kViewerTabs];
    int CaptionX, CaptionY, PerX, PerY;
    int CellX[kViewerItems + 1], CellY[kViewerItems + 1]; // -1 not set
    ViewerSet Sets[kViewerSets];
};

// Reads viewer n from the list's lines (with the tabs of ":VIEW_0"). False when ":VIEW_n" is not
// there. Keys and numbers out of their ranges are ignored; a SET count larger than the blocks
// that follow leaves the missing sets empty. Used by OpenViewer, lint and the fuzz target.
bool ReadViewer(const std::vector<std::string>& lines, int n, ViewerDefinition& out);
// Start-up: every picture of every gallery set in file order (names upper-cased), and for each
// viewer number 0..9 the place of its first picture.
void ListViewerPictures(const std::vector<std::string>& lines, std::vector<std::string>& pictures,
                        int firstPicture[kViewerTabs]);

// The viewer's state. Lifetime: the picture list and the remembered sets for the whole run; the
// rest from OpenViewer to LeaveViewer; handles -1 when none.
struct ViewerState {
    std::vector<std::string> Pictures; // the start-up picture list (bit numbers of SeenFlags)
    int FirstPicture[kViewerTabs];     // per viewer: its first place in Pictures
    int RememberedSet[kViewerTabs];    // per viewer: the set shown last
    int Number;                        // the open viewer
    ViewerDefinition View;             // its definition
    int CurrentSet;
    int ItemState[kViewerSets][kViewerItems + 1];
    int Total, Seen; // items (recollections) or pictures (galleries)
    int Pointed;     // 0 none, 1..50, 51..53, 60 + d, 70 + n
    int ItemFade[kViewerItems + 1], ButtonFade[3], TabFade[kViewerTabs], SetButtonFade[kViewerSetButtons];
    int OpenItem, ZoomStep; // the open picture: item 1..50 (0 none), step 1..16
    int PictureCounter;     // next picture of the open item to try
    int MusicChoice;        // the music room's last chosen track
    int FrameCount;         // frames since opening (the music room's pulse)
    int Base, Lit, Plate, Plate2, Digits, Caption, Picture; // CPU images
    int BaseImage, LitImage, DigitsImage, CaptionImage, PictureImage;
    // The return from a recollection.
    std::string CallerName;
    int CallerPosition, CallerBlockDepth, CallerCallDepth, CallerSaveLock, CallerStoryState, CallerNumber;
};
extern ViewerState viewer;

// Start-up (InitEngine): handles none, sets remembered 0, the hooks connected.
void ViewerInit();
// Start-up, after the archives: reads "_VIEW" once for the picture list (none without it).
void LoadViewerPictures();
// SetBackground (every background shown): sets the SeenFlags bit of a listed picture.
void MarkPictureSeen(const std::string& name);
// VIEWER n, a tab, the end of a recollection: opens viewer n (GameMode 5). Nothing happens
// without "_VIEW" or without the viewer in it.
void OpenViewer(int n);
// Composition, GameMode 5: sheet, percentage or caption, the open picture or the highlights.
void ViewerFrame();
// Every mouse move in GameMode 5: the pointed element (type 1: its caption).
void ViewerPointer();
// A click in GameMode 5.
void ViewerClick(int pressed);
// EXIT, the right button, a tab, ReturnToStory: frees the viewer, GameMode 1.
void LeaveViewer();
// The recollection's scene returned from its top level, or panel kind 8: back to the viewer.
void EndRecollection();

// The VIEWER command row.
CommandResult CmdViewer(CommandRecord& r);
