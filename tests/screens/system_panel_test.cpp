// The yes/no panel: its layout from the pictures and the settings file, the buttons' pictures by
// the pointer, every kind's answer, the notice's fade, the name entry's rule, the drawn panel of a
// game without the pictures, and the router giving the panel every click and key first.
#include "screen_fixture.h"

namespace {

constexpr uint32_t kPanelColour = 0x204060;
uint32_t ButtonColour(PanelPicture p) {
    return uint32_t(0x10 + 0x20 * (p - 1)) << 16;
}

class PanelTest : public ScreenTest {
  protected:
    // Panel pictures of distinct colours: the panel 200 × 100, buttons 40 × 20.
    static std::vector<TestPicture> PanelPictures() {
        std::vector<TestPicture> p = DefaultPictures();
        p.push_back({"sys_panel", 200, 100, 0xFF204060u});
        for (int i = kPanelOk; i < kPanelPictureCount; i++)
            p.push_back({kPanelPictureNames[i], 40, 20, 0xFF000000u | ButtonColour(PanelPicture(i))});
        return p;
    }
    void SetUp() override { Start(PanelPictures()); }
    // Pointer on the middle of the yes (1) or no/OK (2) button, as a mouse move delivers it.
    void PointAt(int button) {
        Point((button == 1 ? panel.YesX : panel.NoX) + panel.ButtonWidth / 2,
              (button == 1 ? panel.YesY : panel.NoY) + panel.ButtonHeight / 2);
        MouseMoved();
    }
    void Ask(int kind) { AskPanel(PanelQuestion(kind), kind); }
    // Types committed text (UTF-8) and presses Enter, then runs the frame's name-entry step.
    void Type(const std::string& utf8) {
        PlatHeadlessTextInput(utf8);
        PlatHeadlessKey(kKeyEnter, true);
        PlatPumpMessages();
        PlatHeadlessKey(kKeyEnter, false);
        PanelFrame();
    }
};

TEST_F(PanelTest, LayoutFromThePicturesAndTheDialogOffsets) {
    struct Case {
        int dx1, dy1, dx2, dy2;
    } cases[] = {{0, 0, 0, 0}, {5, -3, -7, 4}};
    for (const Case& c : cases) {
        settings.DialogOffsets[0] = c.dx1;
        settings.DialogOffsets[1] = c.dy1;
        settings.DialogOffsets[2] = c.dx2;
        settings.DialogOffsets[3] = c.dy2;
        Point(0, 0); // off the buttons: a button under the pointer would open pointed
        Ask(kDialogQuit);
        // Panel centred: (640 − 200) / 2, (480 − 100) / 2; the button row's base 190 + 100 − 20.
        EXPECT_EQ(panel.X, 220);
        EXPECT_EQ(panel.Y, 190);
        EXPECT_EQ(panel.YesX, 220 + 50 + c.dx1 - 20);
        EXPECT_EQ(panel.YesY, 270 + c.dy1 - 16);
        EXPECT_EQ(panel.NoX, 220 + 150 + c.dx2 - 20);
        EXPECT_EQ(panel.NoY, 270 + c.dy2 - 16);
        ComposeFrame();
        EXPECT_EQ(Pixel(panel.X + 2, panel.Y + 2), kPanelColour);
        EXPECT_EQ(Pixel(panel.YesX + 1, panel.YesY + 1), ButtonColour(kPanelYes));
        EXPECT_EQ(Pixel(panel.NoX + 1, panel.NoY + 1), ButtonColour(kPanelNo));
        PointAt(1);
        EXPECT_EQ(panel.Pointed, 1);
        ComposeFrame();
        EXPECT_EQ(Pixel(panel.YesX + 1, panel.YesY + 1), ButtonColour(kPanelYesPointed));
        PointAt(2);
        ComposeFrame();
        EXPECT_EQ(Pixel(panel.YesX + 1, panel.YesY + 1), ButtonColour(kPanelYes));
        EXPECT_EQ(Pixel(panel.NoX + 1, panel.NoY + 1), ButtonColour(kPanelNoPointed));
        ClosePanel();
    }
    // The name entry shows only the OK button, at the no button's place.
    Point(0, 0);
    Ask(kDialogTextInput);
    ComposeFrame();
    EXPECT_EQ(Pixel(panel.NoX + 1, panel.NoY + 1), ButtonColour(kPanelOk));
    EXPECT_EQ(Pixel(panel.YesX + 1, panel.YesY + 1), kPanelColour);
}

TEST_F(PanelTest, EveryKindAnswersYesAndNo) {
    static int confirmed, confirmedKind, ended;
    confirmed = confirmedKind = ended = 0;
    panel.ConfirmSaveLoad = [] {
        confirmed++;
        confirmedKind = global.DialogKind; // the screen's yes reads the kind it asked
    };
    interp.Calls.EndRecollection = [] { ended++; };
    for (int kind : {kDialogQuit, kDialogOverwrite, kDialogDelete, kDialogLoad, kDialogEndRecollection}) {
        confirmed = ended = 0;
        global.QuitRequested = 0;
        Ask(kind);
        EXPECT_EQ(global.DialogKind, kind);
        EXPECT_EQ(panel.Message, PanelQuestion(kind));
        PointAt(2);
        EXPECT_TRUE(ButtonDown(kButtonLeft)); // no: closes, nothing done
        EXPECT_EQ(global.DialogKind, 0) << kind;
        Ask(kind);
        PointAt(1);
        EXPECT_TRUE(ButtonDown(kButtonLeft));
        EXPECT_EQ(global.DialogKind, 0) << kind;
        EXPECT_EQ(global.QuitRequested, kind == kDialogQuit ? 1 : 0) << kind;
        const bool saveLoad = kind == kDialogOverwrite || kind == kDialogDelete || kind == kDialogLoad;
        EXPECT_EQ(confirmed, saveLoad ? 1 : 0) << kind;
        if (saveLoad) {
            EXPECT_EQ(confirmedKind, kind);
        }
        EXPECT_EQ(ended, kind == kDialogEndRecollection ? 1 : 0) << kind;
    }
    global.QuitRequested = 0;
    // A right click, and a left one on no button, answer nothing: the first closes, the second waits.
    Ask(kDialogQuit);
    Point(0, 0);
    MouseMoved();
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.DialogKind, kDialogQuit);
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(global.DialogKind, 0);
    EXPECT_EQ(global.QuitRequested, 0);
}

