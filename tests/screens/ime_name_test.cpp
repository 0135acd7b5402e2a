// Name entry through a real Japanese input method: the engine in a window under a private Xvfb
// server, fcitx5 with Anthy on a private session bus, keys typed by xdotool. "akari", space (the
// first candidate) and Return commit 明かり into the name-entry panel; a second Return takes it;
// the quick save then keeps the name, which akaritool save dump reads back. Both of SDL's
// input-method paths run: fcitx's own D-Bus interface and the IBus one fcitx5 also serves.
// Skipped (with the reason) only when the input method's packages are not installed.
#include "play_fixture.h"
#include "child_process.h"
#include "xvfb_server.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <thread>

using namespace spine;

namespace {

// What the test needs beside Xvfb (packages.txt: fcitx5, fcitx5-anthy, xdotool, dbus).
const char* const kNeeded[] = {"/usr/bin/fcitx5",    "/usr/bin/fcitx5-remote",
                               "/usr/bin/xdotool",   "/usr/bin/dbus-daemon",
                               "/usr/bin/dbus-send", "/usr/lib/x86_64-linux-gnu/fcitx5/anthy.so"};

// Runs a child to its end: its exit status (−1 when it could not start or was killed), its output.
int RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env,
             std::string* output = nullptr) {
    fs::path out = fs::absolute("run.out");
    pid_t pid = SpawnChild(args, env, out);
    if (pid < 0) return -1;
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 10000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (output) *output = ReadText(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

class ImeNameEntry : public SpineDirTest, public ::testing::WithParamInterface<const char*> {
  protected:
    XvfbServer server;
    pid_t bus = -1, im = -1, engine = -1;
    std::vector<std::string> env; // the session: display, bus, private home

    void SetUp() override {
        SpineDirTest::SetUp();
        for (const char* path : kNeeded)
            if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (packages.txt names it)";
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        std::string why;
        ASSERT_TRUE(server.Start("800x600x24", &why)) << why;
        // A private home: anthy learns the choices made, and fcitx5 reads its profile from here.
        const fs::path home = fs::absolute("home");
        fs::create_directories(home / ".config/fcitx5");
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        WriteText(home / ".config/fcitx5/profile",
                  "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n"
                  "[Groups/0/Items/0]\nName=keyboard-us\n[Groups/0/Items/1]\nName=anthy\n"
                  "[GroupOrder]\n0=Default\n");
        env = {"DISPLAY=" + server.Display,
               "HOME=" + home.string(),
               "XDG_CONFIG_HOME=" + (home / ".config").string(),
               "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
               "LANG=C.UTF-8",
               "PATH=/usr/bin:/bin"};
        // The session bus: its address is its first output line.
        bus = SpawnChild({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, env,
                         "bus.out");
        ASSERT_GT(bus, 0);
        ASSERT_TRUE(WaitFor([] { return ReadText("bus.out").find('\n') != std::string::npos; }));
        std::string address = ReadText("bus.out");
        address.resize(address.find('\n'));
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        // The input method must own its bus name before the engine's video starts: SDL makes its
        // input context once. NameHasOwner asks without starting a second fcitx5 through the bus.
        im = SpawnChild({"/usr/bin/fcitx5", "--disable=all",
                         "--enable=dbus,dbusfrontend,ibusfrontend,xcb,keyboard,anthy"},
                        env, "im.log");
        ASSERT_GT(im, 0);
        ASSERT_TRUE(WaitFor([&] {
            std::string out;
            RunChild({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                      "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5"},
                     env, &out);
            return out.find("true") != std::string::npos;
        })) << ReadText("im.log");
    }
    void TearDown() override {
        Stop(engine);
        Stop(im);
        Stop(bus);
        server.Stop();
        SpineDirTest::TearDown();
    }
    void Key(const std::string& key) { EXPECT_EQ(RunChild({"/usr/bin/xdotool", "key", key}, env), 0) << key; }
};

TEST_P(ImeNameEntry, TypedJapaneseBecomesTheHeroinesName) {
    const fs::path src = fs::absolute("src");
    fs::copy(FixtureSource("panel"), src, fs::copy_options::recursive);
    WriteText(src / "scripts/_start.s", "!S1=1\n@SETNAME\n名前は$0。\n");
    ASSERT_TRUE(BuildGame(src, "game"));

    std::vector<std::string> engineEnv = env;
    engineEnv.push_back(std::string("SDL_IM_MODULE=") + GetParam());
    engineEnv.push_back("SDL_AUDIODRIVER=dummy");
    engineEnv.push_back("SDL_VIDEODRIVER=x11");
    engineEnv.push_back("LSAN_OPTIONS=suppressions=" + std::string(AKARI_SOURCE_DIR) +
                        "/tests/lsan.supp:print_suppressions=0");
    engine = SpawnChild({AKARI_PATH, fs::absolute("game").string()}, engineEnv, "engine.log");
    ASSERT_GT(engine, 0);
    // The engine's window (by its class: xdotool reads the title from the Latin-1 WM_NAME) once
    // it is shown (the focus cannot go to a window not mapped yet), focused; then Japanese input on.
    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        return RunChild({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "^akari$"}, env,
                        &window) == 0 &&
               !window.empty();
    })) << ReadText("engine.log");
    window.resize(window.find('\n'));
    ASSERT_EQ(RunChild({"/usr/bin/xdotool", "windowfocus", "--sync", window}, env), 0);
    ASSERT_TRUE(WaitFor([&] {
        std::string state;
        RunChild({"/usr/bin/fcitx5-remote", "-o"}, env);
        RunChild({"/usr/bin/fcitx5-remote"}, env, &state);
        return state.rfind("2", 0) == 0;
    })) << "Japanese input did not switch on";
    // The panel has had the keyboard since the script's first frame. Each key waits: the input
    // method answers over the bus, and the engine (slow under the sanitizers on a busy machine)
    // reads its events once a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(RunChild({"/usr/bin/xdotool", "type", "--delay", "120", "akari"}, env), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Key("space"); // anthy's first candidate
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Key("Return"); // commits the composition into the field
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Key("Return"); // takes the name
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    RunChild({"/usr/bin/fcitx5-remote", "-c"}, env); // the game's keys go past the input method
    // Quick save: the name goes into slot 91. The game samples the keyboard once a frame, so the
    // key stays down for a few frames; a press a busy machine let slip is pressed again.
    bool saved = false;
    for (int attempt = 0; attempt < 8 && !saved; attempt++) {
        RunChild({"/usr/bin/xdotool", "keydown", "s"}, env);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RunChild({"/usr/bin/xdotool", "keyup", "s"}, env);
        saved = WaitFor([] { return fs::exists("game/save/save91.sav"); }, 2500);
    }
    ASSERT_TRUE(saved) << ReadText("engine.log");
    Stop(engine);

    std::string out;
    ASSERT_EQ(Tool("save dump game/save/save91.sav", &out), 0) << out;
    EXPECT_TRUE(Has(out, "\"名前は明かり。\"")) << out;
    EXPECT_TRUE(Has(out, "\"names\":[\"明かり\"")) << out;
}

INSTANTIATE_TEST_SUITE_P(BothInputMethodPaths, ImeNameEntry, ::testing::Values("fcitx", "ibus"));

} // namespace
