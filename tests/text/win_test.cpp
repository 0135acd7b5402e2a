// Message window: nine-slice boxes and picture fallbacks, layouts, fades, hiding, the name plate,
// quick-button offering rules and actions.
#include "text/win_fixture.h"

#include "script/script.h"

namespace {

TEST_F(WinTest, NineSliceCopiesCentreThenEdgesThenCorners) {
    StartWindow();
    // 30 × 20 with 8-pixel tiles: neither side is a multiple, so the last centre and edge tiles
    // reach under the right and bottom edges, which are copied after them.
    int image = NineSlice(30, 20);
    ASSERT_GE(image, 0);
    struct {
        int x, y, i, j;
    } cases[] = {
        {0, 0, 0, 0},   {29, 0, 2, 0},  {0, 19, 0, 2},  {29, 19, 2, 2}, // corners
        {15, 0, 1, 0},  {21, 0, 1, 0},  {15, 19, 1, 2},                 // top and bottom edges
        {0, 10, 0, 1},  {29, 10, 2, 1},                                 // left and right edges
        {12, 10, 1, 1}, {21, 11, 1, 1},                                 // centre
        {23, 10, 2, 1},                                                 // right edge over the centre
    };
    for (auto c : cases)
        EXPECT_EQ(Pixel(image, c.x, c.y), TileColour(c.i, c.j)) << c.x << "," << c.y;
    CpuImageDelete(image);
}

TEST_F(WinTest, MissingOrMisfitPicturesFallBackToNineSliceBoxes) {
    std::vector<TestPicture> pictures = DefaultPictures();
    pictures.push_back({"sys_np", 50, 50, 0xFF00FF00u}); // the wrong size for the 120 × 24 plate
    StartWindow(pictures);
    int w, h;
    Size(win.WindowFrame, &w, &h); // no "sys_tw"
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(Pixel(win.WindowFrame, 0, 0), TileColour(0, 0));
    Size(win.NamePlate, &w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(Pixel(win.NamePlate, 119, 23), TileColour(2, 2));
    Size(win.ChoiceBack, &w, &h); // no "sys_sel"
    EXPECT_EQ(w, kChoiceBoxWidth);
    EXPECT_EQ(h, kChoiceBoxHeight);
    EXPECT_EQ(win.ChoiceBackHover, -1);
    Size(text.TextLayerHandle, &w, &h);
    EXPECT_EQ(w, 560);
    EXPECT_EQ(h, 60);
    Size(win.NameText, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 20);
    // Buttons: the size of "A"; a missing "B"/"C" is -1; a button without "A" does not exist.
    EXPECT_EQ(win.QuickButtons[1].State, kButtonNormal);
    EXPECT_EQ(win.QuickButtons[1].Width, 20);
    EXPECT_GE(win.QuickButtons[1].Picture[2], 0);
    EXPECT_EQ(win.QuickButtons[2].Picture[1], -1);
    EXPECT_EQ(win.QuickButtons[3].State, kButtonMissing);
}

TEST_F(WinTest, LayoutSetsAndAutoMetrics) {
    StartWindow();
    EXPECT_EQ(win.WindowLayout.FrameY, 400);
    EXPECT_EQ(text.TextColumns, 20); // as written while AutoMetrics is off
    settings.AutoMetrics = 1;
    settings.WindowStyle = 1;
    settings.LayoutSets[1].TextWidth = 600;
    settings.LayoutSets[1].TextHeight = 66;
    ApplyWindowLayout();
    EXPECT_EQ(win.WindowLayout.FrameY, 300);
    EXPECT_EQ(text.TextColumns, 24);               // 600 / 24 - 1
    EXPECT_EQ(text.TextRows, 2);                   // (66 - 10) / 28
    EXPECT_EQ(settings.LayoutSets[0].Columns, 22); // both sets: 560 / 24 - 1
    int w, h;
    Size(text.TextLayerHandle, &w, &h);
    EXPECT_EQ(w, 600);
}

TEST_F(WinTest, FadeOpacitiesCapTheFrameButNotTheText) {
    StartWindow();
    script.GlobalInts[kSettingWindowOpacity] = 128;
    struct Step {
        int frame, text;
    };
    auto run = [](std::vector<Step> expected) {
        for (size_t i = 0; i < expected.size(); i++) {
            int f, t;
            WindowFadeFrame(&f, &t);
            EXPECT_EQ(f, expected[i].frame) << "frame " << i;
            EXPECT_EQ(t, expected[i].text) << "frame " << i;
        }
    };
    win.WindowFadeStep = kFadeStepNormal;
    win.WindowFadeIn = 1;
    run({{50, 50}, {100, 100}, {128, 150}, {128, 200}});
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 0);
    run({{128, 250}});
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 1); // ends on the frame of the last partial step
    EXPECT_FALSE(WindowFading());
    run({{128, 255}});
    win.WindowFadeStep = kFadeStepSlow;
    win.WindowFadeOut = 1;
    run({{128, 235}, {128, 215}});
    for (int i = 0; i < 9; i++)
        run({{std::min(128, 195 - 20 * i), 195 - 20 * i}});
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 1);
    run({{15, 15}});
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 0);
    run({{0, 0}});
}

