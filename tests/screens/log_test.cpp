// The backlog: its three lists, the capacity rule and NextPage's hand-over of each page.
#include "screens/log.h"

#include <gtest/gtest.h>

#include "core/global.h"
#include "graphics/graph.h"
#include "screen_fixture.h"
#include "sjis_text.h"
#include "text/text.h"

namespace {

class BacklogListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        text = TextState{};
        graph.BackgroundName.clear();
        graph.SpriteCount = 0;
        BacklogInit();
    }
    void TearDown() override { BacklogInit(); }

    static void ExpectAligned() {
        ASSERT_EQ(backlog.Scenes.size(), backlog.Texts.size());
        ASSERT_EQ(backlog.Speakers.size(), backlog.Texts.size());
    }
};

TEST_F(BacklogListTest, The301stPageTrimsTheOldest50FromEveryList) {
    for (int i = 1; i <= kBacklogCapacity; i++)
        AppendBacklog("t" + std::to_string(i), "s" + std::to_string(i), "n" + std::to_string(i), "");
    ExpectAligned();
    EXPECT_EQ(backlog.Texts.size(), 300u);
    AppendBacklog("t301", "s301", "n301", "v301");
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 251u);
    // Entries 1..50 went; 51 is the oldest now and the lists still agree entry by entry.
    EXPECT_EQ(backlog.Texts.front(), "t51");
    EXPECT_EQ(backlog.Scenes.front(), "s51");
    EXPECT_EQ(backlog.Speakers.front(), "n51,");
    EXPECT_EQ(backlog.Texts.back(), "t301");
    EXPECT_EQ(backlog.Speakers.back(), "n301,v301");
    // Back at 300 the next page trims again.
    for (int i = 302; i <= 350; i++)
        AppendBacklog("t" + std::to_string(i), "", "", "");
    EXPECT_EQ(backlog.Texts.size(), 300u);
    AppendBacklog("t351", "", "", "");
    ExpectAligned();
    EXPECT_EQ(backlog.Texts.size(), 251u);
    EXPECT_EQ(backlog.Texts.front(), "t101");
}

TEST_F(BacklogListTest, NextPageHandsOverTheFinishedPageBeforeClearingIt) {
    text.PageLines = {"first", "second"};
    text.SpeakerName = "Akari";
    text.PageVoice = "AK001";
    graph.BackgroundName = "bg_room";
    graph.SpriteCount = 2;
    graph.SpriteNames[0] = "chr_a";
    graph.SpriteNames[1] = "chr_b";
    graph.SpriteNames[2] = "left_over"; // beyond SpriteCount: not in use
    NextPage();
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 1u);
    EXPECT_EQ(backlog.Texts[0], "first\nsecond");
    EXPECT_EQ(backlog.Scenes[0], "bg_room,chr_a,chr_b");
    EXPECT_EQ(backlog.Speakers[0], "Akari,AK001");
    EXPECT_TRUE(text.PageLines.empty());
    EXPECT_TRUE(text.SpeakerName.empty());
    EXPECT_TRUE(text.PageVoice.empty());

    // A page with a voice and no speaker or text is remembered; a blank page is not.
    graph.SpriteCount = 0;
    text.PageVoice = "AK002";
    NextPage();
    NextPage();
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 2u);
    EXPECT_EQ(backlog.Texts[1], "");
    EXPECT_EQ(backlog.Scenes[1], "bg_room");
    EXPECT_EQ(backlog.Speakers[1], ",AK002");
}

// ---- Display lines ----

struct LineCase {
    const char* what;
    std::string text, speaker;
    int rowBytes;
    std::vector<std::string> lines; // "> name | voice" for a header
};

std::vector<std::string> Shown(const std::vector<BacklogLine>& lines) {
    std::vector<std::string> out;
    for (const BacklogLine& l : lines)
        out.push_back(l.Header ? "> " + l.Text + " | " + l.Voice : l.Text);
    return out;
}

