// The interpreter end to end: fixture games under tests/games built by akaritool build and run
// by akaritool play; checks read the state lines.
#include "play_fixture.h"

using namespace spine;

namespace {

class InterpPlayTest : public SpineDirTest {
  protected:
    fs::path Build(const char* name) {
        fs::path game = dir / name;
        EXPECT_TRUE(BuildGame(FixtureSource(name), game));
        return game;
    }
    std::vector<std::string> Play(const fs::path& game, const std::string& input) {
        return PlayLines(game, input, "--registry reg.ini");
    }
    // The hello fixture game with another story script (UTF-8 source text).
    fs::path BuildStory(const std::string& start) {
        fs::path src = dir / "src", game = dir / "story";
        fs::copy(FixtureSource("hello"), src, fs::copy_options::recursive);
        WriteText(src / "scripts/_start.s", start);
        EXPECT_TRUE(BuildGame(src, game));
        return game;
    }
};

// A watched variable's value in a state line.
std::string Var(const std::string& line, const std::string& name) {
    return Field(Field(line, "vars"), name);
}

} // namespace

TEST_F(InterpPlayTest, FlowChecksThenOneRecordPerFrameThenAPage) {
    fs::path game = Build("interp_flow");
    std::vector<std::string> s =
        Play(game, "watch V10 V11 V12 V13 V14 V15 V16 V17 V18 V19 V20 V21\n"
                   "frames 1\nstate\n" // up to SUB's return (a return ends the frame)
                   "frames 1\nstate\n" // SUB2's automatic return
                   "frames 1\nstate\n" // on to the record that sets S10
                   "frames 1\nstate\nframes 1\nstate\nframes 1\nstate\n"
                   "idle\nstate\n"
                   "click\nidle\nstate\n"); // the fourth line on a new page
    ASSERT_EQ(s.size(), 9u);
    // IF false with a comment before "{", IF/ELSE both ways, LOOP V1<3, SWITCH second and none,
    // SELECT preselected by V3 = 2.
    const std::pair<const char*, const char*> checks[] = {
        {"V10", "1"}, {"V11", "1"}, {"V12", "2"}, {"V13", "3"}, {"V14", "2"}, {"V15", "0"}, {"V16", "2"}};
    for (auto [name, value] : checks)
        EXPECT_EQ(Var(s[0], name), value) << name;
    EXPECT_EQ(Var(s[0], "V20"), "1") << "SUB ran and returned from its block";
    EXPECT_EQ(Var(s[0], "V17"), "0");
    EXPECT_EQ(Var(s[1], "V21"), "1") << "SUB2 ran off its end";
    EXPECT_EQ(Var(s[2], "V17"), "1") << "back in the caller's block";
    EXPECT_EQ(Var(s[2], "V18"), "1") << "the block closed at the depth of the call";
    EXPECT_EQ(Field(s[2], "GameMode"), "1");
    for (int f = 0; f < 3; f++)
        EXPECT_EQ(Var(s[3 + f], "V19"), std::to_string(f + 1)) << "S10 = 1: one record a frame";
    EXPECT_EQ(Field(s[6], "ClickWait"), "1");
    EXPECT_EQ(Field(s[6], "PageLines"), "[\"one\",\"two\",\"three\"]") << "three lines, one page";
    EXPECT_EQ(Field(s[6], "script"), "\"_START\"");
    EXPECT_EQ(Field(s[7], "PageLines"), "[\"four\"]") << "a click turned the page";
    EXPECT_EQ(Field(s[7], "ClickWait"), "1");
}

TEST_F(InterpPlayTest, JumpInsideACalledScriptForgetsTheCaller) {
    fs::path game = Build("interp_jump");
    std::vector<std::string> s = Play(game, "watch V5 V6 V7\nframes 5\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "script"), "\"OTHER\"");
    EXPECT_EQ(Var(s[0], "V6"), "1");
    EXPECT_EQ(Field(s[0], "GameMode"), "0") << "RETURN at call depth 0 halts the story";
    EXPECT_EQ(Var(s[0], "V7"), "0");
    EXPECT_EQ(Var(s[0], "V5"), "0") << "the caller never resumes";
}

TEST_F(InterpPlayTest, ALineIsUnreadOnceAndReadAfterwards) {
    fs::path game = Build("interp_read");
    std::vector<std::string> s = Play(game, "watch V1 S809\nframes 1\nstate\nidle\nstate\n");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Var(s[0], "S809"), "0") << "first showing: not read before";
    EXPECT_EQ(Var(s[1], "V1"), "2");
    EXPECT_EQ(Var(s[1], "S809"), "1") << "second showing: read";
    EXPECT_EQ(Field(s[1], "PageLines"), "[\"the same line\",\"the same line\"]");
}

