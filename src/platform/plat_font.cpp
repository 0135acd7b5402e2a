// Font faces through fontconfig, glyph bitmaps through FreeType. Shift-JIS codes are turned
// into Unicode with one CP932 converter kept open for the run (a table filled on first use),
// since the glyph table asks for some 9,000 characters in a row at start-up.
#include "platform/plat_font.h"

#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include "platform/plat_sjis.h"

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadCount = 0xFD - kLeadFirst; // leads 0x81..0xFC
constexpr uint32_t kUnmapped = 0xFFFFFFFF;    // a two-byte code CP932 does not define
constexpr uint32_t kUnknown = 0;              // not converted yet

struct OpenFace {
    FT_Face Face; // null when the handle is free
    int Em;
    bool Hinted;
    int Ascent, Descent;
    std::string File, Family;
};

struct PlatFontState {
    bool FreeTypeTried;
    FT_Library Library;
    bool FontconfigReady;
    iconv_t Converter; // CP932 → UTF-32LE, opened on first use
    bool ConverterTried;
    OpenFace Faces[kMaxPlatFonts];
    uint32_t Unicode[kLeadCount * 256]; // two-byte code → code point, kUnknown until asked
};

PlatFontState fonts;

bool FreeTypeReady() {
    if (!fonts.FreeTypeTried) {
        fonts.FreeTypeTried = true;
        if (FT_Init_FreeType(&fonts.Library) != 0) fonts.Library = nullptr;
    }
    return fonts.Library != nullptr;
}

bool FontconfigReady() {
    if (!fonts.FontconfigReady) {
        fonts.FontconfigReady = FcInit() == FcTrue;
        // Releases the configuration at exit; fontconfig otherwise leaves part of it unreachable.
        if (fonts.FontconfigReady) atexit(FcFini);
    }
    return fonts.FontconfigReady;
}

// Code point of a one-byte code or a two-byte Shift-JIS code, or kUnmapped.
uint32_t CodeToUnicode(int code) {
    if (code >= 0 && code < 0x80) return (uint32_t)code;
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (uint32_t)(code - 0xA1); // half-width kana
    if (code < 0x100) return kUnmapped;
    int lead = code >> 8, trail = code & 0xFF;
    if (lead < kLeadFirst || lead > 0xFC || trail < 0x40 || trail == 0x7F || trail > 0xFC) return kUnmapped;
    uint32_t& entry = fonts.Unicode[(lead - kLeadFirst) * 256 + trail];
    if (entry != kUnknown) return entry;
    entry = kUnmapped;
    if (!fonts.ConverterTried) {
        fonts.ConverterTried = true;
        fonts.Converter = iconv_open("UTF-32LE", "CP932");
    }
    if (fonts.Converter == (iconv_t)-1 || !fonts.ConverterTried) return entry;
    char in[2] = {(char)lead, (char)trail};
    unsigned char out[8];
    char* src = in;
    char* dst = (char*)out;
    size_t left = 2, room = sizeof out;
    iconv(fonts.Converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(fonts.Converter, &src, &left, &dst, &room) != (size_t)-1 && left == 0 && room == 4)
        entry = out[0] | out[1] << 8 | out[2] << 16 | (uint32_t)out[3] << 24;
    return entry;
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// The generic family a face name stands for when no family of that name is installed.
const char* StyleFamily(const std::string& utf8Name) {
    if (Contains(utf8Name, "明朝") || Contains(utf8Name, "Mincho") || Contains(utf8Name, "mincho"))
        return "serif";
    // The full-width gothic faces keep every character on the cell grid; "MS UI Gothic" and
    // the other proportional gothics are plain sans-serif.
    if (Contains(utf8Name, "ゴシック") || (Contains(utf8Name, "Gothic") && !Contains(utf8Name, "UI Gothic")))
        return "monospace";
    return "sans-serif";
}

// Font file and index of an installed family named exactly name; the first in file-name order
// so the choice does not depend on the cache's order.
bool FindFamily(const std::string& utf8Name, std::string& file, int& index, std::string& family) {
    if (utf8Name.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)utf8Name.c_str());
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool found = false;
    if (set) {
        // Prefer a regular style (a family may also ship bold or italic files), then the first
        // file name.
        int bestRank = 2;
        for (int i = 0; i < set->nfont; i++) {
            FcChar8* f = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) != FcResultMatch) continue;
            FcChar8* style = nullptr;
            bool regular = FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) != FcResultMatch ||
                           strcmp((const char*)style, "Regular") == 0 ||
                           strcmp((const char*)style, "Book") == 0;
            int rank = regular ? 0 : 1;
            if (found && (rank > bestRank || (rank == bestRank && strcmp((const char*)f, file.c_str()) >= 0)))
                continue;
            int n = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &n);
            file = (const char*)f;
            index = n;
            family = utf8Name;
            bestRank = rank;
            found = true;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

bool MatchStyle(const std::string& utf8Name, std::string& file, int& index, std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)StyleFamily(utf8Name));
    FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* f = nullptr;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) {
            int n = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &n);
            file = (const char*)f;
            index = n;
            family = FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch ? (const char*)fam : "";
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

OpenFace* FaceOf(int font) {
    if (font < 0 || font >= kMaxPlatFonts || !fonts.Faces[font].Face) return nullptr;
    return &fonts.Faces[font];
}

int RoundUp26(FT_Pos v) {
    return (int)((v + 63) >> 6);
}

} // namespace

