// Benchmark report lines. Benchmarks record their side-by-side ratios and absolute figures
// here; bench_main prints them after Google Benchmark's table as
//   ratio NAME VALUE          (ours / reference, below 1 is faster)
//   figure NAME VALUE UNIT
// A name recorded twice keeps the last value (repetitions overwrite).
#pragma once
#include <string>
#include <vector>
#include <algorithm>
#include <filesystem>

void BenchRatio(const std::string& name, double value);
void BenchFigure(const std::string& name, double value, const std::string& unit);

// Median of a set of timings (copies; the caller's samples stay in order).
inline double BenchMedian(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The demo game, built once per run into a temporary folder that is removed at exit; an empty
// path when the build failed (bench_spine.cpp).
std::filesystem::path BenchDemoGame();

// The demo started in-process on the headless platform in its built folder (BenchDemoGame, with
// a fresh save folder) and played from its title into the story: the title's first entry (a new
// game) picked, the name entry left with Escape (the default name), then on to the first page
// wholly shown. `started` says whether it got there; the destructor shuts the engine down and
// goes back to the folder the benchmark ran in.
struct BenchDemoStory {
    BenchDemoStory();
    ~BenchDemoStory();
    BenchDemoStory(const BenchDemoStory&) = delete;
    BenchDemoStory& operator=(const BenchDemoStory&) = delete;
    bool started = false;
    std::filesystem::path cwd;
};