TEST_F(WinTest, HidingAndTheRestore) {
    StartWindow();
    script.SystemVars[kSysWindowShown] = 1;
    HideWindow();
    EXPECT_EQ(global.SystemScreen, 1);
    EXPECT_EQ(win.WindowFadeOut, 1);
    EXPECT_FALSE(RestoreWindow()); // a click during the fade out does nothing
    int f, t;
    while (win.WindowFadeOut)
        WindowFadeFrame(&f, &t);
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 0);
    EXPECT_TRUE(RestoreWindow());
    EXPECT_EQ(global.SystemScreen, 0);
    WindowFadeFrame(&f, &t);
    EXPECT_EQ(t, 20); // the restore fades in at the slow step

    // Hiding while the window still fades in starts no fade out: the fade in completes while
    // the window counts as hidden.
    script.SystemVars[kSysWindowShown] = 0;
    win.WindowFadeStep = kFadeStepNormal;
    win.WindowFadeIn = 2;
    HideWindow();
    EXPECT_EQ(win.WindowFadeOut, 0);
    while (win.WindowFadeIn)
        WindowFadeFrame(&f, &t);
    EXPECT_EQ(script.SystemVars[kSysWindowShown], 1);
    EXPECT_EQ(global.SystemScreen, 1);
}

TEST_F(WinTest, NamePlateStaysUntilTheNextLineOrGoesAtThePageEnd) {
    StartWindow();
    ShowNamePlate("\x8f\x81", -1); // 湊
    EXPECT_EQ(win.NamePlateState, 1);
    NextPage();
    EXPECT_EQ(win.NamePlateState, 2);
    EXPECT_EQ(win.NamePlateText, "\x8f\x81");
    text.PendingText = "a";
    TextStep();
    EXPECT_EQ(win.NamePlateState, 0);
    EXPECT_EQ(win.NamePlateText, "");

    settings.NameOnlyMode = 1;
    ShowNamePlate("\x8f\x81", -1);
    NextPage();
    EXPECT_EQ(win.NamePlateState, 0);
    ShowNamePlate("", -1);
    EXPECT_EQ(win.NamePlateState, 0);
}

