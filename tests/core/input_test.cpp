// Input routing: the sampling order and what consumes a frame, the key table, clicks against
// effects and the page, the wheel, and the window-size watch with its menu item.
#include "text/win_fixture.h"

#include "graphics/mmx.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "script/script.h"

namespace {

class InputTest : public WinTest {
  protected:
    void SetUp() override {
        StartWindow();
        global.GameMode = 1;
        script.SystemVars[kSysStoryState] = 1;
        backlogOpened = 0;
        win.Actions.OpenBacklog = [] { backlogOpened++; };
        PanelInit();
        SystemMenuInit();
    }
    static int backlogOpened;
};
int InputTest::backlogOpened;

TEST_F(InputTest, KeysByPlayPhase) {
    win.Actions.QuickSave = win.Actions.QuickLoad = nullptr; // the table's results, not the saves
    struct Case {
        int key, phase;
        bool consumed;
    } cases[] = {
        {kKeyS, 1, true},   {kKeyS, 0, false},    {kKeyS, 2, false},         // quick save: normal play only
        {kKeyA, 2, true},   {kKeyA, 0, false},    {kKeyBackspace, 0, false}, // auto, backlog: any play
        {kKeyL, 0, true},   {kKeyEnter, 0, true}, {kKeyEscape, 0, true},     // always
        {kKeyUp, 0, false}, {50, 1, false},                                  // unbound key
    };
    for (const Case& c : cases) {
        script.SystemVars[kSysStoryState] = c.phase;
        global.AutoMode = 0;
        global.ClickWait = 5; // neither Enter's click nor the wheel does anything with the page
        EXPECT_EQ(KeyDown(c.key), c.consumed) << c.key << " in phase " << c.phase;
    }
    global.DialogKind = kDialogTextInput; // a text input swallows every key
    EXPECT_TRUE(KeyDown(50));
    global.DialogKind = 0;

    // Through the sampling: S outside normal play leaves the frame to the game step; the release
    // a frame later is no event that anything takes either.
    script.SystemVars[kSysStoryState] = 0;
    PlatHeadlessKey(kKeyS, true);
    PlatPumpMessages();
    EXPECT_FALSE(ProcessInput());
    PlatHeadlessKey(kKeyS, false);
    PlatPumpMessages();
    EXPECT_FALSE(ProcessInput());
    script.SystemVars[kSysStoryState] = 1;
    PlatHeadlessKey(kKeyS, true);
    PlatPumpMessages();
    EXPECT_TRUE(ProcessInput());
}

TEST_F(InputTest, ControlSkipsByReadStateAndSkipMode) {
    struct Case {
        int skipMode, lineRead;
        bool skips;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const Case& c : cases) {
        script.GlobalInts[kSettingSkipMode] = c.skipMode;
        script.SystemVars[kSysLineRead] = c.lineRead;
        global.SkipHeld = 0;
        EXPECT_EQ(KeyDown(kKeyControlLeft), c.skips);
        EXPECT_EQ(global.SkipHeld, c.skips ? 1 : 0) << c.skipMode << c.lineRead;
        EXPECT_TRUE(KeyUp(kKeyControlRight));
        EXPECT_EQ(global.SkipHeld, 0);
    }
    EXPECT_FALSE(KeyUp(kKeyA));
}

TEST_F(InputTest, AClickDuringAWaitableEffectEndsOnlyTheEffect) {
    global.ClickWait = 1;
    global.EffectBusy = 1;
    EXPECT_FALSE(ButtonDown(kButtonLeft)); // an effect that cannot be cut short ignores the click
    global.EffectBusy = 2;
    mmx.TransitionType = 3;
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.EffectBusy, 0);
    EXPECT_EQ(mmx.TransitionType, 0);
    EXPECT_EQ(script.SystemVars[19], 1);
    EXPECT_EQ(global.ClickWait, 1); // the page was not turned
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.ClickWait, 0);
}

