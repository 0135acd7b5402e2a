// The context menu and the top bar: opening by a right click or the pointer at the top, the
// enabling by the save lock and the skip rule, the pointed item, the clicks and their actions,
// and the right-click action setting.
#include "screen_fixture.h"

namespace {

class SystemMenuTest : public ScreenTest {
  protected:
    void SetUp() override { Start(DefaultPictures()); }
    void Raw(int x, int y) {
        input.MouseRawX = x;
        input.MouseRawY = y;
        Point(x - global.ScreenOriginX, y - global.ScreenOriginY);
        MouseMoved();
    }
    // Pointer on item i (1..6) of the open context menu.
    void PointItem(int i) {
        Point(systemMenu.X + 10, systemMenu.Y + kContextMenuItemHeight * (i - 1) + 5);
        MouseMoved();
    }
};

TEST_F(SystemMenuTest, ARightClickOpensTheMenuAndARightClickOnItOnlyClosesIt) {
    Point(630, 470); // near the corner: the menu moves left and up to stay inside
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(systemMenu.Which, 1);
    EXPECT_EQ(systemMenu.X, 640 - kContextMenuWidth);
    EXPECT_EQ(systemMenu.Y, 480 - kContextMenuHeight);
    PointItem(3); // オート
    EXPECT_EQ(systemMenu.Pointed, 3);
    ComposeFrame();
    EXPECT_EQ(Pixel(systemMenu.X + 40, systemMenu.Y + 2 * kContextMenuItemHeight + 10),
              kDrawnPointedFill & 0xFFFFFF);
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(systemMenu.Which, 0);
    EXPECT_EQ(global.AutoMode, 0) << "the right click ran no item";
    EXPECT_TRUE(ButtonDown(kButtonRight));
    PointItem(3);
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(systemMenu.Which, 0);
    EXPECT_NE(global.AutoMode, 0) << "the left click ran オート";
    // Outside play (system variable 1 is 0) and under a system screen no menu opens.
    for (auto [phase, screen] : {std::pair{0, 0}, std::pair{1, 4}}) {
        script.SystemVars[kSysStoryState] = phase;
        global.SystemScreen = screen;
        ButtonDown(kButtonRight);
        EXPECT_EQ(systemMenu.Which, 0) << phase << " " << screen;
    }
}

TEST_F(SystemMenuTest, TheSaveLockAndTheSkipRuleGreyItems) {
    struct Case {
        int which, lock, lineRead, skipMode;
        int enabled[kSystemMenuItems];
    } cases[] = {
        {1, 0, 1, 0, {1, 1, 1, 1, 1, 1}}, {1, 1, 1, 0, {1, 1, 1, 1, 0, 1}}, {1, 2, 1, 0, {1, 1, 1, 1, 0, 0}},
        {1, 3, 1, 0, {1, 1, 1, 1, 0, 0}}, {1, 0, 0, 1, {1, 0, 1, 1, 1, 1}}, {1, 0, 0, 2, {1, 1, 1, 1, 1, 1}},
        {2, 1, 0, 0, {1, 1, 0, 1, 1, 1}}, {2, 2, 1, 0, {1, 1, 0, 0, 1, 1}}, {2, 3, 0, 0, {1, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        script.SystemVars[kSysSaveLock] = c.lock;
        script.SystemVars[kSysLineRead] = c.lineRead;
        Setting(kSettingSkipMode) = c.skipMode;
        OpenSystemMenu(c.which);
        for (int i = 0; i < kSystemMenuItems; i++)
            EXPECT_EQ(systemMenu.Enabled[i], c.enabled[i])
                << c.which << " lock " << c.lock << " item " << i + 1;
    }
    // With lock 2 the quick items are grey and a click on them does nothing.
    static int saves;
    saves = 0;
    win.Actions.QuickSave = [] { saves++; };
    script.SystemVars[kSysSaveLock] = 2;
    for (int item : {5, 6}) {
        OpenSystemMenu(1);
        PointItem(item);
        EXPECT_EQ(systemMenu.Pointed, 0);
        EXPECT_TRUE(ButtonDown(kButtonLeft));
        EXPECT_EQ(global.DialogKind, 0);
    }
    EXPECT_EQ(saves, 0);
}

TEST_F(SystemMenuTest, QuickSaveShowsTheNoticeOnlyWhenItSaved) {
    OpenSystemMenu(1);
    PointItem(5);
    ASSERT_EQ(systemMenu.Pointed, 5);
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.DialogKind, kDialogSaved);
    EXPECT_EQ(panel.Message, PanelQuestion(kDialogSaved));
    ClosePanel();
    settings.SaveDir = "/nonexistent/akari-test/save"; // nothing can be written there
    QuickSave();
    EXPECT_EQ(global.DialogKind, 0);
}

TEST_F(SystemMenuTest, TheTopBarFollowsThePointerInFullScreen) {
    Raw(100, 5);
    EXPECT_EQ(systemMenu.Which, 0) << "a window has its menu, no bar";
    ASSERT_EQ(SetDisplayMode(1), 0);
    Raw(100, 5);
    EXPECT_EQ(systemMenu.Which, 2);
    EXPECT_EQ(systemMenu.Pointed, 1) << "the move that opens the bar points at its item";
    Raw(130, 10);
    EXPECT_EQ(systemMenu.Pointed, 2);
    ComposeFrame();
    EXPECT_EQ(Pixel(125, 20), uint32_t(kTopBarPointedFill) & 0xFFFFFF);
    Raw(130, 24);
    EXPECT_EQ(systemMenu.Which, 0) << "closed below 24 pixels";
    // Item 2 asks back to the title, or during a recollection to end it; a click on no item
    // leaves the bar open and goes on to the game.
    for (auto [phase, kind] : {std::pair{1, kDialogToTitle}, std::pair{2, kDialogEndRecollection}}) {
        script.SystemVars[kSysStoryState] = phase;
        Raw(130, 10); // opens the bar on item 2
        EXPECT_TRUE(ButtonDown(kButtonLeft));
        EXPECT_EQ(systemMenu.Which, 0);
        EXPECT_EQ(global.DialogKind, kind);
        ClosePanel();
    }
    script.SystemVars[kSysStoryState] = 1;
    Raw(5, 10);
    EXPECT_EQ(systemMenu.Pointed, 0);
    global.ClickWait = 2;
    EXPECT_TRUE(ButtonDown(kButtonLeft)); // the game's click
    EXPECT_EQ(global.ClickWait, 0);
    EXPECT_EQ(systemMenu.Which, 2);
    Raw(16 + 5 * kTopBarItemWidth + 5, 10); // ウィンドウ
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(Setting(kSettingDisplayMode), 0);
    EXPECT_EQ(PlatWindowedGet(), 1);
}

TEST_F(SystemMenuTest, TheRightClickActionSetting) {
    struct Case {
        int action, which, systemScreen;
        bool skip, autoMode;
    } cases[] = {
        {0, 1, 0, false, false}, // the context menu
        {1, 0, 1, false, false}, // hide the window
        {2, 0, 0, true, false},  // skip
        {3, 0, 0, false, true},  // auto
        {4, 0, 0, false, false}, // the panic screen: without PANIC.BMP it shows nothing
    };
    for (const Case& c : cases) {
        global.SystemScreen = 0;
        global.SkipHeld = global.AutoMode = 0;
        script.SystemVars[kSysLineRead] = 1;
        script.SystemVars[kSysWindowShown] = 1;
        Setting(kSettingRightClickAction) = c.action;
        Point(100, 100);
        EXPECT_TRUE(ButtonDown(kButtonRight)) << c.action;
        EXPECT_EQ(systemMenu.Which, c.which) << c.action;
        EXPECT_EQ(global.SystemScreen, c.systemScreen) << c.action;
        EXPECT_EQ(global.SkipHeld != 0, c.skip) << c.action;
        EXPECT_EQ(global.AutoMode != 0, c.autoMode) << c.action;
        CloseSystemMenu();
    }
}

} // namespace