TEST(BacklogLinesTest, HeadersWrapAndNewlines) {
    const std::string a = Sjis("あ"), ten = Sjis("。"), ka = Sjis("か");
    const LineCase cases[] = {
        {"speaker and voice", "hi", "Akari,AK001", 10, {"> Akari | AK001", "hi", ""}},
        {"voice only", "hi", ",AK002", 10, {">  | AK002", "hi", ""}},
        {"speaker only", "hi", "Akari,", 10, {"> Akari | ", "hi", ""}},
        {"neither: no header", "hi", ",", 10, {"hi", ""}},
        {"a cut after the row's bytes", "abcdefgh", ",", 6, {"abcdef", "gh", ""}},
        // Byte 6 would be the first byte of "あ": the row ends one byte earlier.
        {"a cut one byte earlier", "abcde" + a + "f", ",", 6, {"abcde", a + "f", ""}},
        {"a new row at each newline", "ab\ncd\n\nef", ",", 10, {"ab", "cd", "", "ef", ""}},
        {"a newline in a full row", "abc\ndefghij", ",", 4, {"abc", "defg", "hij", ""}},
        // A row that is full right before a newline takes it: no empty row after it.
        {"a full row before a newline", "abcd\nef", ",", 4, {"abcd", "ef", ""}},
        {"a kept kinsoku before a newline", a + a + ten + "\n" + ka, ",", 4, {a + a + ten, ka, ""}},
        // "。" may not begin a row: it stays at the end of the full row, beyond its bytes.
        {"kinsoku kept on the row", a + a + ten + ka, ",", 4, {a + a + ten, ka, ""}},
        {"kinsoku after a newline stays", a + a + "\n" + ten, ",", 4, {a + a, ten, ""}},
        // A broken character (a lead byte before a newline) does not swallow the newline.
        {"a lead byte before a newline", "a\x82\nb", ",", 10, {"a\x82", "b", ""}},
        {"an empty page: only the empty line", "", ",", 10, {""}},
        // A row size below one character still moves on (two bytes at least).
        {"a tiny row", "abc", ",", -4, {"ab", "c", ""}},
    };
    for (const LineCase& c : cases) {
        std::vector<BacklogLine> lines;
        BacklogEntryLines(c.text, c.speaker, c.rowBytes, lines);
        EXPECT_EQ(Shown(lines), c.lines) << c.what;
    }
}

// ---- The backlog screen ----

constexpr uint32_t kBase = 0xFF102030, kBar = 0xFF404040, kThumb = 0xFF505050, kUp = 0xFF606060,
                   kUpLit = 0xFF616161, kDown = 0xFF707070, kDownLit = 0xFF717171, kVoice = 0xFF808080,
                   kVoiceLit = 0xFF818181;

class BacklogScreenTest : public ScreenTest {
  protected:
    static std::vector<TestPicture> BacklogPictures() {
        std::vector<TestPicture> p = DefaultPictures();
        p.push_back({"sys_bl_base", 64, 48, kBase});
        p.push_back({"sys_bl_bar", 48, 611, kBar});
        p.push_back({"sys_bl_cur", 48, 74, kThumb});
        p.push_back({"sys_bl_up1", 48, 46, kUp});
        p.push_back({"sys_bl_up2", 48, 46, kUpLit});
        p.push_back({"sys_bl_down1", 48, 46, kDown});
        p.push_back({"sys_bl_down2", 48, 46, kDownLit});
        p.push_back({"sys_bl_vr1", 40, 30, kVoice});
        p.push_back({"sys_bl_vr2", 40, 30, kVoiceLit});
        p.push_back({"bg_a", 64, 48, 0xFF0000AA});
        p.push_back({"bg_b", 64, 48, 0xFF00AA00});
        p.push_back({"chr", 100, 300, 0xFFAA0000});
        return p;
    }
    void SetUp() override {
        StartScreens(BacklogPictures());
        global.GameMode = 1;
        settings.DialogOffsets[5] = 150; // voice buttons at x = 250
    }
    // n one-line pages: each gives two display lines (the text and the empty line).
    static void Pages(int n, const std::string& speaker = "", const std::string& voice = "") {
        for (int i = 0; i < n; i++)
            AppendBacklog("page" + std::to_string(i), "bg_a", speaker, voice);
    }
    void Frame() { ComposeFrame(); }
};

