// Text unit: glyph slots and cells, text drawing, name substitution, the page reveal with its
// pacing, line-start rules, wrap and indent, the page end and the redraw, "_FONTSET.KVE".
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/global.h"
#include "core/init.h"
#include "platform/plat_font.h"
#include "platform/plat_sjis.h"
#include "sjis_text.h"
#include "script/script.h"
#include "text/text.h"

namespace {

int Code(const char* utf8) {
    std::string s = Sjis(utf8);
    return s.size() == 2 ? (unsigned char)s[0] << 8 | (unsigned char)s[1] : (unsigned char)s[0];
}

std::string Repeat(const char* utf8, int n) {
    std::string one = Sjis(utf8), out;
    for (int i = 0; i < n; i++)
        out += one;
    return out;
}

// A layout fixture: a glyph table of 1-pixel cells whose body is a per-slot mark and whose
// edge is opaque, pitch 2 (one pixel per half-width column) and 1 pixel per row, so that the
// text layer's pixel (column, row) names the character laid out there.
struct PageFixture : ::testing::Test {
    std::vector<uint32_t> pixels;
    static constexpr int kW = 64, kH = 16;

    void SetUp() override {
        text = TextState{};
        global = GlobalState{};
        settings.TextIndent = 0;
        script.GlobalInts[55 + 6] = 0;  // InstantText
        script.GlobalInts[55 + 14] = 0; // MessageSpeed
        text.GlyphCell = 1;
        text.GlyphTable.assign((size_t)kGlyphSlots * 2, 0);
        for (int slot = 0; slot < kGlyphSlots; slot++) {
            text.GlyphTable[slot * 2] = (uint8_t)(slot % 251 + 1);
            text.GlyphTable[slot * 2 + 1] = 255;
        }
        // As in a built table, codes that are never rendered keep blank slots.
        for (int code = 127; code <= 160; code++)
            BlankSlot(code);
        for (int lead = 0x81; lead <= 0xEF; lead++)
            BlankSlot(lead << 8 | 0x7F);
        pixels.assign(kW * kH, 0);
        text.TextLayer = TextSurface{pixels.data(), kW, kH, kW};
        text.TextPitchX = 2;
        text.TextPitchY = 1;
        text.TextColumns = 20;
        text.TextRows = 4;
    }
    void TearDown() override {
        text = TextState{};
        global = GlobalState{};
        settings.TextIndent = 0;
    }
    static void BlankSlot(int code) {
        if (GlyphSlot(code) < 0) return;
        text.GlyphTable[GlyphSlot(code) * 2] = 0;
        text.GlyphTable[GlyphSlot(code) * 2 + 1] = 0;
    }
    // The mark the fixture's table gives a character, as DrawGlyph writes it in white.
    static uint32_t Mark(int code) {
        uint32_t b = (uint32_t)(GlyphSlot(code) % 251 + 1);
        return 0xFF000000u | b * 0x010101u;
    }
    uint32_t At(int column, int row) const { return pixels[row * kW + column]; }
    int CountInk() const {
        int n = 0;
        for (uint32_t p : pixels)
            n += p != 0;
        return n;
    }
    void Show(const std::string& line) {
        text.PendingText = line;
        for (int i = 0; i < 200 && (i == 0 || text.RevealState != 0); i++)
            TextStep();
    }
};

} // namespace

