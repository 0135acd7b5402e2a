// The engine spine on the demo game: start-up to the first presented frame with the glyph-cache
// file present, and the main loop's own cost per pass while the story waits and nothing moves.
// Both run in-process on the headless platform (a present costs nothing there). Also the peak
// memory of the demo played headless by akaritool play, and the engine itself, `akari`, in a real
// window (a private Xvfb unless a display is set) waiting at the demo's first click.
#include "bench_report.h"

#include "core/gamemain.h"
#include "core/global.h"
#include "core/main.h"
#include "platform/plat_display.h"
#include "platform/plat_registry.h"
#include "text/select.h"
#include "text/text.h"

#include "x_screen.h"
#include "xvfb_server.h"
#include "png_io.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() {
    return fs::temp_directory_path() / ("akari-bench-spine." + std::to_string(getpid()));
}

} // namespace

// The demo built once per run (the build tool runs the demo's picture generator).
fs::path BenchDemoGame() {
    static fs::path game;
    if (game.empty()) {
        game = BenchDir() / "demo";
        std::string command = std::string(AKARITOOL_PATH) + " build " + AKARI_SOURCE_DIR + "/demo " +
                              game.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0 || !fs::exists(game / "_FONTSET.KVE")) game.clear();
    }
    return game;
}

namespace {

// The story's page fully shown and nothing pending: where a player's click would be awaited.
bool WaitingForClick() {
    return global.GameMode == 1 && global.ClickWait != 0 && global.WaitMs == 0 && global.EffectBusy == 0 &&
           text.RevealState == 0 && text.PendingText.empty();
}

// Runs frames until the condition holds, at most `frames` of them.
template <class Done> bool RunUntil(Done done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); i++)
        EngineFramePass();
    return done();
}

} // namespace

BenchDemoStory::BenchDemoStory() : cwd(fs::current_path()) {
    const fs::path game = BenchDemoGame();
    if (game.empty()) return;
    fs::current_path(game);
    std::error_code ec;
    fs::remove_all("save", ec);
    PlatRegistryFileSet((BenchDir() / "registry.ini").string());
    PlatHeadlessSet(true);
    global = GlobalState{};
    if (!EngineStartup() || global.QuitRequested) return;
    // The title's choices, then its first entry picked as a click on it would.
    if (!RunUntil([] { return global.GameMode == 2 && global.EffectBusy == 0; })) return;
    selectState.HoveredChoice = 1;
    if (!PickChoice()) return;
    if (!RunUntil([] { return global.DialogKind != 0; })) return;
    PlatHeadlessKey(kKeyEscape, true);
    EngineFramePass();
    PlatHeadlessKey(kKeyEscape, false);
    started = RunUntil([] { return global.DialogKind == 0 && WaitingForClick(); });
}

BenchDemoStory::~BenchDemoStory() {
    EngineShutdown();
    fs::current_path(cwd);
}

