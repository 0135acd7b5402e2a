// Fuzz target: the BMP loader behind GpuImageLoad ("PANIC.BMP" from the game folder). Any bytes
// must give a drawable or -1, never a crash or an oversized allocation.
#include "platform/plat_display.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int image = GpuImageLoadMemory(data, size);
    if (image >= 0) {
        int w = 0, h = 0;
        GpuImageSize(image, &w, &h);
        GpuImageDelete(image);
    }
    return 0;
}
