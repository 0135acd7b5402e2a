// Text unit: glyph table, text drawing, the story page's reveal and layout.
//
// [SECTION] Glyph table: slots, rendering, the outline blur, "_FONTSET.KVE"
// [SECTION] Drawing: DrawGlyph, DrawTextLine, DrawTextCentred
// [SECTION] Names
// [SECTION] Page: layout of one character, TextStep, FinishText, NextPage, RedrawPage
#include "text/text.h"

#include <cstring>

#include "core/global.h"
#include "core/init.h"
#include "platform/plat_file.h"
#include "platform/plat_font.h"
#include "script/script.h"
#include "script/script_step.h"

TextState text;

namespace {

constexpr int kGlyphBitmapBytes = 65536; // largest glyph bitmap a character may take
constexpr int kOneByteSlots = 192;

// Work buffers of the glyph rendering, kept for the run so that building the table allocates
// nothing per character.
struct GlyphWork {
    uint8_t Bitmap[kGlyphBitmapBytes];
    uint8_t Scratch[kGlyphCellMax * kGlyphCellMax];
};
GlyphWork work;

// Characters that may not begin a row (Shift-JIS codes).
constexpr uint16_t kKinsokuSet[] = {
    0x8141, 0x8142, 0x8145, 0x8148, 0x8149, 0x8158, 0x815B, 0x815C, 0x8160, 0x8163,
    0x8176, 0x8178, // 、。・？！々ー―～…」』
    0x817A, 0x817C, // 】－
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E,
    0x8395, 0x8396, // ァィゥェォッャュョヮヵヶ
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, // ぁぃぅぇぉっゃゅょゎ
};

// Opening brackets that keep the first row of a page flush left under the hanging indent.
constexpr uint16_t kOpeningBrackets[] = {0x8169, 0x8175, 0x8177, 0x8179}; // （「『【

// User settings read here (the system data's global integers 55 + setting number).
constexpr int kSettingsBase = 55;
constexpr int kSettingInstantText = 6;
constexpr int kSettingMessageSpeed = 14;
constexpr int kMessageSpeedInstant = 255;

bool InSet(const uint16_t* set, size_t n, int code) {
    for (size_t i = 0; i < n; i++)
        if (set[i] == code) return true;
    return false;
}

bool IsOpeningBracket(int code) {
    return InSet(kOpeningBrackets, sizeof kOpeningBrackets / sizeof *kOpeningBrackets, code);
}

bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The character at byte offset pos (0-based): a lead byte and the byte after it form one code;
// a lead byte at the very end stands alone with trail 0 (no glyph). Advances pos.
int ReadChar(const std::string& s, size_t& pos) {
    unsigned char c = (unsigned char)s[pos++];
    if (!IsLead(c)) return c;
    if (pos >= s.size()) return c << 8;
    return c << 8 | (unsigned char)s[pos++];
}

// Half-width columns a code takes.
int Columns(int code) {
    return code >= 0x8140 ? 2 : 1;
}

int UserSetting(int n) {
    return script.GlobalInts[kSettingsBase + n];
}

size_t PlaneBytes() {
    return (size_t)text.GlyphCell * text.GlyphCell;
}

bool TableReady() {
    return text.GlyphCell >= kGlyphCellMin && text.GlyphCell <= kGlyphCellMax &&
           text.GlyphTable.size() == (size_t)kGlyphSlots * 2 * PlaneBytes();
}

// One blur pass over the inner pixels: a 3 × 3 weighted sum (corners ½, edges 1, centre 2,
// halvings rounded down one by one), scaled by k / 2048 and capped at 255.
void BlurPass(const uint8_t* src, uint8_t* dst, int c, int k) {
    for (int y = 1; y < c - 1; y++) {
        const uint8_t* up = src + (y - 1) * c;
        const uint8_t* mid = src + y * c;
        const uint8_t* down = src + (y + 1) * c;
        uint8_t* out = dst + y * c;
        for (int x = 1; x < c - 1; x++) {
            int s = (up[x - 1] >> 1) + up[x] + (up[x + 1] >> 1) + mid[x - 1] + 2 * mid[x] + mid[x + 1] +
                    (down[x - 1] >> 1) + down[x] + (down[x + 1] >> 1);
            int v = k * s;
            out[x] = v >= 0x80000 ? 255 : (uint8_t)(v >> 11);
        }
    }
}

// Lays out one character as the reveal does: the line-start look-ahead, the wrap and the
// indent, then draws it (unless draw is false: the page measure) and advances the column. pos is
// the 0-based byte offset of the next character; lineEnd tells whether it was the line's last.
// Returns the character's code.
int LayOutChar(const std::string& line, size_t& pos, int& column, int& row, uint32_t colour, bool& lineEnd,
               bool draw = true) {
    size_t len = line.size();
    int c = ReadChar(line, pos);
    bool last = pos >= len;
    int extra = last && IsKinsoku(c) ? 2 : 0;
    // 1-based: the next character starts at pos + 1; look ahead only when a byte follows it.
    if (pos + 1 + 2 <= len && column == 2 * text.TextColumns - 2) {
        size_t peek = pos;
        int d = ReadChar(line, peek);
        if (!IsKinsoku(c) && IsKinsoku(d)) {
            column = 0;
            row++;
        }
    }
    if (column >= 2 * text.TextColumns + extra) {
        column = settings.TextIndent ? 2 : 0;
        row++;
    }
    if (settings.TextIndent && column == 0 && !IsOpeningBracket(c)) column = 2;
    if (draw) DrawGlyph(c, colour, column * text.TextPitchX / 2, row * text.TextPitchY, text.TextLayer);
    column += Columns(c);
    lineEnd = last;
    return c;
}

void ClearLayer() {
    const TextSurface& s = text.TextLayer;
    if (s.Pixels && s.Width > 0 && s.Height > 0)
        for (int y = 0; y < s.Height; y++)
            memset(s.Pixels + (size_t)y * s.Pitch, 0, (size_t)s.Width * 4);
    text.TextLayerDirty = 1;
}

} // namespace

