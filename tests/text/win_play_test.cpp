// The message window, choices and click maps end to end: the fixture game tests/games/window
// built by akaritool build and played by akaritool play with clicks and keys.
#include "play_fixture.h"
#include "png_io.h"

using namespace spine;

namespace {

class WindowPlayTest : public SpineDirTest {
  protected:
    std::vector<std::string> Play(const std::string& input, std::string* err = nullptr) {
        EXPECT_TRUE(BuildGame(FixtureSource("window"), "game"));
        return PlayLines("game", "watch V1 V2 V3 S14\n" + input, kPlayOptions, 0, err);
    }
};

// To the choice, its fade cut short by a click (which picks nothing).
const char kToChoices[] = "idle\nclick 320 300\nidle\n";

TEST_F(WindowPlayTest, TheSecondShownBoxPicksTheChoiceAfterTheHiddenOne) {
    // Three shown boxes at y = 110, 170, 230: y 105 is above them, 175 is the second box,
    // which is the third written choice because the hidden second one leaves no gap.
    std::vector<std::string> s =
        Play(std::string(kToChoices) + "state\nclick 320 105\nstate\nclick 320 175\nidle\nstate\n");
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(Has(s[0], "\"GameMode\":2")) << s[0];
    EXPECT_TRUE(Has(s[0], "\"NamePlateText\":\"湊\"")) << s[0];
    EXPECT_TRUE(Has(s[0], "\"S14\":1")) << s[0]; // the window faded in with the first line
    EXPECT_EQ(Field(s[0], "Backlog"), "0") << s[0];
    EXPECT_TRUE(Has(s[1], "\"GameMode\":2")) << s[1];
    EXPECT_TRUE(Has(s[2], "\"GameMode\":1")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"V1\":3")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"PageLines\":[\"地図を見る。\"]")) << s[2]; // the question's page was turned
    EXPECT_EQ(Field(s[2], "Backlog"), "1") << s[2];                     // and went to the backlog
}

TEST_F(WindowPlayTest, ClickMapAreasAndAMissingMap) {
    std::string err;
    std::vector<std::string> s =
        Play(std::string(kToChoices) + "click 320 115\nidle\nclick\nidle\nstate\n"
                                       // the harbour's line is a remark: nothing to click there
                                       "click 400 300\nstate\nclick 150 150\nidle\nstate\n",
             &err);
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(Has(s[0], "\"GameMode\":3")) << s[0];
    EXPECT_TRUE(Has(s[1], "\"GameMode\":3")) << s[1];
    // The lighthouse area picked its choice; the next map is not in the list: reported, the mode
    // stays the story's and the story goes on after that block.
    EXPECT_TRUE(Has(s[2], "\"V2\":1")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"V3\":0")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"GameMode\":1")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"PageLines\":[\"おわり。\"]")) << s[2];
    EXPECT_TRUE(Has(err, "click map not found: NOWHERE")) << err;
}

TEST_F(WindowPlayTest, TheSameBackgroundSetAfterAClickMapReplacesTheMapPicture) {
    fs::copy(FixtureSource("window"), "src", fs::copy_options::recursive);
    WriteText("src/scripts/_start.s", "!S1=1\n@BG bg,0\nbefore\n@CLICKMAP TOWN\n{\n<a\n!V2=1\n<b\n!V2=2\n}\n"
                                      "after the map\n@BG bg,0\nafter the background\n");
    ASSERT_TRUE(BuildGame("src", "game"));
    std::vector<std::string> s =
        PlayLines("game", "watch V2\nidle\nshot before.png\nclick\nidle\nclick 150 150\nidle\n"
                          "shot map.png\nclick\nidle\nstate\nshot after.png\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_TRUE(Has(s[0], "\"V2\":1")) << s[0];
    auto pixel = [](const char* name) {
        int w = 0, h = 0;
        std::vector<uint8_t> bgra;
        std::string error;
        EXPECT_TRUE(PngReadFile((fs::path("shots") / name).string(), w, h, bgra, error)) << error;
        return bgra.size() >= 4 * (10 * static_cast<size_t>(w) + 11)
                   ? std::vector<uint8_t>(bgra.begin() + 4 * (10 * w + 10), bgra.begin() + 4 * (10 * w + 11))
                   : std::vector<uint8_t>{};
    };
    ASSERT_NE(pixel("map.png"), pixel("before.png")) << "the map picture stays after the pick";
    EXPECT_EQ(pixel("after.png"), pixel("before.png")) << "the background command shows its picture again";
}

TEST_F(WindowPlayTest, ACaptionWiderThanItsBoxIsReportedOnce) {
    fs::copy(FixtureSource("window"), "src", fs::copy_options::recursive);
    const std::string wide(80, 'W');
    WriteText("src/scripts/_start.s",
              "!S1=1\nquestion\n@SELECT\n{\n<short\n!V1=1\n<" + wide + "\n!V1=2\n}\n");
    ASSERT_TRUE(BuildGame("src", "game"));
    std::string err;
    PlayLines("game", "idle\nframes 30\n", kPlayOptions, 0, &err);
    const std::string message = "choice caption wider than its box, not drawn: " + wide;
    ASSERT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << "said once" << err;
    EXPECT_EQ(err.find("short"), std::string::npos) << err;
}

TEST_F(WindowPlayTest, PanicButtonHideKeyAndTheirExits) {
    // Quick button 16 sits at (20 + 100 + 25 × 15, 400 + 55) with the window of layout A.
    std::vector<std::string> s = Play(std::string(kToChoices) +
                                      "click 320 115\nidle\nmove 500 460\nclick 500 460\nstate\nclick 10 10\n"
                                      "state\nkey 57\nframes 20\nstate\nclick 10 10\nframes 20\nstate\n");
    ASSERT_GE(s.size(), 4u);
    EXPECT_TRUE(Has(s[0], "\"SystemScreen\":7")) << s[0];
    EXPECT_TRUE(Has(s[1], "\"SystemScreen\":0")) << s[1];
    EXPECT_TRUE(Has(s[1], "\"ClickWait\":1")) << s[1]; // leaving the panic screen turns no page
    EXPECT_TRUE(Has(s[2], "\"SystemScreen\":1")) << s[2];
    EXPECT_TRUE(Has(s[2], "\"S14\":0")) << s[2];
    EXPECT_TRUE(Has(s[3], "\"SystemScreen\":0")) << s[3];
    EXPECT_TRUE(Has(s[3], "\"S14\":1")) << s[3];
    EXPECT_TRUE(Has(s[3], "\"ClickWait\":1")) << s[3];
}

} // namespace
