// The demo game end to end: built from demo/ by akaritool build (its generator draws the
// pictures and makes the sounds) and played by akaritool play from its title, whose six entries
// (a new game, continue, load, settings, extras, quit: 500 × 40 boxes centred at y 90, 150, 210,
// 270, 330, 390) the tests click, through the opening. The opening
// has cross-fades, the window's fade in, typed pages and the animated click-wait marker: with
// --check-compose every frame, redrawn only where it changed, must equal a whole redraw.
#include "play_fixture.h"

#include <cstdlib>

using namespace spine;

namespace {

class DemoPlay : public SpineDirTest {};

TEST_F(DemoPlay, OpeningPlaysToTheClassroom) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    std::string input =
        "watch V10\n"
        "idle\nclick 640 90\nidle\ncancel-text\nidle\nstate\n" // a new game: the first page on the hill
        "click\nidle\nstate\n"                                 // あかり
        "click\nidle\nstate\n"                                 // ひかる
        "click\nidle\nstate\n"                                 // あかり again
        "click\nidle\nstate\n"                                 // on to the classroom
        "menu 設定\nframes 10\nstate\nshot settings.png\n"     // the settings screen
        "click right\nframes 2\nstate\n"                       // cancelled
        "click\nidle\nclick\nidle\nclick\nidle\nclick\nidle\nclick\nidle\nframes 40\nstate\n"
        "load 81\nidle\nframes 40\nstate\n" // the way home, saved as it was shown
        // The backlog by quick button 3; its row 3 is ひかる's voiced line.
        "click 410 680\nframes 2\nstate\nclick 300 182\nframes 2\nstate\nclick right\nframes 2\n";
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
    EXPECT_EQ(Field(s[2], "SpriteNames"), "[\"#AKARI_SMILE\",\"#HIKARU_SURPRISE\"]");
    EXPECT_EQ(Field(s[3], "PageLines"),
              "[\"「えへへ、ひかるを待ってたの。\",\"一緒に学校まで歩こうと思って。」\"]");
    EXPECT_EQ(Field(s[4], "script"), "\"CLASS\"");
    EXPECT_EQ(Field(s[4], "BackgroundName"), "\"BG_CLASS\"");
    EXPECT_EQ(Field(s[4], "vars"), "{\"V10\":1}");
    EXPECT_EQ(Field(s[5], "SystemScreen"), "4") << s[5];
    EXPECT_TRUE(fs::exists(dir / "shots/settings.png"));
    EXPECT_EQ(Field(s[6], "SystemScreen"), "0") << s[6];
    // The choice of the way home saved itself as it opened, captioned with the chapter, and
    // loading it shows the same choice over the same scene.
    EXPECT_EQ(Field(s[7], "GameMode"), "2") << s[7];
    out.clear();
    ASSERT_EQ(Tool("save dump " + (game / "save/save81.sav").string(), &out, &err), 0) << err;
    EXPECT_TRUE(Has(out, "\\u000a第二章　放課後\",\"script\":\"CLASS\"")) << out;
    for (const char* f : {"GameMode", "script", "position", "PageLines", "NamePlateText", "BackgroundName",
                          "SpriteNames", "MusicTrack", "vars"})
        EXPECT_EQ(Field(s[8], f), Field(s[7], f)) << f;
    EXPECT_EQ(Field(s[9], "SystemScreen"), "2") << s[9];
    EXPECT_EQ(Field(s[9], "Backlog"), "8") << s[9];
    EXPECT_TRUE(Has(Field(s[10], "voice"), "HI002.ogg")) << s[10];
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

// The demo's first route, played by akaritool routes: three days (lighthouse, lights, the night
// and its search map) to the third night's ending, with no script error. (The whole walk, 88
// routes to both endings with 100 % of the text lines shown, is the README's figure, measured
// with the release build: it takes many minutes in this sanitizer build.)
TEST_F(DemoPlay, RoutesReachAnEndingWithoutAScriptError) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    std::string out, err;
    ASSERT_EQ(Tool("routes " + game.string() + " --max-routes 1", &out, &err), 0) << err;
    std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(Field(lines[0], "scripts"), "[\"_START\",\"STITLE\",\"OPENING\",\"CLASS\",\"LIGHTHOUSE\","
                                          "\"LIGHTS\",\"NIGHT\",\"SEARCH\"]");
    EXPECT_EQ(Field(lines[0], "ending"), "\"NIGHT\"");
    EXPECT_EQ(Field(lines[0], "end"), "\"stitle\"");
    EXPECT_EQ(Field(lines[0], "error"), "null");
    EXPECT_EQ(Field(lines[1], "errors"), "0");
}