// [SECTION] Glyph table

int GlyphSlot(int code) {
    if (code < 32) return -1;
    if (code <= 223) return code - 32;
    if (code < 0x8140 || code > 0xEFFF || (code >= 0xA000 && code <= 0xE03F)) return -1;
    int lead = code >> 8, trail = code & 0xFF;
    if (trail < 0x40 || trail > 0xFC) return -1;
    return kOneByteSlots + trail + lead * 189 + (lead < 0xA0 ? 12096 : 0) - 36541;
}

void RenderGlyphBitmap(int code, const uint8_t* bitmap, int pitch, int boxWidth, int boxHeight, int originX,
                       int originY, int ascent) {
    int slot = GlyphSlot(code);
    if (slot < 0 || !TableReady()) return;
    int c = text.GlyphCell;
    size_t plane = PlaneBytes();
    uint8_t* body = text.GlyphTable.data() + (size_t)slot * 2 * plane;
    uint8_t* edge = body + plane;
    memset(body, 0, plane * 2);
    memset(work.Scratch, 0, plane);
    for (int i = 0; i < boxHeight; i++) {
        int row = i + ascent - originY + 2;
        if (row < 0 || row >= c) continue;
        for (int j = 0; j < boxWidth; j++) {
            int col = originX + j;
            if (col < 0 || col >= c) continue;
            int v = bitmap[(size_t)i * pitch + j];
            body[row * c + col] = v == 0 ? 0 : v < kPlatGlyphLevels ? (uint8_t)(v * 4) : 255;
        }
    }
    // The outline: doubled once, then widened by three passes at 1.5 — about four pixels.
    BlurPass(body, work.Scratch, c, 512);
    BlurPass(work.Scratch, edge, c, 384);
    BlurPass(edge, work.Scratch, c, 384);
    BlurPass(work.Scratch, edge, c, 384);
}

void RenderGlyph(int font, int ascent, int code) {
    PlatGlyphMetrics m;
    int size = PlatFontGlyph(font, code, work.Bitmap, kGlyphBitmapBytes, &m);
    if (size <= 0) return; // blank, no glyph or too large: the slot stays as it was
    RenderGlyphBitmap(code, work.Bitmap, m.Pitch, m.BlackBoxWidth, m.BlackBoxHeight, m.OriginX, m.OriginY,
                      ascent);
}

bool BuildGlyphTable(const std::string& face, int fontSizeBase) {
    int cell = fontSizeBase + 15;
    int em = fontSizeBase * 4 / 3;
    text.GlyphTable.clear();
    text.GlyphCell = 0;
    if (cell < kGlyphCellMin || cell > kGlyphCellMax || em < 1) return false;
    int font = PlatFontOpen(face, em);
    if (font < 0) return false;
    if (!PlatFontHasJapanese(font)) {
        PlatFontClose(font);
        return false;
    }
    text.GlyphCell = cell;
    text.GlyphTable.assign((size_t)kGlyphSlots * 2 * cell * cell, 0);
    int ascent = PlatFontAscent(font);
    for (int code = 32; code <= 223; code++)
        if (code <= 126 || code >= 161) RenderGlyph(font, ascent, code);
    for (int lead = 0x81; lead <= 0xEF; lead++) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; trail++)
            if (trail != 0x7F) RenderGlyph(font, ascent, lead << 8 | trail);
    }
    PlatFontClose(font);
    return true;
}

