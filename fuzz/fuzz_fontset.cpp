// Fuzz target for the glyph-cache file reader: the input is written as a "_FONTSET.KVE" and
// loaded for a 1-pixel cell (18,528 bytes is the one size it accepts) and the face "IPAGothic".
// A file that loads must leave the space character's cell blank.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/akari_fuzz_fontset_" + std::to_string(getpid()) + ".kve";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    text = TextState{};
    if (LoadFontset(path, "IPAGothic", 1)) {
        if (text.GlyphTable.size() != (size_t)kGlyphSlots * 2 || text.GlyphTable[0] != 0) abort();
    } else if (!text.GlyphTable.empty()) {
        abort();
    }
    remove(path.c_str());
    return 0;
}