namespace {

fs::path DemoGame() {
    return BenchDemoGame();
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StartupFirstFrame(benchmark::State& state) {
    fs::path game = DemoGame();
    if (game.empty()) {
        state.SkipWithError("the demo game could not be built");
        return;
    }
    fs::path cwd = fs::current_path();
    fs::current_path(game);
    PlatRegistryFileSet((BenchDir() / "registry.ini").string());
    PlatHeadlessSet(true);
    std::vector<double> ms;
    for (auto _ : state) {
        global = GlobalState{};
        auto t0 = std::chrono::steady_clock::now();
        bool started = EngineStartup() && !global.QuitRequested && EngineFramePass();
        ms.push_back(MsSince(t0));
        state.PauseTiming();
        EngineShutdown();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("the demo did not start");
            break;
        }
    }
    fs::current_path(cwd);
    BenchFigure("startup_first_frame_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_StartupFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

// A 1280 × 720 game whose story sleeps with nothing on the screen: each pass is the loop, the
// frame driver, the sound step, the timed wait and an empty composition.
void BM_FrameOverhead(benchmark::State& state) {
    fs::path game = BenchDir() / "idle";
    fs::create_directories(game / "scripts");
    std::ofstream(game / "config.ini") << "config_name = \"idle\"\nwindow_title = \"idle\"\nsize_code = 3\n"
                                          "font_face = 1\nfont_size_base = 1\n";
    std::ofstream(game / "scripts/_DEF.s") << "; none\n";
    std::ofstream(game / "scripts/_start.s") << "@SLEEP 30000\n@JMP _start\n";
    std::ofstream(game / "scripts/_sprset.s") << "#RULE_SPR\n";
    std::ofstream(game / "scripts/_bgset.s") << "#RULE_BG\n";
    fs::create_directories(game / "images");
    fs::copy_file(fs::path(AKARI_SOURCE_DIR) / "tests/games/hello/images/bg_sky.png",
                  game / "images/bg_sky.png", fs::copy_options::overwrite_existing);
    std::string command = std::string(AKARITOOL_PATH) + " build " + game.string() + " " +
                          (game / "out").string() + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the idle game could not be built");
        return;
    }
    fs::path cwd = fs::current_path();
    fs::current_path(game / "out");
    PlatRegistryFileSet((BenchDir() / "registry.ini").string());
    PlatHeadlessSet(true);
    global = GlobalState{};
    if (!EngineStartup() || global.QuitRequested) {
        fs::current_path(cwd);
        state.SkipWithError("the idle game did not start");
        return;
    }
    for (int i = 0; i < 10; i++)
        EngineFramePass(); // past the first steps
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; i++)
            EngineFramePass();
        ms.push_back(MsSince(t0) / 100);
    }
    EngineShutdown();
    fs::current_path(cwd);
    BenchFigure("frame_overhead_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_FrameOverhead)->Unit(benchmark::kMillisecond)->Iterations(50);

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(BenchDir(), ec);
    }
} cleanup;

} // namespace

namespace {

// Peak memory of the demo played headless through its story (clicks every 40 frames, about
// 1,200 frames): the resident-set high-water mark of the `akaritool play` process, which runs the
// engine in-process.
void BM_DemoPeakMemory(benchmark::State& state) {
    fs::path game = DemoGame();
    if (game.empty()) {
        state.SkipWithError("the demo game could not be built");
        return;
    }
    fs::path input = BenchDir() / "peak.txt";
    {
        std::ofstream in(input);
        for (int i = 0; i < 30; i++)
            in << "frames 40\nclick\n";
    }
    std::string registry = (BenchDir() / "registry.ini").string();
    double peakMb = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(AKARITOOL_PATH, AKARITOOL_PATH, "play", game.c_str(), "--input", input.c_str(),
                  "--registry", registry.c_str(), (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        struct rusage usage = {};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("akaritool play failed on the demo");
            return;
        }
        peakMb = std::max(peakMb, usage.ru_maxrss / 1024.0); // ru_maxrss is in KiB
    }
    BenchFigure("peak_rss_mb", peakMb, "MB");
}
BENCHMARK(BM_DemoPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Game milliseconds from start-up to the demo's first wait for the player (its title's choice),
// as the headless player sees it (its clock is the game's); -1 when it cannot tell.
long FirstWaitMs(const fs::path& game) {
    fs::path input = BenchDir() / "first-wait.txt";
    std::ofstream(input) << "idle\n";
    std::string command = std::string(AKARITOOL_PATH) + " play " + game.string() + " --input " +
                          input.string() + " --registry " + (BenchDir() / "registry.ini").string() +
                          " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    const bool waiting =
        out.find("\"ClickWait\":1") != std::string::npos || out.find("\"GameMode\":2") != std::string::npos;
    if (pclose(p) != 0 || !waiting) return -1;
    size_t at = out.find("\"tick\":");
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 7);
}