void WriteFontsetHeader(std::vector<uint8_t>& table, const std::string& face, int glyphCell) {
    if (table.size() < (size_t)kFontsetHeaderSize) table.resize(kFontsetHeaderSize);
    memset(table.data(), 0, kFontsetHeaderSize);
    table[0] = (uint8_t)glyphCell;
    memcpy(table.data() + 1, face.data(),
           face.size() < (size_t)kFontsetFaceLength ? face.size() : kFontsetFaceLength);
}

bool LoadFontset(const std::string& path, const std::string& face, int glyphCell) {
    if (glyphCell < kGlyphCellMin || glyphCell > kGlyphCellMax) return false;
    size_t expected = (size_t)kGlyphSlots * 2 * glyphCell * glyphCell;
    int file = PlatFileOpen(path);
    if (file < 0) return false;
    uint8_t header[kFontsetHeaderSize];
    std::vector<uint8_t> want;
    WriteFontsetHeader(want, face, glyphCell);
    bool match = PlatFileSize(file) == (int64_t)expected &&
                 PlatFileRead(file, header, sizeof header) == sizeof header &&
                 memcmp(header, want.data(), 1 + kFontsetFaceLength) == 0 && PlatFileSeek(file, 0);
    if (match) {
        std::vector<uint8_t> table(expected);
        match = PlatFileRead(file, table.data(), expected) == expected;
        if (match) {
            // The header sits in the space character's cell, which is blank by definition.
            memset(table.data(), 0, kFontsetHeaderSize);
            text.GlyphTable.swap(table);
            text.GlyphCell = glyphCell;
        }
    }
    PlatFileClose(file);
    return match;
}

// [SECTION] Drawing

bool IsKinsoku(int code) {
    return InSet(kKinsokuSet, sizeof kKinsokuSet / sizeof *kKinsokuSet, code);
}

void DrawGlyph(int code, uint32_t colour, int x, int y, const TextSurface& image) {
    int slot = GlyphSlot(code);
    if (slot < 0 || !TableReady() || !image.Pixels) return;
    int c = text.GlyphCell;
    size_t plane = PlaneBytes();
    const uint8_t* body = text.GlyphTable.data() + (size_t)slot * 2 * plane;
    const uint8_t* edge = body + plane;
    int i0 = y < 0 ? -y : 0, i1 = image.Height - y < c ? image.Height - y : c;
    int j0 = x < 0 ? -x : 0, j1 = image.Width - x < c ? image.Width - x : c;
    for (int i = i0; i < i1; i++) {
        uint32_t* out = image.Pixels + (size_t)(y + i) * image.Pitch + x;
        const uint8_t* b = body + i * c;
        const uint8_t* e = edge + i * c;
        for (int j = j0; j < j1; j++)
            out[j] = (colour & (b[j] * 0x010101u)) | (uint32_t)e[j] << 24;
    }
}

size_t TextLineDrawnBytes(const std::string& line, int x, int pitch, int width) {
    int n = 0;
    size_t pos = 0;
    while (pos < line.size()) {
        int code = ReadChar(line, pos);
        n += Columns(code);
        if (x + pitch * (n + 1) / 2 >= width) break;
    }
    return pos;
}

void DrawTextLine(const std::string& line, int x, int y, uint32_t colour, const TextSurface& image,
                  int pitch) {
    size_t end = TextLineDrawnBytes(line, x, pitch, image.Width);
    int n = 0;
    size_t pos = 0;
    while (pos < end) {
        int code = ReadChar(line, pos);
        DrawGlyph(code, colour, x + pitch * n / 2, y, image);
        n += Columns(code);
    }
}

int CentredTextWidth(const std::string& line, int pitch) {
    return pitch * (int)line.size() / 2;
}

void DrawTextCentred(const std::string& line, int y, int pitch, const TextSurface& image, uint32_t colour) {
    int width = CentredTextWidth(line, pitch);
    if (image.Width < width) return;
    int x0 = (image.Width - width) / 2;
    int n = 0;
    size_t pos = 0;
    while (pos < line.size()) {
        int code = ReadChar(line, pos);
        DrawGlyph(code, colour, x0 + pitch * n / 2, y, image);
        n += Columns(code);
        if (x0 + pitch * (n + 2) / 2 >= image.Width) break;
    }
}

// [SECTION] Names

std::string SubstituteNames(const std::string& line, const std::string* names, int nameCount) {
    // Placeholders are matched on character boundaries, so the trail byte of one character
    // and the bytes after it never pass for "＄" and a digit.
    std::string s = line;
    for (int i = 0; i < 4; i++) {
        const std::string name = names && i < nameCount ? names[i] : std::string();
        const std::string placeholders[2] = {std::string("\x81\x90\x82") + (char)(0x4F + i), // ＄０..＄３
                                             std::string("$") + (char)('0' + i)};
        for (const std::string& placeholder : placeholders) {
            std::string out;
            size_t pos = 0;
            while (pos < s.size()) {
                if (s.compare(pos, placeholder.size(), placeholder) == 0) {
                    out += name; // the search goes on after the name, never inside it
                    pos += placeholder.size();
                    continue;
                }
                size_t start = pos;
                ReadChar(s, pos);
                out.append(s, start, pos - start);
            }
            s.swap(out);
        }
    }
    return s;
}

