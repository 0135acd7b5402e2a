// The demo game's generator: draws every picture of the demo in code and makes its sounds, so
// that no binary art lives in the repository. `akaritool build demo OUT` runs it with OUT/.gen as
// its argument; it writes OUT/.gen/images/*.png, rewriting a file only when its bytes change so
// that a rebuild re-encodes nothing that stayed the same.
//
// It reads in the order a game is made: the scenes (demo_scenes.cpp: the backgrounds, the event
// pictures of the endings, the moon part of the night set, a lantern object, a mist overlay, a
// spiral wipe rule, the characters with their expression parts), the system screens in one look
// (demo_screens.cpp, demo_style.h: the message window, name plate, quick buttons, choice boxes, save and
// load, backlog, settings, the panel and the title's logo), the extras' viewers (demo_gallery.cpp), the maps
// (demo_map.cpp: the search map and the click map) and the sound (demo_sound.cpp). Lettering is drawn with
// the engine's own font layer, in the Japanese faces the engine uses.
#include "canvas.h"
#include "demo_gallery.h"
#include "demo_map.h"
#include "demo_scenes.h"
#include "demo_screens.h"
#include "demo_sound.h"
#include "png_io.h"

#include "platform/plat_font.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int written = 0, unchanged = 0;
fs::path imageDir;

// Writes the picture when its PNG bytes differ from the file already there.
bool Save(const Canvas& c, const std::string& name) {
    fs::path target = imageDir / (name + ".png"), temp = imageDir / (name + ".png.new");
    std::string error;
    if (!CanvasWritePng(c, temp.string(), error)) {
        std::fprintf(stderr, "demo generator: %s: %s\n", target.string().c_str(), error.c_str());
        return false;
    }
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    if (fs::exists(target) && read(target) == read(temp)) {
        fs::remove(temp);
        unchanged++;
    } else {
        fs::rename(temp, target);
        written++;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The layout numbers of the sheets, printed as the lines of config.ini and _VIEW.s that match them.
    if (argc == 2 && std::string(argv[1]) == "--settings-rects") {
        PrintSettingsRects();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--save-layout") {
        PrintSaveLayout();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--viewer-layout") {
        PrintViewerLayout();
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(
            stderr,
            "usage: akari-demo-gen OUT_DIR [SRC_DIR]   (writes OUT_DIR/images/*.png, the sounds, and\n"
            "       the voices of SRC_DIR/scripts' @CV lines)\n");
        return 2;
    }
    imageDir = fs::path(argv[1]) / "images";
    std::error_code ec;
    fs::create_directories(imageDir, ec);
    if (ec) {
        std::fprintf(stderr, "demo generator: cannot create %s\n", imageDir.string().c_str());
        return 1;
    }
    bool ok = true;
    ok &= SaveScenePictures(Save);
    ok &= Save(TitleScreen(HillScene()), "bg_title");
    ok &= SaveSearchMapPictures(Save);
    ok &= SaveClickMapPictures(Save);
    ok &= SaveScreenPictures(Save);
    ok &= SaveGalleryPictures(imageDir, Save);
    std::printf("demo pictures: %d written, %d unchanged\n", written, unchanged);
    ok &= GenerateSound(fs::path(argv[1]), argc == 3 ? fs::path(argv[2]) : fs::path());
    return ok ? 0 : 1;
}
