// Debug unit: the small 16 × 16 font and the five developer panes.
//
// [SECTION] Small font: cells, rendering, DrawSmallText
// [SECTION] Panes: layout, appending, rendering, the listing
#include "debug/debug_tools.h"

#include <cstdio>
#include <cstring>

#include "core/init.h"
#include "platform/plat_file.h"
#include "platform/plat_font.h"
#include "script/script.h"
#include "script/script_step.h"

// Rasterises one font into a table of 8-bit coverage cells at start-up and uses it to draw
// Shift-JIS lines into the pixel buffers of the panes. Table, panes and their lines all live in
// this one object. DebugToolsInit must build the font before the layout, because the layout
// already draws. Later, PaneAppend adds a line to a pane and PaneShowListing refills the listing;
// both update lines and scroll position, then redraw the whole pane. The result stays in memory:
// nothing here puts it on the screen.
DebugState debug;

namespace {

constexpr int kSmallCellBytes = kSmallCell * kSmallCell;
constexpr int kBitmapBytes = 65536;
constexpr int kPaneAreaMax = 2048; // larger debug areas from the settings file are cut to this
constexpr uint32_t kPaneTextColour = 0xFFFFFFFF;
constexpr uint32_t kPaneHighlightColour = 0xFFFFFF00;
constexpr uint32_t kPaneAlpha = 0x80000000;
constexpr uint32_t kScrollFrameColour = 0xFFC0C0C0;
constexpr uint32_t kScrollArrowColour = 0xFFFFFFFF;
constexpr uint32_t kScrollThumbColour = 0xFF909090;
constexpr int kScrollThumbMin = 4;

// Background colours 0x00RRGGBB: the listing, then the four logs.
constexpr uint32_t kPaneColours[kDebugPanes] = {0x000000, 0x800000, 0x006000, 0x008080, 0x606060};

// Scratch space for one glyph at a time, overwritten by each glyph that BuildSmallFont renders.
uint8_t glyphBitmap[kBitmapBytes];

// Accepts 0xF0 to 0xFC too, for which SmallFontCell has no cell: the trail byte is still consumed
// with its lead instead of being drawn as a character of its own.
bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Clips to the pane: a negative x or y moves only the start, so the right and bottom edges stay
// where they were asked for. Pixels are replaced, alpha included, not blended.
void FillRect(DebugPane& p, int x, int y, int w, int h, uint32_t colour) {
    for (int j = y < 0 ? 0 : y; j < y + h && j < p.Height; j++)
        for (int i = x < 0 ? 0 : x; i < x + w && i < p.Width; i++)
            p.Pixels[(size_t)j * p.Width + i] = colour;
}

// The scroll bar at the pane's right edge: a frame, an arrow head at each end, and a thumb
// whose length shows the visible share of the lines.
void DrawScrollBar(DebugPane& p) {
    int x = p.Width - kPaneScrollBarWidth;
    // A pane too narrow for the bar, or too low for both arrow boxes, gets none; this also keeps
    // the track length below from going negative.
    if (x < 0 || p.Height < 2 * kPaneScrollBarWidth) return;
    int h = p.Height;
    FillRect(p, x, 0, kPaneScrollBarWidth, 1, kScrollFrameColour);
    FillRect(p, x, h - 1, kPaneScrollBarWidth, 1, kScrollFrameColour);
    FillRect(p, x, 0, 1, h, kScrollFrameColour);
    FillRect(p, x + kPaneScrollBarWidth - 1, 0, 1, h, kScrollFrameColour);
    for (int r = 0; r < 6; r++) { // arrow heads: rows of growing width, pointing out
        FillRect(p, x + 8 - r, 4 + r, 2 * r + 1, 1, kScrollArrowColour);
        FillRect(p, x + 8 - r, h - 5 - r, 2 * r + 1, 1, kScrollArrowColour);
    }
    int track = h - 2 * kPaneScrollBarWidth;
    int total = (int)p.Lines.size();
    // With a track of 100 pixels, 50 lines, 10 visible and the first at 40, the thumb is 20 long
    // and starts at 80. When all lines fit it fills the track.
    int length = total > 0 && p.VisibleLines < total ? (int)((long)track * p.VisibleLines / total) : track;
    if (length < kScrollThumbMin) length = kScrollThumbMin;
    // The cap comes after the minimum, so on a track shorter than the minimum the thumb still
    // stays inside.
    if (length > track) length = track;
    int top = total > 0 ? (int)((long)track * p.FirstLine / total) : 0;
    // Needed once the minimum has stretched the thumb: with a track of 100, 1000 lines and the
    // first visible at 990, top would be 99, and a 4-pixel thumb is pulled back to 96.
    if (top > track - length) top = track - length;
    FillRect(p, x + 3, kPaneScrollBarWidth + top, kPaneScrollBarWidth - 6, length, kScrollThumbColour);
}

void RenderPane(int index) {
    DebugPane& p = debug.Panes[index];
    // A pane laid out with no area has no pixels; its lines are still collected, only the drawing
    // is skipped.
    if (p.Pixels.empty()) return;
    FillRect(p, 0, 0, p.Width, p.Height, kPaneAlpha | p.Colour);
    TextSurface surface = {p.Pixels.data(), p.Width, p.Height, p.Width};
    // The listing marks the line slot 0 is running.
    int current = index == 0 ? script.ScriptSlots[0].line : -1;
    for (int row = 0; row < p.VisibleLines; row++) {
        int n = p.FirstLine + row;
        if (n < 0 || n >= (int)p.Lines.size()) break;
        uint32_t colour = kPaneTextColour;
        if (n == current) {
            // The bar is opaque where the rest of the background is half transparent, and it must
            // be filled before the text goes over it.
            FillRect(p, 0, kPaneLineHeight * row, p.Width - kPaneScrollBarWidth, kPaneLineHeight,
                     0xFF000000 | p.Colour);
            colour = kPaneHighlightColour;
        }
        DrawSmallText(p.Lines[n], 4, kPaneLineHeight * row, surface, colour, p.Width - 28);
    }
    DrawScrollBar(p);
}

} // namespace

