// Text unit: the glyph table every on-screen text is drawn from, and the story page — its
// lines, their character-by-character reveal into the text layer, line wrapping with the
// Japanese line-start rules, the hanging indent, and the page end.
//
// Glyph table layout (also the body of the "_FONTSET.KVE" file): 9,264 slots of c × c × 2
// bytes, c = GlyphCell; a slot is c × c bytes of glyph intensity (GlyphBody, 0..255) followed
// by c × c bytes of outline coverage (GlyphEdge, the blurred and widened glyph used as alpha),
// both row-major. Slot of a code: one-byte codes 32..223 → code − 32; two-byte codes
// lead × 256 + trail → 192 + trail + lead × 189 + (12096 when lead < 0xA0) − 36541, so 0x8140 →
// 192, 0x9FFC → 6050, 0xE040 → 6051, 0xEFFC → 9074.
//
// Text is Shift-JIS: a lead byte (0x81..0x9F, 0xE0..0xFC) and the byte after it form one
// two-byte character taking two half-width columns; any other byte is a one-byte character
// taking one. Characters without a glyph draw nothing and still take their columns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_display.h"

constexpr int kGlyphSlots = 192 + 9072; // one-byte slots, then 48 rows of 189 two-byte slots
constexpr int kGlyphCellMin = 1;
constexpr int kGlyphCellMax = 64;       // FontSizeBase up to 49 (a 76 MB table); larger is refused
constexpr int kMaxPageLines = 100;      // lines kept per page; more are joined onto the last line
constexpr int kGlyphWhite = 0xFFFFFF;   // story text and names
constexpr int kFontsetHeaderSize = 128; // "_FONTSET.KVE": cell byte, 120-byte face, 7 unused
constexpr int kFontsetFaceLength = 120;
constexpr const char* kGlyphCacheFile = "_FONTSET.KVE"; // beside the settings file

// Where a text draw writes: 32-bit 0xAARRGGBB pixels (the CPU-side image layout), Pitch pixels
// a row. Draws clip to Width × Height.
struct TextSurface {
    uint32_t* Pixels;
    int Width, Height;
    int Pitch; // pixels per row
};

// The pixels of a 32-bit CPU-side image as a draw target; an empty surface for a bad handle or
// a palette image.
inline TextSurface TextSurfaceOf(int cpuImage) {
    int pitch = 0, w = 0, h = 0;
    uint8_t* p = CpuImageBytesPerPixel(cpuImage) == 4 ? CpuImagePixels(cpuImage, &pitch) : nullptr;
    if (!p || !CpuImageSize(cpuImage, &w, &h)) return TextSurface{nullptr, 0, 0, 0};
    return TextSurface{(uint32_t*)p, w, h, pitch / 4};
}

// Calls from the text unit into the message window and the backlog, set by those units when
// they start; a null entry does nothing.
struct TextWindowCalls {
    // A new text line begins (TextStep). The window clears a name plate kept from the last page
    // (state 2), marks itself shown when instant is set (InstantText), and starts its fade in
    // at step 0 when it is not shown.
    void (*LineBegins)(bool instant);
    // The page ended (NextPage): a name plate shown for this page goes (name-only mode) or is
    // kept until the next line begins.
    void (*PageEnds)();
    // The page is complete and about to be cleared (NextPage, before PageEnds): the backlog takes
    // its lines, SpeakerName and PageVoice from this record and the scene from the graphics unit.
    void (*PageFinished)();
};

// The unit's state. Lifetime: the whole run (the glyph table is built once at start-up; the
// page lives from one NextPage to the next). Other units read it freely.
struct TextState {
    // Glyph table.
    std::vector<uint8_t> GlyphTable; // kGlyphSlots × 2 × GlyphCell² bytes; empty before start-up
    int GlyphCell;                   // cell edge in pixels (FontSizeBase + 15)

    // Layout of the active window layout, written by the window unit when it applies one.
    int TextPitchX;  // pixels per full-width character (a half-width column is half of it)
    int TextPitchY;  // pixels per row
    int TextColumns; // full-width characters per row
    int TextRows;    // rows per page (not enforced: further rows are clipped by the layer)
    // (The hanging indent is the settings file's flag, settings.TextIndent.)

    // Where story text is drawn: the pixels of the CPU-side text-area image the window unit
    // creates (TextSurfaceOf its handle), the handle itself for composition's upload, and the
    // flag that tells composition to upload it again.
    TextSurface TextLayer;
    int TextLayerHandle = -1;
    int TextLayerDirty;

    // Page.
    std::string PendingText;            // next line from the text command, names substituted
    std::vector<std::string> PageLines; // lines of the current page, in order
    int RevealPos;                      // 1-based byte position of the next character to show
    int RevealState;                    // 0 idle, 1 showing frame by frame, 2 show the rest at once
    int TextColumn;                     // layout column in half-width units
    int TextRow;                        // layout row
    std::string SpeakerName;            // speaker of the page, handed to the backlog at its end
    std::string PageVoice;              // voice of the page, handed to the backlog at its end

