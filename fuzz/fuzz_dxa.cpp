// Fuzz target: the platform archive reader — header and key detection, the table block
// checks, the directory walk, name lookup and reading (stored and packed) entries.
#include "platform/plat_dxa.h"

#include <cstdint>
#include <set>

namespace {

void Walk(const DxaArchive& a, const uint8_t* data, size_t size, uint32_t dir, int depth,
          std::set<uint32_t>& seen) {
    if (depth > 16 || !seen.insert(dir).second || seen.size() > 256) return;
    std::vector<DxaEntry> entries;
    if (!DxaListDir(a, dir, entries)) return;
    int n = 0;
    for (const DxaEntry& e : entries) {
        if (++n > 256) break;
        if (e.IsDirectory()) {
            Walk(a, data, size, e.DataAddress, depth + 1, seen);
        } else {
            std::vector<uint8_t> out;
            DxaReadEntry(a, data, size, e, out);
            DxaEntry found;
            DxaFind(a, e.Name, found);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DxaArchive a;
    if (!DxaOpenMemory(data, size, a)) return 0;
    std::set<uint32_t> seen;
    Walk(a, data, size, 0, 0, seen);
    DxaEntry e;
    for (const char* name : {"a.ogg", "SUB\\B.OGG", "..\\x", "dir/../a.ogg", "\x95\x5c", "abcd"})
        DxaFind(a, name, e);
    return 0;
}
