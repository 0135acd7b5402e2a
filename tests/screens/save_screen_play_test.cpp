// The save and load screens end to end: the fixture game tests/games/saveload (load sheets, no
// save sheets, so the save screen is the drawn one) built by akaritool build and played by
// akaritool play: save, overwrite (panel kind 4), delete (kind 5) and load (kind 7) through the
// window menu, a quick button and the LOAD command, with screenshots of both modes.
#include "play_fixture.h"

#include <chrono>

#include "sjis_text.h"

using namespace spine;

namespace {

// The layout of the fixture's config.ini: slot i's centre, the delete switch, the back button.
int SlotX(int i) {
    return 10 + (i % 2) * 220 + 100;
}
int SlotY(int i) {
    return 10 + (i / 2) * 88 + 42;
}
// The drawn panel (400 × 160, centred in 640 × 480) has its yes button of 96 × 32 at
// (120 + 100 - 48, 320 - 32 - 16).
const char kYes[] = "220 288";

class SaveScreenPlay : public SpineDirTest {};

// Two 0xRRGGBB colours at most 2 apart in every channel.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
    return true;
}

TEST_F(SaveScreenPlay, SaveOverwriteDeleteAndLoadThroughEveryWayIn) {
    ASSERT_TRUE(BuildGame(FixtureSource("saveload"), "game"));
    auto slot = [](int i) { return std::to_string(SlotX(i)) + " " + std::to_string(SlotY(i)); };
    const std::string input = "watch V1\nidle\n"
                              "menu " +
                              SjisToUtf8(Sjis("セーブ")) +
                              "\nframes 30\nstate\nshot save.png\n"
                              "frames 5\nstate\n" // 1: the story is frozen
                              "click " +
                              slot(0) + "\nclick " + slot(1) +
                              "\n"                                       // two empty slots saved
                              "state\nclick right\nstate\n"              // 2, 3
                              "click 300 200\nidle\n"                    // page 2
                              "move 275 460\nclick 275 460\nframes 30\n" // quick button 7
                              "click " +
                              slot(0) + "\nstate\nclick " + kYes +
                              "\n" // 4: overwrite
                              "click 500 360\nclick " +
                              slot(1) +
                              "\nstate\n" // 5: delete
                              "click " +
                              kYes +
                              "\nclick 500 420\nstate\n"                        // 6: back
                              "click 300 200\nidle\nclick 300 200\nframes 30\n" // page 3, then LOAD
                              "state\nshot load.png\n"                          // 7
                              "click " +
                              slot(0) + "\nstate\nclick " + kYes +
                              "\n"             // 8: load
                              "idle\nstate\n"; // 9
    std::vector<std::string> s = PlayLines("game", input);
    ASSERT_GE(s.size(), 10u);
    EXPECT_EQ(Field(s[0], "SaveLoad"), "{\"mode\":1,\"page\":0}") << s[0];
    EXPECT_EQ(Field(s[0], "SystemScreen"), "5") << s[0];
    EXPECT_EQ(Field(s[1], "position"), Field(s[0], "position")) << s[1];
    EXPECT_EQ(Field(s[1], "frame"), std::to_string(std::stoi(Field(s[0], "frame")) + 5)) << s[1];
    EXPECT_EQ(Field(s[2], "SystemScreen"), "5") << s[2];
    EXPECT_EQ(Field(s[3], "SaveLoad"), "null") << s[3];
    EXPECT_EQ(Field(s[3], "SystemScreen"), "0") << s[3];
    EXPECT_EQ(Field(s[4], "DialogKind"), "4") << s[4];
    EXPECT_EQ(Field(s[4], "SaveLoad"), "{\"mode\":1,\"page\":0}") << s[4];
    EXPECT_EQ(Field(s[5], "DialogKind"), "5") << s[5];
    EXPECT_EQ(Field(s[6], "SaveLoad"), "null") << s[6];
    EXPECT_TRUE(Has(s[7], "\"PageLines\":[]")) << s[7]; // page 3 was turned, then LOAD ran
    EXPECT_TRUE(Has(s[7], "\"V1\":2")) << s[7];
    EXPECT_EQ(Field(s[7], "SaveLoad"), "{\"mode\":0,\"page\":0}") << s[7];
    EXPECT_EQ(Field(s[8], "DialogKind"), "7") << s[8];
    // The overwritten slot 1 held page 2: the game is back there.
    EXPECT_EQ(Field(s[9], "SaveLoad"), "null") << s[9];
    EXPECT_EQ(Field(s[9], "SystemScreen"), "0") << s[9];
    EXPECT_TRUE(Has(s[9], "\"PageLines\":[\"二頁目。\"]")) << s[9];
    EXPECT_TRUE(Has(s[9], "\"V1\":1")) << s[9];

    EXPECT_TRUE(fs::exists("game/save/save01.sav"));
    EXPECT_FALSE(fs::exists("game/save/save02.sav")) << "deleted";
    // The slot's page text (in its text block) is page 2's.
    Bytes slot1 = ReadBytes("game/save/save01.sav");
    EXPECT_TRUE(Has(std::string(slot1.begin(), slot1.end()), Sjis("二頁目。")));

    // The save screen without its sheets is the drawn one: the page's tab lit blue, the empty
    // thumbnail black. The load screen shows its sheets: the lit tab, slot 1's white caption
    // (date and time, then the TITLE caption), no caption in the deleted slot 2.
    Shot save = ReadShot("shots/save.png"), load = ReadShot("shots/load.png");
    ASSERT_EQ(save.w, 640);
    ASSERT_EQ(load.w, 640);
    EXPECT_EQ(save.At(14, 454), 0x3030FFu);
    EXPECT_EQ(save.At(470, 20), 0x000000u);
    EXPECT_EQ(load.At(14, 454), 0xC0A0B0u);
    EXPECT_EQ(load.At(300, 300), 0x402030u);
    auto whiteIn = [](const Shot& shot, int i) {
        int n = 0;
        for (int y = 10 + (i / 2) * 88; y < 10 + (i / 2) * 88 + 84; y++)
            for (int x = 10 + (i % 2) * 220; x < 10 + (i % 2) * 220 + 200; x++)
                n += (shot.At(x, y) & 0xC0C0C0) == 0xC0C0C0; // bright in every channel
        return n;
    };
    EXPECT_GT(whiteIn(load, 0), 20);
    EXPECT_EQ(whiteIn(load, 1), 0);
}