TEST_F(WinTest, QuickButtonOfferingRules) {
    StartWindow();
    struct Case {
        const char* what;
        int button, skipMode, lineRead, saveLock, phase, flag27;
        bool offered;
    } cases[] = {
        {"skip on read text", 1, 0, 1, 0, 1, 0, true},
        {"skip on unread text, skip mode 0", 1, 0, 0, 0, 1, 0, false},
        {"skip on unread text, skip mode 1", 1, 1, 0, 0, 1, 0, true},
        {"quick save in normal play", 5, 0, 0, 0, 1, 0, true},
        {"quick save outside play", 5, 0, 0, 0, 0, 0, false},
        {"quick save in a recollection", 5, 0, 0, 0, 2, 0, false},
        {"quick save under save lock 2", 5, 0, 0, 2, 1, 0, false},
        {"quick load under save lock 1", 6, 0, 0, 1, 1, 0, false},
        {"quick load with no save lock", 6, 0, 0, 0, 1, 0, true},
        {"hide under save lock 2", 2, 0, 0, 2, 1, 0, true},
        {"title action without flag 27", 11, 0, 0, 0, 1, 0, false},
        {"title action with flag 27", 11, 0, 0, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        script.GlobalInts[kSettingSkipMode] = c.skipMode;
        script.SystemVars[kSysLineRead] = c.lineRead;
        script.SystemVars[kSysSaveLock] = c.saveLock;
        script.SystemVars[kSysStoryState] = c.phase;
        script.FVars[27 / 8] = c.flag27 ? 1 << (27 % 8) : 0;
        EXPECT_EQ(Hover(c.button), c.offered ? c.button : 0) << c.what;
        EXPECT_EQ(win.QuickButtons[c.button].State, c.offered ? kButtonHovered : kButtonNormal) << c.what;
    }
    // A button that is not offered takes no click.
    script.SystemVars[kSysStoryState] = 0;
    script.SystemVars[kSysWindowShown] = 1;
    Hover(5);
    EXPECT_FALSE(QuickButtonClick());
    // No hover outside story and choice mode, or while an effect runs.
    script.SystemVars[kSysStoryState] = 1;
    Hover(2);
    global.EffectBusy = 1;
    RefreshQuickButtons();
    EXPECT_EQ(win.QuickButtons[2].State, kButtonNormal);
}

TEST_F(WinTest, OnlyTheButtonUnderThePointerTakesAClickAndAHoveredButtonStaysDrawn) {
    StartWindow();
    script.SystemVars[kSysStoryState] = 1;
    script.SystemVars[kSysWindowShown] = 1;
    // The pointer leaves the hide button while an effect runs; the click after it lands elsewhere.
    ASSERT_EQ(Hover(2), 2);
    global.EffectBusy = 1;
    Point(5, 5);
    RefreshQuickButtons();
    global.EffectBusy = 0;
    EXPECT_FALSE(QuickButtonClick());
    EXPECT_EQ(global.SystemScreen, 0) << "the window was not hidden";
    // Button 2 has no "B" picture: hovered, it still shows its "A" picture.
    ASSERT_EQ(Hover(2), 2);
    ComposeFrame();
    int w = 0, h = 0, pitch = 0;
    const uint32_t* back = PlatBackBuffer(&w, &h, &pitch);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[(ButtonY(2) + 5) * pitch + ButtonX(2) + 5] & 0xFFFFFF, 0x808080u);
}

TEST_F(WinTest, RelativeButtonsMoveWithTheWindow) {
    StartWindow();
    script.SystemVars[kSysStoryState] = 1;
    const int x = 20 + 100 + 5, yA = 400 + 55 + 5, yB = 300 + 55 + 5; // button 1 in layouts A and B
    global.GameMode = 1;
    Point(x, yA);
    RefreshQuickButtons();
    EXPECT_EQ(win.HoveredQuickButton, 0); // unread text, skip mode 0: button 1 is not offered
    script.SystemVars[kSysLineRead] = 1;
    RefreshQuickButtons();
    EXPECT_EQ(win.HoveredQuickButton, 1);
    settings.WindowStyle = 1;
    ApplyWindowLayout();
    RefreshQuickButtons();
    EXPECT_EQ(win.HoveredQuickButton, 0);
    Point(x, yB);
    RefreshQuickButtons();
    EXPECT_EQ(win.HoveredQuickButton, 1);
    settings.QuickButtonsAbsolute = 1; // now screen positions
    Point(100 + 5, 55 + 5);
    RefreshQuickButtons();
    EXPECT_EQ(win.HoveredQuickButton, 1);
}

TEST_F(WinTest, SkipButtonBySkipMode) {
    StartWindow();
    global.GameMode = 1;
    struct Case {
        int skipMode, lineRead, heldBefore, armedBefore;
        int held, armed;
    } cases[] = {
        {0, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, // mode 0: only read text
        {1, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0},                     // mode 1, read: both follow
        {1, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0}, {1, 0, 1, 0, 0, 1}, // mode 1, unread: arm
        {2, 0, 0, 1, 1, 0}, {2, 1, 1, 0, 0, 0},                     // mode 2: plain toggle
    };
    for (const Case& c : cases) {
        script.GlobalInts[kSettingSkipMode] = c.skipMode;
        script.SystemVars[kSysLineRead] = c.lineRead;
        global.SkipHeld = c.heldBefore;
        win.SkipArmed = c.armedBefore;
        QuickButtonAction(1);
        EXPECT_EQ(global.SkipHeld, c.held) << c.skipMode << c.lineRead << c.heldBefore << c.armedBefore;
        EXPECT_EQ(win.SkipArmed, c.armed) << c.skipMode << c.lineRead << c.heldBefore << c.armedBefore;
        // Skipping (or an armed skip) shows button 1 as active.
        EXPECT_EQ(win.QuickButtons[1].State, c.held || c.armed ? kButtonPressed : kButtonNormal);
    }
}

TEST_F(WinTest, AutoButtonAndActionGuards) {
    StartWindow();
    global.GameMode = 1;
    script.GlobalInts[kSettingMessageSpeed] = 255;
    QuickButtonAction(4);
    EXPECT_EQ(global.AutoMode, 1);
    QuickButtonAction(4);
    EXPECT_EQ(global.AutoMode, 0);
    script.GlobalInts[kSettingMessageSpeed] = 0;
    global.ClickWait = 1;
    QuickButtonAction(4);
    EXPECT_EQ(global.AutoMode, 16);
    EXPECT_EQ(global.AutoCountdown, (10 / 15 + 5) * 17); // the page's countdown starts at once
    global.AutoMode = 0;

    // Actions wait for the open screen to close, and do nothing in a halted story.
    static int opened;
    opened = 0;
    win.Actions.OpenSettings = [] { opened++; };
    global.SystemScreen = 2;
    QuickButtonAction(9);
    global.SystemScreen = 0;
    global.GameMode = 0;
    QuickButtonAction(9);
    EXPECT_EQ(opened, 0);
    global.GameMode = 1;
    script.SystemVars[kSysSaveLock] = 3;
    QuickButtonAction(9);
    EXPECT_EQ(opened, 0);
    script.SystemVars[kSysSaveLock] = 2;
    QuickButtonAction(9);
    EXPECT_EQ(opened, 1);
}

TEST_F(WinTest, PanicWithoutThePictureIsCancelled) {
    StartWindow();
    global.GameMode = 1;
    QuickButtonAction(16); // no PANIC.BMP in the test folder
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(makescr.PanicImage, -1);
}

} // namespace

namespace {

TEST_F(WinTest, TheWindowOpacityDimsTheFrameButNotTheText) {
    std::vector<TestPicture> pictures = DefaultPictures();
    pictures.push_back({"sys_tw", 600, 80, 0xFFFFFFFFu});
    StartWindow(pictures);
    script.SystemVars[kSysWindowShown] = 1;
    script.GlobalInts[kSettingWindowOpacity] = 128;
    global.GameMode = 1;
    CpuImageFill(text.TextLayerHandle, 255, 255, 255, 255);
    text.TextLayerDirty = 1;
    ComposeFrame();
    int w = 0, h = 0, pitch = 0;
    const uint32_t* back = PlatBackBuffer(&w, &h, &pitch);
    ASSERT_NE(back, nullptr);
    auto at = [&](int x, int y) { return back[y * pitch + x] & 0xFF; }; // the blue channel
    EXPECT_NEAR(at(25, 405), 128, 2); // frame only: white at opacity 128 over black
    EXPECT_EQ(at(45, 415), 255u);     // the text layer at full strength over it
    EXPECT_EQ(at(10, 10), 0u);        // nothing outside the window
}

} // namespace

namespace {

TEST_F(WinTest, TheClickWaitMarkerStepsEveryDelayFramesAndWraps) {
    std::vector<TestPicture> pictures = DefaultPictures();
    pictures.push_back({"sys_clickw", 32, 8, 0xFFFFFF00u});
    StartWindow(pictures);
    settings.ClickMarkFrames = 4;
    settings.ClickMarkDelay = 2;
    InitMessageWindow();
    EXPECT_EQ(win.ClickMarkCellWidth, 8);
    EXPECT_EQ(win.ClickMarkCellHeight, 8);
    global.GameMode = 1;
    global.ClickWait = 1;
    std::vector<int> frames;
    for (int i = 0; i < 9; i++) {
        DrawMessageWindow();
        frames.push_back(makescr.ClickMarkFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 0}));
    global.SkipHeld = 1; // no marker while skipping, nor while the script runs
    DrawMessageWindow();
    global.SkipHeld = 0;
    global.ClickWait = 0;
    DrawMessageWindow();
    EXPECT_EQ(makescr.ClickMarkFrame, 0);
    EXPECT_EQ(makescr.ClickMarkTick, 1);
}

} // namespace
