// Choices and click maps: the column of boxes, hover, the pick, a block with nothing shown, and
// the fade of a map area's hover picture.
#include "text/win_fixture.h"

#include "graphics/mmx.h"
#include "script/script.h"

namespace {

TEST_F(WinTest, ThreeChoicesFormAColumnAboveTheWindow) {
    StartWindow(); // the 500 × 40 box; the window of layout A at y = 400
    global.GameMode = 1;
    interp.BlockDepth = 1;
    interp.MenuCounts[1] = 3;
    for (int i = 0; i < 3; i++) {
        interp.MenuTexts[1][i] = std::string(1, char('a' + i));
        interp.MenuTargets[1][i + 1] = 100 + i;
    }
    OpenChoices();
    EXPECT_EQ(global.GameMode, 2);
    ASSERT_EQ(selectState.ChoiceCount, 3);
    const int tops[3] = {110, 170, 230};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(selectState.ChoiceRects[i].y1, tops[i]);
        EXPECT_EQ(selectState.ChoiceRects[i].y2, tops[i] + 40);
        EXPECT_EQ(selectState.ChoiceRects[i].x1, 70);
        EXPECT_EQ(selectState.ChoiceRects[i].x2, 570);
        EXPECT_GE(selectState.ChoiceTextImage[i], 0);
    }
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
    EXPECT_EQ(script.ScriptSlots[0].position, 102);
    EXPECT_EQ(global.GameMode, 1);
    EXPECT_EQ(selectState.ChoiceCount, 0);
    EXPECT_EQ(selectState.ChoiceTextImage[2], -1);
    EXPECT_EQ(selectState.ChoiceBackImage, -1);
}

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
    static int loads;
    loads = 0;
    win.Actions.QuickLoad = [] { loads++; };
    Hover(6);
    global.GameMode = 2;
    RefreshQuickButtons();
    EXPECT_TRUE(QuickButtonClick());
    EXPECT_EQ(loads, 1);
}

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
    while (selectState.MapHoverFade[0] > 0 && frames < 100) {
        DrawClickMap();
        frames++;
    }
    EXPECT_EQ(frames, 16);
    DrawClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 0);
    selectState.HoveredChoice = 1;
    DrawClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 16);
    CloseClickMap();
    EXPECT_EQ(selectState.MapHoverFade[0], 0);
    EXPECT_EQ(selectState.HoveredChoice, 0);
}

} // namespace
