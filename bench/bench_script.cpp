// Script language: compiling typical story text, and evaluating a condition.
//   figure compile_lines_per_s    source lines compiled per second (a story script of mostly text,
//                                 speaker names and voices, with some commands, comments and
//                                 statements; it fills most of a script's code limit)
//   figure condition_evals_per_s  "V1+V2=3 & V4<5" (nine tokens and the end byte) per second
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

#include "script/compile.h"
#include "script/script.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}

// Shift-JIS story text: speaker, voice, dialogue lines that run on with "\", page breaks,
// a comment, a statement, a scene command every few pages.
std::string StoryScript(int pages) {
    const std::string hero = "\x83\x41\x83\x4c";                                         // アキ
    const std::string line = "\x81\x75\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41"; // 「こんにちは、
    const std::string more =
        "\x8d\xa1\x93\xfa\x82\xcd\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7\x82\xcb\x81\x42\x81\x76";
    std::string s;
    for (int p = 0; p < pages; p++) {
        std::string n = std::to_string(p);
        s += ">" + hero + "\n";
        s += "@CV v" + n + "\n";
        s += line + n + "\\\n";
        s += more + "\n";
        if (p % 4 == 0) s += "; scene " + n + "\n";
        if (p % 6 == 0) s += "@BG room" + std::to_string(p % 5) + ",5\n";
        if (p % 3 == 0) s += "!V1=V1+1\n";
        s += "\n";
    }
    return s;
}

int CountLines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

void BM_CompileStory(benchmark::State& state) {
    SetScriptErrorObserver(Quiet);
    std::string text = StoryScript(150);
    int lines = CountLines(text);
    SetGlobalDefinitions("defs\n#HERO\tAki\n#HEROINE\tYui\n");
    if (CompileScriptText("BENCH", text) || compiler.CodeOverflow) state.SkipWithError("story does not fit");
    std::vector<double> rates;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool failed = CompileScriptText("BENCH", text);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(failed);
        rates.push_back(lines / std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["lines"] = lines;
    state.counters["code_bytes"] = compiler.CodeLength;
    BenchFigure("compile_lines_per_s", BenchMedian(rates), "lines/s");
    SetScriptErrorObserver(nullptr);
}
BENCHMARK(BM_CompileStory)->Iterations(2000);

void BM_ConditionEval(benchmark::State& state) {
    SetScriptErrorObserver(Quiet);
    compiler.CodeLength = 0;
    CompileExpression("V1+V2=3 & V4<5");
    std::vector<uint8_t> code(compiler.CodeBuffer, compiler.CodeBuffer + compiler.CodeLength);
    script.VVars[1] = 1;
    script.VVars[2] = 2;
    script.VVars[4] = 4;
    constexpr int kEvals = 100000;
    std::vector<double> rates;
    for (auto _ : state) {
        int held = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kEvals; i++) {
            int pos = 0;
            held += EvaluateExpressionAt(1, code.data(), static_cast<int>(code.size()), &pos);
            benchmark::ClobberMemory();
        }
        auto t1 = std::chrono::steady_clock::now();
        if (held != kEvals) state.SkipWithError("condition gave the wrong result");
        rates.push_back(kEvals / std::chrono::duration<double>(t1 - t0).count());
    }
    BenchFigure("condition_evals_per_s", BenchMedian(rates), "evals/s");
    SetScriptErrorObserver(nullptr);
}
BENCHMARK(BM_ConditionEval)->Iterations(200);
} // namespace
