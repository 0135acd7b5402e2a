// akaritool dxa pack|list|extract: the platform archive format (voice, effect and movie
// archives). Names on the command line and in listings are UTF-8; inside the archive they
// are Shift-JIS.
#include "tool.h"

#include "platform/plat_dxa.h"
#include "platform/plat_sjis.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// Packs a folder into a platform archive, lists one, or copies a single entry out of it. Pack
// gathers the folder's entries into DxaWriteItem records, gives up if any of them failed, and has
// DxaWrite build the archive in memory before the output file is touched. List and Extract both
// start with Load, which fills the file bytes and the parsed directory. Paths are converted at the
// border: to Shift-JIS before they reach the archive code, back to UTF-8 before they are printed.
const char* kUsage = "dxa pack [--store] [--version 2|4] OUT.kve DIR\n"
                     "       akaritool dxa list ARCHIVE\n"
                     "       akaritool dxa extract ARCHIVE PATH OUT";

int Pack(const std::vector<std::string>& args) {
    bool store = false;
    int version = 4;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--store") {
            store = true;
        } else if (a == "--version" && i + 1 < args.size()) {
            // A trailing --version without a value does not get here; it falls to the next branch
            // and ends as a usage error.
            const std::string& v = args[++i];
            if (v != "2" && v != "4") return ToolError("--version wants 2 or 4");
            version = v[0] - '0';
        } else if (a.size() > 1 && a[0] == '-') {
            return ToolUsage(kUsage);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return ToolUsage(kUsage);
    const fs::path root = files[1];
    std::error_code ec;
    // Tested before the walk, so that a plain file or a missing folder gets its own message.
    if (!fs::is_directory(root, ec)) return ToolError(files[1] + ": not a folder");
    std::vector<DxaWriteItem> items;
    std::vector<fs::path> entries;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) return ToolError(files[1] + ": " + ec.message());
    // The order in which a directory iterator yields entries is unspecified, so sorting makes the
    // archive's order independent of the file system. It also puts a folder ahead of what it
    // contains.
    std::sort(entries.begin(), entries.end());
    // An entry that cannot be read (a link that points at itself or into a loop, a dangling link,
    // an unreadable file) is reported and left out; the others are still looked at, and nothing
    // is written.
    int failures = 0;
    for (const fs::path& p : entries) {
        // Relative to the packed folder and with forward slashes: packing "voice", the file
        // voice/a/b.ogg becomes "a/b.ogg", and "voice" itself does not appear in the archive.
        std::string rel = p.lexically_relative(root).generic_string(); // the file system writes UTF-8
        std::string sjis;
        if (!Utf8ToSjis(rel, sjis)) {
            failures += ToolError(rel + ": the name has characters without a Shift-JIS form");
            continue;
        }
        DxaWriteItem item;
        item.Path = sjis;
        std::error_code kind;
        item.IsDirectory = fs::is_directory(p, kind);
        if (kind) {
            failures += ToolError(p.string() + ": cannot read: " + kind.message());
            continue;
        }
        // A folder becomes an item with empty Data; what it holds follows as items of its own,
        // because the walk above was recursive.
        if (!item.IsDirectory && !ToolReadFile(p.string(), item.Data)) {
            failures += ToolError("cannot read " + p.string());
            continue;
        }
        items.push_back(std::move(item));
    }
    // Checked after the whole loop, so one run names every entry that has to be fixed.
    if (failures) return 1;
    std::vector<uint8_t> out;
    std::string error;
    if (!DxaWrite(items, version, !store, false, out, &error)) return ToolError(error);
    if (!ToolWriteFile(files[0], out.data(), out.size())) return ToolError("cannot write " + files[0]);
    return 0;
}

// Opens an archive for List and Extract and prints its own error, so a caller just returns 1 on
// false. The bytes stay with the caller because DxaReadEntry needs them again beside the parsed
// directory.
bool Load(const std::string& path, std::vector<uint8_t>& bytes, DxaArchive& archive) {
    if (!ToolReadFile(path, bytes)) {
        ToolError("cannot read " + path);
        return false;
    }
    if (!DxaOpenMemory(bytes.data(), bytes.size(), archive)) {
        ToolError(path + ": not a readable platform archive");
        return false;
    }
    return true;
}

// Prints every path below a directory; a directory seen twice (a looping table) is refused.
bool ListTree(const DxaArchive& a, uint32_t dir, const std::string& prefix, std::set<uint32_t>& seen) {
    // Recording the address before descending bounds the recursion: a child that points back at a
    // parent fails to insert and the listing ends with false. Paths printed up to then stay
    // printed.
    if (!seen.insert(dir).second) return false;
    std::vector<DxaEntry> entries;
    if (!DxaListDir(a, dir, entries)) return false;
    for (const DxaEntry& e : entries) {
        std::string path = prefix + SjisToUtf8(e.Name);
        if (e.IsDirectory()) {
            std::printf("%s/\n", path.c_str());
            // For a directory entry, DataAddress is the address of its own table, the same kind of
            // value as dir.
            if (!ListTree(a, e.DataAddress, path + "/", seen)) return false;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return true;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return ToolUsage(kUsage);
    std::vector<uint8_t> bytes;
    DxaArchive a;
    if (!Load(args[0], bytes, a)) return 1;
    std::set<uint32_t> seen;
    // The root directory is at address 0, and its empty prefix makes the printed paths relative to
    // it.
    if (!ListTree(a, 0, "", seen)) return ToolError(args[0] + ": broken directory table");
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) return ToolUsage(kUsage);
    std::vector<uint8_t> bytes;
    DxaArchive a;
    if (!Load(args[0], bytes, a)) return 1;
    std::string sjis;
    if (!Utf8ToSjis(args[1], sjis)) return ToolError(args[1] + ": no Shift-JIS form");
    DxaEntry e;
    // The path is looked up from the root, so it is written as list prints it, for example
    // "a/b.ogg".
    if (!DxaFind(a, sjis, e)) return ToolError(args[1] + ": not in " + args[0]);
    std::vector<uint8_t> data;
    if (!DxaReadEntry(a, bytes.data(), bytes.size(), e, data))
        return ToolError(args[1] + ": its data is broken");
    if (!ToolWriteFile(args[2], data.data(), data.size())) return ToolError("cannot write " + args[2]);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n", kUsage);
        return 0;
    }
    return ToolRunVerb(args, kUsage, {{"pack", Pack}, {"list", List}, {"extract", Extract}});
}

ToolCommand reg("dxa", "platform archives (voice, effects): pack, list, extract", Main);

} // namespace