// [SECTION] Small font

int SmallFontCell(int code) {
    // Maps a character code to its cell, or -1 when it has none. Codes 32 to 223 take cells 0 to
    // 191; two-byte codes follow, 189 trail values (0x40 to 0xFC) per lead byte. Leads 0xE0 and up
    // continue at row 31, right after 0x9F: 0x8140 gives 192 and 0xE040 gives 192 + 31 × 189 =
    // 6051.
    if (code < 32) return -1;
    if (code < 224) return code - 32;
    if (code < 0x8140 || code > 0xEFFF || (code >= 0xA000 && code <= 0xE03F)) return -1;
    int lead = code >> 8, trail = code & 0xFF;
    if (trail < 0x40 || trail > 0xFC) return -1;
    int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return 192 + row * 189 + (trail - 0x40);
}

bool BuildSmallFont() {
    // Cleared to full size before the font is opened, so when that fails DrawSmallText still finds
    // a table of the expected size and draws blanks.
    debug.SmallFont.assign((size_t)kSmallFontCells * kSmallCellBytes, 0);
    // Rebuilt at every start-up (there is no cache file for it), so rendered without grid fitting,
    // which halves the time.
    int font = PlatFontOpen(kSmallFontFace, kSmallFontEm, false);
    if (font < 0) return false;
    int ascent = PlatFontAscent(font);
    auto render = [&](int code) {
        PlatGlyphMetrics m;
        if (PlatFontGlyph(font, code, glyphBitmap, kBitmapBytes, &m) <= 0) return;
        // The character is drawn with its line top at the cell's top, as text drawn at (0, 0).
        uint8_t* cell = debug.SmallFont.data() + (size_t)SmallFontCell(code) * kSmallCellBytes;
        for (int i = 0; i < m.BlackBoxHeight; i++) {
            // Rows count down from the line top: with an ascent of 14 and an OriginY of 11 the
            // glyph's first row lands on cell row 3. Parts outside the cell are dropped, as they
            // would spill into a neighbouring cell.
            int y = ascent - m.OriginY + i;
            if (y < 0 || y >= kSmallCell) continue;
            for (int j = 0; j < m.BlackBoxWidth; j++) {
                int x = m.OriginX + j;
                if (x < 0 || x >= kSmallCell) continue;
                // Stretches the platform's levels, 0 to kPlatGlyphLevels, to a coverage of 0 to
                // 255.
                cell[y * kSmallCell + x] = (uint8_t)(glyphBitmap[i * m.Pitch + j] * 255 / kPlatGlyphLevels);
            }
        }
    };
    for (int code = 32; code <= 223; code++)
        if (code <= 126 || code >= 161) render(code);
    for (int lead = 0x81; lead <= 0xEF; lead++) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; trail++)
            if (trail != 0x7F) render(lead << 8 | trail);
    }
    PlatFontClose(font);
    return true;
}

void DrawSmallText(const std::string& line, int x, int y, const TextSurface& image, uint32_t colour,
                   int width) {
    // Counts bytes, not characters: a width of 612 gives 74, and a two-byte character starting at
    // byte 73 is still drawn whole.
    int limit = width / 8 - 2; // bytes whose characters may start
    int pen = x;
    size_t pos = 0;
    bool ready = debug.SmallFont.size() == (size_t)kSmallFontCells * kSmallCellBytes && image.Pixels;
    while (pos < line.size() && (int)pos < limit) {
        int code = (unsigned char)line[pos++];
        // A lead byte that ends the line has no partner and stays a one-byte code.
        if (IsLead((unsigned char)code) && pos < line.size()) code = code << 8 | (unsigned char)line[pos++];
        int cell = SmallFontCell(code);
        if (cell >= 0 && ready) {
            const uint8_t* g = debug.SmallFont.data() + (size_t)cell * kSmallCellBytes;
            for (int i = 0; i < kSmallCell; i++) {
                int ty = y + i;
                if (ty < 0 || ty >= image.Height) continue;
                uint32_t* row = image.Pixels + (size_t)ty * image.Pitch;
                for (int j = 0; j < kSmallCell; j++) {
                    int tx = pen + j;
                    uint8_t v = g[i * kSmallCell + j];
                    // The mask puts the coverage into every channel that is FF and leaves 00
                    // channels at 0, alpha included: white at coverage 0x80 becomes 0x80808080.
                    // Zero coverage is skipped so that the background stays.
                    if (v != 0 && tx >= 0 && tx < image.Width) row[tx] = colour & (v * 0x01010101u);
                }
            }
        }
        // The pen also moves for characters without a cell, which keeps the following text in its
        // columns.
        pen += code > 0x813F ? 16 : 8;
    }
}

