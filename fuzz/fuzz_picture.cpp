// Fuzz target: the picture decoder on arbitrary entry bytes, into contiguous and padded rows.
#include "resources/file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PictureHeader h;
    if (!PictureReadHeader(data, size, h)) return 0;
    size_t rowBytes = static_cast<size_t>(h.width) * 4;
    if (rowBytes * h.height > (size_t(64) << 20)) return 0; // keep the fuzzer's memory bounded
    // The last bit of the flags byte (unused by the format) picks padded rows, to reach the
    // decoder's copy through its scratch buffer as well.
    int pad = (h.flags & 1) ? 12 : 0;
    std::vector<uint8_t> pixels((rowBytes + pad) * h.height);
    PictureDecode(data, size, pixels.data(), static_cast<int>(rowBytes + pad));
    return 0;
}