TEST(GlyphSlotTest, MapsCodesToTheirSlots) {
    struct Case {
        int code, slot;
    } cases[] = {
        {31, -1},       {32, 0},        {126, 94},     {127, 95},      {223, 191},   {224, -1},
        {0x813F, -1},   {0x8140, 192},  {0x817F, 255}, {0x9FFC, 6050}, {0xA000, -1}, {0xE03F, -1},
        {0xE040, 6051}, {0xEFFC, 9074}, {0xEFFD, -1},  {0xF040, -1},   {0x8820, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphSlot(c.code), c.slot) << std::hex << c.code;
}

// A single ink pixel of level 64 at cell (3, 3) of a 7-pixel cell. The body is 255 there.
// Blur pass 1 (k 512, sum s, value 512 s >> 11 = s / 4): centre s = 2·255 = 510 → 127,
// edge neighbours s = 255 → 63, corners s = 127 → 31; the rest 0. Passes 2..4 (k 384, value
// 3 s / 16) widen that: the outline plane below was worked out by hand from those sums.
TEST(RenderGlyphTest, BodyLevelsAndOutlineOfAHandMadeCell) {
    text = TextState{};
    text.GlyphCell = 7;
    text.GlyphTable.assign((size_t)kGlyphSlots * 2 * 49, 0);
    const uint8_t dot[4] = {64, 0, 0, 0};
    // Box 1 × 1 at origin x 3; row = 0 + ascent 5 − origin y 4 + 2 = 3.
    RenderGlyphBitmap('A', dot, 4, 1, 1, 3, 4, 5);
    const uint8_t* body = text.GlyphTable.data() + GlyphSlot('A') * 2 * 49;
    const uint8_t* edge = body + 49;
    for (int i = 0; i < 49; i++)
        EXPECT_EQ(body[i], i == 3 * 7 + 3 ? 255 : 0) << i;
    const uint8_t want[49] = {
        0, 0,  0,  0,   0,  0,  0, //
        0, 18, 37, 47,  37, 18, 0, //
        0, 37, 79, 99,  79, 37, 0, //
        0, 47, 99, 124, 99, 47, 0, //
        0, 37, 79, 99,  79, 37, 0, //
        0, 18, 37, 47,  37, 18, 0, //
        0, 0,  0,  0,   0,  0,  0, //
    };
    for (int i = 0; i < 49; i++)
        EXPECT_EQ(edge[i], want[i]) << "row " << i / 7 << " col " << i % 7;

    // Levels: 0 stays 0, 1..63 are multiplied by 4, 64 and above become 255; ink outside the
    // cell is dropped.
    const uint8_t row[8] = {0, 1, 32, 63, 64, 70, 9, 9};
    RenderGlyphBitmap('B', row, 8, 8, 1, 0, 0, 0); // row = 0 + 0 − 0 + 2 = 2, columns 0..7
    const uint8_t* b = text.GlyphTable.data() + GlyphSlot('B') * 2 * 49;
    const uint8_t levels[7] = {0, 4, 128, 252, 255, 255, 36};
    for (int j = 0; j < 7; j++)
        EXPECT_EQ(b[2 * 7 + j], levels[j]) << j;
    text = TextState{};
}

TEST(DrawGlyphTest, BodyAndsTheColourAndEdgeIsAlphaClippedAtTheEdges) {
    text = TextState{};
    text.GlyphCell = 2;
    text.GlyphTable.assign((size_t)kGlyphSlots * 2 * 4, 0);
    uint8_t* cell = text.GlyphTable.data() + GlyphSlot(0x82A0) * 2 * 4;
    const uint8_t body[4] = {0x7C, 0xFF, 0x00, 0x10}, edge[4] = {0xFF, 0x80, 0x40, 0x00};
    memcpy(cell, body, 4);
    memcpy(cell + 4, edge, 4);
    std::vector<uint32_t> px(9, 0x11223344);
    TextSurface s{px.data(), 3, 3, 3};
    DrawGlyph(0x82A0, 0xFFFF00, 0, 0, s);
    EXPECT_EQ(px[0], 0xFF7C7C00u); // 0xFFFF00 AND 0x7C7C7C, alpha 0xFF
    EXPECT_EQ(px[1], 0x80FFFF00u);
    EXPECT_EQ(px[3], 0x40000000u); // no ink: black at the outline's alpha
    EXPECT_EQ(px[4], 0x00101000u); // the whole cell is written, alpha 0 included
    EXPECT_EQ(px[2], 0x11223344u);
    // Partly outside on every side: only the inner pixels change, nothing else is touched.
    std::fill(px.begin(), px.end(), 0x11223344);
    DrawGlyph(0x82A0, 0xFFFFFF, -1, -1, s);
    EXPECT_EQ(px[0], 0x00101010u);
    DrawGlyph(0x82A0, 0xFFFFFF, 2, 2, s);
    EXPECT_EQ(px[8], 0xFF7C7C7Cu);
    EXPECT_EQ(px[5], 0x11223344u);
    DrawGlyph(0x82A0, 0xFFFFFF, 100, -100, s);
    DrawGlyph(0xA040, 0xFFFFFF, 0, 0, s); // no slot: nothing
    EXPECT_EQ(px[4], 0x11223344u);
    text = TextState{};
}

TEST_F(PageFixture, DrawTextLineAndCentredStopAtTheRightEdge) {
    std::vector<uint32_t> px(10 * 2, 0);
    TextSurface s{px.data(), 10, 2, 10};
    // pitch 4: characters at x 0, 4; after the second, 0 + 4 · 5 / 2 = 10 reaches the width.
    DrawTextLine(Sjis("あいう"), 0, 0, 0xFFFFFF, s, 4);
    EXPECT_EQ(px[0], Mark(Code("あ")));
    EXPECT_EQ(px[4], Mark(Code("い")));
    EXPECT_EQ(px[8], 0u);
    // One-byte characters take half the pitch.
    std::fill(px.begin(), px.end(), 0);
    DrawTextLine("ab", 1, 1, 0xFFFFFF, s, 4);
    EXPECT_EQ(px[10 + 1], Mark('a'));
    EXPECT_EQ(px[10 + 3], Mark('b'));
    // Centred: 4 bytes at pitch 4 are 8 wide → x0 = 1; wider than the image draws nothing.
    std::fill(px.begin(), px.end(), 0);
    DrawTextCentred(Sjis("あい"), 0, 4, s, 0xFFFFFF);
    EXPECT_EQ(px[1], Mark(Code("あ")));
    EXPECT_EQ(px[5], Mark(Code("い")));
    std::fill(px.begin(), px.end(), 0);
    DrawTextCentred(Sjis("あいう"), 0, 4, s, 0xFFFFFF);
    for (uint32_t p : px)
        EXPECT_EQ(p, 0u);
}

TEST(SubstituteNamesTest, ReplacesBothPlaceholderKinds) {
    const std::string names[4] = {Sjis("太郎"), Sjis("花子"), "$1", ""};
    struct Case {
        std::string in, out;
    } cases[] = {
        {Sjis("＄１と$1"), Sjis("花子と花子")},
        {Sjis("＄０は$0、＄２"), Sjis("太郎は太郎、") + "$1"}, // names[2] is inserted unchanged...
        {"$3$4" + Sjis("＄３"), "$4"},                         // ...empty names remove the placeholder
        {"$", "$"},
        // "＝" (81 81) then 0x90 0x82 and 'P': the bytes 81 90 82 50 read as "＄１" only if a
        // match could start on a trail byte.
        {"\x81\x81\x90\x82P", "\x81\x81\x90\x82P"},
        {"\x81", "\x81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteNames(c.in, names, 4), c.out) << SjisToUtf8(c.in);
    // names[2] = "$1" is inserted by ＄２ after the "$1" pass has run, so it stays; the per-digit
    // order leaves a "$2"-carrying name for digit 0 to be replaced later.
    const std::string chain[4] = {"$2", "x", "y", ""};
    EXPECT_EQ(SubstituteNames("$0", chain, 4), "y");
}

TEST_F(PageFixture, KinsokuAndWrapAtTwentyColumns) {
    // 21 full-width characters ending in "。": the last may stand beyond the row, one row.
    Show(Repeat("あ", 20) + Sjis("。"));
    EXPECT_EQ(At(40, 0), Mark(Code("。")));
    EXPECT_EQ(text.TextRow, 0);
    NextPage();

    // "、" at position 21 followed by another character: the 20th comes down with it.
    Show(Repeat("あ", 19) + Sjis("い、う"));
    EXPECT_EQ(At(38, 0), 0u);
    EXPECT_EQ(At(0, 1), Mark(Code("い")));
    EXPECT_EQ(At(2, 1), Mark(Code("、")));
    EXPECT_EQ(At(4, 1), Mark(Code("う")));
    NextPage();

    // "。」" at the end of a full row: "。" may not begin a line itself, so it is not moved down
    // for the "」" after it; both stay on the row.
    Show(Repeat("あ", 19) + Sjis("。」"));
    EXPECT_EQ(At(38, 0), Mark(Code("。")));
    EXPECT_EQ(text.TextRow, 0);
    NextPage();

    // A plain 21st character wraps to the next row.
    Show(Repeat("あ", 20) + Sjis("い"));
    EXPECT_EQ(At(0, 1), Mark(Code("い")));
}

TEST_F(PageFixture, IndentKeepsOpeningBracketsFlush) {
    settings.TextIndent = 1;
    struct Case {
        const char* first;
        int column;
    } cases[] = {{"「", 0}, {"（", 0}, {"『", 0}, {"【", 0}, {"あ", 2}, {"」", 2}};
    for (const Case& c : cases) {
        Show(Sjis(c.first) + Repeat("あ", 20) + Sjis("い"));
        EXPECT_EQ(At(c.column, 0), Mark(Code(c.first))) << c.first;
        // Every wrapped row starts two columns in.
        EXPECT_EQ(At(0, 1), 0u) << c.first;
        EXPECT_NE(At(2, 1), 0u) << c.first;
        NextPage();
    }
    // A line-start break of the look-ahead indents too.
    Show(Repeat("あ", 18) + Sjis("い、う"));
    EXPECT_EQ(At(2, 1), Mark(Code("い")));
}

TEST_F(PageFixture, ConsecutiveLinesContinueAtTheLayoutPosition) {
    Show(Sjis("ああ"));
    Show(Sjis("い"));
    EXPECT_EQ(At(4, 0), Mark(Code("い")));
    ASSERT_EQ(text.PageLines.size(), 2u);
}

TEST_F(PageFixture, InvalidCodesDrawNothingButTakeTheirColumns) {
    // 0x80 and 0xA0: one column each; lead 0x88 with trail 0x20 (code 0x8820): two; a trail
    // byte 0x7F: two, blank; a lead byte ending the line: alone.
    Show("\x80\xA0\x88\x20\x88\x7F" + Sjis("あ") + "\x88");
    EXPECT_EQ(CountInk(), 1);
    EXPECT_EQ(At(6, 0), Mark(Code("あ")));
    EXPECT_EQ(text.RevealState, 0);
}

TEST_F(PageFixture, RevealsTwoFullWidthCharactersAFrame) {
    text.PendingText = Repeat("あ", 5);
    TextStep();
    EXPECT_NE(At(2, 0), 0u);
    EXPECT_EQ(At(4, 0), 0u);
    EXPECT_EQ(text.RevealPos, 5);
    EXPECT_EQ(text.RevealState, 1);
    TextStep();
    EXPECT_NE(At(6, 0), 0u);
    EXPECT_EQ(At(8, 0), 0u);
    TextStep();
    EXPECT_NE(At(8, 0), 0u);
    EXPECT_EQ(text.RevealState, 0);
    EXPECT_EQ(text.TextLayerDirty, 1);
    // One-byte characters: four a frame.
    Show("");
    text.PendingText = "abcdefg";
    TextStep();
    EXPECT_NE(At(10 + 3, 0), 0u);
    EXPECT_EQ(At(10 + 4, 0), 0u);
}

TEST_F(PageFixture, SkipAndInstantTextShowTheWholeLine) {
    global.SkipHeld = 1;
    text.PendingText = Repeat("あ", 10);
    TextStep();
    EXPECT_EQ(text.RevealState, 0);
    NextPage();
    global.SkipHeld = 0;
    script.GlobalInts[55 + 6] = 1;
    bool instantSeen = false;
    static bool* seen;
    seen = &instantSeen;
    text.Window.LineBegins = [](bool instant) { *seen = instant; };
    text.PendingText = Repeat("あ", 10);
    TextStep();
    EXPECT_TRUE(instantSeen);
    EXPECT_EQ(text.RevealState, 0);
    EXPECT_NE(At(18, 0), 0u);
}

TEST_F(PageFixture, SystemScreenHoldsTheReveal) {
    global.SystemScreen = 2;
    text.PendingText = Sjis("あ");
    TextStep();
    EXPECT_EQ(text.PendingText, Sjis("あ"));
    EXPECT_EQ(CountInk(), 0);
}

TEST_F(PageFixture, FinishTextShowsTheRestAtOnce) {
    text.PendingText = Repeat("あ", 8);
    TextStep();
    FinishText();
    EXPECT_EQ(text.RevealState, 0);
    EXPECT_NE(At(14, 0), 0u);
    // Nothing to finish: nothing happens.
    FinishText();
    EXPECT_EQ(text.RevealState, 0);
}

TEST_F(PageFixture, AutoPacingOneCharacterPerStep) {
    struct Case {
        int autoMode;
        int framesPerCharacter;
        int countdownAfterLine; // (len + 1) ÷ 15 + 5, times AutoMode + 1
    } cases[] = {{1, 1, (7 / 15 + 5) * 2}, {16, 5, (7 / 15 + 5) * 17}};
    for (const Case& c : cases) {
        global.AutoMode = c.autoMode;
        global.AutoCountdown = 0;
        text.PendingText = Repeat("あ", 3);
        std::vector<int> shownAt;
        for (int frame = 1; frame <= 20 && (text.RevealState != 0 || frame == 1); frame++) {
            int before = text.RevealPos;
            TextStep();
            if (text.RevealPos != before || (frame == 1 && text.RevealPos > 1)) shownAt.push_back(frame);
        }
        ASSERT_EQ(shownAt.size(), 3u) << c.autoMode;
        EXPECT_EQ(shownAt[1] - shownAt[0], c.framesPerCharacter) << c.autoMode;
        EXPECT_EQ(shownAt[2] - shownAt[1], c.framesPerCharacter) << c.autoMode;
        EXPECT_EQ(global.AutoCountdown, c.countdownAfterLine) << c.autoMode;
        NextPage();
    }
    // Message speed 255 shows the whole line in one paced step.
    global.AutoMode = 4;
    global.AutoCountdown = 0;
    script.GlobalInts[55 + 14] = 255;
    text.PendingText = Repeat("あ", 6);
    TextStep();
    EXPECT_EQ(text.RevealState, 0);
}

TEST_F(PageFixture, SetAutoWaitOnlyInAutoMode) {
    global.AutoCountdown = 3;
    SetAutoWait(100);
    EXPECT_EQ(global.AutoCountdown, 3);
    global.AutoMode = 2;
    SetAutoWait(10);
    EXPECT_EQ(global.AutoCountdown, 15);
    SetAutoWait(45);
    EXPECT_EQ(global.AutoCountdown, 24);
}

TEST_F(PageFixture, NextPageClearsTheLayerAndThePage) {
    static int pageEnds;
    pageEnds = 0;
    text.Window.PageEnds = [] { pageEnds++; };
    Show(Sjis("ああ"));
    text.SpeakerName = "a";
    text.PageVoice = "v";
    text.TextLayerDirty = 0;
    NextPage();
    EXPECT_EQ(CountInk(), 0);
    EXPECT_EQ(text.TextColumn, 0);
    EXPECT_EQ(text.TextRow, 0);
    EXPECT_TRUE(text.PageLines.empty());
    EXPECT_TRUE(text.SpeakerName.empty());
    EXPECT_TRUE(text.PageVoice.empty());
    EXPECT_EQ(text.TextLayerDirty, 1);
    EXPECT_EQ(pageEnds, 1);
}

TEST_F(PageFixture, RedrawPageLaysOutLikeTheRevealAndContinuesAfterIt) {
    text.RevealState = 1;
    RedrawPage({Repeat("あ", 19) + Sjis("い、"), Sjis("う")}, 0xFFFF00);
    // The look-ahead does not apply to the line's last character: "、" stands at column 40.
    EXPECT_EQ(At(38, 0), Mark(Code("い")) & 0xFFFFFF00u);
    EXPECT_EQ(At(40, 0), Mark(Code("、")) & 0xFFFFFF00u);
    EXPECT_EQ(At(0, 1), Mark(Code("う")) & 0xFFFFFF00u);
    EXPECT_EQ(text.RevealState, 1);
    EXPECT_EQ(text.TextColumn, 2);
    EXPECT_EQ(text.TextRow, 1);
    text.RevealState = 0;
    Show(Sjis("え"));
    EXPECT_EQ(At(2, 1), Mark(Code("え")));
}

TEST_F(PageFixture, AFullPageTakesFurtherTextOntoItsLastLine) {
    for (int i = 0; i < kMaxPageLines; i++)
        Show("a");
    Show("bc");
    ASSERT_EQ(text.PageLines.size(), (size_t)kMaxPageLines);
    EXPECT_EQ(text.PageLines.back(), "abc");
    EXPECT_EQ(text.RevealState, 0);
    // Every character shown once: 102 half-width columns are two rows of 40 and 22 more.
    EXPECT_EQ(text.TextRow, 2);
    EXPECT_EQ(text.TextColumn, 22);
}

TEST(KinsokuTest, TheLineStartRulesCoverTheirCharacters) {
    // Each of these may not begin a row: placed as the 21st character with one more after it,
    // it pulls the 20th down with it.
    const char* kinsoku[] = {"、", "。", "・", "？", "！", "々", "ー", "―",  "～", "…",  "」", "』",
                             "】", "－", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ",
                             "ヵ", "ヶ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ"};
    std::vector<uint32_t> px(64 * 4);
    for (const char* k : kinsoku) {
        text = TextState{};
        global = GlobalState{};
        text.GlyphCell = 1;
        text.GlyphTable.assign((size_t)kGlyphSlots * 2, 255);
        std::fill(px.begin(), px.end(), 0);
        text.TextLayer = TextSurface{px.data(), 64, 4, 64};
        text.TextPitchX = 2;
        text.TextPitchY = 1;
        text.TextColumns = 20;
        RedrawPage({Repeat("あ", 20) + Sjis(k) + "x"}, 0xFFFFFF);
        EXPECT_EQ(px[38], 0u) << k;
        EXPECT_EQ(text.TextRow, 1) << k;
    }
    text = TextState{};
}

TEST(FontsetTest, LoadsOnlyAFileMadeForThisCellAndFace) {
    std::string dir = AKARI_TEST_TMP "/fontset";
    std::string mkdir = "mkdir -p '" + dir + "'";
    ASSERT_EQ(system(mkdir.c_str()), 0);
    const int cell = 2;
    const std::string face = Sjis("ＭＳ ゴシック");
    std::vector<uint8_t> table((size_t)kGlyphSlots * 2 * cell * cell, 0x5A);
    WriteFontsetHeader(table, face, cell);
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary).write((const char*)bytes.data(), bytes.size());
        return dir + "/" + name;
    };
    std::string good = write("good.kve", table);
    std::vector<uint8_t> shorter(table.begin(), table.end() - 1), longer = table;
    longer.push_back(0);
    std::string bad[] = {write("short.kve", shorter), write("long.kve", longer), dir + "/missing.kve"};
    text = TextState{};
    for (const std::string& path : bad)
        EXPECT_FALSE(LoadFontset(path, face, cell)) << path;
    EXPECT_FALSE(LoadFontset(good, face, cell + 1));
    EXPECT_FALSE(LoadFontset(good, Sjis("ＭＳ 明朝"), cell));
    EXPECT_FALSE(LoadFontset(good, face + "x", cell));
    EXPECT_TRUE(text.GlyphTable.empty());
    ASSERT_TRUE(LoadFontset(good, face, cell));
    EXPECT_EQ(text.GlyphCell, cell);
    ASSERT_EQ(text.GlyphTable.size(), table.size());
    // The header lies in the space character's cell, which must stay blank.
    for (int i = 0; i < kFontsetHeaderSize; i++)
        EXPECT_EQ(text.GlyphTable[i], 0) << i;
    EXPECT_EQ(text.GlyphTable[kFontsetHeaderSize], 0x5A);
    EXPECT_EQ(text.GlyphTable.back(), 0x5A);
    text = TextState{};
}

TEST(BuildGlyphTableTest, RendersJapaneseWithAnOutline) {
    text = TextState{};
    ASSERT_TRUE(BuildGlyphTable(Sjis("ＭＳ ゴシック"), 18));
    ASSERT_EQ(text.GlyphCell, 33);
    ASSERT_EQ(text.GlyphTable.size(), (size_t)kGlyphSlots * 2 * 33 * 33);
    const int plane = 33 * 33;
    auto slot = [&](int code) { return text.GlyphTable.data() + (size_t)GlyphSlot(code) * 2 * plane; };
    for (int code : {Code("あ"), Code("漢"), (int)'A', 0xB1 /* half-width ｱ */}) {
        const uint8_t* body = slot(code);
        const uint8_t* edge = body + plane;
        int ink = 0, outlineOnly = 0, full = 0;
        for (int i = 0; i < plane; i++) {
            ink += body[i] != 0;
            full += body[i] == 255;
            outlineOnly += body[i] == 0 && edge[i] != 0;
            bool inner = i / 33 > 0 && i / 33 < 32 && i % 33 > 0 && i % 33 < 32;
            if (body[i] != 0 && inner) {
                EXPECT_NE(edge[i], 0) << code << " " << i; // inner ink is always covered
            }
        }
        EXPECT_GT(ink, 20) << code;
        EXPECT_GT(full, 5) << code;
        EXPECT_GT(outlineOnly, ink / 2) << code;
        // The cell's border rows and columns are never reached by the blur.
        for (int k = 0; k < 33; k++) {
            EXPECT_EQ(edge[k], 0);
            EXPECT_EQ(edge[32 * 33 + k], 0);
            EXPECT_EQ(edge[k * 33], 0);
        }
    }
    for (int code : {32, 127, 0xA0, 0x817F}) {
        const uint8_t* cell = slot(code);
        for (int i = 0; i < 2 * plane; i++)
            ASSERT_EQ(cell[i], 0) << code;
    }
    EXPECT_FALSE(BuildGlyphTable(Sjis("ＭＳ ゴシック"), kGlyphCellMax - 14));
    EXPECT_TRUE(text.GlyphTable.empty());
    text = TextState{};
}

TEST(TextSurfaceTest, ViewsA32BitCpuImage) {
    int image = CpuImageCreate(8, 4);
    ASSERT_GE(image, 0);
    TextSurface s = TextSurfaceOf(image);
    int pitch = 0;
    EXPECT_EQ((uint8_t*)s.Pixels, CpuImagePixels(image, &pitch));
    EXPECT_EQ(s.Width, 8);
    EXPECT_EQ(s.Height, 4);
    EXPECT_EQ(s.Pitch * 4, pitch);
    CpuImageDelete(image);
    int palette = CpuImageCreatePal8(8, 4);
    EXPECT_EQ(TextSurfaceOf(palette).Pixels, nullptr);
    CpuImageDelete(palette);
    EXPECT_EQ(TextSurfaceOf(-1).Pixels, nullptr);
    EXPECT_EQ(TextSurfaceOf(image).Width, 0);
}