// [SECTION] Panes

void LayoutDebugPanes(int extraWidth, int extraHeight) {
    int w = extraWidth < 0 ? 0 : extraWidth > kPaneAreaMax ? kPaneAreaMax : extraWidth;
    int h = extraHeight < 0 ? 0 : extraHeight > kPaneAreaMax ? kPaneAreaMax : extraHeight;
    for (int i = 0; i < kDebugPanes; i++) {
        DebugPane& p = debug.Panes[i];
        if (i == 0) {
            p.X = 0;
            p.Y = 0;
            p.Width = w;
            p.Height = 2 * h / 3;
        } else {
            // Panes 1 and 2 share the left column, 3 and 4 the right one; the odd pane is the
            // upper of each pair.
            p.X = w / 2 * ((i - 1) / 2);
            p.Y = 2 * (h / 3) + (h / 3) * ((i - 1) % 2);
            p.Width = w / 2;
            p.Height = h / 3;
        }
        p.VisibleLines = p.Height / kPaneLineHeight - (i == 0 ? 1 : 0);
        if (p.VisibleLines < 0) p.VisibleLines = 0;
        p.Colour = kPaneColours[i];
        p.Pixels.assign((size_t)p.Width * p.Height, 0);
        p.Lines.clear();
        p.FirstLine = 0;
        p.LastAppended = -1;
    }
    debug.PanesCreated = true;
    RenderPane(0);
    // Each log starts with one empty line, and appending it also draws the pane for the first
    // time.
    for (int i = 1; i < kDebugPanes; i++)
        PaneAppend(i, "");
}

void PaneAppend(int pane, const std::string& line) {
    if (pane < 0 || pane >= kDebugPanes) return;
    debug.PanesCreated = true;
    DebugPane& p = debug.Panes[pane];
    // The first log pane keeps everything; the others keep a bounded tail.
    if (pane != 1 && (int)p.Lines.size() > kPaneTrimAbove) {
        p.Lines.erase(p.Lines.begin(), p.Lines.begin() + kPaneTrimCount);
        // Moves the view back by the number of removed lines, so the same line stays on top, or
        // the oldest remaining one if that line was removed.
        p.FirstLine = p.FirstLine > kPaneTrimCount ? p.FirstLine - kPaneTrimCount : 0;
    }
    int count = (int)p.Lines.size() + 1;
    // Scrolls only when the new line would fall below the view: with 10 visible lines and the
    // first at 0, the 11th line moves the first to 1. A view scrolled back jumps to the end here.
    if (count > p.FirstLine + p.VisibleLines)
        p.FirstLine = count > p.VisibleLines ? count - p.VisibleLines : 0;
    p.LastAppended = count - 1;
    p.Lines.push_back(line);
    RenderPane(pane);
}

void PaneShowListing() {
    DebugPane& p = debug.Panes[0];
    const ScriptSlot& slot = script.ScriptSlots[0];
    p.Lines.clear();
    // The compiled script keeps only its line count; the source text is shown when the
    // script's source file sits in the game folder (a development set-up), else line numbers.
    std::vector<unsigned char> source;
    if (!slot.name.empty() && !PlatFileReadAll(slot.name + ".s", source))
        PlatFileReadAll(slot.name + ".S", source);
    size_t pos = 0;
    // The slot's line count rules, not the file's: a longer source is cut, and a shorter one is
    // filled up with line numbers. Index n thus matches the slot's line, which RenderPane
    // highlights.
    for (int n = 0; n < slot.sourceLines; n++) {
        std::string l;
        if (pos < source.size()) {
            size_t end = pos;
            while (end < source.size() && source[end] != '\n')
                end++;
            l.assign((const char*)source.data() + pos, end - pos);
            // Files with CR LF line ends would otherwise pass the CR on to the drawing.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            pos = end + 1;
        } else {
            char number[16];
            snprintf(number, sizeof number, "%5d", n + 1);
            l = number;
        }
        p.Lines.push_back(l);
    }
    p.FirstLine = 0;
    debug.PanesCreated = true;
    RenderPane(0);
}

// A missing font does not stop the set-up: the panes are laid out and the interpreter's listing
// hook is set either way, and only the return value tells. InitEngine ignores it, so start-up goes
// on.
bool DebugToolsInit() {
    bool built = BuildSmallFont();
    LayoutDebugPanes(settings.DebugExtraWidth, settings.DebugExtraHeight);
    interp.Calls.PaneShowListing = PaneShowListing;
    return built;
}
