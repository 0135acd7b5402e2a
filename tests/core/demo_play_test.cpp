// The demo game end to end: built from demo/ by akaritool build (its generator draws the
// pictures and makes the sounds) and played by akaritool play from its title, whose six entries
// (a new game, continue, load, settings, extras, quit: 500 × 40 boxes centred at y 90, 150, 210,
// 270, 330, 390) the tests click. The opening has cross-fades, the window's fade in, typed pages
// and the animated click-wait marker: with --check-compose every frame, redrawn only where it
// changed, must equal a whole redraw.
#include "play_fixture.h"

#include <cstdlib>

using namespace spine;

namespace {

class DemoPlay : public SpineDirTest {};

TEST_F(DemoPlay, OpeningPlaysToTheClassroom) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    auto pages = [](int n) {
        std::string turns;
        for (int k = 0; k < n; k++)
            turns += "click\nidle\n";
        return turns;
    };
    std::string input =
        "watch V10\n"
        "idle\nclick 640 90\nidle\ncancel-text\nidle\nstate\n" // a new game: the first page on the hill
        "click\nidle\nstate\n"                                 // あかり
        "click\nidle\nstate\n"                                 // ひかる
        "click\nidle\nstate\n" +                               // あかり again
        pages(17) +
        "click\nidle\nstate\n" +                           // on to the classroom
        "menu 設定\nframes 10\nstate\nshot settings.png\n" // the settings screen
        "click right\nframes 2\nstate\n" +                 // cancelled
        pages(13) +
        "frames 40\nstate\n" +              // the choice at noon
        "load 81\nidle\nframes 40\nstate\n" // saved as it was shown
        // The backlog by quick button 3; its fifth row is しずく's voiced line, its voice button
        // beside her name.
        "click 410 680\nframes 2\nstate\nclick 434 508\nframes 2\nstate\nclick right\nframes 2\n";
    std::vector<std::string> s;
    std::string out, err;
    ASSERT_EQ(RunPlay(game, input, "--registry reg.ini --out shots --check-compose", &s, &err, &out), 0)
        << err;
    ASSERT_EQ(s.size(), 12u) << out;
    EXPECT_EQ(Field(s[0], "BackgroundName"), "\"BG_HILL\"");
    EXPECT_EQ(Field(s[0], "ClickWait"), "1");
    EXPECT_EQ(Field(s[0], "MusicTrack"), "1");
    EXPECT_EQ(Field(s[1], "NamePlateText"), "\"あかり\"");
    EXPECT_EQ(Field(s[1], "SpriteNames"), "[\"#AKARI_SMILE\"]");
    EXPECT_TRUE(Has(Field(s[1], "voice"), "AK001.ogg")) << s[1]; // spoken from its @CV line
    EXPECT_EQ(Field(s[2], "NamePlateText"), "\"ひかる\"");
    EXPECT_EQ(Field(s[2], "SpriteNames"), "[\"#AKARI_SMILE\"]");
    EXPECT_EQ(Field(s[3], "PageLines"),
              "[\"「えへへ、ひかるを待ってたの。\",\"一緒に学校まで歩こうと思って。」\"]");
    EXPECT_EQ(Field(s[4], "script"), "\"CLASS\"");
    EXPECT_EQ(Field(s[4], "BackgroundName"), "\"BG_CLASS\"");
    EXPECT_EQ(Field(s[4], "vars"), "{\"V10\":1}");
    EXPECT_EQ(Field(s[5], "SystemScreen"), "4") << s[5];
    EXPECT_TRUE(fs::exists(dir / "shots/settings.png"));
    EXPECT_EQ(Field(s[6], "SystemScreen"), "0") << s[6];
    // The choice at noon saved itself as it opened, captioned with the chapter, and
    // loading it shows the same choice over the same scene.
    EXPECT_EQ(Field(s[7], "GameMode"), "2") << s[7];
    out.clear();
    ASSERT_EQ(Tool("save dump " + (game / "save/save81.sav").string(), &out, &err), 0) << err;
    EXPECT_TRUE(Has(out, "\\u000a第一章　春の朝\",\"script\":\"CLASS\"")) << out;
    for (const char* f : {"GameMode", "script", "position", "PageLines", "NamePlateText", "BackgroundName",
                          "SpriteNames", "MusicTrack", "vars"})
        EXPECT_EQ(Field(s[8], f), Field(s[7], f)) << f;
    EXPECT_EQ(Field(s[9], "SystemScreen"), "2") << s[9];
    EXPECT_EQ(Field(s[9], "Backlog"), "34") << s[9];
    EXPECT_TRUE(Has(Field(s[10], "voice"), "SZ002.ogg")) << s[10];
    EXPECT_EQ(Field(s[11], "SystemScreen"), "0") << s[11];

    // Every quick button the demo shows has a label and an action: 11..15, which have no
    // action, are left out (no pictures), 1..10 and 16 are there.
    std::string list;
    ASSERT_EQ(Tool("kv list " + (game / "kv_gra.kve").string(), &list), 0);
    for (int k = 1; k <= 16; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "SYS_QB%02dA\t", k);
        EXPECT_EQ(list.find(name) != std::string::npos, k < 11 || k > 15) << name;
    }
}

