// The engine in a real window under a private Xvfb server: the fixture game starts, runs its
// story for a while, and a termination request (the window system's quit) ends it through the
// normal shutdown with exit code 0. Skipped when Xvfb is not installed.
#include "audio_io.h"
#include "play_fixture.h"
#include "xvfb_server.h"

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <csignal>
#include <spawn.h>
#include <thread>

using namespace spine;

namespace {

class EngineWindow : public SpineDirTest {
  protected:
    XvfbServer server;
    void SetUp() override {
        SpineDirTest::SetUp();
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        std::string why;
        ASSERT_TRUE(server.Start("1024x768x24", &why)) << why;
    }
    void TearDown() override {
        server.Stop();
        SpineDirTest::TearDown();
    }
};

// Bounded wait for a condition, polled every 25 ms. The bounds are generous: a sanitizer build on
// a loaded two-core machine starts slowly.
template <class Done> bool WaitFor(Done done, int ms = 30000) {
    for (int i = 0; i < ms / 25 && !done(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return done();
}

// Starts the engine on the game under the private server, with the dummy audio driver (its mixing
// thread runs as a real device's would); stderr goes to the file.
pid_t StartEngine(const XvfbServer& server, const fs::path& dir, const fs::path& game,
                  const fs::path& errFile, const char* audio = "SDL_AUDIODRIVER=dummy",
                  const char* extra = nullptr) {
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    std::string display = "DISPLAY=" + server.Display,
                runtime = "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                config = "XDG_CONFIG_HOME=" + (dir / "config").string();
    // The sanitizer build's leak check ignores what the system libraries SDL loads keep for the
    // process's life (the list names third-party libraries only, so the engine's own leaks
    // still fail the test).
    std::string lsan = "LSAN_OPTIONS=suppressions=" + std::string(AKARI_SOURCE_DIR) +
                       "/tests/lsan.supp:print_suppressions=0";
    const char* env[] = {display.c_str(), runtime.c_str(),       config.c_str(), lsan.c_str(),
                         audio,           "SDL_VIDEODRIVER=x11", extra,          nullptr};
    std::string gameArg = game.string(), errArg = errFile.string();
    const char* argv[] = {AKARI_PATH, gameArg.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errArg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t engine = -1;
    int rc = posix_spawn(&engine, AKARI_PATH, &actions, nullptr, const_cast<char**>(argv),
                         const_cast<char**>(env));
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? engine : -1;
}

// Waits for the engine to end; kills it when it does not within the bound. Returns the status.
int Reap(pid_t engine, bool* ended) {
    int status = 0;
    *ended = WaitFor([&] { return waitpid(engine, &status, WNOHANG) != 0; });
    if (!*ended) {
        kill(engine, SIGKILL);
        waitpid(engine, &status, 0);
    }
    return status;
}

TEST_F(EngineWindow, FixtureGameRunsAndQuitsCleanly) {
    fs::path game = dir / "hello";
    ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
    pid_t engine = StartEngine(server, dir, game, dir / "stderr.txt");
    ASSERT_GT(engine, 0);
    // Start-up creates the save folder; then let the story run for a moment.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(game / "save"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    pid_t ended = waitpid(engine, &status, WNOHANG);
    EXPECT_EQ(ended, 0) << "the engine ended on its own";
    if (ended == 0) {
        kill(engine, SIGTERM); // SDL turns it into the window's quit request
        bool quit = false;
        status = Reap(engine, &quit);
        EXPECT_TRUE(quit) << "the engine did not quit on the window system's request";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// With no sound device (ALSA given a configuration without one) the game plays silently and
// says so once, in its own words: none of the sound library's own error lines.
TEST_F(EngineWindow, NoSoundDeviceIsSaidOnce) {
    fs::path game = dir / "hello";
    ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
    WriteText(dir / "no-devices.conf", "# no sound devices\n");
    std::string alsa = "ALSA_CONFIG_PATH=" + (dir / "no-devices.conf").string();
    pid_t engine = StartEngine(server, dir, game, dir / "stderr.txt", "SDL_AUDIODRIVER=alsa", alsa.c_str());
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(game / "save"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(engine, SIGTERM);
    bool quit = false;
    int status = Reap(engine, &quit);
    EXPECT_TRUE(quit && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(dir / "stderr.txt");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err, "akari: no audio device: sound off\n");
}

// The X server goes away under a running game whose music and looping effect are being mixed:
// Xlib ends the process through exit(), and the audio device must be stopped before the exit
// handlers free the sound buffers it mixes from. The engine ends promptly, without a sanitizer
// report (a use after free, or the hang that follows one).
TEST_F(EngineWindow, ServerGoneWhileMixingEndsWithoutUseAfterFree) {
    fs::path src = dir / "src";
    fs::create_directories(src);
    fs::copy(FixtureSource("hello") / "config.ini", src / "config.ini");
    fs::copy(FixtureSource("hello") / "images", src / "images", fs::copy_options::recursive);
    fs::copy(FixtureSource("hello") / "scripts", src / "scripts", fs::copy_options::recursive);
    WriteText(src / "scripts/_start.s", "@MUSIC 1\n@SELOOP RAIN\n音が鳴っている。\n");
    for (const char* clip : {"music/01.wav", "se/RAIN.wav"}) {
        PcmAudio tone;
        tone.channels = 2;
        tone.rate = 22050;
        tone.samples.resize(size_t(tone.rate) * 4 * 2);
        for (size_t i = 0; i < tone.samples.size(); i++)
            tone.samples[i] = int16_t(8000 * std::sin(2 * M_PI * 330 * double(i / 2) / tone.rate));
        fs::create_directories((src / clip).parent_path());
        ASSERT_TRUE(WriteWav((src / clip).string(), tone));
    }
    fs::path game = dir / "game";
    ASSERT_TRUE(BuildGame(src, game));
    fs::path errFile = dir / "stderr.txt";
    pid_t engine = StartEngine(server, dir, game, errFile);
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(game / "save"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the music and the loop are mixed
    ASSERT_EQ(waitpid(engine, nullptr, WNOHANG), 0) << "the engine ended on its own";
    kill(server.Pid, SIGKILL);
    waitpid(server.Pid, nullptr, 0);
    server.Pid = -1;
    bool ended = false;
    int status = Reap(engine, &ended);
    Bytes errBytes = ReadBytes(errFile);
    std::string err(errBytes.begin(), errBytes.end());
    EXPECT_TRUE(ended) << "the engine hung after the X server went away\n" << err;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << err;
    EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}

} // namespace