int PlatFontOpen(const std::string& face, int emPixels, bool hinted) {
    if (emPixels < 1 || emPixels > 255 || !FreeTypeReady() || !FontconfigReady()) return -1;
    int slot = -1;
    for (int i = 0; i < kMaxPlatFonts && slot < 0; i++)
        if (!fonts.Faces[i].Face) slot = i;
    if (slot < 0) return -1;
    std::string utf8 = SjisToUtf8(face);
    std::string file, family;
    int index = 0;
    if (!FindFamily(utf8, file, index, family) && !MatchStyle(utf8, file, index, family)) return -1;
    FT_Face ft = nullptr;
    if (FT_New_Face(fonts.Library, file.c_str(), index, &ft) != 0) return -1;
    if (FT_Set_Pixel_Sizes(ft, 0, (FT_UInt)emPixels) != 0) {
        FT_Done_Face(ft);
        return -1;
    }
    OpenFace& f = fonts.Faces[slot];
    f.Face = ft;
    f.Em = emPixels;
    f.Hinted = hinted;
    // The line metrics the Windows text metrics report: the OS/2 table's Windows ascent and
    // descent scaled to the em and rounded (FreeType's own size metrics round up, which puts
    // the baseline a pixel lower than the games were laid out for).
    int upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1;
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(ft, FT_SFNT_OS2);
    long ascent = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
    long descent = os2 && os2->usWinAscent ? os2->usWinDescent : -ft->descender;
    if (FT_IS_SCALABLE(ft)) {
        f.Ascent = (int)((ascent * emPixels * 2 + upem) / (2 * upem));
        f.Descent = (int)((descent * emPixels * 2 + upem) / (2 * upem));
    } else {
        f.Ascent = RoundUp26(ft->size->metrics.ascender);
        f.Descent = RoundUp26(-ft->size->metrics.descender);
    }
    f.File = file;
    f.Family = family;
    return slot;
}

void PlatFontClose(int font) {
    OpenFace* f = FaceOf(font);
    if (!f) return;
    FT_Done_Face(f->Face);
    *f = OpenFace{};
}

int PlatFontAscent(int font) {
    OpenFace* f = FaceOf(font);
    return f ? f->Ascent : 0;
}

int PlatFontDescent(int font) {
    OpenFace* f = FaceOf(font);
    return f ? f->Descent : 0;
}

std::string PlatFontFile(int font) {
    OpenFace* f = FaceOf(font);
    return f ? f->File : std::string();
}

std::string PlatFontFamily(int font) {
    OpenFace* f = FaceOf(font);
    return f ? f->Family : std::string();
}

bool PlatFontHasJapanese(int font) {
    OpenFace* f = FaceOf(font);
    // Hiragana A and the kanji for "character": a face with both draws Japanese text.
    return f && FT_Get_Char_Index(f->Face, 0x3042) != 0 && FT_Get_Char_Index(f->Face, 0x5B57) != 0;
}

int PlatFontGlyph(int font, int code, uint8_t* buffer, int bufferSize, PlatGlyphMetrics* m) {
    OpenFace* f = FaceOf(font);
    if (!f || !m) return -1;
    uint32_t cp = CodeToUnicode(code);
    if (cp == kUnmapped) return -1;
    FT_UInt index = FT_Get_Char_Index(f->Face, cp);
    if (index == 0) return -1;
    // Outlines only: some Japanese faces carry embedded two-level bitmaps for small sizes,
    // which would lose the grey levels the outline plane is blurred from.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (f->Hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
    if (FT_Load_Glyph(f->Face, index, flags) != 0) return -1;
    FT_GlyphSlot g = f->Face->glyph;
    if (g->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return -1;
    const FT_Bitmap& b = g->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.rows > 0) return -1;
    *m = PlatGlyphMetrics{};
    m->AdvanceX = (int)((g->advance.x + 32) >> 6);
    if (b.rows == 0 || b.width == 0) return 0;
    int width = (int)b.width, height = (int)b.rows;
    int pitch = (width + 3) & ~3;
    if ((long)pitch * height > bufferSize || !buffer) return -1;
    int levels = b.num_grays > 1 ? b.num_grays - 1 : 255;
    for (int i = 0; i < height; i++) {
        const unsigned char* src = b.buffer + (long)i * b.pitch;
        uint8_t* dst = buffer + (long)i * pitch;
        for (int j = 0; j < width; j++)
            dst[j] = (uint8_t)((src[j] * kPlatGlyphLevels + levels / 2) / levels);
        for (int j = width; j < pitch; j++)
            dst[j] = 0;
    }
    m->BlackBoxWidth = width;
    m->BlackBoxHeight = height;
    m->Pitch = pitch;
    m->OriginX = g->bitmap_left;
    m->OriginY = g->bitmap_top;
    return pitch * height;
}

std::vector<std::string> PlatFontFamilies() {
    std::vector<std::string> names;
    if (!FontconfigReady()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; i++) {
            FcChar8* fam = nullptr;
            for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &fam) == FcResultMatch; n++) {
                std::string sjis;
                if (!Utf8ToSjis((const char*)fam, sjis)) continue;
                bool seen = false;
                for (const std::string& s : names)
                    seen = seen || s == sjis;
                if (!seen) names.push_back(sjis);
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return names;
}

bool PlatFontFamilyInstalled(const std::string& family) {
    std::string file, name;
    int index = 0;
    return FontconfigReady() && FindFamily(SjisToUtf8(family), file, index, name);
}