TEST_F(BacklogScreenTest, SixteenLinesShowWithTheThumbAtTheTop) {
    Pages(8);
    OpenBacklog();
    EXPECT_EQ(global.SystemScreen, 2);
    ASSERT_EQ(backlog.DisplayLines.size(), 16u);
    EXPECT_EQ(backlog.First, 0);
    EXPECT_EQ(backlog.ThumbOffset, 0);
    EXPECT_EQ(backlog.RowsRendered, 16);
    Frame();
    EXPECT_EQ(Pixel(5, 5), kBase & 0xFFFFFF);
    EXPECT_EQ(Pixel(1210, 10), kUp & 0xFFFFFF);
    EXPECT_EQ(Pixel(1210, 670), kDown & 0xFFFFFF);
    EXPECT_EQ(Pixel(1210, 60), kThumb & 0xFFFFFF); // thumb over the bar's top
    EXPECT_EQ(Pixel(1210, 200), kBar & 0xFFFFFF);
    // Row 0 is "page0": five white squares of the 24-pixel pitch (a half-width step of 12).
    EXPECT_EQ(Pixel(200, 52), 0xFFFFFFu);
    EXPECT_EQ(Pixel(200 + 12 * 4, 52), 0xFFFFFFu);
    EXPECT_EQ(Pixel(200 + 12 * 5, 52), 0u);         // (the base picture covers only the corner)
    EXPECT_EQ(Pixel(200, 52 + 40), 0u);             // row 1 is the empty line
    EXPECT_EQ(Pixel(200, 52 + 40 * 14), 0xFFFFFFu); // page7 in row 14
}

TEST_F(BacklogScreenTest, ScrollingUpPastTheOldestLineTakesAsManyStepsDown) {
    Pages(15); // 30 display lines: the newest 16 show, the thumb at the bottom
    OpenBacklog();
    EXPECT_EQ(backlog.First, 14);
    EXPECT_EQ(backlog.ThumbOffset, kBacklogThumbTravel);
    for (int i = 0; i < 14; i++)
        BacklogWheel(1);
    EXPECT_EQ(backlog.First, 0);
    EXPECT_EQ(backlog.ThumbOffset, 0);
    // Up keeps counting while line count − scroll ≥ 0: 16 more steps, up to scroll 31.
    for (int i = 0; i < 40; i++)
        BacklogWheel(1);
    EXPECT_EQ(backlog.Scroll, 31);
    for (int i = 0; i < 16; i++)
        BacklogWheel(-1);
    EXPECT_EQ(backlog.First, 0);
    BacklogWheel(-1);
    EXPECT_EQ(backlog.First, 1);
    EXPECT_EQ(backlog.ThumbOffset, 1 * kBacklogThumbTravel / 14);
    for (int i = 0; i < 40; i++)
        BacklogWheel(-1);
    EXPECT_EQ(backlog.Scroll, 1); // never below the newest lines
    EXPECT_EQ(backlog.RowsRendered, 16);

    // Held on the up button: one line a frame while the left button is down, nothing after.
    Point(1210, 20);
    BacklogPointer();
    ASSERT_EQ(backlog.Pointed, kBacklogPointedUp);
    input.MouseButtons = kButtonLeft;
    BacklogHeld();
    BacklogHeld();
    EXPECT_EQ(backlog.Scroll, 3);
    input.MouseButtons = 0;
    BacklogHeld();
    EXPECT_EQ(backlog.Scroll, 3);
}