TEST_F(InputTest, ClicksStopSkipAndAutoBeforeTurningThePage) {
    global.ClickWait = 1;
    global.SkipHeld = 1;
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.SkipHeld, 0);
    global.AutoMode = 3;
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.AutoMode, 0);
    EXPECT_EQ(global.ClickWait, 1);
    Point(700, 100); // outside the game picture
    EXPECT_FALSE(ButtonDown(kButtonLeft));
    Point(100, -3); // over the menu bar
    EXPECT_FALSE(ButtonDown(kButtonLeft));
    Point(100, 100);
    script.SystemVars[kSysStoryState] = 0;  // outside play a right click opens no menu
    EXPECT_FALSE(ButtonDown(kButtonRight)); // no left button, no page turn
    script.SystemVars[kSysStoryState] = 1;
    global.ClickWait = 2;
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.ClickWait, 0);
    global.WaitMs = 300;
    ButtonDown(kButtonLeft);
    EXPECT_EQ(global.WaitMs, 0);
}

TEST_F(InputTest, TheWheelTurnsPagesOrOpensThePageBackViewOnlyWhenTextIsIdle) {
    text.RevealState = 1; // typing
    input.WheelDelta = 1;
    EXPECT_FALSE(WheelTurned());
    EXPECT_EQ(backlogOpened, 0);
    input.WheelDelta = -1;
    EXPECT_TRUE(WheelTurned());
    EXPECT_EQ(text.RevealState, 2); // finishes the line
    text.RevealState = 0;
    global.ClickWait = 1;
    EXPECT_TRUE(WheelTurned());
    EXPECT_EQ(global.ClickWait, 0);
    EXPECT_TRUE(KeyDown(kKeyUp)); // the arrow keys turn the wheel: up opens the page-back view
    EXPECT_EQ(global.SystemScreen, 3);
    EXPECT_EQ(backlogOpened, 0);
    global.SystemScreen = 1;
    EXPECT_FALSE(WheelTurned());
    global.SystemScreen = 0;
    global.DialogKind = 2;
    EXPECT_TRUE(WheelTurned());
}

TEST_F(InputTest, NoStoryInputReachesTheStoryUnderThePanicScreen) {
    global.SystemScreen = 7;
    global.ClickWait = 1;
    input.WheelDelta = -1;
    EXPECT_FALSE(WheelTurned());
    EXPECT_FALSE(KeyDown(kKeyDown));
    EXPECT_FALSE(KeyDown(kKeyUp));
    EXPECT_EQ(global.ClickWait, 1); // no page turned
    EXPECT_EQ(backlogOpened, 0);
    EXPECT_EQ(global.SystemScreen, 7); // nor the page-back view opened
}

TEST_F(InputTest, EnterAndEscapeActWhereverThePointerIs) {
    struct Case {
        int x, y;
    } places[] = {{700, 100}, {100, -3}, {-20, 500}}; // beside the picture, over the menu bar, below
    for (const Case& c : places) {
        Point(c.x, c.y);
        global.ClickWait = 1;
        EXPECT_TRUE(KeyDown(kKeyEnter));
        EXPECT_EQ(global.ClickWait, 0) << c.x << "," << c.y;
        EXPECT_FALSE(ButtonDown(kButtonLeft)); // the mouse there is not the game's
    }
    Point(100, -3);
    AskPanel(PanelQuestion(kDialogQuit), kDialogQuit);
    EXPECT_TRUE(KeyDown(kKeyEscape)); // the panel's right click: no
    EXPECT_EQ(global.DialogKind, 0);
}

TEST_F(InputTest, OnlyTheLeftButtonPressesQuickButtonsAndChoices) {
    script.SystemVars[kSysWindowShown] = 1;
    static int saves;
    saves = 0;
    win.Actions.QuickSave = [] { saves++; };
    struct Case {
        int buttons;
        bool consumed;
        int saves;
    } cases[] = {
        {kButtonMiddle, false, 0}, {kButtonRight, true, 0}, {kButtonLeft, true, 1}}; // right: the menu
    for (const Case& c : cases) {
        ASSERT_EQ(Hover(5), 5);
        global.ClickWait = 1;
        EXPECT_EQ(ButtonDown(c.buttons), c.consumed) << c.buttons;
        EXPECT_EQ(saves, c.saves) << c.buttons;
        EXPECT_EQ(global.ClickWait, 1) << c.buttons; // a button press does not turn the page
        CloseSystemMenu();
    }
    global.WaitMs = 300;
    EXPECT_FALSE(ButtonDown(kButtonMiddle));
    EXPECT_EQ(global.WaitMs, 300); // the middle button cuts no wait short

    global.GameMode = 3; // a click-map area under the pointer
    selectState.ChoiceCount = 1;
    selectState.HoveredChoice = 1;
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(global.GameMode, 3);
    CloseSystemMenu();
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.GameMode, 1);
}