// `idle` returns once the choices take clicks (their boxes have faded in), so a click right
// after it picks; a click the game passes over is said on standard error.
TEST_F(InterpPlayTest, IdleEndsWhenTheChoicesTakeClicks) {
    fs::path game = Build("interp_select");
    std::string err;
    std::vector<std::string> s =
        PlayLines(game, "watch V2\nidle\nclick 320 10\nidle\nstate\n", "--registry reg.ini", 0, &err);
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Var(s[0], "V2"), "2") << s[0];
    EXPECT_EQ(err.find("ignored"), std::string::npos) << err;
    s = PlayLines(game, "idle\nclick middle\nstate\n", "--registry reg.ini", 0, &err);
    EXPECT_NE(err.find("in.txt:2: the click was ignored (GameMode 2"), std::string::npos) << err;
}

TEST_F(InterpPlayTest, ChoicesArePickedOrPreselectedAndSkippingStopsAtUnreadText) {
    fs::path game = Build("interp_select");
    std::vector<std::string> s = Play(game, "watch V2 V4 S809\n"
                                            "idle\nframes 40\nstate\n"         // the choices, faded in
                                            "click 320 10\nidle\nstate\n"      // the second box
                                            "click\nidle\nstate\n"             // second pass: preselected
                                            "keydown 29\nframes 60\nstate\n"); // skip until unread text
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(Field(s[0], "GameMode"), "2");
    EXPECT_EQ(Field(s[0], "PageLines"), "[\"Which way?\"]") << "the question stays under the choices";
    EXPECT_EQ(Var(s[1], "V2"), "2");
    EXPECT_EQ(Field(s[1], "PageLines"), "[\"after the choice\"]");
    EXPECT_EQ(Var(s[2], "V2"), "1") << "V3 = 1 ran the first case without showing the choices";
    EXPECT_EQ(Field(s[2], "GameMode"), "1");
    EXPECT_EQ(Var(s[2], "S809"), "1") << "the second pass reads known lines";
    EXPECT_EQ(Field(s[2], "PageLines"), "[\"Which way?\",\"after the choice\"]");
    EXPECT_EQ(Var(s[3], "V4"), "3") << "the skip ran through the third pass's known lines";
    EXPECT_EQ(Field(s[3], "PageLines"), "[\"something new\"]");
    EXPECT_EQ(Var(s[3], "S809"), "0");
    EXPECT_EQ(Field(s[3], "SkipHeld"), "0") << "and stopped at the line never read";
    EXPECT_EQ(Field(s[3], "ClickWait"), "1");
}

TEST_F(InterpPlayTest, SystemVariableTwelveLetsTheStoryRunUnderAShake) {
    // S12 = 2: effects do not hold the script back, so the line after a 180-frame shake is on the
    // window while the shake still runs; with S12 = 0 the story waits the shake out.
    for (auto [s12, expectRun] : {std::pair{2, true}, std::pair{0, false}}) {
        fs::remove_all(dir / "src");
        fs::path game = BuildStory("!S12=" + std::to_string(s12) + "\n@SHAKE 0,10,1800\n!V5=1\nnext line\n");
        std::vector<std::string> s = Play(game, "watch V5\nframes 10\nstate\n");
        ASSERT_GE(s.size(), 1u);
        EXPECT_EQ(Field(s[0], "EffectBusy"), "1") << s12;
        EXPECT_EQ(Var(s[0], "V5"), expectRun ? "1" : "0") << s12;
    }
}

TEST_F(InterpPlayTest, GameClearSetsThePersistentClearedFlag) {
    fs::path game = BuildStory("@GAMECLR\n=\n");
    std::vector<std::string> s = Play(game, "watch E999\nidle\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Var(s[0], "E999"), "1");
}

TEST_F(InterpPlayTest, TheNamedGameFolderWinsOverTheRegistrysDevelopmentFolder) {
    // The registry names another game as the development folder; the folder play was given runs.
    fs::path named = BuildStory("!V1=1\n=\n");
    fs::path other = dir / "other";
    fs::copy(dir / "src", dir / "src2", fs::copy_options::recursive);
    WriteText(dir / "src2/scripts/_start.s", "!V1=2\n=\n");
    ASSERT_TRUE(BuildGame(dir / "src2", other));
    ASSERT_EQ(Tool("registry --file reg.ini set 'Software\\Vostrane' TELQ GAME_SET_DIR " + other.string()),
              0);
    std::vector<std::string> s = Play(named, "watch V1\nidle\nstate\n");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(Var(s[0], "V1"), "1");
}