TEST_F(BacklogScreenTest, PointerRegionsAndVoicedRows) {
    AppendBacklog("a", "bg_a", "Akari", "AK001"); // rows 0..2: header, text, empty
    AppendBacklog("b", "bg_a", "", "");           // rows 3..4
    OpenBacklog();
    EXPECT_EQ(backlog.RowVoices[0], "AK001");
    EXPECT_EQ(backlog.RowVoices[1], "");
    struct Case {
        int x, y, pointed;
    } cases[] = {
        {1210, 5, 0},   {1210, 6, 1},   {1210, 51, 1},  {1210, 52, 3}, {1210, 662, 3},
        {1210, 663, 2}, {1210, 708, 2}, {1210, 709, 0}, {1199, 30, 0}, {1248, 30, 0},
        {200, 52, 10},  {459, 91, 10},  {460, 60, 0},   {199, 60, 0},  {250, 92, 0}, // row 1 has no voice
    };
    for (const Case& c : cases) {
        Point(c.x, c.y);
        BacklogPointer();
        EXPECT_EQ(backlog.Pointed, c.pointed) << c.x << "," << c.y;
    }
    // The voiced row's button at the settings' offset + 100, lit while pointed.
    Frame();
    EXPECT_EQ(Pixel(251, 53), kVoice & 0xFFFFFF);
    Point(300, 60);
    MouseMoved();
    Frame();
    EXPECT_EQ(Pixel(251, 53), kVoiceLit & 0xFFFFFF);
    // A left press replays (the clip is missing here: reported, the screen stays); the right closes.
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.SystemScreen, 2);
    EXPECT_TRUE(ButtonUp(kButtonLeft)); // taken, does nothing
    EXPECT_EQ(global.SystemScreen, 2);
    global.SkipHeld = 1;
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(global.SkipHeld, 0);
    EXPECT_TRUE(backlog.DisplayLines.empty());
}

TEST_F(BacklogScreenTest, QuickButtonThreeReturnToStoryAndThePicturesKept) {
    Pages(2);
    global.ClickWait = 1;
    QuickButtonAction(3);
    EXPECT_EQ(global.SystemScreen, 2);
    const BacklogPicture kept = backlog.Base;
    ReturnToStory();
    EXPECT_EQ(global.SystemScreen, 0);
    // Opened again: the pictures of the first opening serve.
    QuickButtonAction(3);
    EXPECT_EQ(backlog.Base.Sheet, kept.Sheet);
    EXPECT_EQ(backlog.Base.Image, kept.Image);
    CloseBacklog();
    // A full image reset frees them all: the next opening makes them again.
    RebuildScreenState(true);
    QuickButtonAction(3);
    EXPECT_NE(backlog.Base.Sheet, kept.Sheet);
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), kBase & 0xFFFFFF);
    EXPECT_EQ(Pixel(1210, 10), kUp & 0xFFFFFF);
    EXPECT_EQ(Pixel(200, 52), 0xFFFFFFu); // page0 in row 0
}

TEST_F(BacklogScreenTest, TheContextMenusLogItemAndBackspaceOpenTheScreen) {
    script.SystemVars[kSysStoryState] = 1;
    Pages(3);
    Point(600, 300);
    EXPECT_TRUE(ButtonDown(kButtonRight));
    ASSERT_EQ(systemMenu.Which, 1);
    Point(systemMenu.X + 10, systemMenu.Y + kContextMenuItemHeight * 3 + 5); // item 4, ログ
    MouseMoved();
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.SystemScreen, 2);
    EXPECT_TRUE(ButtonDown(kButtonRight)); // closes the backlog and opens no menu
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(systemMenu.Which, 0);
    EXPECT_TRUE(KeyDown(kKeyBackspace));
    EXPECT_EQ(global.SystemScreen, 2);
}

// Without any backlog picture the screen is drawn: the list still shows and scrolls.
class BacklogFallbackTest : public ScreenTest {};

TEST_F(BacklogFallbackTest, MissingPicturesAreDrawn) {
    StartScreens(DefaultPictures());
    global.GameMode = 1;
    for (int i = 0; i < 20; i++)
        AppendBacklog("line", "", "A", "V1");
    OpenBacklog();
    for (int i = 0; i < kBacklogPartCount; i++)
        EXPECT_EQ(backlog.Parts[i].Owned, 1) << i;
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x000000u);                // black base
    EXPECT_EQ(Pixel(1000 + 4, 300), 0xC0C0C0u);       // the panel behind the rows
    EXPECT_EQ(Pixel(1200, 300), 0x000000u);           // the bar's outline
    EXPECT_EQ(Pixel(1210, 300), 0x909090u);           // the bar: grey at alpha 192 over black
    EXPECT_EQ(Pixel(1210, 52 + 537 + 30), 0x3030FFu); // the thumb at the bottom (newest lines)
    BacklogWheel(1);
    EXPECT_EQ(backlog.Scroll, 2);
    CloseBacklog();
}

