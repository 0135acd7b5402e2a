// The engine in a real window under a private Xvfb server: the fixture game starts, runs its
// story for a while, and a termination request (the window system's quit) ends it through the
// normal shutdown with exit code 0. Skipped when Xvfb is not installed.
#include "spine_fixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>

extern char** environ;

using namespace spine;

namespace {

class EngineWindow : public SpineDirTest {
  protected:
    pid_t server = -1;
    std::string displayName;
    void SetUp() override {
        SpineDirTest::SetUp();
        const char* xvfb = "/usr/bin/Xvfb";
        if (!fs::exists(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
        int display = -1;
        for (int n = 450 + getpid() % 50; n < 700; n++)
            if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
                !fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                display = n;
                break;
            }
        ASSERT_GE(display, 0);
        displayName = ":" + std::to_string(display);
        const char* argv[] = {xvfb,          displayName.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",         "tcp",     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&server, xvfb, &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 100 && !fs::exists(socket); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start";
    }
    void TearDown() override {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        SpineDirTest::TearDown();
    }
};

TEST_F(EngineWindow, FixtureGameRunsAndQuitsCleanly) {
    fs::path game = dir / "hello";
    std::string err;
    ASSERT_EQ(
        Tool("build " + (fs::path(AKARI_SOURCE_DIR) / "tests/games/hello").string() + " " + game.string(),
             nullptr, &err),
        0)
        << err;
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    std::string display = "DISPLAY=" + displayName, runtime = "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                config = "XDG_CONFIG_HOME=" + (dir / "config").string();
    // The session bus library SDL opens keeps a buffer for the process's life, and fontconfig
    // loses a few bytes parsing its configuration when the user's configuration folder is
    // missing (as here); the sanitizer build's leak check is told so.
    WriteText(dir / "lsan.supp", "leak:libdbus\nleak:libfontconfig\n");
    std::string lsan = "LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string();
    const char* env[] = {display.c_str(),         runtime.c_str(),       config.c_str(), lsan.c_str(),
                         "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11", nullptr};
    std::string gameArg = game.string();
    const char* argv[] = {AKARI_PATH, gameArg.c_str(), nullptr};
    pid_t engine;
    ASSERT_EQ(
        posix_spawn(&engine, AKARI_PATH, nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(env)),
        0);
    // Start-up creates the save folder; then let the story run for a moment.
    for (int i = 0; i < 200 && !fs::exists(game / "save"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(fs::exists(game / "save"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    EXPECT_EQ(waitpid(engine, &status, WNOHANG), 0) << "the engine ended on its own";
    kill(engine, SIGTERM); // SDL turns it into the window's quit request
    waitpid(engine, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace
