// Fuzz target: engine paths as scripts and save files write them (any bytes). Whatever the
// path, its disk form either is refused or stays inside the current (game) folder, and the
// file layer's lookups neither crash nor leave files open.
#include "platform/plat_file.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder the target runs in stands for the game folder; lookups only read.
    static const std::string root = std::filesystem::current_path().string();
    static const bool extSet = (PlatArchiveExtSet("KVE"), true);
    (void)extSet;
    std::string path(reinterpret_cast<const char*>(data), size);
    // Relative paths, as the game's own names are.
    path.erase(0, path.find_first_not_of("/\\"));
    std::string host = PlatHostPath(path);
    if (!host.empty() && host.compare(0, root.size(), root) != 0) __builtin_trap();
    if (!host.empty() && host.size() > root.size() && host[root.size()] != '/') __builtin_trap();
    PlatFileExists(path);
    int h = PlatFileOpen(path);
    PlatFileClose(h);
    return 0;
}