// A panel that opens where the pointer rests (asked from the window menu or by a key) takes a
// click on the button under it without a move first.
TEST_F(PanelTest, AButtonUnderTheRestingPointerAnswersAtOnce) {
    Ask(kDialogQuit);
    PointAt(1);
    ClosePanel();
    Ask(kDialogQuit);
    EXPECT_EQ(panel.Pointed, 1);
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.QuitRequested, 1);
    global.QuitRequested = 0;
}

TEST_F(PanelTest, TheNoticeFadesForThirtyTwoFramesAndARightClickEndsIt) {
    // 0 → 32 × c over frames 1..7, 255 for 8..23, 1023 − 32 × c for 24..31, closed at 32.
    Ask(kDialogSaved);
    int shown = 0;
    for (int frame = 1; frame <= 40 && global.DialogKind != 0; frame++) {
        ComposeFrame();
        if (global.DialogKind != 0) shown = frame;
        if (frame == 4) {
            EXPECT_EQ(Pixel(panel.X + 2, panel.Y + 2), 0x102030u) << "opacity 128 over black";
        }
        if (frame == 12) {
            EXPECT_EQ(Pixel(panel.X + 2, panel.Y + 2), kPanelColour);
        }
    }
    EXPECT_EQ(shown, 31);
    EXPECT_EQ(global.DialogKind, 0);
    Ask(kDialogSaved);
    ComposeFrame();
    EXPECT_TRUE(ButtonDown(kButtonRight));
    EXPECT_EQ(global.DialogKind, 0);
    EXPECT_FALSE(systemMenu.Which) << "the right click opened no menu over the notice";
}

