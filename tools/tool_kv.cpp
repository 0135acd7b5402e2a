// akaritool kv pack|list|extract: engine-format archives (layout in resources/file.h).
#include "png_io.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "tool.h"

#include <cstdio>
#include <filesystem>

namespace {

// Packs files into an engine-format archive, lists its directory, or copies one entry out. Pack
// turns each input into an ArchiveWriteEntry with a normalised name, its data and a read-flag
// base, and hands the list to ArchiveWrite once every input has passed. List and Extract share
// Open, which guesses the archive kind from the header and parses the directory. Names are
// Shift-JIS inside and UTF-8 outside.
const char* kUsage = "kv pack --kind script|graphics|photo|music [--no-read-flags] OUT.kve FILE... | "
                     "kv list ARCHIVE | kv extract ARCHIVE NAME OUT";

// Offset of the source line count in a compiled script image's header (u16): it sizes the
// script's range in the already-read table.
constexpr size_t kScriptSourceLinesOffset = 12;
// The shortest file taken as a compiled script; it also guarantees that the two count bytes at 12
// and 13 exist before they are read.
constexpr size_t kScriptHeaderSize = 16;

// Changes ASCII letters and no others, which is enough for comparing a file extension such as
// ".PNG".
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

int Pack(const std::vector<std::string>& args) {
    std::string kindName;
    bool readFlags = true;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--kind" && i + 1 < args.size())
            kindName = args[++i];
        else if (args[i] == "--no-read-flags")
            readFlags = false;
        else if (args[i].size() > 1 && args[i][0] == '-')
            return ToolUsage(kUsage);
        else
            paths.push_back(args[i]);
    }
    ArchiveKind kind;
    if (kindName == "script")
        kind = kArchiveKindScript;
    else if (kindName == "graphics" || kindName == "photo")
        kind = kArchiveKindGraphic;
    else if (kindName == "music")
        kind = kArchiveKindMusic;
    else
        return ToolUsage(kUsage);
    if (paths.empty()) return ToolUsage(kUsage);

    std::vector<ArchiveWriteEntry> entries;
    int64_t readBase = 0;
    int failures = 0;
    // paths[0] is the archive to write, so the inputs start at 1.
    for (size_t i = 1; i < paths.size(); i++) {
        const std::string& path = paths[i];
        std::filesystem::path p(path);
        std::string name;
        // The stem drops the folder and the last extension: "art/bg.01.png" becomes "bg.01".
        if (!Utf8ToSjis(p.stem().string(), name)) {
            failures += ToolError(path + ": the name has no Shift-JIS form");
            continue;
        }
        // Done before the length and duplicate checks, so "a.png" and "A.png" are recognised as
        // the same entry.
        name = SjisUpper(name);
        // The limit counts bytes, not characters: 15 two-byte characters take 30 bytes and fit, 16
        // take 32 and are refused.
        if (name.empty() || name.size() >= static_cast<size_t>(kArchiveEntryNameSize)) {
            failures += ToolError(path + ": entry names are 1 to 31 bytes long");
            continue;
        }
        bool duplicate = false;
        for (const ArchiveWriteEntry& e : entries)
            duplicate |= e.name == name;
        if (duplicate) {
            failures += ToolError(path + ": a second entry named " + p.stem().string());
            continue;
        }
        // -1 stands for an entry without a read-flag base; it remains for graphics, music and
        // --no-read-flags.
        ArchiveWriteEntry e{name, {}, -1};
        // Other extensions in a graphics archive are stored unchanged, which lets picture entries
        // made beforehand by "image encode" be packed as they are.
        if ((kind == kArchiveKindGraphic) && Lower(p.extension().string()) == ".png") {
            int w, h;
            std::vector<uint8_t> pixels;
            std::string error;
            if (!PngReadFile(path, w, h, pixels, error) ||
                !PictureEncode(pixels.data(), w, h, w * 4, -1, e.data)) {
                // error is empty when the PNG was read but could not be encoded, so the extra
                // colon is left off.
                failures += ToolError(path + ": cannot encode" + (error.empty() ? "" : ": " + error));
                continue;
            }
        } else if (!ToolReadFile(path, e.data)) {
            failures += ToolError("cannot read " + path);
            continue;
        }
        if (kind == kArchiveKindScript) {
            if (e.data.size() < kScriptHeaderSize) {
                failures += ToolError(path + ": not a compiled script image");
                continue;
            }
            if (readFlags) {
                // A script's base is the sum of the line counts before it. Counts of 100, 40 and 7
                // give the bases 0, 100 and 140, so the order of the files on the command line
                // decides them.
                e.readFlagBase = static_cast<int32_t>(readBase);
                // The count is little-endian: the bytes 0x2C 0x01 mean 300 lines.
                readBase += e.data[kScriptSourceLinesOffset] | e.data[kScriptSourceLinesOffset + 1] << 8;
            }
        }
        entries.push_back(std::move(e));
    }
    // A failed input was skipped and added nothing to readBase, so the entries gathered by then
    // would carry wrong bases; nothing is written from them.
    if (failures) return 1;
    std::vector<uint8_t> bytes;
    if (!ArchiveWrite(kind, entries, bytes)) return ToolError("too many entries or more than 4 GiB of data");
    if (!ToolWriteFile(paths[0], bytes.data(), bytes.size())) return ToolError("cannot write " + paths[0]);
    return 0;
}

// Reads an archive file and its directory, choosing the kind from the header.
bool Open(const std::string& path, std::vector<uint8_t>& bytes, ArchiveKind& kind, ArchiveVolume& vol) {
    if (!ToolReadFile(path, bytes)) {
        ToolError("cannot read " + path);
        return false;
    }
    // Music is the fallback. In a "KV" header, letter N with digit 0 selects script and digit 1
    // selects graphic. A file without "KV" also goes on as music, and ArchiveParseDirectory
    // decides whether it is an archive.
    kind = kArchiveKindMusic;
    if (bytes.size() >= kArchiveHeaderSize && bytes[0] == 'K' && bytes[1] == 'V') {
        if (bytes[kArchiveKindLetterOffset] == 'N' && bytes[kArchiveKindDigitOffset] == '0')
            kind = kArchiveKindScript;
        else if (bytes[kArchiveKindDigitOffset] == '1')
            kind = kArchiveKindGraphic;
    }
    if (!ArchiveParseDirectory(kind, bytes.data(), bytes.size(), bytes.size(), vol)) {
        ToolError(path + ": not an archive, or its directory points outside the file");
        return false;
    }
    return true;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return ToolUsage(kUsage);
    std::vector<uint8_t> bytes;
    ArchiveKind kind;
    ArchiveVolume vol{};
    if (!Open(args[0], bytes, kind, vol)) return 1;
    // The last column is the read-flag base, looked up for script archives and printed as -1 for
    // the others.
    for (int i = 0; i < vol.count; i++)
        std::printf("%s\t%u\t%u\t%d\n", SjisToUtf8(vol.names[i]).c_str(), vol.sizes[i], vol.offsets[i],
                    kind == kArchiveKindScript ? vol.readFlagBases[i] : -1);
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) return ToolUsage(kUsage);
    std::vector<uint8_t> bytes;
    ArchiveKind kind;
    ArchiveSet set{};
    // FindEntry searches a set of volumes, so the one archive is opened as volume 0 of an
    // otherwise zeroed set.
    if (!Open(args[0], bytes, kind, set.volumes[0])) return 1;
    std::string name;
    if (!Utf8ToSjis(args[1], name)) return ToolError("the name has no Shift-JIS form: " + args[1]);
    int v, i;
    if (!FindEntry(set, name, v, i)) return ToolError(args[0] + ": no entry " + args[1]);
    const ArchiveVolume& vol = set.volumes[0];
    // Copies the stored bytes without decoding them, so a picture comes out as an entry that
    // "image decode" can read.
    if (!ToolWriteFile(args[2], bytes.data() + vol.offsets[i], vol.sizes[i]))
        return ToolError("cannot write " + args[2]);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf(
            "usage: akaritool %s\n"
            "  pack: entry name = base name without extension, upper-cased; graphics/photo encode .png\n"
            "        inputs and store others as they are; script inputs are compiled .CMP images whose\n"
            "        read-flag bases are the running sum of their source line counts (--no-read-flags: -1)\n"
            "  list: NAME<TAB>SIZE<TAB>OFFSET<TAB>READBASE per entry\n"
            "  extract: the entry's bytes\n",
            kUsage);
        return 0;
    }
    return ToolRunVerb(args, kUsage, {{"pack", Pack}, {"list", List}, {"extract", Extract}});
}

ToolCommand reg("kv", "pack, list and extract engine-format archives", Main);

} // namespace
