// The game makers' tools: akaritool lint over a 10,000-line game (a game from `akaritool new`
// with twenty story scripts of 500 lines each: text, speakers, scene commands, choices and the
// jumps that chain them), run as the maker runs it, a whole process per check.
//   figure lint_10k_lines_ms   wall time of one `akaritool lint` of that game (median)
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kScripts = 20, kLinesPerScript = 500;

// Lines of story script i, ending with the jump to the next one (the last goes to the title).
std::string StoryScript(int i) {
    std::string s;
    int lines = 0;
    auto add = [&](const std::string& l) {
        s += l + "\n";
        lines++;
    };
    for (int n = 0; lines < kLinesPerScript - 8; n++) {
        if (n % 10 == 0) add("@BG bg_room,1");
        if (n % 5 == 0) add("@SPR ch_guide");
        if (n % 3 == 0) add(">$0");
        add("「第" + std::to_string(i) + "章の" + std::to_string(n) + "行目。きょうも、いい天気ですね。」");
    }
    add("@SELECT");
    add("{");
    add("<右へ行く");
    add("!V1=1");
    add("<左へ行く");
    add("!V1=2");
    add("}");
    char next[16];
    std::snprintf(next, sizeof next, "s%02d", i + 1);
    add(i + 1 < kScripts ? std::string("@JMP ") + next : "@JMP stitle");
    return s;
}

void BM_Lint10kLines(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("akari-bench-lint." + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string tool = AKARITOOL_PATH;
    if (std::system((tool + " new " + (dir / "game").string() + " >/dev/null").c_str()) != 0) {
        state.SkipWithError("akaritool new failed");
        return;
    }
    for (int i = 0; i < kScripts; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "s%02d.s", i);
        std::ofstream(dir / "game/scripts" / name) << StoryScript(i);
    }
    std::ofstream(dir / "game/scripts/outside.s") << "@JMP s00\n";
    std::string command = tool + " lint " + (dir / "game").string() + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the benchmark game does not lint clean");
        fs::remove_all(dir);
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int code = std::system(command.c_str());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(code);
    }
    state.counters["lines"] = kScripts * kLinesPerScript;
    BenchFigure("lint_10k_lines_ms", BenchMedian(ms), "ms");
    fs::remove_all(dir);
}
BENCHMARK(BM_Lint10kLines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