TEST_F(PanelTest, NameEntryTakesDoubleByteNamesOnly) {
    settings.DefaultNames[0] = Sjis("あかり");
    struct Case {
        const char* typed;
        bool accepted;
        const char* name; // Names[0] afterwards
        int changed;      // S6 and NamesChanged
    } cases[] = {
        {"", true, "あかり", 0},       // empty: the default, S6 cleared
        {"ひかり", true, "ひかり", 1}, // double-byte only
        {"あかり", true, "あかり", 0}, // the default typed again
        {"hikari", false, "まゆ", 1},  // single-byte: refused, the field empties
        {"ひa", false, "まゆ", 1},     // mixed: refused
    };
    for (const Case& c : cases) {
        settings.Names[0] = Sjis("まゆ");
        script.SystemVars[kSysNamesChanged] = settings.NamesChanged = 1;
        Ask(kDialogTextInput);
        Type(c.typed);
        EXPECT_EQ(global.DialogKind, c.accepted ? 0 : kDialogTextInput) << c.typed;
        EXPECT_EQ(settings.Names[0], Sjis(c.name)) << c.typed;
        EXPECT_EQ(script.SystemVars[kSysNamesChanged], c.changed) << c.typed;
        EXPECT_EQ(settings.NamesChanged, c.changed) << c.typed;
        if (c.accepted) continue;
        EXPECT_EQ(TextInputGet(panel.TextInput), "")
            << "the field emptied"; // a good name then goes through OK
        PlatHeadlessTextInput("まゆみ");
        PlatPumpMessages();
        PointAt(2);
        EXPECT_TRUE(ButtonDown(kButtonLeft));
        EXPECT_EQ(global.DialogKind, 0);
        EXPECT_EQ(settings.Names[0], Sjis("まゆみ"));
    }
    // Escape keeps the name; an empty one becomes the default. Keys never reach the game.
    settings.Names[0].clear();
    Ask(kDialogTextInput);
    EXPECT_TRUE(KeyDown(kKeyS));
    PlatHeadlessKey(kKeyEscape, true);
    PlatPumpMessages();
    PanelFrame();
    EXPECT_EQ(global.DialogKind, 0);
    EXPECT_EQ(settings.Names[0], Sjis("あかり"));
    // The field holds 8 bytes at most: a longer name is cut, never written past.
    Ask(kDialogTextInput);
    Type("あいうえおかきく");
    EXPECT_EQ(settings.Names[0], Sjis("あいうえ"));
}

class DrawnPanelTest : public PanelTest {
  protected:
    void SetUp() override { Start(DefaultPictures()); } // the window's pictures only
};

TEST_F(DrawnPanelTest, WithoutPicturesThePanelIsDrawnAndStillAnswers) {
    Ask(kDialogQuit);
    EXPECT_EQ(panel.Width, kPanelDrawnWidth);
    EXPECT_EQ(panel.Height, kPanelDrawnHeight);
    EXPECT_EQ(panel.ButtonWidth, kPanelDrawnButtonWidth);
    EXPECT_EQ(panel.ButtonHeight, kPanelDrawnButtonHeight);
    ComposeFrame();
    EXPECT_EQ(Pixel(panel.X, panel.Y + 50), 0u) << "the black outline";
    EXPECT_EQ(Pixel(panel.YesX, panel.YesY + 5), 0u) << "the button's outline";
    PointAt(1);
    ComposeFrame();
    EXPECT_EQ(Pixel(panel.YesX + 3, panel.YesY + 3), kDrawnPointedFill & 0xFFFFFF);
    EXPECT_TRUE(ButtonDown(kButtonLeft));
    EXPECT_EQ(global.QuitRequested, 1);
    global.QuitRequested = 0;
}

} // namespace
