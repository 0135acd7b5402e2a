// akaritool save dump|thumb: a save file read through the engine's own codec (screens/save.h),
// as one JSON object or as the slot's thumbnail picture.
#include "png_io.h"
#include "tool.h"

#include "core/init.h"
#include "screens/save.h"
#include "script/script.h"

#include <cstdio>
#include <sstream>

namespace {

// Turns a save file into one JSON object or a PNG picture. Dump tells system data from a saved
// game by file size alone and hands the bytes to DumpSystemData or DumpSlot. Thumb has to load the
// game's settings first, because the picture's width and height come from there and the slot is
// decoded against that size. Main chooses between the two by verb.
const char kDumpUsage[] = "save dump [--var VAR...] FILE";
const char kThumbUsage[] = "save thumb FILE OUT.png --config GAME_DIR";

// The range is not checked here: offset + size must lie within bytes. Dump ensures a full-sized
// system data file before this is reached.
int CountBits(const std::vector<unsigned char>& bytes, int offset, int size) {
    int n = 0;
    for (int i = 0; i < size; i++)
        n += __builtin_popcount(bytes[static_cast<size_t>(offset + i)]);
    return n;
}

// An unknown key falls back to the first block instead of failing, so the literals passed in must
// match the keys of kSystemDataBlocks exactly.
const SystemDataBlock& Block(const char* key) {
    for (int i = 0; i < kSystemDataBlockCount; i++)
        if (std::string(kSystemDataBlocks[i].key) == key) return kSystemDataBlocks[i];
    return kSystemDataBlocks[0];
}

// The counts and integers are taken straight from the file's bytes, not from what DecodeSystemData
// produces, so they are printed even when the checksum fails. The failure then shows twice: as
// checksum_ok false and as the error returned at the end.
int DumpSystemData(const std::string& path, const std::vector<unsigned char>& bytes) {
    bool ok = DecodeSystemData(bytes.data(), bytes.size());
    std::ostringstream o;
    o << "{\"kind\":\"system\",\"checksum_ok\":" << (ok ? "true" : "false");
    for (const char* key : {"read_flags", "seen_flags", "persistent_flags"}) {
        const SystemDataBlock& b = Block(key);
        o << ",\"" << key << "\":" << CountBits(bytes, b.offset, b.size);
    }
    const SystemDataBlock& g = Block("global_ints");
    o << ",\"global_ints\":[";
    for (int i = 0; i < g.size / 4; i++) {
        const unsigned char* p = &bytes[static_cast<size_t>(g.offset + 4 * i)];
        // Four bytes, lowest first, joined as unsigned so that the top byte can be shifted without
        // signed overflow: 01 02 00 00 gives 513 and FF FF FF FF gives -1.
        int32_t v = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                         uint32_t(p[3]) << 24);
        o << (i ? "," : "") << v;
    }
    o << "]}\n";
    std::fputs(o.str().c_str(), stdout);
    if (!ok) return ToolError(path + ": the system data fails its checksum");
    return 0;
}

void Array(std::ostringstream& o, const std::string* first, int count) {
    o << "[";
    for (int i = 0; i < count; i++)
        o << (i ? "," : "") << JsonString(first[i]);
    o << "]";
}

int DumpSlot(const std::string& path, const std::vector<unsigned char>& bytes,
             const std::vector<std::pair<std::string, int>>& vars) {
    SlotRecord r;
    std::string why;
    // No settings are loaded on this path, so the thumbnail size is unknown and -1 is passed where
    // Thumb gives the exact byte count.
    if (!DecodeSlot(bytes.data(), bytes.size(), -1, r, &why))
        return ToolError(path + " is not a saved game: " + why);
    std::ostringstream o;
    o << "{\"kind\":\"slot\"";
    for (int i = 0; i < kSlotTextFieldCount; i++) {
        const SlotTextField& f = kSlotTextFields[i];
        o << ",\"" << f.key << "\":";
        // The page is kept as one string and split into lines here. A field with repeat above 1
        // instead occupies that many consecutive entries of Fields, starting at f.first.
        if (f.first == kSlotFieldPage) {
            std::vector<std::string> lines = SplitPageLines(r.Fields[f.first]);
            Array(o, lines.data(), static_cast<int>(lines.size()));
        } else if (f.repeat > 1) {
            Array(o, &r.Fields[f.first], f.repeat);
        } else {
            o << JsonString(r.Fields[f.first]);
        }
    }
    o << ",\"backlog\":[";
    for (size_t i = 0; i < r.BacklogTexts.size(); i++)
        o << (i ? "," : "") << "{\"scene\":" << JsonString(r.BacklogScenes[i])
          << ",\"speaker\":" << JsonString(r.BacklogSpeakers[i])
          << ",\"text\":" << JsonString(r.BacklogTexts[i]) << "}";
    o << "],\"thumbnail_bytes\":" << r.Thumbnail.size() << ",\"system_vars\":{";
    // Fifty system variables starting at kSysCallDepth, named by their number in the S family; the
    // first one is the one without a comma before it.
    for (int n = kSysCallDepth; n < kSysCallDepth + 50; n++) {
        int v = 0;
        SlotVariable(r, kVarBaseS + n, &v);
        o << (n > kSysCallDepth ? "," : "") << "\"S" << n << "\":" << v;
    }
    o << "},\"vars\":{";
    for (size_t i = 0; i < vars.size(); i++) {
        int v = 0;
        SlotVariable(r, vars[i].second, &v);
        o << (i ? "," : "") << "\"" << vars[i].first << "\":" << v;
    }
    o << "}}\n";
    std::fputs(o.str().c_str(), stdout);
    return 0;
}

int Dump(const std::vector<std::string>& args) {
    std::string file;
    std::vector<std::pair<std::string, int>> vars;
    bool inVars = false;
    for (const std::string& a : args) {
        if (a == "--var") {
            inVars = true;
            continue;
        }
        int index = 0;
        // After --var, arguments are taken as variables for as long as they parse as such; the
        // first that does not ends the list and is handled as an option or the file. A file whose
        // own name parses as a variable therefore has to come before --var.
        if (inVars && ToolParseVariable(a, index)) {
            SlotRecord none;
            // A blank record of full size serves as a probe: only whether SlotVariable accepts the
            // index matters, and the value read is dropped. This rejects a bad variable before the
            // file is opened.
            none.Variables.assign(kSlotVariableBytes, 0);
            int v;
            if (!SlotVariable(none, index, &v))
                return ToolError(a + " is not kept in a saved game (E and G are in the system data)");
            vars.push_back({a, index});
            continue;
        }
        inVars = false;
        if (!a.empty() && a[0] == '-') return ToolUsage(kDumpUsage);
        if (!file.empty()) return ToolUsage(kDumpUsage);
        file = a;
    }
    if (file.empty()) return ToolUsage(kDumpUsage);
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(file, bytes)) return ToolError("cannot read " + file);
    // The size must match exactly; a file of any other length is tried as a saved game, and
    // DecodeSlot decides whether it is one.
    if (bytes.size() == static_cast<size_t>(kSystemDataSize)) {
        if (!vars.empty()) return ToolError(file + " is the system data: --var reads saved games");
        return DumpSystemData(file, bytes);
    }
    return DumpSlot(file, bytes, vars);
}

int Thumb(const std::vector<std::string>& args) {
    std::string file, out, game;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--config" && i + 1 < args.size())
            game = args[++i];
        else if (!args[i].empty() && args[i][0] == '-')
            return ToolUsage(kThumbUsage);
        else if (file.empty())
            file = args[i];
        else if (out.empty())
            out = args[i];
        else
            return ToolUsage(kThumbUsage);
    }
    if (file.empty() || out.empty() || game.empty()) return ToolUsage(kThumbUsage);
    std::vector<unsigned char> config, bytes;
    std::string configPath = game + "/_CONFIG.KVE";
    if (!ToolReadFile(configPath, config)) return ToolError("cannot read " + configPath);
    // DecodeSettings fills the global settings that the next lines read, so it has to succeed
    // before the layout is used.
    if (!DecodeSettings(config.data(), config.size()))
        return ToolError(configPath + " is no usable settings file");
    int w = settings.SaveLayout2[kSaveThumbWidth], h = settings.SaveLayout2[kSaveThumbHeight];
    if (w <= 0 || h <= 0) return ToolError(configPath + " gives no thumbnail size");
    if (!ToolReadFile(file, bytes)) return ToolError("cannot read " + file);
    SlotRecord r;
    std::string why;
    if (!DecodeSlot(bytes.data(), bytes.size(), SlotThumbnailBytes(w, h), r, &why))
        return ToolError(file + " is not a saved game of this game: " + why);
    // Pixels are four bytes with alpha last, so this touches bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < r.Thumbnail.size(); i += 4)
        r.Thumbnail[i] = 255; // drawn without transparency on the load screen
    std::string error;
    if (!PngWriteFile(out, w, h, r.Thumbnail.data(), error))
        return ToolError("cannot write " + out + ": " + error);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args) || args.empty()) {
        std::printf("usage: akaritool %s   one JSON object for a system data or saved game file\n"
                    "       akaritool %s   a saved game's thumbnail as PNG\n",
                    kDumpUsage, kThumbUsage);
        // Running without a verb prints the same help but exits with 2, so a script can tell it
        // from a help request.
        return args.empty() ? 2 : 0;
    }
    return ToolRunVerb(args, "save dump|thumb ...", {{"dump", Dump}, {"thumb", Thumb}});
}

ToolCommand reg("save", "save files: dump as JSON, a saved game's thumbnail as PNG", Main);

} // namespace