// Every route of the demo, played by akaritool routes from the title's new game: the two good
// endings clear the game, the bad end does not, no route meets a script error and every text
// line of the story is shown on some route.
TEST_F(DemoPlay, RoutesReachEveryEndingWithoutAScriptError) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    std::string out, err;
    ASSERT_EQ(Tool("routes " + game.string(), &out, &err), 0) << err << out;
    std::vector<std::string> lines = SplitLines(out);
    ASSERT_GE(lines.size(), 2u) << out;
    const std::string summary = lines.back();
    EXPECT_EQ(Field(summary, "errors"), "0") << summary;
    EXPECT_EQ(Field(summary, "endings"), "[{\"script\":\"END_AKARI\",\"routes\":4,\"cleared\":true},"
                                         "{\"script\":\"END_BAD\",\"routes\":10,\"cleared\":false},"
                                         "{\"script\":\"END_SHIZUKU\",\"routes\":4,\"cleared\":true}]")
        << summary;
    EXPECT_EQ(Field(summary, "never_shown"), "[]") << summary;
    EXPECT_EQ(Field(lines[0], "scripts"),
              "[\"_START\",\"STITLE\",\"OPENING\",\"CLASS\",\"LIGHTHOUSE\",\"LIGHTS\",\"SEA\",\"NIGHT\","
              "\"SEARCH\",\"END_SHIZUKU\",\"RC_SHIZUKU\",\"EPILOGUE\",\"CREDITS\"]")
        << lines[0];
}

// The demo played to each of its endings from the title, choices picked by their index, the
// pages turned by skipping (the settings screen's "skip all text", then Ctrl held). The bad end
// leaves the game uncleared; a good ending clears it (E999), ends with the staff roll and its web
// link, and from then on the extras offer the staff roll too.
TEST_F(DemoPlay, EveryEndingPlaysFromTheTitle) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    // Choice boxes 500 × 40, 20 apart, centred on y 250 as a block; the i-th (from 0) of n.
    auto pick = [](int i, int n) {
        return "click 640 " + std::to_string(250 + 60 * i - 30 * n + 20) +
               "\nkeyup 29\nkeydown 29\nframes 800\nstate\n";
    };
    const std::string start =
        "watch E999 E3 E4 F3 F4\nidle\nclick 640 270\nidle\n"               // settings
        "click 552 408\nframes 5\nclick 695 671\nidle\n"                    // skip all, OK
        "click 640 90\nidle\ncancel-text\nkeydown 29\nframes 800\nstate\n"; // a new game
    // The search map: the pointer onto あかり's key and a click; the riverside map: the bridge.
    const std::string search =
        "move 1 0\nframes 2\nmove 883 436\nframes 2\nclick 883 436\nkeyup 29\nkeydown 29\n"
        "frames 800\nstate\n";
    const std::string bridge = "click 640 325\nkeyup 29\nkeydown 29\nframes 800\nstate\n";
    const std::string options = "--registry reg.ini";
    std::string err;

    // The cape with しずく after noon with あかり, then the lanterns: no promise, the bad end.
    std::vector<std::string> s =
        PlayLines(game, start + pick(1, 2) + pick(0, 2) + pick(1, 2) + search, options);
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(Field(s[0], "script"), "\"CLASS\"") << s[0];
    EXPECT_EQ(Field(s[0], "GameMode"), "2") << "the noon choice: " << s[0];
    EXPECT_EQ(Field(s[3], "GameMode"), "4") << "the search map: " << s[3];
    EXPECT_EQ(Field(s[4], "script"), "\"STITLE\"") << s[4];
    EXPECT_EQ(Field(s[4], "vars"), "{\"E999\":0,\"E3\":0,\"E4\":0,\"F3\":0,\"F4\":0}") << s[4];

    // あかり at noon, on the river and on the shore: her promise, kept; then the web link.
    s = PlayLines(game,
                  start + pick(1, 2) + pick(1, 2) + bridge + pick(1, 2) + search + pick(0, 2) + pick(0, 2),
                  options, 0, &err);
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(Field(s[2], "GameMode"), "3") << "the riverside map: " << s[2];
    EXPECT_EQ(Field(s[5], "script"), "\"NIGHT\"") << s[5];
    EXPECT_EQ(Field(s[5], "vars"), "{\"E999\":0,\"E3\":0,\"E4\":0,\"F3\":0,\"F4\":1}") << s[5];
    EXPECT_EQ(Field(s[6], "script"), "\"CREDITS\"") << s[6];
    EXPECT_EQ(Field(s[6], "vars"), "{\"E999\":1,\"E3\":1,\"E4\":0,\"F3\":0,\"F4\":1}") << s[6];
    EXPECT_EQ(Field(s[7], "script"), "\"STITLE\"") << s[7];
    EXPECT_TRUE(Has(err, "https://www.example.org/akari")) << err;

    // しずく all along: her promise, kept; back at the title the extras offer the staff roll (the
    // fourth of five entries), which returns to the extras.
    s = PlayLines(game,
                  start + pick(0, 2) + pick(0, 2) + pick(0, 2) + search + pick(0, 2) + pick(1, 2) +
                      pick(4, 6) + pick(3, 5) + pick(1, 2),
                  options);
    ASSERT_GE(s.size(), 10u);
    EXPECT_EQ(Field(s[4], "vars"), "{\"E999\":1,\"E3\":1,\"E4\":0,\"F3\":1,\"F4\":0}") << s[4];
    EXPECT_EQ(Field(s[5], "script"), "\"CREDITS\"") << s[5];
    EXPECT_EQ(Field(s[5], "vars"), "{\"E999\":1,\"E3\":1,\"E4\":1,\"F3\":1,\"F4\":0}") << s[5];
    EXPECT_EQ(Field(s[7], "script"), "\"EXTRAS\"") << s[7];
    EXPECT_EQ(Field(s[8], "script"), "\"CREDITS\"") << "the staff roll from the extras: " << s[8];
    EXPECT_EQ(Field(s[9], "script"), "\"EXTRAS\"") << s[9];
}

} // namespace
