// Font layer: face matching by family and by style, glyph bitmaps in 65 levels, refusals.
// Runs against the Japanese faces the package list installs (IPA Gothic and Mincho).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/plat_font.h"
#include "platform/plat_sjis.h"
#include "sjis_text.h"

namespace {

int Code(const char* utf8) {
    std::string s = Sjis(utf8);
    return (unsigned char)s[0] << 8 | (unsigned char)s[1];
}

} // namespace

TEST(PlatFontTest, MatchesFamiliesThenStyles) {
    struct Case {
        const char* face;
        const char* fileHas; // part of the chosen file's name
    } cases[] = {
        {"ＭＳ 明朝", "mincho"},     // no such family: serif, lang ja
        {"ＭＳ ゴシック", "gothic"}, // monospace, lang ja
        {"MS UI Gothic", "gothic"},  // sans-serif, lang ja
        {"", "gothic"},              // the system's choice, still Japanese
        {"IPAPGothic", "ipagp"},     // an installed family by its name
        {"IPA P明朝", "ipamp"},      // ... or its localised name
    };
    for (const Case& c : cases) {
        int f = PlatFontOpen(Sjis(c.face), 24);
        ASSERT_GE(f, 0) << c.face;
        std::string file = PlatFontFile(f);
        std::transform(file.begin(), file.end(), file.begin(), ::tolower);
        EXPECT_NE(file.find(c.fileHas), std::string::npos) << c.face << " → " << file;
        EXPECT_GT(PlatFontAscent(f), 15) << c.face;
        EXPECT_LT(PlatFontAscent(f), 26) << c.face;
        PlatFontClose(f);
    }
}

TEST(PlatFontTest, GlyphBitmapsUseSixtyFiveLevels) {
    int f = PlatFontOpen(Sjis("ＭＳ ゴシック"), 24);
    ASSERT_GE(f, 0);
    static uint8_t buf[65536];
    PlatGlyphMetrics m;
    int size = PlatFontGlyph(f, Code("あ"), buf, sizeof buf, &m);
    ASSERT_GT(size, 0);
    EXPECT_EQ(size, m.Pitch * m.BlackBoxHeight);
    EXPECT_EQ(m.Pitch % 4, 0);
    EXPECT_GE(m.Pitch, m.BlackBoxWidth);
    EXPECT_EQ(m.AdvanceX, 24);
    EXPECT_GT(m.OriginY, 10); // the box's top stands well above the baseline
    int top = 0, grey = 0;
    for (int i = 0; i < size; i++) {
        ASSERT_LE(buf[i], kPlatGlyphLevels);
        top += buf[i] == kPlatGlyphLevels;
        grey += buf[i] > 0 && buf[i] < kPlatGlyphLevels;
    }
    EXPECT_GT(top, 10);
    EXPECT_GT(grey, 10);
    // Row padding is blank.
    for (int i = 0; i < m.BlackBoxHeight; i++)
        for (int j = m.BlackBoxWidth; j < m.Pitch; j++)
            EXPECT_EQ(buf[i * m.Pitch + j], 0);

    // A space has no ink but an advance; one-byte and half-width kana codes render.
    EXPECT_EQ(PlatFontGlyph(f, ' ', buf, sizeof buf, &m), 0);
    EXPECT_EQ(m.AdvanceX, 12);
    EXPECT_GT(PlatFontGlyph(f, 'A', buf, sizeof buf, &m), 0);
    EXPECT_GT(PlatFontGlyph(f, 0xB1, buf, sizeof buf, &m), 0);
    // Refusals: codes CP932 lacks, a buffer too small, a bad handle.
    for (int code : {0x80, 0xA0, 0x817F, 0x8120, 0x85A0 /* unassigned */, 0x10000, -5})
        EXPECT_EQ(PlatFontGlyph(f, code, buf, sizeof buf, &m), -1) << std::hex << code;
    EXPECT_EQ(PlatFontGlyph(f, Code("あ"), buf, 16, &m), -1);
    EXPECT_EQ(PlatFontGlyph(-1, 'A', buf, sizeof buf, &m), -1);
    EXPECT_EQ(PlatFontGlyph(kMaxPlatFonts, 'A', buf, sizeof buf, &m), -1);
    PlatFontClose(f);
    EXPECT_EQ(PlatFontGlyph(f, 'A', buf, sizeof buf, &m), -1);
}

TEST(PlatFontTest, RefusesBadSizesAndRunsOutOfHandles) {
    EXPECT_EQ(PlatFontOpen("IPAGothic", 0), -1);
    EXPECT_EQ(PlatFontOpen("IPAGothic", 256), -1);
    std::vector<int> open;
    for (int i = 0; i < kMaxPlatFonts; i++)
        open.push_back(PlatFontOpen("IPAGothic", 16));
    for (int h : open)
        EXPECT_GE(h, 0);
    EXPECT_EQ(PlatFontOpen("IPAGothic", 16), -1);
    for (int h : open)
        PlatFontClose(h);
    PlatFontClose(-1);
    EXPECT_EQ(PlatFontAscent(-1), 0);
}

TEST(PlatFontTest, FamilyListHoldsTheJapaneseNames) {
    std::vector<std::string> families = PlatFontFamilies();
    auto has = [&](const char* utf8) {
        return std::count(families.begin(), families.end(), Sjis(utf8)) == 1;
    };
    EXPECT_TRUE(has("IPAGothic"));
    EXPECT_TRUE(has("IPAゴシック"));
    EXPECT_TRUE(has("IPA明朝"));
    EXPECT_FALSE(has("メイリオ"));
    EXPECT_TRUE(PlatFontFamilyInstalled(Sjis("IPAゴシック")));
    EXPECT_FALSE(PlatFontFamilyInstalled(Sjis("メイリオ")));
    EXPECT_FALSE(PlatFontFamilyInstalled(""));
}