// A new game, the right-click menu, back to the title "stitle", its extras, continue (the load
// screen), settings, quit (answered no) and a new game that names the heroine. Demo layout: the
// panel 520 × 220 centred, its yes and no buttons' middles at (510, 432) and (770, 432); the extras
// menu's four choices (the CG gallery, the recollections, the music room, back; the staff roll
// only once the game is cleared) centred at y 150, 210, 270, 330. In the extras: the CG
// gallery, where the title and the hill (shown by the opening) are unlocked and the classroom
// (not reached yet) is locked; the music room by its tab, playing the night theme; a right click
// (outside play) back to the extras menu, and back to the title.
TEST_F(DemoPlay, BackToTheTitleItsEntriesAndANewGameWithANewName) {
    fs::path game = dir / "demo";
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    ASSERT_TRUE(BuildGame(fs::path(AKARI_SOURCE_DIR) / "demo", game, "--generator " + generator));
    std::string input = "idle\nclick 640 90\nidle\ncancel-text\nidle\n"
                        "click right 640 300\nstate\nclick right 640 300\nstate\n"
                        "menu タイトルへ戻る\nstate\nclick 510 432\nframes 60\nstate\n"
                        "click 640 330\nframes 30\nclick 640 150\nframes 30\nmove 640 620\nframes 20\n"
                        "state\nshot gallery.png\n"
                        "click 1150 46\nframes 30\nclick 300 300\nframes 10\nstate\n"
                        "click right\nframes 30\nstate\nclick 640 330\nframes 60\n"
                        "click 640 150\nframes 30\nstate\nclick right\nframes 30\n"          // continue
                        "click 640 270\nframes 30\nstate\nclick right\nframes 30\n"          // settings
                        "click 640 390\nframes 10\nstate\nclick 770 432\nframes 30\nstate\n" // quit? no
                        "click 640 90\nframes 5\nstate\ntext ひかり\nidle\nclick\nidle\nstate\n";
    std::vector<std::string> s;
    std::string out, err;
    ASSERT_EQ(RunPlay(game, input, "--registry reg.ini --out shots", &s, &err, &out), 0) << err;
    ASSERT_EQ(s.size(), 14u) << out;
    EXPECT_EQ(Field(s[4], "GameMode"), "5") << s[4];
    EXPECT_EQ(Field(s[4], "Viewer"), "1");
    EXPECT_EQ(Field(s[5], "Viewer"), "3");
    EXPECT_EQ(Field(s[5], "MusicTrack"), "2");
    EXPECT_EQ(Field(s[6], "Viewer"), "0");
    EXPECT_EQ(Field(s[6], "script"), "\"EXTRAS\"");
    EXPECT_EQ(Field(s[6], "GameMode"), "2");
    // The middle of the title's cell (1) and of the classroom's (3) against the locked plate's
    // own pixels (within the rounding of the engine's picture codec).
    const Shot shot = ReadShot(dir / "shots/gallery.png");
    const Shot plate = ReadShot(game / ".gen/images/sys_cg_plate.png");
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(plate.w, 320);
    auto differs = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 3) return 1;
        return 0;
    };
    int lockedOff = 0, openOff = 0;
    for (int y = 40; y < 140; y++)
        for (int x = 60; x < 260; x++) {
            lockedOff += differs(shot.At(860 + x, 130 + y), plate.At(x, y));
            openOff += differs(shot.At(100 + x, 130 + y), plate.At(x, y));
        }
    EXPECT_EQ(lockedOff, 0) << "the classroom's item is not locked";
    EXPECT_GT(openOff, 10000) << "the title's item is still locked";
    s.erase(s.begin() + 4, s.begin() + 7);
    EXPECT_EQ(Field(s[0], "SystemMenu"), "1") << s[0];
    EXPECT_EQ(Field(s[1], "SystemMenu"), "0") << s[1];
    EXPECT_EQ(Field(s[2], "DialogKind"), "3") << s[2];
    EXPECT_EQ(Field(s[3], "script"), "\"STITLE\"") << s[3];
    EXPECT_EQ(Field(s[3], "GameMode"), "2") << s[3];
    EXPECT_EQ(Field(s[4], "SaveLoad"), "{\"mode\":0,\"page\":0}") << "continue: " << s[4];
    EXPECT_EQ(Field(s[5], "SystemScreen"), "4") << "settings: " << s[5];
    EXPECT_EQ(Field(s[6], "DialogKind"), "2") << "quit: " << s[6];
    EXPECT_EQ(Field(s[7], "DialogKind"), "0") << s[7];
    EXPECT_EQ(Field(s[7], "script"), "\"STITLE\"") << "not quit: " << s[7];
    EXPECT_EQ(Field(s[7], "quit"), "false") << s[7];
    EXPECT_EQ(Field(s[8], "DialogKind"), "1") << s[8];
    EXPECT_EQ(Field(s[9], "NamePlateText"), "\"ひかり\"") << s[9];
}

} // namespace
