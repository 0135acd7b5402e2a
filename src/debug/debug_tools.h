// Debug unit: the small 16 × 16 font that the save screens and the system panel write their
// small texts with, and five developer panes (a listing of the running script and four logs)
// kept as line lists and rendered into off-screen pictures that no screen displays.
//
// Small-font cell of a code: one-byte codes 32..223 → code − 32; two-byte codes with lead L and
// trail T → 192 + row × 189 + (T − 0x40), row = L − 0x81 (0x81..0x9F) or L − 0xE0 + 31
// (0xE0..0xEF). Each cell holds 16 rows of 16 intensity bytes (0..255).
//
// (Named debug_tools.h, not debug.h: the include root src/ would otherwise shadow the C++
// library's own <debug/debug.h>.)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "text/text.h"

constexpr int kSmallCell = 16;
constexpr int kSmallFontCells = 192 + 9072; // 48 rows of 189 two-byte cells are reserved
constexpr int kSmallFontEm = 16;            // 12 points at 96 pixels per inch
constexpr const char* kSmallFontFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
constexpr int kDebugPanes = 5;      // pane 0 the listing, 1..4 logs
constexpr int kPaneTrimAbove = 100; // a log pane holding more lines than this drops ...
constexpr int kPaneTrimCount = 20;  // ... this many of its oldest before the next line
constexpr int kPaneLineHeight = 16;
constexpr int kPaneScrollBarWidth = 16;

// One debug pane.
struct DebugPane {
    std::vector<std::string> Lines; // Shift-JIS
    int FirstLine;                  // first visible line
    int VisibleLines;               // height ÷ 16 (the listing one less)
    int LastAppended;               // number of the line appended last, -1 before any
    int X, Y, Width, Height;        // rectangle in the debug view
    uint32_t Colour;                // background 0x00RRGGBB
    std::vector<uint32_t> Pixels;   // the pane picture, Width × Height, 0xAARRGGBB
};

// The unit's state. Lifetime: the small font is built once at start-up; the panes live from one
// LayoutDebugPanes to the next.
struct DebugState {
    std::vector<uint8_t> SmallFont; // kSmallFontCells × 256 intensity bytes; empty before start-up
    bool PanesCreated;              // the five line lists exist (first PaneAppend or layout)
    DebugPane Panes[kDebugPanes];
};

extern DebugState debug;

// Cell of a code in the small font, or -1 when the code has none (below 32, 224..0x813F, or an
// invalid two-byte code).
int SmallFontCell(int code);

// Start-up: renders every supported code with the face "ＭＳ ゴシック" (matched through the
// font layer; IPAGothic on a Debian system) at 16 pixels per em. False when no face can be
// opened; the font then stays blank and small texts draw nothing.
bool BuildSmallFont();

// Writes text with the small font: at most width ÷ 8 − 2 bytes of it (a two-byte character
// starting within them is drawn whole); the pen moves 8 pixels per one-byte and 16 per two-byte
// code. Each inked pixel becomes colour AND (g × 0x01010101); uninked pixels stay. Pixels
// outside the surface are skipped. Save/load screens, system panel, panes.
void DrawSmallText(const std::string& line, int x, int y, const TextSurface& image, uint32_t colour,
                   int width);

// After start-up and whenever the screen state is rebuilt (a game loaded, back to the title):
// computes the pane rectangles from the settings file's debug area (extra width and height;
// negative values count as 0), creates the pane pictures, resets the panes and appends an
// empty line to each log pane.
void LayoutDebugPanes(int extraWidth, int extraHeight);

// Adds a line to a pane (0..4; other numbers are ignored), trimming a full log pane and
// scrolling to keep the end visible, then re-renders the pane.
void PaneAppend(int pane, const std::string& line);

// Start-up's debug-tools step: BuildSmallFont, LayoutDebugPanes with the settings file's debug
// area, and the interpreter's listing call. False as BuildSmallFont.
bool DebugToolsInit();

// After slot 0 changes script (a call returns, a game is loaded): pane 0 shows slot 0's
// source, one line per source line, scrolled to the top.
void PaneShowListing();
