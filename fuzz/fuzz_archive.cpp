// Fuzz target: the engine-format archive directory reader on an arbitrary file image, as each
// archive kind, then lookups in the directory it accepted.
#include "resources/file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ArchiveSet set;
    for (ArchiveKind kind : {kArchiveKindScript, kArchiveKindGraphic, kArchiveKindMusic}) {
        ArchiveVolume& vol = set.volumes[0];
        if (!ArchiveParseDirectory(kind, data, size, size, vol)) continue;
        for (int i = 0; i < vol.count; i++) {
            // Every accepted entry lies inside the file.
            if (static_cast<uint64_t>(vol.offsets[i]) + vol.sizes[i] > size) __builtin_trap();
            volatile uint8_t last = vol.sizes[i] ? data[vol.offsets[i] + vol.sizes[i] - 1] : 0;
            (void)last;
        }
        int v, i;
        if (vol.count > 0) FindEntry(set, vol.names[vol.count - 1], v, i);
        FindEntry(set, "M01", v, i);
    }
    return 0;
}
