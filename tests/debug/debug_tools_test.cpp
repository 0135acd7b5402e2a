// Debug unit: small-font cells and drawing, pane layout, appending and trimming.
#include <gtest/gtest.h>

#include "debug/debug_tools.h"
#include "platform/plat_sjis.h"
#include "sjis_text.h"
#include "script/script.h"

namespace {

// A small font whose every cell is inked only in its top-left 2 × 2 pixels (intensity 0xF0),
// so each drawn character leaves one mark at its pen position.
struct SmallFontFixture : ::testing::Test {
    std::vector<uint32_t> px;
    static constexpr int kW = 200, kH = 20;
    void SetUp() override {
        debug.SmallFont.assign((size_t)kSmallFontCells * 256, 0);
        for (int cell = 0; cell < kSmallFontCells; cell++)
            for (int i : {0, 1, 16, 17})
                debug.SmallFont[(size_t)cell * 256 + i] = 0xF0;
        px.assign(kW * kH, 0x11111111);
    }
    void TearDown() override { debug.SmallFont.clear(); }
    TextSurface Surface() { return TextSurface{px.data(), kW, kH, kW}; }
    // Pen positions (x of each mark on row 0) in order.
    std::vector<int> Marks() const {
        std::vector<int> xs;
        for (int x = 0; x < kW; x++)
            if (px[x] != 0x11111111 && (x == 0 || px[x - 1] == 0x11111111)) xs.push_back(x);
        return xs;
    }
};

} // namespace

TEST(SmallFontCellTest, MapsCodesToCells) {
    struct Case {
        int code, cell;
    } cases[] = {{31, -1},
                 {32, 0},
                 {223, 191},
                 {224, -1},
                 {0x8140, 192},
                 {0x81FC, 192 + 188},
                 {0x8240, 192 + 189},
                 {0x9FFC, 192 + 30 * 189 + 188},
                 {0xE040, 192 + 31 * 189},
                 {0xEFFC, 192 + 46 * 189 + 188},
                 {0xF040, -1},
                 {0xA040, -1},
                 {0x8130, -1},
                 {0x81FD, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SmallFontCell(c.code), c.cell) << std::hex << c.code;
}

TEST_F(SmallFontFixture, WidthEightyDrawsAtMostEightBytes) {
    DrawSmallText(Sjis("あいうえおか"), 0, 0, Surface(), 0xFFFFFFFF, 80);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 16, 32, 48}));
    px.assign(kW * kH, 0x11111111);
    DrawSmallText("abcdefghij", 0, 0, Surface(), 0xFFFFFFFF, 80);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 8, 16, 24, 32, 40, 48, 56}));
    // A two-byte character starting on the last allowed byte is drawn whole.
    px.assign(kW * kH, 0x11111111);
    DrawSmallText("abcdefg" + Sjis("あ") + "z", 0, 0, Surface(), 0xFFFFFFFF, 80);
    EXPECT_EQ(Marks().back(), 56);
    EXPECT_NE(px[57], 0x11111111u);
}

TEST_F(SmallFontFixture, ControlCharactersAndInvalidCodesAdvanceAndDrawNothing) {
    DrawSmallText(std::string("a\x01\tb") + "\x81\x20" + "c" + "\x88\x20" + "d", 4, 0, Surface(), 0xFFFFFFFF,
                  200);
    // 'a' at 4; two control characters take 8 each; 'b' at 28; 0x8120 (not above 0x813F) takes
    // 8; 'c' at 44; 0x8820 (an invalid trail byte) draws nothing but takes 16; 'd' at 68.
    EXPECT_EQ(Marks(), (std::vector<int>{4, 28, 44, 68}));
}

TEST_F(SmallFontFixture, InkIsTheColourMaskedByIntensityAndOnlyInkChanges) {
    DrawSmallText("a", 0, 0, Surface(), 0xFF00FF80, 200);
    DrawSmallText("a", 0, 0, Surface(), 0xFFFFFF00, 200);
    EXPECT_EQ(px[0], 0xFFFFFF00u & 0xF0F0F0F0u); // the second colour only, no blending
    EXPECT_EQ(px[1], 0xF0F0F000u);
    EXPECT_EQ(px[2], 0x11111111u);
    EXPECT_EQ(px[kW * 2], 0x11111111u);
    // Text at and beyond the edges is clipped, never written outside.
    DrawSmallText("aaaa", -1, -1, Surface(), 0xFFFFFFFF, 200);
    DrawSmallText("aaaa", kW - 1, kH - 1, Surface(), 0xFFFFFFFF, 200);
    EXPECT_EQ(px[0], 0xF0F0F0F0u);
    EXPECT_EQ(px[kW * kH - 1], 0xF0F0F0F0u);
}

