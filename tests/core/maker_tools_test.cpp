// The game makers' tools end to end: `akaritool new` writes a game that builds and plays at
// once and lints clean; `akaritool lint` finds one planted fault of each kind in it, each at its
// file and line, and passes the demo.
#include "play_fixture.h"

#include <algorithm>

using namespace spine;

namespace {

// SetUp runs before each test, so each one gets a newly written game in src, and game is the
// folder that builds go into. A test that plants faults can therefore expect just those faults,
// because the untouched tree lints clean. The demo and routes tests leave src alone and bring
// their own sources.
class MakerTools : public SpineDirTest {
  protected:
    fs::path src, game;
    void SetUp() override {
        SpineDirTest::SetUp();
        src = dir / "mygame";
        game = dir / "build";
        std::string err;
        // A fatal failure here makes the framework skip the test body, so no test runs on a
        // half-written tree.
        ASSERT_EQ(Tool("new " + src.string(), nullptr, &err), 0) << err;
    }
    // The lint output's finding lines (the summary line left out) and its exit code.
    int Lint(const fs::path& tree, std::vector<std::string>& findings, const std::string& options = "") {
        std::string out, err;
        // The arguments travel as one string. The extra space is added only when there are
        // options, so a plain run reads "lint <tree>".
        int code = Tool("lint " + options + (options.empty() ? "" : " ") + tree.string(), &out, &err);
        // Cleared first, so a caller may pass the same vector again without counting old findings.
        findings.clear();
        // Only standard output is searched, and a finding is recognised by its severity between
        // colons. If the tool worded severities differently, the list would come back empty, which
        // is why callers check the exit code as well.
        for (const std::string& l : SplitLines(out))
            if (Has(l, ": error: ") || Has(l, ": warning: ")) findings.push_back(l);
        return code;
    }
};

TEST_F(MakerTools, NewGameBuildsPlaysAndLintsClean) {
    for (const char* f : {"config.ini", "README.md", "scripts/_DEF.s", "scripts/_start.s", "scripts/stitle.s",
                          "images/win_parts.png", "images/sys_sel.png", "images/SYS_QB01A.png",
                          "music/01.wav", "voice/guide001.wav", "files/PANIC.BMP"})
        EXPECT_TRUE(fs::exists(src / f)) << f;
    std::string err;
    // SetUp has already filled src, so this second run has to fail and say why on the error
    // stream.
    EXPECT_NE(Tool("new " + src.string(), nullptr, &err), 0); // never over an existing game
    EXPECT_TRUE(Has(err, "not an empty folder")) << err;

    std::vector<std::string> findings;
    EXPECT_EQ(Lint(src, findings), 0);
    // The streamed message is evaluated only when the check fails, so findings[0] is not read from
    // an empty vector.
    EXPECT_TRUE(findings.empty()) << findings[0];

    ASSERT_TRUE(BuildGame(src, game));
    // To the choice, then the first choice's box (the boxes sit around half the window's y):
    // the jump to the second script, its background and the end of the route at the title.
    std::vector<std::string> s = PlayLines(game, "idle\nstate\n"
                                                 "click\nidle\nclick\nidle\nclick\nidle\nstate\n"
                                                 "click 640 210\nidle\nstate\n"
                                                 "click\nidle\nclick\nidle\nstate\n");
    // The input sends "state" four times, and s[0] to s[3] are read as the answers in that order.
    // The fifth line is counted but its content is not checked.
    ASSERT_EQ(s.size(), 5u);
    // Field results are compared as raw text: strings keep their quotes, while numbers such as the
    // track or the mode have none.
    EXPECT_EQ(Field(s[0], "BackgroundName"), "\"BG_ROOM\"");
    EXPECT_EQ(Field(s[0], "MusicTrack"), "1");
    EXPECT_EQ(Field(s[1], "GameMode"), "2");
    EXPECT_EQ(Field(s[1], "SpriteNames"), "[\"CH_GUIDE\"]");
    EXPECT_EQ(Field(s[1], "NamePlateText"), "\"あかり\"");
    EXPECT_EQ(Field(s[2], "script"), "\"OUTSIDE\"");
    EXPECT_EQ(Field(s[2], "BackgroundName"), "\"BG_STREET\"");
    EXPECT_EQ(Field(s[3], "script"), "\"STITLE\"");
    // Mode 2 is also what s[1] reports at the choice, so it is the script name that shows the
    // title was reached.
    EXPECT_EQ(Field(s[3], "GameMode"), "2");
}

TEST_F(MakerTools, LintFindsEveryPlantedFault) {
    // The second branch becomes a script with one fault a line (the line numbers below).
    WriteText(src / "scripts/outside.s",
              "@BG bg_missing,1\n"                                           // 1
              "@SPR #NOSET\n"                                                // 2
              "@MUSIC 7\n"                                                   // 3
              "@CV nov01\n"                                                  // 4
              "@SE nose\n"                                                   // 5
              "@CALL nowhere\n"                                              // 6
              "@GO NOLABEL\n"                                                // 7
              "@JMP stitle:NOPE\n"                                           // 8
              "@CLICKMAP NOMAP\n{\n<a\n}\n"                                  // 9
              "@CLICKMAP EMPTY\n{\n<a\n}\n"                                  // 13
              "文字\x7f\n"                                                   // 17
              "一行目のとても長い文章が、ここからずっと続いていきます。\\\n" // 18
              "二行目のとても長い文章が、ここからずっと続いていきます。\\\n"
              "三行目のとても長い文章が、ここからずっと続いていきます。\\\n"
              "四行目のとても長い文章が、ここからずっと続いていきます。\n"  // 21
              "@SELECT\n{\n<もう一度、灯台のレンズを見に行く\n<いいえ\n}\n" // 22, caption on 24
              ">ながいながいなまえのひと\n"                                 // 27
              "ことば\n"
              "@SELECT\n{\n<(V1=1)はい\n<(V1=2)いいえ\n}\n" // 29
              ":UNUSED\n"                                   // 34
              "@NO_SUCH 1\n"                                // 35
              "@JMP stitle\n");
    WriteText(src / "scripts/_MAP.s", "#RULE_MAP_OLD\n:EMPTY\nGRA:map_missing,map_missing_h\n");
    // Only the fourth line is at fault; ch_guide is a picture the new game has.
    WriteText(src / "scripts/_sprset.s", "#RULE_SPR\n#GIRL\nch_guide\nface_missing,10,10\n");
    WriteText(src / "scripts/orphan.s", "だれも来ない。\n");
    WriteText(src / "scripts/_VIEW.s",
              "#RULE_VIEWER\n:VIEW_1\n{\nTYPE:0\nGRA:view_missing,bg_room\nSET:1\n}\n"
              "{\n1:ev_missing,bg_street,#NOBG\n}\n");
    // The right edge 1300 passes the width of 1280 and the bottom 760 passes the height of 720.
    std::string config = "settings_rect_30 = 1200, 700, 1300, 760\n";
    // The temporary stream closes at the end of this statement, so the appended line is on disk
    // before the file is read back.
    std::ofstream(src / "config.ini", std::ios::app) << config;
    Bytes ini = ReadBytes(src / "config.ini");
    // Counting newlines gives the number of the last line because the appended text ends in one.
    int configLine = (int)std::count(ini.begin(), ini.end(), '\n'); // the line appended last

    // A line of 0 stands for a finding about the whole file, printed without a line number. The
    // message is only a fragment that the finding must contain.
    struct Expected {
        std::string file;
        int line;
        const char* severity;
        const char* message;
    };
    const Expected expected[] = {
        {"config.ini", configLine, "error",
         "settings control 30 (1200,700,1300,760) lies outside the 1280 x 720"},
        {"scripts/_MAP.s", 3, "error", "picture not found: MAP_MISSING"},
        {"scripts/_MAP.s", 3, "error", "picture not found: MAP_MISSING_H"},
        {"scripts/_VIEW.s", 2, "error", "picture not found: EV_MISSING"},
        {"scripts/_VIEW.s", 2, "error", "picture not found: VIEW_MISSING"},
        {"scripts/_VIEW.s", 2, "error", "background set not found: #NOBG"},
        {"scripts/_sprset.s", 4, "error", "picture not found: FACE_MISSING"},
        {"scripts/orphan.s", 0, "warning", "script never reached from _start or stitle: ORPHAN"},
        {"scripts/outside.s", 1, "error", "picture not found: BG_MISSING"},
        {"scripts/outside.s", 2, "error", "sprite set not found: #NOSET"},
        {"scripts/outside.s", 3, "error", "music track 7 not found"},
        {"scripts/outside.s", 4, "error", "voice not found: NOV01"},
        {"scripts/outside.s", 5, "error", "sound effect not found: NOSE"},
        {"scripts/outside.s", 6, "error", "script not found: NOWHERE"},
        {"scripts/outside.s", 7, "error", "label not found: NOLABEL"},
        {"scripts/outside.s", 8, "error", "label not found in STITLE: NOPE"},
        {"scripts/outside.s", 9, "error", "click map not found in _MAP: NOMAP"},
        {"scripts/outside.s", 13, "error", "click map EMPTY has no areas"},
        {"scripts/outside.s", 17, "error", "a character the game's font cannot draw: (0x7F)"},
        {"scripts/outside.s", 21, "error", "the page fills 4 rows; the window has 3"},
        {"scripts/outside.s", 24, "error", "choice caption 512 pixels wide, wider than its 500-pixel box"},
        {"scripts/outside.s", 27, "error", "the speaker name is wider than the 220-pixel name text"},
        {"scripts/outside.s", 29, "error", "every choice of the block has a condition"},
        {"scripts/outside.s", 34, "warning", "label never jumped to: UNUSED"},
        {"scripts/outside.s", 35, "error", "unknown command: @NO_SUCH 1"},
    };
    std::vector<std::string> findings;
    EXPECT_EQ(Lint(src, findings), 1);
    for (const Expected& e : expected) {
        std::string where =
            (src / e.file).string() + (e.line ? ":" + std::to_string(e.line) : "") + ": " + e.severity + ": ";
        bool found = std::any_of(findings.begin(), findings.end(), [&](const std::string& f) {
            return f.compare(0, where.size(), where) == 0 && Has(f, e.message);
        });
        EXPECT_TRUE(found) << where << e.message;
    }
    // The count catches findings nobody planted. It also covers MAP_MISSING, whose message is a
    // prefix of the one for MAP_MISSING_H and so would be found even if only the latter were
    // reported.
    EXPECT_EQ(findings.size(), std::size(expected)) << ::testing::PrintToString(findings);
}

TEST_F(MakerTools, TheDemoLintsClean) {
    // The generator is looked up beside the akaritool program, so both have to be built into the
    // same folder.
    std::string generator = (fs::path(AKARITOOL_PATH).parent_path() / "akari-demo-gen").string();
    std::vector<std::string> findings;
    EXPECT_EQ(Lint(fs::path(AKARI_SOURCE_DIR) / "demo", findings, "--generator " + generator), 0);
    EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
}

// The fixture's tree: the start offers the forest and the sea; each offers two more. The
// forest's second choice runs off the end of its script with no caller (a script error).
TEST_F(MakerTools, RoutesExploresTheWholeTree) {
    ASSERT_TRUE(BuildGame(FixtureSource("routes"), game));
    fs::path saves = dir / "saves";
    std::string out, err;
    // One failing route makes the exit code 1, yet the walk goes on and the other routes are still
    // printed.
    EXPECT_EQ(Tool("routes " + game.string() + " --save-dir " + saves.string(), &out, &err), 1) << err;
    std::vector<std::string> lines = SplitLines(out);
    // Four routes, one a line, and then the summary.
    ASSERT_EQ(lines.size(), 5u) << out << err;
    struct Route {
        const char* choices; // the captions taken
        const char* ending;
        const char* cleared;
        const char* end;
        const char* error;
    };
    // Compared by position: the walk goes depth first and takes the cases in script order, so both
    // forest routes come before the sea.
    const Route expected[] = {
        {"森へ/小屋に入る", "\"FOREST\"", "true", "\"stitle\"", "null"},
        {"森へ/川を渡る", "\"RIVER\"", "false", "\"halt\"", "\"RIVER:2: RETURN with no call level\""},
        {"海へ/泳ぐ", "\"SEA\"", "false", "\"stitle\"", "null"},
        {"海へ/帰る", "\"SEA\"", "false", "\"stitle\"", "null"},
    };
    for (size_t i = 0; i < std::size(expected); i++) {
        const Route& r = expected[i];
        std::string captions;
        for (size_t at = 0; (at = lines[i].find("\"caption\":\"", at)) != std::string::npos;) {
            // Skips the 11 characters of the key, its colon and the opening quote, leaving the
            // position at the caption's first character. The caption runs to the next quote, and
            // the search resumes from there.
            at += 11;
            captions += (captions.empty() ? "" : "/") + lines[i].substr(at, lines[i].find('"', at) - at);
        }
        EXPECT_EQ(captions, r.choices) << lines[i];
        EXPECT_EQ(Field(lines[i], "ending"), r.ending) << lines[i];
        EXPECT_EQ(Field(lines[i], "cleared"), r.cleared) << lines[i];
        EXPECT_EQ(Field(lines[i], "end"), r.end) << lines[i];
        EXPECT_EQ(Field(lines[i], "error"), r.error) << lines[i];
    }
    EXPECT_EQ(Field(lines[0], "scripts"), "[\"_START\",\"FOREST\",\"STITLE\"]");
    // Eight text lines; the title's is never shown (routes stop when they jump there).
    EXPECT_EQ(lines[4],
              "{\"routes\":4,\"errors\":1,\"endings\":[{\"script\":\"FOREST\",\"routes\":1,\"cleared\":true},"
              "{\"script\":\"RIVER\",\"routes\":1,\"cleared\":false},{\"script\":\"SEA\",\"routes\":2,"
              "\"cleared\":false}],\"coverage\":{\"shown\":7,\"lines\":8,\"percent\":87.5},"
              "\"never_shown\":[\"STITLE:4\"]}");
    // The saves went to the folder asked for, none to the game's own.
    EXPECT_TRUE(fs::exists(saves / "save01.sav"));
    EXPECT_TRUE(fs::exists(saves / "save02.sav"));
    EXPECT_FALSE(fs::exists(game / "save"));

    // --max-routes stops the walk; --out takes the lines.
    EXPECT_EQ(Tool("routes " + game.string() + " --max-routes 2 --out routes.txt", nullptr, &err), 1) << err;
    // The name is relative for the tool and for this read alike, so both depend on the same
    // current folder.
    Bytes text = ReadBytes("routes.txt");
    lines = SplitLines(std::string(text.begin(), text.end()));
    // Two routes and the summary. The exit code is still 1 because the failing river route is the
    // second one walked.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Has(lines[2], "\"routes\":2,"));
}

// A choice whose first case comes back to it unchanged ends that route at the cycle guard; a
// story that offers a choice before S1 = 1 cannot be branched and is refused.
TEST_F(MakerTools, RoutesGuardCyclesAndRefuseAStoryOutsideThePlayPhase) {
    fs::path tree = dir / "routes";
    // Works on a copy, because the start script is overwritten below and the shared fixture must
    // stay as it is.
    fs::copy(FixtureSource("routes"), tree, fs::copy_options::recursive);
    WriteText(
        tree / "scripts/_start.s",
        "!S1=1\n@BG bg_sky,0\n:TOP\nもう一度？\n@SELECT\n{\n<もう一度\n@GO TOP\n<おわり\n@JMP stitle\n}\n");
    ASSERT_TRUE(BuildGame(tree, game));
    std::string out, err;
    // A route ended by the cycle guard is no error, so the exit code stays 0.
    EXPECT_EQ(Tool("routes " + game.string(), &out, &err), 0) << err;
    std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(Field(lines[0], "end"), "\"cycle\"");
    EXPECT_EQ(Field(lines[1], "end"), "\"stitle\"");
    EXPECT_TRUE(Has(lines[2], "\"routes\":2,")) << lines[2];

    // Without the S1 assignment the choice comes too early. @SELECT is on the second line, hence
    // "_START:2" in the message.
    WriteText(tree / "scripts/_start.s", "@BG bg_sky,0\n@SELECT\n{\n<a\n<b\n}\n@JMP stitle\n");
    ASSERT_TRUE(BuildGame(tree, game));
    // Emptied so that the last check speaks of this run alone: a refused story prints no route
    // lines and no summary.
    out.clear();
    EXPECT_EQ(Tool("routes " + game.string(), &out, &err), 1);
    EXPECT_TRUE(Has(err, "_START:2: a choice before the game enters the play phase (S1 = 1)")) << err;
    EXPECT_EQ(out, "");
}

} // namespace