    TextWindowCalls Window;
};

extern TextState text;

// Slot index of a code in the glyph table, or -1 when the code has no slot (below 32, 224..0x813F
// and the invalid two-byte codes: above 0xEFFF, within 0xA000..0xE03F, trail byte outside
// 0x40..0xFC). Slots of codes never rendered (one-byte 127..160, trail 0x7F) stay blank.
int GlyphSlot(int code);

// Start-up (when no matching "_FONTSET.KVE" was loaded): renders every supported code with the
// face (Shift-JIS name) at FontSizeBase × 4 ÷ 3 pixels per em into a new table of cell
// FontSizeBase + 15. False (the table left empty, so every draw shows nothing) when the cell
// would be outside kGlyphCellMin..kGlyphCellMax, no font face can be opened or the face found
// has no Japanese characters.
bool BuildGlyphTable(const std::string& face, int fontSizeBase);

// Renders one code into its slot with an open platform font (PlatFontOpen) whose ascent is
// ascent. A code the font cannot render leaves the slot as it was. Used by BuildGlyphTable and
// tests; needs a table of the right size.
void RenderGlyph(int font, int ascent, int code);

// Fills one slot from a 65-level (0..64) bitmap with the glyph's box placed as the platform
// reports it, then builds its outline plane. The step RenderGlyph runs after asking the font;
// exposed so tests can feed hand-made bitmaps.
void RenderGlyphBitmap(int code, const uint8_t* bitmap, int pitch, int boxWidth, int boxHeight, int originX,
                       int originY, int ascent);

// Start-up's glyph-cache load: when the file at path (an engine path) is a glyph table made
// for this cell and face (its first byte is the cell, bytes 1..120 the face NUL-padded) and is
// exactly 2 × cell² × 9,264 bytes long, the table becomes its contents and the result is true.
// Any other file, or none, gives false and leaves the table as it was.
bool LoadFontset(const std::string& path, const std::string& face, int glyphCell);

// Writes the 128-byte header into the start of a table buffer (which then is the file's
// contents). Shared by akaritool fontset and the tests.
void WriteFontsetHeader(std::vector<uint8_t>& table, const std::string& face, int glyphCell);

// True for the characters that may not begin a row (、。」ッ… — the window's line-start rules).
bool IsKinsoku(int code);

// Writes one cell: each pixel of the cell inside the surface becomes
// (colour AND body × 0x010101) OR (edge << 24). Codes with no slot draw nothing.
void DrawGlyph(int code, uint32_t colour, int x, int y, const TextSurface& image);

// One line, left-aligned from x at the full-width advance pitch; stops before a character
// would reach the surface's right edge. Name plate, backlog, dialogs, gallery.
void DrawTextLine(const std::string& line, int x, int y, uint32_t colour, const TextSurface& image,
                  int pitch);
// The bytes of the line DrawTextLine draws into a surface `width` pixels wide (the whole line's
// size when it fits). DrawTextLine and lint's name-plate check.
size_t TextLineDrawnBytes(const std::string& line, int x, int pitch, int width);

// One line centred horizontally in the surface; draws nothing when it is wider than the
// surface. Choices.
void DrawTextCentred(const std::string& line, int y, int pitch, const TextSurface& image, uint32_t colour);
// The width DrawTextCentred gives the line (a surface narrower than it shows nothing). The
// choices and lint's caption check.
int CentredTextWidth(const std::string& line, int pitch);

// "＄０".."＄３" and "$0".."$3" replaced by the heroes' names (names[0..3]; missing entries
// count as empty). The text command applies it before a line becomes PendingText.
std::string SubstituteNames(const std::string& line, const std::string* names, int nameCount);

// The same with the heroes' names of the settings (settings.Names). The interpreter's text record.
std::string SubstituteNames(const std::string& line);

// Start-up, before the first script step: connects the interpreter's text entries (name
// substitution, the pending text, the reveal query, speaker, page voice, auto wait) to this unit.
void TextInit();

// Once a frame in story mode (frame driver): takes up PendingText and reveals the next
// characters of the last page line into the text layer at the reading pace.
void TextStep();

// A click on a page being revealed, and every system action: shows the rest of the line now.
void FinishText();

// Ends the page: clears the layer and the layout position, hands the page to the backlog and
// empties it. Click on a complete page, auto and skip page turns, the end of a choice.
void NextPage();

// Loading a game and the page-back view: clears the layer and draws the lines at once in the
// colour with the page layout. The layout position then continues after the redrawn text, so
// a line the script adds later does not overwrite it; RevealState is left alone.
void RedrawPage(const std::vector<std::string>& lines, uint32_t colour);

// The rows a page of these lines fills, laid out as the reveal lays them out (TextColumns, the
// line-start rules, the hanging indent of the settings); draws nothing. Lint's page check.
int PageRowCount(const std::vector<std::string>& lines);

// When auto mode is on: AutoCountdown = (n ÷ 15 + 5) × (AutoMode + 1) frames. TextStep at a
// line's end (n = its length + 1) and the auto toggle.
void SetAutoWait(int n);