TEST(SmallFontTest, BuildRendersJapaneseIntoCells) {
    ASSERT_TRUE(BuildSmallFont());
    auto ink = [](int code) {
        int n = 0;
        const uint8_t* cell = debug.SmallFont.data() + (size_t)SmallFontCell(code) * 256;
        for (int i = 0; i < 256; i++)
            n += cell[i] != 0;
        return n;
    };
    std::string a = Sjis("あ");
    EXPECT_GT(ink((unsigned char)a[0] << 8 | (unsigned char)a[1]), 20);
    EXPECT_GT(ink('A'), 10);
    EXPECT_EQ(ink(' '), 0);
    EXPECT_EQ(ink(127), 0);
    debug.SmallFont.clear();
}

TEST(DebugPanesTest, LayoutFromTheDebugArea) {
    LayoutDebugPanes(640, 300);
    struct Rect {
        int x, y, w, h, visible;
    } want[kDebugPanes] = {
        {0, 0, 640, 200, 11},    {0, 200, 320, 100, 6},   {0, 300, 320, 100, 6},
        {320, 200, 320, 100, 6}, {320, 300, 320, 100, 6},
    };
    for (int i = 0; i < kDebugPanes; i++) {
        const DebugPane& p = debug.Panes[i];
        EXPECT_EQ(p.X, want[i].x) << i;
        EXPECT_EQ(p.Y, want[i].y) << i;
        EXPECT_EQ(p.Width, want[i].w) << i;
        EXPECT_EQ(p.Height, want[i].h) << i;
        EXPECT_EQ(p.VisibleLines, want[i].visible) << i;
        EXPECT_EQ(p.Pixels.size(), (size_t)want[i].w * want[i].h) << i;
        EXPECT_EQ(p.Lines.size(), i == 0 ? 0u : 1u) << i; // each log starts with an empty line
    }
    // The log panes are filled with their colour at half opacity.
    EXPECT_EQ(debug.Panes[1].Pixels[0], 0x80800000u);
    EXPECT_EQ(debug.Panes[4].Pixels[0], 0x80606060u);
    // Absurd areas from the settings file are bounded, negative ones empty.
    LayoutDebugPanes(-5, 100000);
    EXPECT_EQ(debug.Panes[0].Width, 0);
    EXPECT_LE(debug.Panes[0].Height, 2048);
    PaneAppend(0, "x"); // drawing into an empty pane is harmless
    LayoutDebugPanes(0, 0);
}

TEST(DebugPanesTest, LogPanesDropTheirOldestLinesButPaneOneKeepsAll) {
    LayoutDebugPanes(640, 300);
    for (int pane : {1, 2}) {
        DebugPane& p = debug.Panes[pane];
        for (int i = 1; i <= 100; i++)
            PaneAppend(pane, std::to_string(i)); // 101 lines with the empty one
        ASSERT_EQ(p.Lines.size(), 101u);
        PaneAppend(pane, "next");
        if (pane == 1) {
            EXPECT_EQ(p.Lines.size(), 102u);
        } else {
            EXPECT_EQ(p.Lines.size(), 82u);
            EXPECT_EQ(p.Lines.front(), "20");
        }
        EXPECT_EQ(p.Lines.back(), "next");
        // The end stays visible.
        EXPECT_EQ(p.FirstLine, (int)p.Lines.size() - p.VisibleLines);
    }
    PaneAppend(7, "ignored");
    PaneAppend(-1, "ignored");
    LayoutDebugPanes(0, 0);
}

TEST(DebugPanesTest, ListingShowsOneLinePerSourceLineFromTheTop) {
    LayoutDebugPanes(640, 300);
    script.ScriptSlots[0].name = "NO_SUCH_SCRIPT_SOURCE";
    script.ScriptSlots[0].sourceLines = 30;
    debug.Panes[0].FirstLine = 9;
    PaneShowListing();
    EXPECT_EQ(debug.Panes[0].Lines.size(), 30u);
    EXPECT_EQ(debug.Panes[0].Lines[29], "   30");
    EXPECT_EQ(debug.Panes[0].FirstLine, 0);
    script.ScriptSlots[0].name.clear();
    script.ScriptSlots[0].sourceLines = 0;
    LayoutDebugPanes(0, 0);
}
