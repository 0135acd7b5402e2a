// akaritool image encode|decode: PNG files <-> picture entries of the engine's own codec.
#include "png_io.h"
#include "resources/file.h"
#include "tool.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Converts between PNG files and single picture entries, with 4-byte pixels in memory as the form
// in between. Encode reads a PNG and packs it with PictureEncode; Decode checks an entry's header
// and size, unpacks it and writes a PNG. Both write their output as the last step, so a failed
// conversion leaves the output path alone.
const char* kUsage = "image encode [--flags N] IN.png OUT | image decode IN OUT.png";

int Encode(const std::vector<std::string>& args) {
    // -1 leaves the choice of stages to PictureEncode.
    int flags = -1;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--flags" && i + 1 < args.size()) {
            char* end = nullptr;
            // Base 0 accepts decimal, hexadecimal and octal, so 64, 0x40 and 0100 all select the
            // same stage. Text left over after the number is refused below.
            long v = std::strtol(args[++i].c_str(), &end, 0);
            if (*end || (v != 0 && v != 0x40 && v != 0x80 && v != 0xC0))
                return ToolError("--flags takes 0, 0x40, 0x80 or 0xC0, not '" + args[i] + "'");
            flags = static_cast<int>(v);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return ToolUsage(kUsage);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) return ToolUsage(kUsage);
    int w, h;
    std::vector<uint8_t> pixels;
    std::string error;
    if (!PngReadFile(paths[0], w, h, pixels, error)) return ToolError(paths[0] + ": " + error);
    std::vector<uint8_t> entry;
    // The row pitch is four bytes a pixel without padding.
    if (!PictureEncode(pixels.data(), w, h, w * 4, flags, entry))
        return ToolError(paths[0] + ": cannot encode");
    if (!ToolWriteFile(paths[1], entry.data(), entry.size())) return ToolError("cannot write " + paths[1]);
    return 0;
}

int Decode(const std::vector<std::string>& args) {
    if (args.size() != 2) return ToolUsage(kUsage);
    std::vector<uint8_t> entry;
    if (!ToolReadFile(args[0], entry)) return ToolError("cannot read " + args[0]);
    PictureHeader h;
    std::vector<uint8_t> pixels;
    if (!PictureReadHeader(entry.data(), entry.size(), h))
        return ToolError(args[0] + ": not a picture entry");
    // Width and height come straight from the file, so they are checked before they decide how
    // much memory is allocated.
    if (!PictureSizeAllowed(h.width, h.height, 0, 0))
        return ToolError(args[0] + ": " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                         " pixels: pictures may be " + PictureLimitText(0, 0));
    // The cast comes first so that the whole product is computed as size_t instead of int. A
    // picture of 100 x 50 takes 20,000 bytes.
    pixels.resize(static_cast<size_t>(h.width) * h.height * 4);
    // A good header does not prove the packed data behind it, so decoding can still fail here,
    // before a PNG has been created.
    if (!PictureDecode(entry.data(), entry.size(), pixels.data(), h.width * 4))
        return ToolError(args[0] + ": the packed data is damaged");
    std::string error;
    if (!PngWriteFile(args[1], h.width, h.height, pixels.data(), error))
        return ToolError(args[1] + ": " + error);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf(
            "usage: akaritool %s\n"
            "  encode: PNG (any kind) -> picture entry; --flags forces the stages (0, 0x40 run-length,\n"
            "          0x80 delta, 0xC0 both); by default the smallest combination is kept\n"
            "  decode: picture entry -> RGBA PNG\n",
            kUsage);
        return 0;
    }
    return ToolRunVerb(args, kUsage, {{"encode", Encode}, {"decode", Decode}});
}

ToolCommand reg("image", "encode and decode pictures of the engine's codec", Main);

} // namespace
