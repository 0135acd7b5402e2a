// The headless player end to end: the fixture game tests/games/hello built by akaritool build
// and run by akaritool play with scripted input; checks read the state lines.
#include "play_fixture.h"
#include "png_io.h"

#include <algorithm>

using namespace spine;

namespace {

class PlayTest : public SpineDirTest {
  protected:
    fs::path game;
    void SetUp() override {
        SpineDirTest::SetUp();
        game = dir / "hello";
        ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
    }
    // Runs the input; returns the state lines.
    std::vector<std::string> Play(const std::string& input, int expectCode = 0, std::string* err = nullptr) {
        return PlayLines(game, input, kPlayOptions, expectCode, err);
    }
};

TEST_F(PlayTest, StoryRunsWithTimedWaitsLagAndQuit) {
    std::vector<std::string> s = Play("watch V1 V2\n"
                                      "state\n"
                                      "frames 1\nstate\n" // SLEEP 100 starts
                                      "frames 6\nstate\n" // 4 ms left
                                      "frames 1\nstate\n" // done; the script has not run yet
                                      "frames 1\nstate\n" // the eighth frame runs it
                                      "idle\nstate\n"     // page shown, click wait
                                      "shot page.png\n"
                                      "quit\n");
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(Field(s[0], "script"), "\"_START\"");
    EXPECT_EQ(Field(s[0], "frame"), "0");
    EXPECT_EQ(Field(s[1], "WaitMs"), "100");
    EXPECT_EQ(Field(s[1], "vars"), "{\"V1\":7,\"V2\":0}");
    EXPECT_EQ(Field(s[2], "WaitMs"), "4");
    EXPECT_EQ(Field(s[3], "WaitMs"), "0");
    EXPECT_EQ(Field(s[3], "vars"), "{\"V1\":7,\"V2\":0}");
    EXPECT_EQ(Field(s[4], "vars"), "{\"V1\":7,\"V2\":8}");
    EXPECT_EQ(Field(s[4], "tick"), "144"); // 16 ms a frame
    EXPECT_EQ(Field(s[5], "ClickWait"), "1");
    EXPECT_EQ(Field(s[5], "PageLines"), "[\"こんにちは、世界。\"]");
    EXPECT_EQ(Field(s[5], "quit"), "false");
    EXPECT_EQ(Field(s[6], "quit"), "true");
    EXPECT_EQ(Field(s[6], "tick"), Field(s[5], "tick")); // closing presents nothing
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(PngReadFile((dir / "shots/page.png").string(), w, h, px, error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // One lagged frame each pass: the same wait takes four frames.
    s = Play("watch V2\nlag 16\nlag 16\nstate\nlag 16\nlag 16\nstate\nlag 16\nstate\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(Field(s[0], "WaitMs"), "68");
    EXPECT_EQ(Field(s[1], "WaitMs"), "4");
    EXPECT_EQ(Field(s[2], "WaitMs"), "0");
    EXPECT_EQ(Field(s[2], "vars"), "{\"V2\":0}");
    EXPECT_EQ(Field(s[3], "vars"), "{\"V2\":8}");
    // 144 ms or more: no catch-up at all.
    s = Play("lag 144\nframes 1\nstate\n");
    EXPECT_EQ(Field(s[0], "WaitMs"), "84");
}

TEST_F(PlayTest, BadInputAndBrokenGames) {
    std::string err;
    std::vector<std::string> s = Play("frames x\nwatch Z9\nbogus\nwatch V10000\nstate\n", 1, &err);
    for (const char* line : {"in.txt:1: ", "in.txt:2: ", "in.txt:3: ", "in.txt:4: "}) // V10000 is no V
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    EXPECT_EQ(s.size(), 2u); // the state command and the final line

    // With neither --input nor --max-frames the run stops at the first wait for the player.
    std::string out;
    ASSERT_EQ(Tool("play " + game.string() + " --registry reg.ini", &out, &err), 0) << err;
    EXPECT_EQ(Field(out, "ClickWait"), "1") << out;
    EXPECT_EQ(Field(out, "PageLines"), "[\"こんにちは、世界。\"]") << out;
    EXPECT_LT(std::stol(Field(out, "frame")), 100) << out;

    fs::remove(game / "kv_scr.kve");
    s = Play("frames 5\n", 0, &err);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Field(s[0], "quit"), "true");
    EXPECT_EQ(Field(s[0], "frame"), "0");
    EXPECT_NE(err.find("ゲームデータのアーカイブを開けません。"), std::string::npos) << err;

    // The audio capture of a run is a WAV file.
    ASSERT_EQ(RunPlay(game, "frames 10\n", "--audio run.wav --registry reg.ini", nullptr, &err), 0) << err;
    Bytes wav = ReadBytes("run.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");

    fs::remove(game / "_CONFIG.KVE");
    EXPECT_EQ(Tool("play " + game.string()), 1);
}

// The engine program's own answers: its usage and version, and a clear line and a failure
// status for what it cannot play (no settings file, a source folder, no display).
TEST_F(PlayTest, EngineNamesWhatItCannotPlay) {
    fs::create_directories(dir / "empty");
    fs::path game = dir / "game";
    ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
    // (a private runtime folder keeps the display libraries' own warnings out of the output)
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    struct Case {
        std::string args, env;
        int code;
        std::vector<std::string> out, err; // texts each stream must hold
    } cases[] = {
        {"--help", "", 0, {"usage: akari [GAME_DIR]", "--version"}, {}},
        {"--version", "", 0, {"akari "}, {}},
        {"a b", "", 2, {}, {"usage: akari"}},
        {(dir / "empty").string(), "", 1, {}, {"holds no game", "_CONFIG.KVE"}},
        {FixtureSource("hello").string(), "", 1, {}, {"is a game's source folder", "akaritool build"}},
        {game.string(),
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
         1,
         {},
         {"the game window cannot be opened", "xvfb-run akari", "akaritool play"}},
    };
    for (const Case& c : cases) {
        std::string out, err;
        std::string errFile = (dir / "err.txt").string();
        std::string command = c.env + "XDG_RUNTIME_DIR=" + (dir / "runtime").string() + " " +
                              std::string(AKARI_PATH) + " " + c.args + " 2>" + errFile;
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        int status = pclose(p);
        std::ifstream in(errFile);
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.args << "\n" << err;
        for (const std::string& t : c.out) {
            EXPECT_NE(out.find(t), std::string::npos) << c.args << ": " << out;
        }
        for (const std::string& t : c.err) {
            EXPECT_NE(err.find(t), std::string::npos) << c.args << ": " << err;
        }
        if (c.err.empty()) {
            EXPECT_EQ(err, "") << c.args;
        } else if (c.code == 1) { // each failure is said once, on one line
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

} // namespace
