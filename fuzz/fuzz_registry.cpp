// Fuzz target: the registry store's file reader and its in-place writer on arbitrary file
// contents (the store is a file the user may edit by hand).
#include "platform/plat_registry.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/akari-fuzz-registry-" + std::to_string(getpid()) + ".ini";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    PlatRegistryFileSet(file);
    PlatRegistryRead("Software\\Vostrane", "TELQ", "GAME_SET_DIR", "");
    PlatRegistryRead("demo", "\x83\x66\x83\x82", "NAME0", "x");
    PlatRegistrySetUtf8("Software\\demo", "title", "CDDir", "/media/cdrom");
    std::string v;
    if (!PlatRegistryGetUtf8("Software\\demo", "title", "CDDir", v) || v != "/media/cdrom") __builtin_trap();
    std::remove(file.c_str()); // each replay run would otherwise leave its file behind
    return 0;
}
