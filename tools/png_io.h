// PNG reading and writing for the tools, the tests and the benchmarks (libpng's simplified
// interface). Pixels are the engine's 32-bit BGRA rows, width x 4 bytes each, no padding.
#pragma once
#include <png.h>

#include "platform/plat_file.h"
#include "resources/file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Reads any PNG libpng understands (palette, grey, 16-bit, interlaced, ...) as BGRA.
// Returns false with a message in error; a picture that passes the picture limits of a game of
// gameWidth x gameHeight (0 x 0: the side limit alone) is refused from its header, before any
// pixel memory is taken.
inline bool PngReadFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& bgra,
                        std::string& error, int gameWidth = 0, int gameHeight = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    if (!PictureSizeAllowed(int(std::min<png_uint_32>(image.width, 1u << 30)),
                            int(std::min<png_uint_32>(image.height, 1u << 30)), gameWidth, gameHeight)) {
        error = std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels: pictures may be " + PictureLimitText(gameWidth, gameHeight);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    bgra.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// Writes BGRA pixels as an 8-bit RGBA PNG. Returns false with a message in error.
inline bool PngWriteFile(const std::string& path, int width, int height, const uint8_t* bgra,
                         std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    // Encoded in memory, then written whole through the atomic writer (a failed write keeps the old file).
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, bgra, 0, nullptr)) {
        error = image.message;
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, bgra, 0, nullptr)) {
        error = image.message;
        return false;
    }
    if (!PlatHostWriteAtomic(path, bytes.data(), size)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
