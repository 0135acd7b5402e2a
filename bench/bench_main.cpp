// akari-bench's entry point: runs the registered Google Benchmarks, then prints the
// ratio and figure lines recorded through bench_report.h.
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
struct Figure {
    double value;
    std::string unit;
};
// The map is a local static built on the first call, so a figure can be recorded at any time, even
// before main. Being an ordered map, it makes the report lines print sorted by name, whatever
// order the benchmarks ran in.
std::map<std::string, double>& Ratios() {
    static std::map<std::string, double> m;
    return m;
}
std::map<std::string, Figure>& Figures() {
    static std::map<std::string, Figure> m;
    return m;
}
} // namespace

void BenchRatio(const std::string& name, double value) {
    Ratios()[name] = value;
}
void BenchFigure(const std::string& name, double value, const std::string& unit) {
    Figures()[name] = {value, unit};
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so a leftover argument ends the run
    // with exit code 1 before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [name, v] : Ratios())
        std::printf("ratio %s %.3f\n", name.c_str(), v);
    for (auto& [name, f] : Figures())
        std::printf("figure %s %.4g %s\n", name.c_str(), f.value, f.unit.c_str());
    return 0;
}
