// Choices and click maps: the column of boxes, hover, the pick, a block with nothing shown, and
// the fade of a map area's hover picture.
#include "text/win_fixture.h"

#include "graphics/mmx.h"
#include "script/script.h"

namespace {

// Follows a choice block from opening to pick. Opening moves the game from mode 1 to mode 2 and
// builds the boxes and their images; a pick jumps the script, returns to mode 1 and releases both.
TEST_F(WinTest, ThreeChoicesFormAColumnAboveTheWindow) {
    StartWindow(); // the 500 × 40 box; the window of layout A at y = 400
    global.GameMode = 1;
    // The menu arrays are indexed by block depth, so the entries filled below must use the same
    // index 1.
    interp.BlockDepth = 1;
    interp.MenuCounts[1] = 3;
    for (int i = 0; i < 3; i++) {
        interp.MenuTexts[1][i] = std::string(1, char('a' + i));
        // Targets are stored from index 1, matching the hover number in which 0 means no choice,
        // while the texts start at 0.
        interp.MenuTargets[1][i + 1] = 100 + i;
    }
    OpenChoices();
    EXPECT_EQ(global.GameMode, 2);
    ASSERT_EQ(selectState.ChoiceCount, 3);
    // Boxes 40 pixels high with 20 between them put the tops 60 apart.
    const int tops[3] = {110, 170, 230};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(selectState.ChoiceRects[i].y1, tops[i]);
        EXPECT_EQ(selectState.ChoiceRects[i].y2, tops[i] + 40);
        EXPECT_EQ(selectState.ChoiceRects[i].x1, 70);
        EXPECT_EQ(selectState.ChoiceRects[i].x2, 570);
        EXPECT_GE(selectState.ChoiceTextImage[i], 0);
    }
    // Left and top edges belong to a box, right and bottom edges do not: (569, 149) is still in
    // the first box, while x = 570 or y = 150 is outside. The point at y = 165 falls in the gap.
    // The last point must stay on choice 3, because the pick below uses the hover it leaves.
    struct {
        int x, y, hovered;
    } points[] = {{70, 110, 1},  {569, 149, 1}, {570, 120, 0}, {300, 150, 0},
                  {300, 165, 0}, {300, 200, 2}, {300, 269, 3}};
    for (auto p : points) {
        Point(p.x, p.y);
        UpdateChoiceHover();
        EXPECT_EQ(selectState.HoveredChoice, p.hovered) << p.x << "," << p.y;
    }
    EXPECT_TRUE(PickChoice());
    // Choice 3 was hovered, and its target is 100 + 2 = 102.
    EXPECT_EQ(script.ScriptSlots[0].position, 102);
    EXPECT_EQ(global.GameMode, 1);
    EXPECT_EQ(selectState.ChoiceCount, 0);
    EXPECT_EQ(selectState.ChoiceTextImage[2], -1);
    EXPECT_EQ(selectState.ChoiceBackImage, -1);
}

// An empty block still enters choice mode, and a failed pick leaves it there, so the quick buttons
// are the way out that this test checks.
TEST_F(WinTest, ABlockWithEveryChoiceHiddenOpensEmptyAndCannotBePicked) {
    StartWindow();
    global.GameMode = 1;
    interp.MenuCounts[0] = 0;
    OpenChoices();
    EXPECT_EQ(global.GameMode, 2);
    EXPECT_EQ(selectState.ChoiceCount, 0);
    Point(320, 200);
    UpdateChoiceHover();
    EXPECT_FALSE(PickChoice());
    EXPECT_EQ(global.GameMode, 2);
    // The player still reaches the quick buttons in choice mode (a quick load gets them out).
    EndTransition(); // the boxes' fade in is over
    script.SystemVars[kSysStoryState] = 1;
    script.SystemVars[kSysWindowShown] = 1;
    // The callback captures nothing, so its counter needs static storage; it is then zeroed by
    // assignment because a static keeps its value if the test runs again in one process.
    static int loads;
    loads = 0;
    win.Actions.QuickLoad = [] { loads++; };
    Hover(6);
    // Choice mode is set again right before the refresh, so that the button state and the click
    // are both judged in that mode.
    global.GameMode = 2;
    RefreshQuickButtons();
    EXPECT_TRUE(QuickButtonClick());
    EXPECT_EQ(loads, 1);
}

