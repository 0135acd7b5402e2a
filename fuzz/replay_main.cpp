// Runs a fuzz target once over every file of its seed corpus (or the files named on the command
// line). The test suite uses it so that every committed seed is replayed under the sanitizers
// without needing libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static bool RunFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", p.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv) {
    int runs = 0;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file() && RunFile(e.path())) runs++;
        } else if (RunFile(p)) {
            runs++;
        }
    }
    std::printf("replayed %d inputs\n", runs);
    if (runs == 0) {
        std::fprintf(stderr, "replay: no seed inputs found\n");
        return 1;
    }
    return 0;
}
