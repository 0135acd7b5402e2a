// The platform's own text: system messages drawn in a Japanese font (glyphs from plat_font),
// and one-line text inputs fed by the input method (SDL text and editing events, UTF-8
// converted to Shift-JIS here).
#include "platform/plat_display_state.h"
#include "platform/plat_font.h"
#include "platform/plat_sjis.h"

#include <SDL.h>

#include <algorithm>

// Decodes Shift-JIS text character by character, blends its glyphs into 32-bit surfaces, and keeps
// a fixed table of text inputs reached through handles. Messages and inputs share one cached font,
// the current target surface and PlatTextRender. At most one input is active, named by
// platDisplay.ActiveInput; the event drain in plat_window.cpp feeds it keys and committed text,
// which change its Text, Cursor and State. An input has to be created and then activated before it
// takes keys. Enter or an allowed Escape ends it, and its text stays readable until it is deleted.
constexpr int kGlyphBufferSize = 65536;
constexpr uint32_t kInputTextColour = 0xFFFFFF;
constexpr uint32_t kInputShadowColour = 0x000000;
constexpr uint32_t kInputCompositionColour = 0xFFFF80;

static uint8_t glyphBuffer[kGlyphBufferSize]; // one glyph at a time; the platform is single-threaded

// Bytes 0xA1 to 0xDF, between the two ranges, are single-byte katakana and must not count as lead
// bytes.
static bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the Shift-JIS character at s[i].
static size_t CharLen(const std::string& s, size_t i) {
    // A lead byte cut off at the end of the text counts as one byte, so scans adding this length
    // stop exactly at s.size().
    return IsLead((unsigned char)s[i]) && i + 1 < s.size() ? 2 : 1;
}

// Bytes 0x82 0xA0 give 0x82A0. The casts keep bytes from 0x80 up from turning negative where char
// is signed.
static int CharCode(const std::string& s, size_t i, size_t len) {
    return len == 2 ? (unsigned char)s[i] << 8 | (unsigned char)s[i + 1] : (unsigned char)s[i];
}

int PlatFontAscentOr(int font, int fallback) {
    return font >= 0 ? PlatFontAscent(font) : fallback;
}

// Adds the same advances as PlatTextRender and skips the same failed glyphs, so the two agree on a
// text's width.
int PlatTextMeasure(int font, const std::string& text) {
    if (font < 0) return 0;
    int w = 0;
    PlatGlyphMetrics m;
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLen(text, i);
        if (PlatFontGlyph(font, CharCode(text, i, len), glyphBuffer, kGlyphBufferSize, &m) >= 0)
            w += m.AdvanceX;
        i += len;
    }
    return w;
}