// A title's "continue" entry (`!S20=1` then `@LOAD`, the fixture's last load) opens the load
// screen on the page of the save written last, even when an older save lies on an earlier page
// and the load screen remembers page 1; a plain `@LOAD` before it opens on the remembered page.
TEST_F(SaveScreenPlay, ContinueOpensTheLoadScreenOnTheNewestSavesPage) {
    ASSERT_TRUE(BuildGame(FixtureSource("saveload"), "game"));
    auto slot = [](int i) { return std::to_string(SlotX(i)) + " " + std::to_string(SlotY(i)); };
    auto tab = [](int p) { return std::to_string(10 + 44 * p + 20) + " 462"; };
    // Slot 25 (page 3, its fifth box), then slot 1, whose file is then made an hour older.
    const std::string save = "idle\nmenu " + SjisToUtf8(Sjis("セーブ")) + "\nframes 30\nclick " + tab(2) +
                             "\nclick " + slot(4) + "\nclick " + tab(0) + "\nclick " + slot(0) + "\n";
    PlayLines("game", save);
    ASSERT_TRUE(fs::exists("game/save/save25.sav"));
    ASSERT_TRUE(fs::exists("game/save/save01.sav"));
    fs::last_write_time("game/save/save01.sav",
                        fs::last_write_time("game/save/save25.sav") - std::chrono::hours(1));

    const std::string play =
        "watch S20\nidle\nclick 300 200\nidle\nclick 300 200\nidle\nclick 300 200\nframes "
        "30\nstate\n"                                                              // @LOAD
        "click right\nidle\nclick 300 200\nframes 30\nstate\nshot continue.png\n"; // continue
    std::vector<std::string> s = PlayLines("game", play);
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "SaveLoad"), "{\"mode\":0,\"page\":0}") << s[0];
    EXPECT_EQ(Field(s[1], "line"), "14") << s[1]; // the LOAD after !S20=1
    EXPECT_EQ(Field(s[1], "SaveLoad"), "{\"mode\":0,\"page\":2}") << s[1];
    EXPECT_EQ(Field(s[1], "vars"), "{\"S20\":0}") << s[1];
    // Slot 25's box is lit and its thumbnail (the fixture's background) is shown.
    Shot shot = ReadShot("shots/continue.png");
    ASSERT_EQ(shot.w, 640);
    EXPECT_EQ(shot.At(12, 10 + 2 * 88 + 2), 0xC0A0B0u);
    EXPECT_EQ(shot.At(232, 10 + 2 * 88 + 2), 0x402030u) << "the box beside it is not lit";
    EXPECT_NE(shot.At(470, 20), 0x000000u);
}

// The demo: a save from its first page (the title's new game, the name left as it is) through
// quick button 7, then the load screen through
// quick button 8 shows that slot's caption and, under the pointer, its thumbnail of the hill.
TEST_F(SaveScreenPlay, TheDemoSavesAndShowsARealThumbnail) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    // Quick buttons 7 and 8 at (40 + 590, 500 + 170) and (40 + 650, 670); slot 1 of a page at
    // (60, 84), 400 × 96; the thumbnail, 256 × 144, at (944, 110).
    std::vector<std::string> s =
        PlayLines(game, "idle\nclick 640 90\nidle\ncancel-text\nidle\nshot demo_story.png\nmove 650 "
                        "680\nclick 650 680\nframes 30\nstate\nshot demo_save.png\n"
                        "click 260 132\nclick right\nmove 710 680\nclick 710 680\nframes 30\n"
                        "move 260 132\nframes 2\nstate\nshot demo_load.png\n");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Field(s[0], "SaveLoad"), "{\"mode\":1,\"page\":0}") << s[0];
    EXPECT_EQ(Field(s[1], "SaveLoad"), "{\"mode\":0,\"page\":0}") << s[1];
    EXPECT_TRUE(fs::exists(game / "save/save01.sav"));
    // Thumbnail pixel (x, y) is the scene's (5x, 5y); above the message window the scene is the
    // story's screenshot (the save's capture blends the background onto an empty picture, which
    // may round a channel one step down).
    Shot story = ReadShot("shots/demo_story.png"), load = ReadShot("shots/demo_load.png");
    ASSERT_EQ(story.w, 1280);
    ASSERT_EQ(load.w, 1280);
    int same = 0;
    for (int y = 0; y < 90; y += 10)
        for (int x = 0; x < 256; x += 16)
            same += Near(load.At(944 + x, 110 + y), story.At(5 * x, 5 * y));
    EXPECT_EQ(same, 9 * 16);
}

} // namespace
