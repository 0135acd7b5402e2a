// Loading pictures into platform CPU images, the picture-name test, and bitmap dumps.
#include "core/global.h"
#include "graphics/graph.h"
#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "resources/file.h"
#include "platform/plat_sjis.h"
#include "resources/sub.h"

#include <cstdio>

// Names in the photo archive are looked up first. Its entries are pictures of the same codec
// (the archive has the graphics kind), so they load like graphics entries; a patch can thus
// ship a picture in either archive.
//
// A damaged entry (past the end of its file, a refused header or packed data) and a picture
// larger than the game allows are refused once: the picture is missing from then on, so a
// script that asks for it every frame costs nothing. Damage is said once per archive file, an
// oversized picture once by its name, on standard error.
int LoadImage(const std::string& name) {
    std::string upper = SjisUpper(name);
    int volume, index;
    ArchiveSet* set = &file.PhotoArchive;
    if (!FindEntry(*set, upper, volume, index)) {
        set = &file.GraphicArchive;
        if (!FindEntry(*set, upper, volume, index)) return -1;
    }
    ArchiveVolume& vol = set->volumes[volume];
    if (size_t(index) < vol.refused.size() && vol.refused[size_t(index)]) return -1;
    auto refuse = [&](const std::string& why) {
        if (size_t(index) < vol.refused.size()) vol.refused[size_t(index)] = 1;
        if (!why.empty()) ReportDamagedArchive(vol, why);
        return -1;
    };
    std::vector<uint8_t>& bytes = file.readScratch;
    if (!ReadEntry(vol, index, bytes)) return refuse("the entry " + upper + " cannot be read");
    PictureHeader h;
    if (!PictureReadHeader(bytes.data(), vol.sizes[index], h))
        return refuse("the entry " + upper + " is not a picture");
    if (!PictureSizeAllowed(h.width, h.height, global.GameWidth, global.GameHeight)) {
        std::fprintf(stderr, "akari: the picture %s is %d x %d pixels; pictures may be %s; it is not shown\n",
                     SjisToUtf8(upper).c_str(), h.width, h.height,
                     PictureLimitText(global.GameWidth, global.GameHeight).c_str());
        return refuse("");
    }
    int image = CpuImageCreate(h.width, h.height);
    if (image < 0) return -1;
    int pitch = 0;
    uint8_t* pixels = CpuImagePixels(image, &pitch);
    if (!pixels || !PictureDecode(bytes.data(), vol.sizes[index], pixels, pitch)) {
        CpuImageDelete(image);
        return pixels ? refuse("the picture " + upper + " cannot be decoded") : -1;
    }
    return image;
}

static bool InSetList(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& line : list)
        if (SjisEqualNoCase(line, name)) return true;
    return false;
}

bool ImageExists(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '#')
        return InSetList(graph.SpriteSetNames, name) || InSetList(graph.BackgroundSetNames, name);
    std::string upper = SjisUpper(name);
    if (upper.size() == 4 && upper[0] == 'S') return true; // a solid colour
    int volume, index;
    return FindEntry(file.PhotoArchive, upper, volume, index) ||
           FindEntry(file.GraphicArchive, upper, volume, index);
}

bool SaveImageAsBitmap(const std::string& path, int image) {
    int width = 0, height = 0, pitch = 0;
    if (!CpuImageSize(image, &width, &height) || CpuImageBytesPerPixel(image) != 4) return false;
    const uint8_t* pixels = CpuImagePixels(image, &pitch);
    std::vector<uint8_t> bmp;
    if (!pixels || !BitmapEncode(pixels, width, height, pitch, bmp)) return false;
    return PlatFileWriteAtomic(path, bmp.data(), bmp.size());
}
