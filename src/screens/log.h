// Log: the backlog. Every message page the player has read is remembered with its speaker, its
// voice clip and the scene it was shown in, as three parallel lists, one entry per page, oldest
// first:
//
//   Texts[i]    the page's lines joined with "\n"
//   Scenes[i]   the background name, then "," and the sprite name of each sprite position in
//               use ("bg_room,chr_a,chr_b"; just "bg_room" without sprites)
//   Speakers[i] the speaker name, "," and the voice clip name; either part may be empty
//               ("あかり,AK001", ",AK002", "あかり,", ",")
//
// The three lists always have the same length. When an append makes them longer than
// kBacklogCapacity the oldest kBacklogTrim entries go from all three, so after any append they
// hold 1 to 300 pages, 251 or more once the trim has run. Saved games carry the lists (the save
// unit gathers them into a slot's text block and restores them on loading, all three together).
//
// Two views show the lists. The backlog screen (SystemScreen 2): a scrolling list of past text,
// 16 rows of 40 pixels, with a scroll bar and a replay button on each voiced row. Its pictures:
// "sys_bl_base" (the screen's background, loaded while it is open) and the parts the message
// window loads at start-up (kBacklogPartNames: bar, thumb, up and down buttons, voice button,
// each normal and pointed). Its layout: the text at the pitch of the first window layout, the
// voice buttons at x = the settings file's backlog offset (DialogOffsets[5]) + 100; the rest is
// at fixed positions for a 1280 × 720 picture (the kBacklog… constants). The page-back view
// (SystemScreen 3) steps back through past pages in place with the wheel: the page's text in
// yellow, its scene, its voice and its name plate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "text/win.h"

constexpr int kBacklogCapacity = 300; // an append beyond this many entries trims
constexpr int kBacklogTrim = 50;      // entries the trim removes, oldest first

// Backlog screen geometry (game coordinates of a 1280 × 720 picture).
constexpr int kBacklogRows = 16;      // rows shown
constexpr int kBacklogRowHeight = 40; // pixels per row
constexpr int kBacklogTextX = 200;    // the text image's place
constexpr int kBacklogTextY = 52;
constexpr int kBacklogTextWidth = 800; // the text image's size; also the width rows wrap to
constexpr int kBacklogTextHeight = 660;
constexpr int kBacklogBarX = 1200;       // the scroll column: up button, bar and thumb, down button
constexpr int kBacklogBarWidth = 48;     // its width for the pointer (1200 ≤ x < 1248)
constexpr int kBacklogUpY = 6;           // up button; pointed for 5 < y < 52
constexpr int kBacklogBarY = 52;         // bar and thumb top; the bar is pointed for 51 < y < 663
constexpr int kBacklogDownY = 663;       // down button; pointed for 662 < y < 709
constexpr int kBacklogThumbTravel = 537; // thumb offset of the oldest lines (the newest are at 0)
constexpr int kBacklogVoiceX = 100;      // voice button x, plus the settings file's backlog offset
constexpr int kBacklogVoiceHitX1 = 200;  // a voiced row is pointed for 200 ≤ x < 460
constexpr int kBacklogVoiceHitX2 = 460;
constexpr uint32_t kPageBackColour = 0xFFFF00; // the page-back view's text and name: yellow

// Pointed element of the backlog screen.
constexpr int kBacklogPointedNone = 0;
constexpr int kBacklogPointedUp = 1;
constexpr int kBacklogPointedDown = 2;
constexpr int kBacklogPointedBar = 3;
constexpr int kBacklogPointedVoice = 10; // + the row

// The parts of the screen, in the order of kBacklogPartNames (the message window's part table).
enum BacklogPart {
    kPartBar,
    kPartThumb,
    kPartUp,
    kPartUpPointed,
    kPartDown,
    kPartDownPointed,
    kPartVoice,
    kPartVoicePointed,
};

// One display line of the backlog screen. A header line names the entry's speaker and voice
// (it is shown as the name; the voice makes its row replayable); any other line is text.
struct BacklogLine {
    std::string Text;  // the text, or the header's speaker name
    std::string Voice; // the header's voice clip name ("" for a text line)
    bool Header;
};

