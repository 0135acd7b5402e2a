// Interpreter speed: a tight LOOP whose block holds eight "!" statements (V1 = V1 + 1), run with
// S10 = 0 through the frame's script slice, which steps until its step bound. Every LOOP, "{",
// statement and "}" record counts as one record.
#include "bench_report.h"

#include "core/global.h"
#include "script/commands.h"
#include "script/script.h"
#include "script/script_step.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

void Rec(std::vector<uint8_t>& code, int op, std::vector<uint8_t> operands) {
    code.push_back(0);
    code.push_back(0);
    code.push_back(static_cast<uint8_t>(1 + operands.size()));
    code.push_back(static_cast<uint8_t>(op));
    code.insert(code.end(), operands.begin(), operands.end());
}

void LoadTightLoop() {
    std::vector<uint8_t> code;
    Rec(code, kOpLoop, {0, 0, kExprEq, 0, 0, kExprEnd}); // V0 = V0: always true
    int open = static_cast<int>(code.size());
    Rec(code, kOpBlockOpen, {kBlockLoop, 0, 0});
    for (int i = 0; i < 8; i++)
        Rec(code, kOpStatement, {0, 1, kExprEq, 0, 1, kExprAdd, kExprConst8, 1, kExprEnd});
    Rec(code, kOpBlockClose, {kBlockLoop, 0, 0}); // back to the LOOP record at 0
    int after = static_cast<int>(code.size());
    code[open + 5] = static_cast<uint8_t>(after & 0xFF);
    code[open + 6] = static_cast<uint8_t>(after >> 8);
    code.push_back(0);
    ScriptSlot& s = script.ScriptSlots[0];
    std::memcpy(s.code, code.data(), code.size());
    s.codeLength = static_cast<int>(code.size());
    s.position = 0;
    s.readBase = -1;
    script.SystemVars[kSysSingleStep] = 0;
    global.GameMode = 1;
    ResetInterpreter();
    interp.Calls = ScriptCalls{};
}

void BM_InterpreterTightLoop(benchmark::State& state) {
    LoadTightLoop();
    std::vector<double> rates;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RunScriptSlice(); // kMaxSliceSteps records: no record yields and no clock is set
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(script.VVars[1]);
        double s = std::chrono::duration<double>(t1 - t0).count();
        if (s > 0) rates.push_back(kMaxSliceSteps / s);
    }
    state.SetItemsProcessed(state.iterations() * kMaxSliceSteps);
    BenchFigure("interpreter_records_per_s", BenchMedian(rates), "records/s");
}
BENCHMARK(BM_InterpreterTightLoop)->Unit(benchmark::kMillisecond);

} // namespace