// User and system CPU of a process so far, in seconds (all its threads); -1 when gone.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; i++) {
        if (i == 14) utime = std::atol(f.c_str());
        if (i == 15) stime = std::atol(f.c_str());
    }
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// The peak resident memory of a live process in MB (VmHWM), -1 when unknown.
double ProcessPeakMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// What a player's machine spends while the game waits for the player in a real window: `akari`
// plays the demo (its own process, so nothing of the benchmark counts) until well past its first
// wait (the title), then its whole-process CPU is read over 10 s. Without a display a private Xvfb
// (1600 × 900) is started; with Mesa's software OpenGL there, the engine presents through SDL's
// software renderer. Medians of three runs.
void BM_IdleCpuWindow(benchmark::State& state) {
    fs::path game = DemoGame();
    long waitMs = game.empty() ? -1 : FirstWaitMs(game);
    if (waitMs < 0) {
        state.SkipWithError("the demo game could not be built or reached no wait for the player");
        return;
    }
    XvfbServer server;
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    if (display.empty()) {
        std::string why;
        if (!XvfbServer::Installed() || !server.Start("1600x900x24", &why)) {
            state.SkipWithError(("no display and no Xvfb: " + why).c_str());
            return;
        }
        display = server.Display;
    }
    std::vector<double> percent, peak;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_CONFIG_HOME", BenchDir().c_str(), 1); // a registry of its own
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(AKARI_PATH, AKARI_PATH, game.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (pid < 0) break;
        // Start-up, the window, and the game time to the wait, with room to spare.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs + 3000));
        double c0 = ProcessCpuSeconds(pid);
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double c1 = ProcessCpuSeconds(pid);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double mb = ProcessPeakMb(pid);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (c0 < 0 || c1 < 0 || mb < 0) {
            server.Stop();
            state.SkipWithError("akari ended before the measurement did");
            return;
        }
        percent.push_back((c1 - c0) / wall * 100.0);
        peak.push_back(mb);
    }
    server.Stop();
    if (percent.empty()) return;
    state.counters["cpu_percent"] = BenchMedian(percent);
    BenchFigure("idle_cpu_window_percent", BenchMedian(percent), "%");
    BenchFigure("peak_rss_window_mb", BenchMedian(peak), "MB");
}
BENCHMARK(BM_IdleCpuWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall time from starting `akari` on the demo to its window showing the title as the headless
// player draws it (every pixel within the rounding of the display's blending, bar 4 %), fade-in
// included: a private Xvfb (1600 × 900) whose screen is read as it draws, every 10 ms (reading
// and comparing it takes CPU the engine may share a core with). The server has no window
// manager: the window stands centred, its menu strip above the picture. Medians of five starts.
void BM_StartupToTitleWindow(benchmark::State& state) {
    fs::path game = DemoGame();
    if (game.empty()) {
        state.SkipWithError("the demo game could not be built");
        return;
    }
    const fs::path shots = BenchDir() / "title-shot";
    std::ofstream(BenchDir() / "title.txt") << "idle\nframes 60\nshot title.png\n";
    const std::string command = std::string(AKARITOOL_PATH) + " play " + game.string() + " --input " +
                                (BenchDir() / "title.txt").string() + " --out " + shots.string() +
                                " --registry " + (BenchDir() / "registry.ini").string() + " >/dev/null 2>&1";
    XScreenPicture title;
    std::string error;
    if (std::system(command.c_str()) != 0 ||
        !PngReadFile((shots / "title.png").string(), title.w, title.h, title.bgra, error)) {
        state.SkipWithError("the headless player drew no title");
        return;
    }
    XvfbServer server;
    const fs::path screenDir = BenchDir() / "screen";
    fs::create_directories(screenDir);
    constexpr int kScreenW = 1600, kScreenH = 900, kMenuStrip = 20;
    if (!XvfbServer::Installed() || !server.Start("1600x900x24", &error, screenDir.c_str())) {
        state.SkipWithError(("no Xvfb: " + error).c_str());
        return;
    }
    const std::string screenFile = (screenDir / "Xvfb_screen0").string();
    const int ox = (kScreenW - title.w) / 2, oy = (kScreenH - title.h - kMenuStrip) / 2 + kMenuStrip;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", server.Display.c_str(), 1);
            setenv("XDG_CONFIG_HOME", BenchDir().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(AKARI_PATH, AKARI_PATH, game.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (pid < 0) break;
        bool shown = false;
        while (!shown && MsSince(t0) < 30000 && waitpid(pid, nullptr, WNOHANG) == 0) {
            XScreenPicture screen;
            shown = XScreenRead(screenFile, &screen) &&
                    XScreenCompare(XScreenCrop(screen, ox, oy, title.w, title.h), title).Good();
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double elapsed = MsSince(t0);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (!shown) {
            server.Stop();
            state.SkipWithError("the window did not show the title");
            return;
        }
        ms.push_back(elapsed);
    }
    server.Stop();
    if (ms.empty()) return;
    BenchFigure("startup_to_title_window_ms", BenchMedian(ms), "ms");
}
BENCHMARK(BM_StartupToTitleWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