// One picture of the backlog screen: its CPU-side sheet and the drawable made from it. The
// pictures are made at the first opening and kept for the run, so that an opening only builds
// the lines and draws 16 rows; a handle found dead at an opening (a full image reset, a lost
// device) is made again.
struct BacklogPicture {
    int Sheet;   // CPU-side image, -1 none
    int Owned;   // 1: made here and freed here; 0: the message window's part
    int Image;   // drawable, -1 none
    int ImageOf; // the sheet Image was made from
};

// The unit's state. Lifetime: the lists live for the whole run (emptied and refilled by loading
// a game); the screen's lines and rows live while SystemScreen is 2 (its pictures from its
// first opening on), the page-back fields while SystemScreen is 3.
struct BacklogState {
    std::vector<std::string> Texts;    // page text, lines joined with "\n"
    std::vector<std::string> Scenes;   // "background,sprite,sprite…"
    std::vector<std::string> Speakers; // "speaker,voice"

    // Backlog screen.
    std::vector<BacklogLine> DisplayLines;   // every entry's lines, oldest first, built on opening
    int Scroll;                              // 1 shows the newest lines; each step up adds 1
    int First;                               // display line shown in row 0
    int Pointed;                             // kBacklogPointed…
    std::string RowVoices[kBacklogRows];     // voice clip of each visible row ("" none)
    int ThumbOffset;                         // pixels below kBacklogBarY
    BacklogPicture Base;                     // "sys_bl_base", or its drawn stand-in
    BacklogPicture Text;                     // the rows, kBacklogTextWidth × kBacklogTextHeight
    BacklogPicture Parts[kBacklogPartCount]; // the message window's parts, or drawn stand-ins
    int RowsRendered;                        // rows drawn by the last render (benchmarks, tests)

    // Page-back view.
    int ViewIndex;               // 1 is the newest page
    std::string SavedBackground; // the scene and name plate when the view opened
    std::string SavedSprites[kSpritePositionCount];
    int SavedSpriteCount;
    std::string SavedPlateText;
    int SavedPlateState;
};
extern BacklogState backlog;

// Start-up (InitEngine), before the first page ends: empties the lists, every handle to none,
// and connects the hooks (the page hand-over, the quick button's backlog action, composition
// and the device restore).
void BacklogInit();

// The page hand-over (NextPage, through text.Window.PageFinished): appends one entry to each
// list, the speaker entry being speaker + "," + voice, then applies the capacity rule.
void AppendBacklog(const std::string& text, const std::string& scene, const std::string& speaker,
                   const std::string& voice);

// The scene entry of the picture now shown: BackgroundName, then "," + the name of each sprite
// position in use.
std::string BacklogScene();

// The display lines of one entry, appended to lines: a header when the speaker entry names a
// speaker or a voice, the text wrapped to rows of at most rowBytes bytes (never inside a
// two-byte character, a character that may not begin a row kept on the row before, a new row
// at every "\n"), and an empty line. OpenBacklog, the tests.
void BacklogEntryLines(const std::string& text, const std::string& speaker, int rowBytes,
                       std::vector<BacklogLine>& lines);

// Quick button 3 and the system menu's "ログ" (through QuickButtonAction): opens the backlog
// screen (SystemScreen 2) on the newest lines. A missing "sys_bl_base" or part is drawn instead.
void OpenBacklog();
// Composition (composeHooks.Screen[2]): base, scroll column, text, voice buttons.
void DrawBacklog();
// Every mouse move on the backlog screen: the pointed element.
void BacklogPointer();
// A wheel event on the backlog screen (delta > 0 away from the player): one line up or down.
void BacklogWheel(int delta);
// RunFrame, each frame the backlog is open: one line per frame while the left button is held on
// the up or down button.
void BacklogHeld();
// A press on the backlog screen: the right button closes it; the left on a voiced row replays
// the row's voice (a clip that cannot be played is reported and ignored).
void BacklogClick(int pressed);
// The right button, ReturnToStory: frees the display lines, SystemScreen 0.
void CloseBacklog();

// The wheel turned up in story, choice or click-map mode with no text being typed: the
// page-back view (SystemScreen 3) on the newest page: its text in yellow, its scene, its voice
// and its speaker's name.
void OpenPageBack();
// A wheel event in the page-back view: up one page older; down one page newer, or leave the
// view from the newest page.
void PageBackWheel(int delta);
// A press in the page-back view: the left button as the wheel down, the right leaves the view.
void PageBackClick(int pressed);
// Leaves the page-back view (also ReturnToStory): the scene, the page in white and the name
// plate as they were when it opened, SystemScreen 0.
void ClosePageBack();
