// The engine in a real window under a private Xvfb server: the fixture game starts, runs its
// story for a while, and a termination request (the window system's quit) ends it through the
// normal shutdown with exit code 0. Skipped when Xvfb is not installed.
#include "play_fixture.h"
#include "xvfb_server.h"

#include <chrono>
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

TEST_F(EngineWindow, FixtureGameRunsAndQuitsCleanly) {
    fs::path game = dir / "hello";
    ASSERT_TRUE(BuildGame(FixtureSource("hello"), game));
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
    const char* env[] = {display.c_str(),         runtime.c_str(),       config.c_str(), lsan.c_str(),
                         "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11", nullptr};
    std::string gameArg = game.string();
    const char* argv[] = {AKARI_PATH, gameArg.c_str(), nullptr};
    pid_t engine;
    ASSERT_EQ(
        posix_spawn(&engine, AKARI_PATH, nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(env)),
        0);
    // Start-up creates the save folder; then let the story run for a moment. The waits are
    // bounded generously: a sanitizer build on a loaded two-core machine starts slowly.
    auto waitFor = [](auto done) {
        for (int i = 0; i < 1200 && !done(); i++) // 30 s
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return done();
    };
    EXPECT_TRUE(waitFor([&] { return fs::exists(game / "save"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    pid_t ended = waitpid(engine, &status, WNOHANG);
    EXPECT_EQ(ended, 0) << "the engine ended on its own";
    if (ended == 0) {
        kill(engine, SIGTERM); // SDL turns it into the window's quit request
        if (!waitFor([&] { return (ended = waitpid(engine, &status, WNOHANG)) != 0; })) {
            kill(engine, SIGKILL);
            waitpid(engine, &status, 0);
            ADD_FAILURE() << "the engine did not quit on the window system's request";
        }
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace
