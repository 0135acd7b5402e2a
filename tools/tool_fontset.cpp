// akaritool fontset GAME_DIR: pre-renders the game's glyph table into GAME_DIR/_FONTSET.KVE, so
// that the engine loads it at start-up instead of rendering some 9,000 characters.
#include "tool.h"
#include "tool_fontset.h"

#include "core/init.h"
#include "platform/plat_font.h"
#include "platform/plat_sjis.h"
#include "text/text.h"

#include <cstdio>

// Renders the glyph table a game folder's settings ask for and stores it as that folder's cache
// file. It works through the engine's globals in a fixed order: DecodeSettings fills settings from
// the file, ChooseFont settles the face, BuildGlyphTable renders into text.GlyphTable, and the
// result is taken from there and written. Any failure puts a message in *error, which must not be
// null, and returns false. Main is a thin command around it.
bool WriteGlyphCacheFile(const std::string& gameDir, std::string* error) {
    std::vector<unsigned char> config;
    std::string configPath = gameDir + "/_CONFIG.KVE";
    if (!ToolReadFile(configPath, config)) {
        *error = "cannot read " + configPath;
        return false;
    }
    if (!DecodeSettings(config.data(), config.size())) {
        *error = configPath + ": the game size is 0 or above 8192";
        return false;
    }
    ChooseFont();
    if (!BuildGlyphTable(settings.FontFace, settings.FontSizeBase)) {
        *error = "cannot render the glyph table for face \"" + SjisToUtf8(settings.FontFace) + "\" at size " +
                 std::to_string(settings.FontSizeBase) + " (cell " + std::to_string(settings.GlyphCell) +
                 "; cells above " + std::to_string(kGlyphCellMax) + " are refused)";
        return false;
    }
    std::vector<uint8_t> file;
    // Takes the rendered table out of the global without copying it, which leaves text.GlyphTable
    // empty afterwards.
    file.swap(text.GlyphTable);
    // The header records the face and cell size the table was rendered with, so both must be the
    // values in force after ChooseFont and BuildGlyphTable.
    WriteFontsetHeader(file, settings.FontFace, settings.GlyphCell);
    std::string out = gameDir + "/" + kGlyphCacheFile;
    if (!ToolWriteFile(out, file.data(), file.size())) {
        *error = "cannot write " + out;
        return false;
    }
    return true;
}

namespace {

const char* kUsage = "fontset GAME_DIR";

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n"
                    "Writes GAME_DIR/_FONTSET.KVE, the glyph table for the font face and size of\n"
                    "GAME_DIR/_CONFIG.KVE; the engine loads it instead of rendering at start-up.\n",
                    kUsage);
        return 0;
    }
    if (args.size() != 1) return ToolUsage(kUsage);
    std::string error;
    if (!WriteGlyphCacheFile(args[0], &error)) return ToolError(error);
    return 0;
}

ToolCommand reg("fontset", "pre-render the glyph table of a game folder into _FONTSET.KVE", Main);

} // namespace