TEST_F(InputTest, EveryKeyChangeOfAFrameCounts) {
    script.SystemVars[kSysLineRead] = 1;
    PlatHeadlessKey(kKeyControlLeft, true);
    PlatPumpMessages();
    EXPECT_TRUE(ProcessInput());
    EXPECT_EQ(global.SkipHeld, 1);
    // R (code 19) is scanned before Control (29) and takes the frame; the release still counts.
    PlatHeadlessKey(kKeyR, true);
    PlatHeadlessKey(kKeyControlLeft, false);
    PlatPumpMessages();
    EXPECT_TRUE(ProcessInput());
    EXPECT_EQ(global.SkipHeld, 0);
}

TEST_F(InputTest, SpaceHidesAndRestoresTheWindow) {
    script.SystemVars[kSysWindowShown] = 1;
    EXPECT_TRUE(KeyDown(kKeySpace));
    EXPECT_EQ(global.SystemScreen, 1);
    EXPECT_FALSE(KeyDown(kKeySpace)); // the hide fade still runs
    win.WindowFadeOut = 0;
    script.SystemVars[kSysWindowShown] = 0;
    EXPECT_TRUE(ButtonDown(kButtonLeft)); // a click restores too
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(win.WindowFadeIn, 1);
}

TEST_F(InputTest, NothingIsSampledWhileTheWindowIsInactive) {
    PlatHeadlessFocus(false);
    PlatHeadlessPointerSet(50, 60);
    PlatHeadlessButtons(kButtonLeft, true);
    PlatPumpMessages();
    global.ClickWait = 2;
    EXPECT_FALSE(ProcessInput());
    EXPECT_EQ(input.MouseButtons, 0);
    EXPECT_EQ(global.ClickWait, 2);
    PlatHeadlessFocus(true);
    PlatPumpMessages();
    EXPECT_TRUE(ProcessInput()); // the press made while inactive counts now
    EXPECT_EQ(input.MouseX, 50);
    EXPECT_EQ(global.ClickWait, 0);
}

TEST_F(InputTest, ResizingAddsTheStandardSizeItemOnceAndChoosingItRestoresScaleOne) {
    global.WindowScale = 1.0;
    int w = 0, h = 0;
    PlatWindowClientSize(&w, &h);
    PlatWindowClientSizeSet(w * 3 / 2, h * 3 / 2);
    PlatPumpMessages();
    EXPECT_FALSE(ProcessInput());
    EXPECT_NE(global.WindowScale, 1.0);
    EXPECT_EQ(input.ScaleMenuShown, 1);
    PlatWindowClientSizeSet(w * 2, h * 2);
    PlatPumpMessages();
    EXPECT_FALSE(ProcessInput());
    ASSERT_TRUE(PlatHeadlessMenuChoose(kMenuStandardSize));
    PlatPumpMessages();
    EXPECT_FALSE(ProcessInput()); // not consumed: the frame goes on
    EXPECT_EQ(global.WindowScale, 1.0);
    EXPECT_EQ(input.ScaleMenuShown, 0);
    EXPECT_EQ(PlatWindowScaleGet(), 1.0);
    EXPECT_FALSE(PlatMenuItemDelete(kMenuStandardSize)); // the item is gone (it was there only once)
}

TEST_F(InputTest, MenuConfirmationsAskThePanel) {
    PlatMenuAdd("", kMenuQuit);
    ASSERT_TRUE(PlatHeadlessMenuChoose(kMenuQuit));
    PlatPumpMessages();
    EXPECT_TRUE(ProcessInput());
    EXPECT_EQ(global.DialogKind, kDialogQuit);
    EXPECT_EQ(panel.Message,
              "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48");
}

} // namespace