// ---- The page-back view ----

class PageBackTest : public BacklogScreenTest {
  protected:
    void SetUp() override {
        BacklogScreenTest::SetUp();
        // Three pages: on bg_a with a sprite, on bg_b, and the page now shown on bg_a.
        AppendBacklog("one", "bg_a,chr", "Akari", "AK001");
        AppendBacklog("two", "bg_b", "", "");
        AppendBacklog("three", "missing_picture", "", "");
        SetBackground("bg_a", -1);
        graph.SpriteCount = 1;
        graph.SpriteNames[0] = "chr";
        SetSprites(-1);
        text.PageLines = {"now"};
        RedrawPage(text.PageLines, kGlyphWhite);
        script.SystemVars[kSysWindowShown] = 1;
        ShowNamePlate("Hikaru", -1);
        global.ClickWait = 1;
    }
    uint32_t LayerPixel(int x, int y) { return text.TextLayer.Pixels[y * text.TextLayer.Pitch + x]; }
};

TEST_F(PageBackTest, StepsBackThroughPagesAndRestoresTheSceneExactly) {
    ComposeFrame();
    const std::vector<uint32_t> before = Picture();
    input.WheelDelta = 1;
    Point(100, 100);
    EXPECT_TRUE(WheelTurned());
    EXPECT_EQ(global.SystemScreen, 3);
    // The newest entry names a picture that no longer exists: its text shows without it.
    EXPECT_EQ(graph.BackgroundName, "missing_picture");
    EXPECT_EQ(graph.SpriteCount, 0);
    EXPECT_EQ(LayerPixel(0, 0), 0xFFFFFF00u); // yellow
    EXPECT_EQ(win.NamePlateState, 0);         // no speaker
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x000000u);

    PageBackWheel(1);
    PageBackWheel(1);
    EXPECT_EQ(graph.BackgroundName, "bg_a");
    EXPECT_EQ(graph.SpriteCount, 1);
    EXPECT_EQ(graph.SpriteNames[0], "chr");
    EXPECT_EQ(win.NamePlateText, "Akari");
    EXPECT_EQ(win.NamePlateState, 1);
    PageBackWheel(1); // the oldest: no further
    EXPECT_EQ(backlog.ViewIndex, 3);
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x0000AAu);

    PageBackClick(kButtonLeft); // newer
    EXPECT_EQ(graph.BackgroundName, "bg_b");
    ComposeFrame();
    EXPECT_EQ(Pixel(5, 5), 0x00AA00u);
    PageBackWheel(-1);
    EXPECT_EQ(backlog.ViewIndex, 1);
    // A click on the newest page leaves the view: scene, white page and plate as before.
    PageBackClick(kButtonLeft);
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(graph.BackgroundName, "bg_a");
    EXPECT_EQ(win.NamePlateText, "Hikaru");
    EXPECT_EQ(LayerPixel(0, 0), 0xFFFFFFFFu);
    ComposeFrame();
    const std::vector<uint32_t> after = Picture();
    ASSERT_EQ(after.size(), before.size());
    size_t differ = 0;
    while (differ < after.size() && after[differ] == before[differ])
        differ++;
    EXPECT_EQ(differ, after.size()) << "first difference at (" << differ % kScreenW << ", "
                                    << differ / kScreenW << "): " << std::hex << before[differ % after.size()]
                                    << " then " << after[differ % after.size()];
}

TEST_F(PageBackTest, TheRightButtonAndReturnToStoryLeave) {
    OpenPageBack();
    PageBackWheel(1);
    PageBackClick(kButtonRight);
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(graph.BackgroundName, "bg_a");
    OpenPageBack();
    ReturnToStory();
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(graph.BackgroundName, "bg_a");
    // A page from before the first background shows none, and leaving brings the scene back.
    AppendBacklog("earliest", "", "", "");
    OpenPageBack();
    EXPECT_EQ(graph.BackgroundImage, -1);
    ClosePageBack();
    EXPECT_GE(graph.BackgroundImage, 0);
}

} // namespace
