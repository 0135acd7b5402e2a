// The yes/no panel, the menus and full screen end to end: the fixture game tests/games/panel
// (no panel pictures, so the engine draws the panel) built by akaritool build and played by
// akaritool play through the window menu, clicks, typed names and display-mode lists.
#include "play_fixture.h"
#include "png_io.h"

using namespace spine;

namespace {

// The drawn panel of the 640 × 480 game: 400 × 160 at (120, 160), 96 × 32 buttons with their
// bottom 16 pixels above the panel's: yes centred at (220, 288), no at (420, 288).
const char kYes[] = "220 288";
const char kNo[] = "420 288";

class PanelPlayTest : public SpineDirTest {
  protected:
    void SetUp() override {
        SpineDirTest::SetUp();
        ASSERT_TRUE(BuildGame(FixtureSource("panel"), "game"));
    }
    std::vector<std::string> Play(const std::string& input, const std::string& options = "",
                                  std::string* err = nullptr) {
        return PlayLines("game", "watch S6 V5\n" + input, kPlayOptions + " " + options, 0, err);
    }
};

TEST_F(PanelPlayTest, NameEntryQuitQuestionAndBackToTheTitle) {
    std::string err;
    std::vector<std::string> s =
        Play(std::string("idle\nclick\nidle\nstate\n") + // the name entry
                 "text hikari\nstate\n" +                // refused
                 "text ひかり\nidle\nstate\n" +          // taken
                 "click\nidle\nclick\nidle\nstate\n" +   // past the link to the quit question
                 "click " + kNo + "\nidle\nstate\n" +    // no: on
                 "menu タイトルへ戻る\nstate\n" + "click " + kYes + "\nidle\nstate\n" + // the title script
                 "menu ゲーム終了\nclick right 100 100\nstate\n" + "menu ゲーム終了\nclick " + kYes + "\n",
             "", &err);
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(Field(s[0], "DialogKind"), "1") << s[0];
    EXPECT_EQ(Field(s[0], "PanelText"), "\"名前を変更しますか？\"");
    EXPECT_EQ(Field(s[1], "DialogKind"), "1") << "single-byte names are refused";
    EXPECT_EQ(Field(s[2], "DialogKind"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "PageLines"), "[\"名前はひかり。\"]");
    EXPECT_TRUE(Has(s[2], "\"S6\":1")) << s[2];
    EXPECT_EQ(Field(s[3], "DialogKind"), "2") << s[3];
    EXPECT_EQ(Field(s[3], "PanelText"), "\"ゲームを終了しますか？\"");
    EXPECT_TRUE(Has(err, "https://www.example.org/akari")) << err;
    EXPECT_EQ(Field(s[4], "DialogKind"), "0") << s[4];
    EXPECT_EQ(Field(s[4], "PageLines"), "[\"まだ続く。\"]");
    EXPECT_EQ(Field(s[5], "DialogKind"), "3") << s[5];
    EXPECT_EQ(Field(s[6], "script"), "\"STITLE\"") << s[6];
    EXPECT_EQ(Field(s[6], "PageLines"), "[\"タイトル。\"]");
    EXPECT_TRUE(Has(s[6], "\"V5\":1")) << s[6];
    EXPECT_EQ(Field(s[7], "DialogKind"), "0") << "a right click closes the panel";
    EXPECT_EQ(Field(s[7], "SystemMenu"), "0") << "and opens no menu over it";
    EXPECT_EQ(Field(s[8], "quit"), "true") << s[8];
}

TEST_F(PanelPlayTest, ContextMenuQuickSaveAndItsNotice) {
    // The menu opens at the pointer: item 5 (Ｑセーブ) is 80..100 pixels below it.
    std::vector<std::string> s = Play("idle\nclick right 100 100\nstate\nclick right 110 110\nstate\n"
                                      "click right 100 100\nmove 110 190\nclick 110 190\nstate\n"
                                      "frames 20\nstate\nframes 20\nstate\n");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(Field(s[0], "SystemMenu"), "1") << s[0];
    EXPECT_EQ(Field(s[1], "SystemMenu"), "0") << "a right click on the menu only closes it";
    EXPECT_EQ(Field(s[1], "DialogKind"), "0");
    EXPECT_EQ(Field(s[2], "SystemMenu"), "0") << s[2];
    EXPECT_EQ(Field(s[2], "DialogKind"), "6") << s[2];
    EXPECT_EQ(Field(s[2], "PanelText"), "\"セーブしました\"");
    EXPECT_EQ(Field(s[3], "DialogKind"), "6") << "shown for 32 frames";
    EXPECT_EQ(Field(s[4], "DialogKind"), "0") << s[4];
    EXPECT_TRUE(fs::exists("game/save/save91.sav"));
}

TEST_F(PanelPlayTest, TheSavedDisplayModeAtStartUpAndItsFallBacks) {
    // The story stores full screen as the player's setting at its end; the shutdown keeps it.
    Play("idle\nclick\nidle\ncancel-text\nidle\nclick\nidle\nclick\nidle\nclick " + std::string(kNo) +
         "\nidle\nclick\nidle\nquit\n");
    const Bytes systemData = ReadBytes("game/save/save00.sav");
    ASSERT_FALSE(systemData.empty());

    // No mode of the game size: the smallest larger one, the picture centred, no window menu;
    // the top bar at the display's top edge; the web link goes back to a window.
    std::string err;
    std::vector<std::string> s =
        Play("frames 2\nstate\nshot full.png\nmove 300 -50\nframes 2\nstate\nmove 300 40\nframes 2\nstate\n"
             "idle\nclick\nidle\ncancel-text\nidle\nclick\nidle\nstate\nmenu ゲーム終了\nstate\n",
             "--display-modes 1920x1080x32,1024x768x32,800x600x32,800x600x16", &err);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(Field(s[0], "DisplayMode"), "1") << s[0];
    std::vector<uint8_t> bgra;
    std::string error;
    int w = 0, h = 0;
    ASSERT_TRUE(PngReadFile("shots/full.png", w, h, bgra, error)) << error;
    EXPECT_EQ(w, 640);
    const size_t at = (10 * 640 + 10) * 4; // blue, green, red: the story's S48C background
    EXPECT_EQ(bgra[at], 0xC0);
    EXPECT_EQ(bgra[at + 1], 0x80);
    EXPECT_EQ(bgra[at + 2], 0x40);
    EXPECT_EQ(Field(s[1], "SystemMenu"), "2") << s[1];
    EXPECT_EQ(Field(s[2], "SystemMenu"), "0") << s[2];
    EXPECT_EQ(Field(s[3], "DisplayMode"), "0") << s[3];
    EXPECT_EQ(Field(s[4], "DialogKind"), "2") << "the window menu is back: " << err;

    // A display without a fitting mode (twice the game height or more) keeps the window.
    WriteBytes("game/save/save00.sav", systemData);
    s = Play("state\n", "--display-modes 1280x1024x32,1280x960x32");
    EXPECT_EQ(Field(s[0], "DisplayMode"), "0") << s[0];
}

TEST_F(PanelPlayTest, DisplayModeListsAreCheckedOnTheCommandLine) {
    std::string err;
    std::vector<std::string> lines;
    for (const char* bad : {"640x480", "640x480x24", "0x480x32", "640x480x32,", "axbxc"}) {
        EXPECT_EQ(RunPlay("game", "state\n", std::string("--display-modes ") + bad, &lines, &err), 1) << bad;
        EXPECT_TRUE(Has(err, "--display-modes")) << err;
    }
}

} // namespace