int PlatTextRender(const PlatSurface& s, int font, int x, int y, const std::string& text, uint32_t colour,
                   int weight) {
    if (font < 0 || !s.Pixels) return 0;
    // y is the top of the line, while glyphs are placed from the baseline: y 100 with an ascent of
    // 14 gives 114.
    int base = y + PlatFontAscent(font);
    int pen = x;
    uint32_t c = colour | 0xFF000000u;
    PlatGlyphMetrics m;
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLen(text, i);
        int n = PlatFontGlyph(font, CharCode(text, i, len), glyphBuffer, kGlyphBufferSize, &m);
        // Step on before the test below, or a glyph that fails would be tried forever.
        i += len;
        if (n < 0) continue;
        // A glyph without a bitmap (n == 0) draws nothing but still moves the pen.
        if (n > 0) {
            int gx = pen + m.OriginX, gy = base - m.OriginY;
            for (int row = 0; row < m.BlackBoxHeight; row++) {
                int ty = gy + row;
                if (ty < 0 || ty >= s.Height) continue;
                // m.Pitch counts bytes of coverage; s.Pitch counts whole 32-bit pixels.
                const uint8_t* g = glyphBuffer + (size_t)row * m.Pitch;
                uint32_t* d = s.Pixels + (size_t)ty * s.Pitch;
                for (int col = 0; col < m.BlackBoxWidth; col++) {
                    int tx = gx + col;
                    if (tx < 0 || tx >= s.Width || g[col] == 0) continue;
                    // 65 coverage levels (0..64) to a weight 0..256, then the draw's own weight.
                    uint32_t k =
                        ((uint32_t)std::min<int>(g[col], kPlatGlyphLevels) * 4 * (uint32_t)weight) >> 8;
                    // Coverage 32 at weight 256 gives k = 32 * 4 * 256 >> 8 = 128, an even mix.
                    // The weight must not exceed 256, or iw could wrap round as an unsigned
                    // number.
                    uint32_t iw = 256 - k, p = d[tx];
                    // Red and blue are blended in one multiplication. Each sum is at most 255 *
                    // 256, which fits its 16 bits, so blue never carries into red. Green and alpha
                    // go the same way below, left unshifted because their results already lie in
                    // the right bytes.
                    uint32_t rb = (((c & 0x00FF00FFu) * k + (p & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
                    uint32_t ga =
                        (((c >> 8) & 0x00FF00FFu) * k + ((p >> 8) & 0x00FF00FFu) * iw) & 0xFF00FF00u;
                    d[tx] = rb | ga;
                }
            }
        }
        pen += m.AdvanceX;
    }
    return pen - x;
}

// Reopens the font only when the size has changed, which closes the old handle, so callers should
// ask again rather than keep one. After an open that gave a negative handle, the next call tries
// again.
int PlatMessageFont() {
    PlatDisplayState& d = platDisplay;
    if (d.FontHandle >= 0 && d.FontHandleSize == d.FontSize) return d.FontHandle;
    if (d.FontHandle >= 0) PlatFontClose(d.FontHandle);
    d.FontHandle = PlatFontOpen("MS Gothic", d.FontSize);
    d.FontHandleSize = d.FontSize;
    return d.FontHandle;
}

void PlatTextFontsClose() {
    PlatDisplayState& d = platDisplay;
    if (d.FontHandle >= 0) PlatFontClose(d.FontHandle);
    if (d.MenuFont >= 0) PlatFontClose(d.MenuFont);
    d.FontHandle = d.MenuFont = -1;
    d.FontsTried = false;
}

// Only stores the size; the next PlatMessageFont call opens the font for it.
void PlatFontSizeSet(int size) {
    platDisplay.FontSize = std::clamp(size, 1, 255);
}

int PlatTextWidth(const std::string& text) {
    return PlatTextMeasure(PlatMessageFont(), text);
}

// Maps opacity 0..255 to weight 0..256 so that full opacity replaces the pixel entirely: 255
// becomes 256, 128 becomes 129, 127 stays 127. Modes other than alpha draw at full weight.
static int DrawWeight() {
    int o = platDisplay.BlendMode == kPlatBlendAlpha ? platDisplay.BlendOpacity : 255;
    return o + (o >> 7);
}

bool PlatTextDraw(int x, int y, const std::string& text, uint32_t colour) {
    int font = PlatMessageFont();
    if (font < 0) return false;
    PlatTextRender(PlatTargetSurface(), font, x, y, text, colour, DrawWeight());
    return true;
}

// ---- text inputs ----

static PlatTextInput* InputLookup(int h) {
    if (h < 0 || (h >> 24) != kHandleKindInput) return nullptr;
    int slot = h & ((1 << kHandleSlotBits) - 1);
    if (slot >= kMaxTextInputs) return nullptr;
    PlatTextInput& t = platDisplay.Inputs[slot];
    // A reused slot has a new generation, so handles to its former input fail here. Both sides are
    // masked because a handle holds only the kHandleGenMask bits of the counter.
    if (!t.Used || (t.Generation & kHandleGenMask) != ((h >> kHandleSlotBits) & kHandleGenMask))
        return nullptr;
    return &t;
}

static PlatTextInput* ActiveInput() {
    int a = platDisplay.ActiveInput;
    if (a < 0 || a >= kMaxTextInputs || !platDisplay.Inputs[a].Used) return nullptr;
    return &platDisplay.Inputs[a];
}

static void KeyboardToGame() {
    platDisplay.ActiveInput = -1;
    platDisplay.Composition.clear();
    if (platDisplay.Window) SDL_StopTextInput();
}

int TextInputCreate(int maxBytes, int cancelable, int singleByteOnly, int digitsOnly) {
    if (maxBytes < 1 || maxBytes > kPlatTextInputMaxBytes) return -1;
    for (int i = 0; i < kMaxTextInputs; i++) {
        PlatTextInput& t = platDisplay.Inputs[i];
        if (t.Used) continue;
        // Read before the reset below, which would otherwise lose the slot's count and let old
        // handles match again.
        uint16_t gen = t.Generation + 1;
        t = PlatTextInput{};
        t.Used = true;
        t.Generation = gen;
        t.MaxBytes = maxBytes;
        t.Cancelable = cancelable != 0;
        t.SingleByteOnly = singleByteOnly != 0;
        t.DigitsOnly = digitsOnly != 0;
        return PlatHandleMake(kHandleKindInput, gen, i);
    }
    return -1;
}

bool TextInputActivate(int input) {
    PlatTextInput* t = InputLookup(input);
    if (!t) return false;
    // An input that was active before just loses the keyboard; its text and state stay as they
    // are.
    platDisplay.ActiveInput = (int)(t - platDisplay.Inputs);
    // A leftover composition would make PlatTextInputKey ignore the new input's keys.
    platDisplay.Composition.clear();
    if (platDisplay.Window) SDL_StartTextInput();
    return true;
}

// 0 while editing, 1 after Enter, 2 after Escape, -1 for a handle that matches no input.
int TextInputState(int input) {
    PlatTextInput* t = InputLookup(input);
    return t ? t->State : -1;
}

std::string TextInputGet(int input) {
    PlatTextInput* t = InputLookup(input);
    return t ? t->Text : std::string();
}

void TextInputDelete(int input) {
    PlatTextInput* t = InputLookup(input);
    if (!t) return;
    // Must come before Used is cleared: ActiveInput returns null for an unused slot, and SDL's
    // text input would stay on.
    if (ActiveInput() == t) KeyboardToGame();
    t->Used = false;
    t->Text.clear();
}

void TextInputDeleteAll() {
    for (int i = 0; i < kMaxTextInputs; i++) {
        PlatTextInput& t = platDisplay.Inputs[i];
        if (t.Used) TextInputDelete(PlatHandleMake(kHandleKindInput, t.Generation, i));
    }
    KeyboardToGame();
}

// Start of the character before byte offset pos (Shift-JIS is scanned from the start).
static size_t PrevChar(const std::string& s, size_t pos) {
    // A second byte can have the value of a lead byte, so stepping backwards would be ambiguous.
    // For 82 A0 41 and pos 3, i goes 0, 2, 3 and the result is 2.
    size_t i = 0, last = 0;
    while (i < pos) {
        last = i;
        i += CharLen(s, i);
    }
    return last;
}

// Key repeats arrive here too, so a held Backspace goes on erasing. Cursor is a byte offset, moved
// by whole characters.
void PlatTextInputKey(int code) {
    PlatTextInput* t = ActiveInput();
    if (!t || t->State != 0) return;
    if (!platDisplay.Composition.empty()) return; // the input method owns the keys while composing
    size_t cur = (size_t)std::clamp(t->Cursor, 0, (int)t->Text.size());
    switch (code) {
    case 0x1C: // Enter
    case 0x9C: // keypad Enter
        t->State = 1;
        KeyboardToGame();
        break;
    case 0x01: // Escape
        if (t->Cancelable) {
            t->State = 2;
            KeyboardToGame();
        }
        break;
    case 0x0E: // Backspace
        if (cur > 0) {
            size_t p = PrevChar(t->Text, cur);
            t->Text.erase(p, cur - p);
            cur = p;
        }
        break;
    case 0xD3: // Delete
        if (cur < t->Text.size()) t->Text.erase(cur, CharLen(t->Text, cur));
        break;
    case 0xCB: // Left
        if (cur > 0) cur = PrevChar(t->Text, cur);
        break;
    case 0xCD: // Right
        if (cur < t->Text.size()) cur += CharLen(t->Text, cur);
        break;
    case 0xC7: cur = 0; break;              // Home
    case 0xCF: cur = t->Text.size(); break; // End
    default: break;
    }
    t->Cursor = (int)cur;
}

void PlatTextInputText(const char* utf8) {
    PlatTextInput* t = ActiveInput();
    // Committed text replaces the composition, so it is cleared even when no input takes the text.
    platDisplay.Composition.clear();
    if (!t || t->State != 0 || !utf8) return;
    std::string in(utf8);
    size_t i = 0;
    while (i < in.size()) {
        // One UTF-8 character at a time: characters without a Shift-JIS form are dropped.
        size_t n = 1;
        while (i + n < in.size() && ((unsigned char)in[i + n] & 0xC0) == 0x80)
            n++;
        std::string sj;
        bool ok = Utf8ToSjis(in.substr(i, n), sj);
        i += n;
        if (!ok || sj.empty() || (unsigned char)sj[0] < 0x20) continue;
        if (t->SingleByteOnly && sj.size() != 1) continue;
        if (t->DigitsOnly && (sj.size() != 1 || sj[0] < '0' || sj[0] > '9')) continue;
        // A character that does not fit is dropped whole, but a shorter one after it may still go
        // in: with 4 of 5 bytes used, a two-byte character is skipped and a following digit is
        // stored.
        if (t->Text.size() + sj.size() > (size_t)t->MaxBytes) continue;
        size_t cur = (size_t)std::clamp(t->Cursor, 0, (int)t->Text.size());
        t->Text.insert(cur, sj);
        t->Cursor = (int)(cur + sj.size());
    }
}

// Draws text with a one-pixel shadow so that it reads on any picture.
static int ShadowText(const PlatSurface& s, int font, int x, int y, const std::string& sj, uint32_t colour) {
    int w = DrawWeight();
    // The shadow goes first so that the text covers it; the width returned leaves out the shadow's
    // extra pixel.
    PlatTextRender(s, font, x + 1, y + 1, sj, kInputShadowColour, w);
    return PlatTextRender(s, font, x, y, sj, colour, w);
}

bool TextInputDraw(int x, int y, int input) {
    PlatTextInput* t = InputLookup(input);
    if (!t) return false;
    int font = PlatMessageFont();
    // False is kept for a bad handle; a missing font still counts as success.
    if (font < 0) return true;
    PlatSurface s = PlatTargetSurface();
    size_t cur = (size_t)std::clamp(t->Cursor, 0, (int)t->Text.size());
    int h = PlatFontAscent(font) + PlatFontDescent(font);
    // The text is drawn in two parts so that the composition and the caret can stand at the cursor
    // and push the rest to the right.
    int pen = x + ShadowText(s, font, x, y, t->Text.substr(0, cur), kInputTextColour);
    bool active = ActiveInput() == t && t->State == 0;
    if (active && !platDisplay.Composition.empty()) {
        std::string sj;
        Utf8ToSjis(platDisplay.Composition, sj);
        int w = ShadowText(s, font, pen, y, sj, kInputCompositionColour);
        PlatFillRect(s, pen, y + h, pen + w, y + h + 1, kInputCompositionColour, DrawWeight());
        pen += w;
    }
    if (active) PlatFillRect(s, pen, y, pen + 2, y + h, kInputTextColour, DrawWeight());
    ShadowText(s, font, pen + (active ? 2 : 0), y, t->Text.substr(cur), kInputTextColour);
    return true;
}

bool TextInputDrawCandidates(int x, int y, int input) {
    PlatTextInput* t = InputLookup(input);
    if (!t) return false;
    PlatDisplayState& d = platDisplay;
    if (d.Window) {
        // A desktop input method draws its own list; place it where the game wants it.
        int px, py, pw, ph;
        PlatPictureRect(&px, &py, &pw, &ph);
        // Scales back-buffer coordinates to the window: x 320 of 640 in a picture 1280 wide lands
        // 640 to the right of px. The 64-bit product avoids overflow.
        SDL_Rect r = {px + (int)((int64_t)x * pw / d.DisplayWidth),
                      py + (int)((int64_t)y * ph / d.DisplayHeight), 1, 1};
        SDL_SetTextInputRect(&r);
    }
    if (d.HeadlessCandidates.empty() || ActiveInput() != t) return true;
    int font = PlatMessageFont();
    if (font < 0) return true;
    PlatSurface s = PlatTargetSurface();
    int lineH = PlatFontAscent(font) + PlatFontDescent(font) + 2;
    int row = 0;
    for (const std::string& c : d.HeadlessCandidates) {
        std::string sj;
        Utf8ToSjis(std::to_string(row + 1) + " " + c, sj);
        ShadowText(s, font, x, y + row * lineH, sj, kInputTextColour);
        row++;
    }
    return true;
}