// Each DrawClickMap call counts as one frame of the fade. HoveredChoice counts from 1 and
// MapHoverFade from 0, so area 1 uses fade entry 0.
TEST_F(WinTest, MapHoverFadesOutOverSixteenFramesAndReturnsAtOnce) {
    StartWindow();
    global.GameMode = 3;
    selectState.ChoiceCount = 1;
    selectState.ChoiceRects[0] = ChoiceRect{10, 10, 50, 50};
    selectState.HoveredChoice = 1;
    DrawClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 16);
    selectState.HoveredChoice = 0;
    int frames = 0;
    // The limit of 100 ends the loop with a failed count instead of a hang if the fade never
    // reaches zero.
    while (selectState.MapHoverFade[0] > 0 && frames < 100) {
        DrawClickMap();
        frames++;
    }
    EXPECT_EQ(frames, 16);
    // One more draw at zero must not take the fade below it.
    DrawClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 0);
    // Hovering again jumps straight to the full 16 with no fade in.
    selectState.HoveredChoice = 1;
    DrawClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 16);
    CloseClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 0);
    EXPECT_EQ(selectState.HoveredChoice, 0);
}

} // namespace

namespace {

TEST_F(WinTest, OpenChoicesComeBackAfterEveryDrawableRestore) {
    StartWindow();
    global.GameMode = 1;
    interp.MenuCounts[0] = 2;
    interp.MenuTexts[0][0] = "a";
    interp.MenuTexts[0][1] = "b";
    OpenChoices();
    EndTransition();
    RestoreGpuImages(0); // a display-mode switch
    EXPECT_GE(selectState.ChoiceBackImage, 0);
    EXPECT_GE(selectState.ChoiceTextImage[1], 0);
    int w = 0, h = 0;
    // A handle of 0 or more does not prove that the image exists, so its size is queried too. The
    // second query overwrites w, which therefore holds the window frame's width at the end.
    EXPECT_TRUE(GpuImageSize(selectState.ChoiceTextHoverImage[1], &w, &h));
    EXPECT_TRUE(GpuImageSize(win.WindowFrameImage, &w, &h));
    EXPECT_EQ(w, 600);
}

} // namespace

namespace {

// Each shown line takes the next pick number, counted from 1, even a remark that has no area. With
// the second line hidden the areas pick 1, 2 and 3; with the first hidden the remark takes 1 and
// the remaining areas pick 2 and 3. Lines past the given count are treated as hidden.
TEST(MapSection, ChoiceLinesAreasAndTheChoicesTheyPick) {
    const std::vector<std::string> list = {"#RULE_MAP_OLD", ":TOWN",  "GRA:MAP_BASE,MAP_HOVER",
                                           "*,10,20,30,40", "REMARK", "*,1,2,3,4,7,8",
                                           "*,5,5,9,9",     ":OTHER", "*,0,0,1,1"};
    struct Case {
        const char* what;
        std::vector<uint8_t> shown;
        std::vector<int> areaX1, picks;
    } cases[] = {
        // Choice lines 0..3: area, remark, area, area. The remark takes choice 1's place.
        {"all shown", {1, 1, 1, 1}, {10, 1, 5}, {1, 3, 4}},
        {"second hidden", {1, 0, 1, 1}, {10, 1, 5}, {1, 2, 3}},
        {"first hidden: its area goes", {0, 1, 1, 1}, {1, 5}, {2, 3}},
        {"a block with fewer choices than lines", {1, 1}, {10}, {1}},
        {"nothing shown", {0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        MapSection m;
        // The lower-case name must find ":TOWN", and a section with nothing shown still counts as
        // found.
        ASSERT_TRUE(ReadMapSection(list, "town", c.shown.data(), (int)c.shown.size(), m)) << c.what;
        EXPECT_EQ(m.Base, "MAP_BASE");
        EXPECT_EQ(m.Hover, "MAP_HOVER");
        ASSERT_EQ(m.AreaCount, (int)c.areaX1.size()) << c.what;
        for (int k = 0; k < m.AreaCount; k++) {
            // The left edges 10, 1 and 5 differ, so x1 alone tells which area was kept.
            EXPECT_EQ(m.Rects[k].x1, c.areaX1[k]) << c.what;
            EXPECT_EQ(m.Choice[k], c.picks[k]) << c.what;
        }
    }
    MapSection m;
    const uint8_t all[4] = {1, 1, 1, 1};
    ASSERT_TRUE(ReadMapSection(list, "TOWN", all, 4, m));
    EXPECT_EQ(m.SourceX[0], 10); // no hover position given: the area's own corner
    EXPECT_EQ(m.SourceY[0], 20);
    // Entry 1 is the second area, not the remark, and its two extra fields 7 and 8 give the hover
    // position.
    EXPECT_EQ(m.SourceX[1], 7);
    EXPECT_EQ(m.SourceY[1], 8);
    EXPECT_EQ(m.Rects[0].y2, 40);
    EXPECT_FALSE(ReadMapSection(list, "NOWHERE", all, 4, m));
    // Without the rule line the section exists but has no areas.
    std::vector<std::string> old(list.begin() + 1, list.end());
    ASSERT_TRUE(ReadMapSection(old, "TOWN", all, 4, m));
    // m held three areas after the earlier read, so zero also shows that a reused section does not
    // keep its old count.
    EXPECT_EQ(m.AreaCount, 0);
}

} // namespace
