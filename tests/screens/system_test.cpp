// The system unit: the window menu and its enabling by the save lock, the display-mode switch
// with its mode choice and fall-backs, and the font-size scale.
#include "screen_fixture.h"

#include "screens/screens_cmd.h"

namespace {

// Checks the window menu, the display-mode switch, the font-size scale and web addresses against
// the headless platform. A test puts its inputs into the platform (display modes, pixels per inch)
// or into the shared script, global and input state, calls the unit, then reads the outcome back
// from the same places. Menu state is probed by really choosing an item, so a missing item and a
// disabled one look alike. The shared state is read at the time of the call, so it has to be set
// before the menu is built or enabled.
class SystemTest : public ScreenTest {
  protected:
    void SetUp() override { Start(DefaultPictures()); }
    // True when the item is in the menu and can be chosen (the choice is taken back at once).
    static bool Choosable(const char* item) {
        if (!PlatHeadlessMenuChoose(item)) return false;
        PlatPumpMessages();
        // Taking the choice also uses it up, so the next probe starts with none pending.
        return PlatMenuItemTaken(item) == 1;
    }
};

TEST_F(SystemTest, TheWindowMenuAndItsScreenItemsByTheSaveLock) {
    BuildWindowMenu(true);
    for (const char* item : {kMenuSave, kMenuLoad, kMenuSettings, kMenuToTitle, kMenuQuit})
        EXPECT_TRUE(Choosable(item)) << item;
    EXPECT_FALSE(Choosable(kMenuEndRecollection));
    EXPECT_FALSE(Choosable(kMenuStandardSize));
    // Both values are set before the rebuild, since the two extra items depend on them: story
    // state 2 for ending a recollection, a scale other than 1 for the standard size.
    script.SystemVars[kSysStoryState] = 2;
    global.WindowScale = 0.5;
    BuildWindowMenu(true);
    EXPECT_TRUE(Choosable(kMenuEndRecollection));
    EXPECT_TRUE(Choosable(kMenuStandardSize));
    EXPECT_EQ(input.ScaleMenuShown, 1);
    BuildWindowMenu(false);
    EXPECT_FALSE(Choosable(kMenuQuit));

    // The menu was just removed, and the cases below need its items in place.
    BuildWindowMenu(true);
    struct Case {
        int kind, lock, systemScreen;
        bool save, load, settings;
    } cases[] = {
        {0, 0, 0, true, true, true},    {0, 1, 0, false, true, true},   {0, 2, 0, false, false, true},
        {0, 3, 0, false, false, false}, {3, 0, 0, false, false, false}, {0, 0, 4, false, false, false},
    };
    // The lock closes items step by step: 1 stops saving, 2 loading as well, 3 the settings too.
    // Panel kind 3 or system screen 4 closes all three even with lock 0.
    for (const Case& c : cases) {
        script.SystemVars[kSysSaveLock] = c.lock;
        global.SystemScreen = c.systemScreen;
        EnableSystemItems(c.kind);
        EXPECT_EQ(Choosable(kMenuSave), c.save) << c.kind << " " << c.lock << " " << c.systemScreen;
        EXPECT_EQ(Choosable(kMenuLoad), c.load) << c.kind << " " << c.lock << " " << c.systemScreen;
        EXPECT_EQ(Choosable(kMenuSettings), c.settings) << c.kind << " " << c.lock << " " << c.systemScreen;
    }
}

TEST_F(SystemTest, FullScreenPicksTheModeAndCentresThePicture) {
    // The origin is half the spare space: 800 × 600 gives (800 - 640) / 2 = 80 and (600 - 480) / 2
    // = 60. A result of 0 means the switch worked, 1 that the window stayed.
    struct Case {
        const char* what;
        std::vector<PlatDisplayMode> modes;
        int result, width, height, originX, originY;
    } cases[] = {
        {"the game size", {{1024, 768, 32}, {640, 480, 32}}, 0, 640, 480, 0, 0},
        {"the game size at 16 bits", {{800, 600, 32}, {640, 480, 16}}, 0, 640, 480, 0, 0},
        {"the game width, lowest height",
         {{800, 600, 32}, {640, 900, 32}, {640, 600, 32}},
         0,
         640,
         600,
         0,
         60},
        {"the smallest larger mode",
         {{1280, 720, 32}, {1024, 768, 32}, {800, 600, 32}, {800, 600, 16}},
         0,
         800,
         600,
         80,
         60},
        {"twice the height is too high", {{1280, 960, 32}, {640, 480, 8}}, 1, 640, 480, 0, 0},
        {"no modes at all", {}, 1, 640, 480, 0, 0},
    };
    for (const Case& c : cases) {
        PlatHeadlessDisplayModesSet(c.modes);
        BuildWindowMenu(true);
        EXPECT_EQ(SetDisplayMode(1), c.result) << c.what;
        int w = 0, h = 0, pitch = 0;
        PlatBackBuffer(&w, &h, &pitch);
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        EXPECT_EQ(global.ScreenOriginX, c.originX) << c.what;
        EXPECT_EQ(global.ScreenOriginY, c.originY) << c.what;
        EXPECT_EQ(PlatWindowedGet(), c.result) << c.what; // full screen on success, else the window
        EXPECT_EQ(Setting(kSettingDisplayMode), c.result == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(Choosable(kMenuQuit), c.result != 0) << c.what << ": full screen has no menu";
        if (c.result == 0) {
            // The picture is drawn at the origin; back in a window it sits at the corner again.
            ComposeFrame();
            // Going back to the window also gives the next case a windowed start, which the
            // expected result of 1 in the failing cases relies on.
            EXPECT_EQ(SetDisplayMode(0), 0);
            PlatBackBuffer(&w, &h, &pitch);
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 480);
            EXPECT_EQ(global.ScreenOriginX, 0);
            EXPECT_EQ(global.ScreenOriginY, 0);
            EXPECT_EQ(PlatWindowedGet(), 1);
            EXPECT_TRUE(Choosable(kMenuQuit));
        }
    }
}

// Mode 2 is refused here although the list holds the game size, and the setting falls back to 0
// with it. A lone 1280 × 1024 mode at 16 bits is accepted, with the picture at (320, 272).
TEST_F(SystemTest, ARefusedLargeModeEndsInAWindow) {
    PlatHeadlessDisplayModesSet({{1920, 1080, 32}, {640, 480, 32}});
    EXPECT_EQ(SetDisplayMode(2), 1);
    EXPECT_EQ(PlatWindowedGet(), 1);
    EXPECT_EQ(Setting(kSettingDisplayMode), 0);
    EXPECT_TRUE(Choosable(kMenuQuit));
    PlatHeadlessDisplayModesSet({{1280, 1024, 16}});
    EXPECT_EQ(SetDisplayMode(2), 0);
    EXPECT_EQ(Setting(kSettingDisplayMode), 2);
    EXPECT_EQ(global.ScreenOriginX, (1280 - 640) / 2);
    EXPECT_EQ(global.ScreenOriginY, (1024 - 480) / 2);
    EXPECT_EQ(SetDisplayMode(2), 0) << "the mode in use: nothing to do";
    EXPECT_EQ(SetDisplayMode(3), 1);
}

TEST_F(SystemTest, DpiScaleFollowsTheDisplaysPixelsPerInch) {
    EXPECT_EQ(DpiScale(24), 24);
    // 24 × 96 / 144 = 16, so a denser display gets a smaller number; 0 pixels per inch leaves the
    // size unscaled.
    PlatHeadlessDpiSet(144);
    EXPECT_EQ(DpiScale(24), 16);
    PlatHeadlessDpiSet(0);
    EXPECT_EQ(DpiScale(24), 24);
}

TEST(WebAddress, SchemelessAddressesAreHttpsAndTheOpenerStillRefusesOthers) {
    struct Case {
        const char* written;
        const char* opened; // "" when nothing may open
    } cases[] = {
        {"www.example.jp/akari", "https://www.example.jp/akari"}, // what a script can write
        {"mailto:info@example.jp", "mailto:info@example.jp"},
        {"https:", ""},              // an address cut at its "//" opens nothing
        {"javascript:alert(1)", ""}, // a scheme the opener refuses
        {"file:/etc/passwd", ""},
    };
    // This test has no fixture, so it starts and stops the platform itself, choosing headless
    // before the start.
    PlatHeadlessSet(true);
    ASSERT_TRUE(PlatInit());
    for (const Case& c : cases) {
        const std::string address = WebAddress(c.written);
        EXPECT_EQ(PlatOpenWebAddress(address), c.opened[0] != 0) << c.written;
        // The recorded address is compared only after a successful opening; for a refused one the
        // return value is the whole check.
        if (c.opened[0]) {
            EXPECT_EQ(PlatWebAddressOpened(), c.opened);
        }
    }
    PlatShutdown();
}

} // namespace
