// Fuzz target: the registry store's file reader and its in-place writer on arbitrary file
// contents (the store is a file the user may edit by hand). Whatever the file holds, a value set
// must be the value got back, or the set must refuse. An input whose first byte is 0xFF names its
// own key, subkey, name and value on its first line (tab-separated); the rest is the file.
#include "platform/plat_registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/akari-fuzz-registry-" + std::to_string(getpid()) + ".ini";
    std::string key = "Software\\demo", subkey = "title", name = "CDDir", value = "/media/cdrom";
    const uint8_t* body = data;
    size_t bodySize = size;
    if (size && data[0] == 0xFF) {
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
        size_t head = nl ? size_t(nl - data) : size;
        std::string fields[4];
        int k = 0;
        for (size_t i = 1; i < head; i++) {
            if (data[i] == '\t' && k < 3)
                k++;
            else
                fields[k] += char(data[i]);
        }
        key = fields[0], subkey = fields[1], name = fields[2], value = fields[3];
        body = data + std::min(size, head + 1);
        bodySize = size - size_t(body - data);
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    if (bodySize) std::fwrite(body, 1, bodySize, f);
    std::fclose(f);
    PlatRegistryFileSet(file);
    PlatRegistryRead("Software\\Vostrane", "TELQ", "GAME_SET_DIR", "");
    PlatRegistryRead("demo", "\x83\x66\x83\x82", "NAME0", "x");
    std::string v;
    if (PlatRegistrySetUtf8(key, subkey, name, value) &&
        (!PlatRegistryGetUtf8(key, subkey, name, v) || v != value))
        __builtin_trap();
    std::remove(file.c_str()); // each replay run would otherwise leave its file behind
    return 0;
}
