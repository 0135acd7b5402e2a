// Font faces and glyph bitmaps through fontconfig and FreeType: the one place the engine turns a
// face name and a Shift-JIS character into grey-level pixels. The glyph table, the small debug
// font and the platform's own message text all rasterise through here.
//
// Face names arrive as the games write them (Shift-JIS, e.g. "ＭＳ 明朝", "ＭＳ ゴシック",
// "MS UI Gothic", "メイリオ"). A face is matched first as an installed family of that exact name;
// failing that, by the style its name implies, always with lang=ja so that a face covering the
// Japanese characters wins: a name with "明朝" or "Mincho" → serif, "ゴシック" or "Gothic" →
// monospace (the full-width gothic faces keep every character on the cell grid), anything else
// (including "MS UI Gothic", "メイリオ" and the empty name) → sans-serif.
//
// Glyph bitmaps use the grey-level convention the glyph algorithms expect: 65 levels 0..64,
// one byte a pixel, rows padded to a multiple of 4 bytes, with the black box's size and origin.
//
// Lifetime: faces are opened at start-up and stay open for the run. Single-threaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxPlatFonts = 8;     // faces open at once (glyph table, small font, system text)
constexpr int kPlatGlyphLevels = 64; // the top grey level of a glyph bitmap (levels 0..64)

// Placement of one rendered glyph, in pixels.
struct PlatGlyphMetrics {
    int BlackBoxWidth, BlackBoxHeight; // size of the inked box; 0 × 0 for a blank glyph (space)
    int Pitch;                         // bytes per bitmap row: BlackBoxWidth rounded up to 4
    int OriginX;                       // pen x to the box's left column (may be negative)
    int OriginY;                       // baseline to the box's top row, upward positive
    int AdvanceX;                      // pen advance to the next character
};

// Opens the face for the name (Shift-JIS) at an em size in pixels (the point size at 96 pixels
// per inch times 4/3). Called at start-up by the glyph table, the small font and the platform's
// text drawing. hinted false renders the outlines as designed, without the font's grid fitting
// (about twice as fast; for sets rendered at every start-up). Returns a handle
// 0..kMaxPlatFonts-1, or -1 when no face matches at all, the size is not 1..255, the font file
// cannot be loaded or every handle is in use.
int PlatFontOpen(const std::string& face, int emPixels, bool hinted = true);

// Closes a handle from PlatFontOpen; -1 and unknown handles are ignored.
void PlatFontClose(int font);

// The face's ascent in pixels at its em size (the text metrics' ascent: baseline to the top of
// the line). 0 for a bad handle.
int PlatFontAscent(int font);

// The face's descent in pixels (baseline to the bottom of the line, positive). 0 for a bad handle.
int PlatFontDescent(int font);

// The file name and family fontconfig chose for the handle (UTF-8; for diagnostics and tests).
// Empty for a bad handle.
std::string PlatFontFile(int font);
std::string PlatFontFamily(int font);

// True when the face has Japanese characters (kana and kanji). Start-up's glyph table refuses a
// face without them: fontconfig answers any family with its best match, which on a machine with
// no Japanese font has none, and the story text would be blank.
bool PlatFontHasJapanese(int font);

// Rasterises one character. code is a one-byte code (0..255) or a two-byte Shift-JIS code
// lead × 256 + trail. Writes the 65-level bitmap (rows of m->Pitch bytes, BlackBoxHeight rows)
// into buffer and fills *m. Returns the bitmap's size in bytes: 0 for a character that has
// no ink (space) — then only the advance in *m is meaningful —, -1 when the handle is bad,
// the code is no CP932 character, the face has no glyph for it, or the bitmap would need more
// than bufferSize bytes (buffer is then untouched).
int PlatFontGlyph(int font, int code, uint8_t* buffer, int bufferSize, PlatGlyphMetrics* m);

// The names of the installed font families in fontconfig's order, Shift-JIS (a family with
// several names, such as "IPAGothic" and "IPAゴシック", gives each; names with no CP932 form
// are left out; no duplicates). Read once by start-up's font choice. Empty when fontconfig
// cannot be initialised.
std::vector<std::string> PlatFontFamilies();

// True when a family of exactly this name (Shift-JIS) is installed.
bool PlatFontFamilyInstalled(const std::string& family);