std::string SubstituteNames(const std::string& line) {
    return SubstituteNames(line, settings.Names, 4);
}

// [SECTION] Page

void TextInit() {
    ScriptCalls& calls = interp.Calls;
    calls.SubstituteNames = [](const std::string& line) { return SubstituteNames(line); };
    calls.SetPendingText = [](const std::string& line) { text.PendingText = line; };
    // A line handed over but not yet taken up counts as being revealed, so a second text record
    // cannot replace it before the reveal step has seen it.
    calls.TextRevealing = [] { return text.RevealState != 0 || !text.PendingText.empty(); };
    calls.SetSpeakerName = [](const std::string& name) { text.SpeakerName = name; };
    calls.SetAutoWait = SetAutoWait;
    calls.SetPageVoice = [](const std::string& name) { text.PageVoice = name; };
}

void SetAutoWait(int n) {
    if (global.AutoMode != 0) global.AutoCountdown = (n / 15 + 5) * (global.AutoMode + 1);
}

void TextStep() {
    if (global.SystemScreen != 0) return;
    if (!text.PendingText.empty()) {
        // A page holding the most lines it keeps takes further text onto its last line, so
        // nothing is lost and the reveal still starts at the new text.
        if ((int)text.PageLines.size() >= kMaxPageLines) {
            text.RevealPos = (int)text.PageLines.back().size() + 1;
            text.PageLines.back() += text.PendingText;
        } else {
            text.PageLines.push_back(text.PendingText);
            text.RevealPos = 1;
        }
        text.PendingText.clear();
        text.RevealState = 1;
        bool instant = UserSetting(kSettingInstantText) != 0;
        if (instant) text.RevealState = 2;
        if (text.Window.LineBegins) text.Window.LineBegins(instant);
    }
    if (text.RevealState == 0) return;
    if (global.AutoMode != 0) {
        if (global.AutoCountdown != 0) {
            global.AutoCountdown--;
            return;
        }
        global.AutoCountdown = global.AutoMode / 4;
    }
    if (text.PageLines.empty()) {
        text.RevealState = 0;
        return;
    }
    const std::string& line = text.PageLines.back();
    int drawn = 0;
    if (text.RevealPos < 1) text.RevealPos = 1;
    while ((size_t)text.RevealPos <= line.size()) {
        size_t pos = (size_t)text.RevealPos - 1;
        bool lineEnd = false;
        int code = LayOutChar(line, pos, text.TextColumn, text.TextRow, kGlyphWhite, lineEnd);
        text.RevealPos = (int)pos + 1;
        drawn += Columns(code);
        text.TextLayerDirty = 1;
        if (lineEnd) {
            SetAutoWait(text.RevealPos);
            text.RevealState = 0;
            return;
        }
        if (global.AutoMode != 0) {
            if (UserSetting(kSettingMessageSpeed) != kMessageSpeedInstant) return;
        } else if (!global.SkipHeld && text.RevealState != 2 && drawn >= 4) {
            return;
        }
    }
}

void FinishText() {
    if (text.RevealState != 1) return;
    text.RevealState = 2;
    TextStep();
}

void NextPage() {
    ClearLayer();
    text.TextRow = 0;
    text.TextColumn = 0;
    if (text.Window.PageFinished) text.Window.PageFinished();
    text.PageLines.clear();
    text.SpeakerName.clear();
    text.PageVoice.clear();
    if (text.Window.PageEnds) text.Window.PageEnds();
}

void RedrawPage(const std::vector<std::string>& lines, uint32_t colour) {
    ClearLayer();
    int column = 0, row = 0;
    for (const std::string& line : lines) {
        size_t pos = 0;
        bool lineEnd = false;
        while (pos < line.size())
            LayOutChar(line, pos, column, row, colour, lineEnd);
    }
    // Text the script adds to the redrawn page continues after it instead of overwriting it.
    text.TextColumn = column;
    text.TextRow = row;
}

int PageRowCount(const std::vector<std::string>& lines) {
    int column = 0, row = 0;
    bool any = false;
    for (const std::string& line : lines) {
        size_t pos = 0;
        bool lineEnd = false;
        while (pos < line.size()) {
            LayOutChar(line, pos, column, row, 0, lineEnd, false);
            any = true;
        }
    }
    return any ? row + 1 : 0;
}
