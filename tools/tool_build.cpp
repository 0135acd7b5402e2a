// akaritool build SRC_DIR OUT_DIR: a playable game folder from a source tree.
//
//   config.ini    → _CONFIG.KVE              (config build)
//   scripts/*.s   → kv_scr.kve               (compiled; read-flag bases in name order)
//   images/*.png  → kv_gra.kve               (encoded pictures)
//   music/NN.wav|ogg → kv_bgm.kve            (streamed-format entries MNN; a file NN.loop holds
//                                             the loop start in seconds; --ogg-music: BGMNN.OGG)
//   voice/*, se/* → kv_cv.kve, kv_se.kve     (Ogg Vorbis clips in platform-format archives;
//                                             .wav sources are encoded)
//   files/*       → copied as they are
//   _FONTSET.KVE    the glyph table the settings file asks for
//
// A generator program (--generator PROG, or an executable SRC_DIR/generate) runs first with
// two arguments, OUT_DIR/.gen and SRC_DIR, and writes sources into the first in the same layout; SRC_DIR's
// own files win over generated ones of the same name. A rebuild redoes only what changed: every output is
// remade only when one of its inputs is newer than it or its input list changed; encoded pictures are cached
// one by one in OUT_DIR/.build.
#include "audio_io.h"
#include "game_source.h"
#include "png_io.h"
#include "tool.h"
#include "tool_fontset.h"
#include "tool_config.h"

#include "core/global.h"
#include "core/init.h"
#include "platform/plat_dxa.h"
#include "platform/plat_sjis.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "script/commands.h"
#include "script/compile.h"
#include "script/script.h"
#include "sound/wady.h"
#include "text/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

const char kUsage[] = "build [--generator PROG] [--force] [--ogg-music] SRC_DIR OUT_DIR";

struct Build {
    fs::path src, out, gen, cache;
    bool force = false;
    bool oggMusic = false;
    int failures = 0;
    int remade = 0, upToDate = 0;
    int gameWidth = 0, gameHeight = 0; // from the built settings file, for the picture limits
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// Files of one source folder (SRC_DIR's and the generated one's), by file name; a folder or an
// entry that cannot be read is a failure naming it.
std::map<std::string, fs::path> Sources(Build& b, const char* folder, const std::vector<std::string>& exts) {
    std::vector<std::string> problems;
    std::map<std::string, fs::path> files = GameSourceFiles(b.src, b.gen, folder, exts, &problems);
    for (const std::string& p : problems)
        b.failures += ToolError(p);
    return files;
}

// True when target is missing or older than any input.
bool OutOfDate(const fs::path& target, const std::vector<fs::path>& inputs) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return true;
    fs::file_time_type t = fs::last_write_time(target, ec);
    for (const fs::path& in : inputs)
        if (fs::last_write_time(in, ec) > t) return true;
    return false;
}

// The input list of an output, remembered in the cache: a file added or removed remakes it. The
// list is remembered only once the output is written (RememberList), so a failed write is
// redone by the next run even when its inputs did not change again.
std::string InputList(const std::vector<fs::path>& inputs) {
    std::string list;
    for (const fs::path& p : inputs)
        list += p.string() + "\n";
    return list;
}
bool ListChanged(const Build& b, const std::string& name, const std::vector<fs::path>& inputs) {
    std::vector<unsigned char> old;
    fs::path file = b.cache / (name + ".list");
    return !ToolReadFile(file.string(), old) || std::string(old.begin(), old.end()) != InputList(inputs);
}
void RememberList(Build& b, const std::string& name, const std::vector<fs::path>& inputs) {
    std::string list = InputList(inputs);
    fs::path file = b.cache / (name + ".list");
    if (!ToolWriteFile(file.string(), list.data(), list.size()))
        b.failures += ToolError("cannot write " + file.string());
}

// Creates a cache folder; false (with the failure counted) when it cannot be made.
bool MakeFolder(Build& b, const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec) return true;
    b.failures += ToolError("cannot create " + dir.string() + ": " + ec.message());
    return false;
}

bool RunGenerator(Build& b, const std::string& program) {
    std::string error;
    if (RunGameGenerator(program, b.gen, b.src, error)) return true;
    b.failures += ToolError(error);
    return false;
}

void BuildConfig(Build& b) {
    fs::path ini = b.src / "config.ini";
    std::error_code ec;
    if (!fs::exists(ini, ec)) ini = b.gen / "config.ini";
    if (!fs::exists(ini, ec)) {
        b.failures += ToolError((b.src / "config.ini").string() + " is missing");
        return;
    }
    fs::path target = b.out / "_CONFIG.KVE";
    if (!b.force && !OutOfDate(target, {ini})) {
        b.upToDate++;
        return;
    }
    std::vector<unsigned char> text;
    if (!ToolReadFile(ini.string(), text)) {
        b.failures += ToolError("cannot read " + ini.string());
        return;
    }
    std::vector<uint8_t> bytes;
    std::vector<std::string> errors;
    if (!ConfigBuild(std::string(text.begin(), text.end()), ini.string(), bytes, errors)) {
        for (const std::string& e : errors)
            ToolError(e);
        b.failures += (int)errors.size();
        return;
    }
    if (!ToolWriteFile(target.string(), bytes.data(), bytes.size()))
        b.failures += ToolError("cannot write " + target.string());
    b.remade++;
}

// Source files read by the compiler: UTF-8 (converted) or, when not valid UTF-8, Shift-JIS.
std::string* sourceErrors;
bool ReadSourceAuto(const std::string& path, std::string& text) {
    return ReadScriptSource(path, text, sourceErrors);
}

std::map<std::string, std::string> scriptPaths; // upper-cased script name → source path
int compileErrors;
void CompileErrorLine(int, const std::string& script, int line, const std::string& message) {
    auto it = scriptPaths.find(script);
    std::string file = it == scriptPaths.end() ? SjisToUtf8(script) : it->second;
    if (line >= 0)
        std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line + 1, SjisToUtf8(message).c_str());
    else // an error of the whole script (it cannot be read, or gave no image)
        std::fprintf(stderr, "%s: error: %s\n", file.c_str(), SjisToUtf8(message).c_str());
    compileErrors++;
}

void BuildScripts(Build& b) {
    std::map<std::string, fs::path> files = Sources(b, "scripts", {".s"});
    if (files.empty()) return;
    std::vector<std::string> names, paths;
    std::vector<fs::path> inputs;
    for (auto& [file, path] : files) {
        std::string utf8 = path.stem().string(), sjis;
        if (!Utf8ToSjis(utf8, sjis)) {
            b.failures += ToolError(path.string() + ": the name has no Shift-JIS form");
            continue;
        }
        names.push_back(SjisUpper(sjis));
        paths.push_back(path.string());
        inputs.push_back(path);
    }
    fs::path target = b.out / "kv_scr.kve";
    if (!ListChanged(b, "scripts", inputs) && !b.force && !OutOfDate(target, inputs)) {
        b.upToDate++;
        return;
    }
    std::string badText;
    sourceErrors = &badText;
    compileSourceReader = ReadSourceAuto;
    scriptPaths.clear();
    for (size_t i = 0; i < names.size(); i++)
        scriptPaths[names[i]] = paths[i];
    compileErrors = 0;
    SetScriptErrorObserver(CompileErrorLine);
    SetScriptSources(names, paths);

    // Entries in name order; the read-flag bases are the running sum of the source lines.
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return names[x] < names[y]; });
    std::vector<ArchiveWriteEntry> entries;
    int32_t readBase = 0;
    bool allCompiled = true;
    for (size_t i : order) {
        if (CompileScript(names[i])) {
            if (compileErrors == 0) CompileErrorLine(kScriptErrorCompile, names[i], -1, "cannot be compiled");
            allCompiled = false;
            continue;
        }
        std::vector<uint8_t> image = CompiledImage();
        entries.push_back({names[i], image, readBase});
        readBase += compiler.SourceLineCount;
    }
    SetScriptErrorObserver(nullptr);
    compileSourceReader = nullptr;
    if (!badText.empty()) {
        std::fputs(badText.c_str(), stderr);
        compileErrors += (int)std::count(badText.begin(), badText.end(), '\n');
    }
    if (compileErrors) {
        b.failures += compileErrors;
        std::error_code ec;
        fs::remove(b.cache / "scripts.list", ec); // try again next time
        // Errors the compiler recovers from (a duplicate label, an unknown command) still give
        // every script its image, as compile writes them: the game is packed and plays. A script
        // that gave no image at all would be missing from the archive, which is then not written.
        if (!allCompiled) return;
    }
    std::vector<uint8_t> bytes;
    if (!ArchiveWrite(kArchiveKindScript, entries, bytes) ||
        !ToolWriteFile(target.string(), bytes.data(), bytes.size())) {
        b.failures += ToolError("cannot write " + target.string());
        return;
    }
    if (compileErrors) return;
    RememberList(b, "scripts", inputs);
    b.remade++;
}

// Packs the cached encoded files into the archive under their entry names (names[i] holds
// encoded[i]); a file that cannot be read or an archive that cannot be written counts a failure.
// True when the archive was written.
bool WriteCachedArchive(Build& b, ArchiveKind kind, const std::vector<std::string>& names,
                        const std::vector<fs::path>& encoded, const fs::path& target) {
    std::vector<ArchiveWriteEntry> entries;
    for (size_t i = 0; i < names.size(); i++) {
        ArchiveWriteEntry e{names[i], {}, -1};
        if (!ToolReadFile(encoded[i].string(), e.data)) {
            b.failures += ToolError("cannot read " + encoded[i].string());
            return false;
        }
        entries.push_back(std::move(e));
    }
    std::vector<uint8_t> bytes;
    if (!ArchiveWrite(kind, entries, bytes) || !ToolWriteFile(target.string(), bytes.data(), bytes.size())) {
        b.failures += ToolError("cannot write " + target.string());
        return false;
    }
    return true;
}

// Copies a file as it is, through the atomic writer. False (with the failure counted) when the
// source cannot be read or the target written.
bool CopyWhole(Build& b, const fs::path& source, const fs::path& target) {
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(source.string(), bytes)) {
        b.failures += ToolError("cannot read " + source.string());
        return false;
    }
    if (!ToolWriteFile(target.string(), bytes.data(), bytes.size())) {
        b.failures += ToolError("cannot write " + target.string());
        return false;
    }
    return true;
}

void BuildImages(Build& b) {
    std::map<std::string, fs::path> files = Sources(b, "images", {".png"});
    if (files.empty()) return;
    // The game's size bounds its pictures' area (as the engine checks when it loads them).
    std::vector<unsigned char> config;
    if (ToolReadFile((b.out / "_CONFIG.KVE").string(), config) &&
        DecodeSettings(config.data(), config.size())) {
        b.gameWidth = global.GameWidth;
        b.gameHeight = global.GameHeight;
    }
    if (!MakeFolder(b, b.cache / "images")) return;
    std::vector<fs::path> inputs, encoded;
    std::vector<std::string> names;
    bool any = false;
    for (auto& [file, path] : files) {
        std::string sjis;
        if (!Utf8ToSjis(path.stem().string(), sjis) || sjis.empty() ||
            sjis.size() >= size_t(kArchiveEntryNameSize)) {
            b.failures += ToolError(path.string() + ": picture names are 1 to 31 Shift-JIS bytes");
            continue;
        }
        fs::path pic = b.cache / "images" / (path.stem().string() + ".pic");
        inputs.push_back(path);
        encoded.push_back(pic);
        names.push_back(SjisUpper(sjis));
        if (!b.force && !OutOfDate(pic, {path})) continue;
        int w = 0, h = 0;
        std::vector<uint8_t> pixels, entry;
        std::string error;
        if (!PngReadFile(path.string(), w, h, pixels, error, b.gameWidth, b.gameHeight) ||
            !PictureEncode(pixels.data(), w, h, w * 4, -1, entry)) {
            b.failures += ToolError(path.string() + ": cannot encode" + (error.empty() ? "" : ": " + error));
            continue;
        }
        if (!ToolWriteFile(pic.string(), entry.data(), entry.size())) {
            b.failures += ToolError("cannot write " + pic.string());
            continue;
        }
        any = true;
        b.remade++;
    }
    if (b.failures) return;
    fs::path target = b.out / "kv_gra.kve";
    if (!ListChanged(b, "images", inputs) && !any && !OutOfDate(target, encoded)) {
        b.upToDate++;
        return;
    }
    if (WriteCachedArchive(b, kArchiveKindGraphic, names, encoded, target)) RememberList(b, "images", inputs);
}

// The remembered build product of one source: remade when the source (or its loop file) is newer.
bool CachedProduct(Build& b, const fs::path& product, const std::vector<fs::path>& inputs) {
    return !b.force && !OutOfDate(product, inputs);
}

// An Ogg Vorbis form of a clip source: .ogg files as they are, .wav files encoded once into the cache.
bool ClipAsOgg(Build& b, const fs::path& path, const char* kind, fs::path& ogg) {
    if (Lower(path.extension().string()) == ".ogg") {
        ogg = path;
        return true;
    }
    if (!MakeFolder(b, b.cache / kind)) return false;
    ogg = b.cache / kind / (path.stem().string() + ".ogg");
    if (CachedProduct(b, ogg, {path})) return true;
    PcmAudio audio;
    std::string error;
    if (!ReadWav(path.string(), audio, error) || !WriteOgg(ogg.string(), audio, 0.4f, error)) {
        b.failures += ToolError(path.string() + ": " + error);
        return false;
    }
    b.remade++;
    return true;
}

// Music: each music/NN.wav|ogg becomes entry MNN of kv_bgm.kve in the streamed format (loop start
// from music/NN.loop, seconds), or with --ogg-music the file BGMNN.OGG beside the archives.
void BuildMusic(Build& b) {
    std::map<std::string, fs::path> files = Sources(b, "music", {".wav", ".ogg"});
    if (files.empty()) return;
    if (!MakeFolder(b, b.cache / "music")) return;
    std::vector<fs::path> inputs, encoded;
    std::vector<std::string> names;
    bool any = false;
    for (auto& [file, path] : files) {
        std::string stem = path.stem().string();
        char* end = nullptr;
        long n = std::strtol(stem.c_str(), &end, 10);
        if (stem.empty() || *end || n < 1 || n > 99) {
            b.failures += ToolError(path.string() + ": music files are named by track number 01..99");
            continue;
        }
        char name[8];
        std::snprintf(name, sizeof name, "M%02ld", n);
        fs::path loop = path;
        loop.replace_extension(".loop");
        std::vector<fs::path> deps = {path};
        std::error_code ec;
        if (fs::exists(loop, ec)) deps.push_back(loop);
        if (b.oggMusic) {
            char ogg[16];
            std::snprintf(ogg, sizeof ogg, "BGM%02ld.OGG", n);
            fs::path source;
            if (!ClipAsOgg(b, path, "music", source)) continue;
            fs::path target = b.out / ogg;
            if (CachedProduct(b, target, {source})) continue;
            if (CopyWhole(b, source, target)) b.remade++;
            continue;
        }
        fs::path entry = b.cache / "music" / (std::string(name) + ".wady");
        inputs.insert(inputs.end(), deps.begin(), deps.end());
        encoded.push_back(entry);
        names.push_back(name);
        if (CachedProduct(b, entry, deps)) continue;
        PcmAudio audio;
        std::string error;
        if (!ReadAudioFile(path.string(), audio, error)) {
            b.failures += ToolError(error);
            continue;
        }
        WadyEncodeOptions options;
        std::vector<unsigned char> loopText;
        if (deps.size() > 1 && ToolReadFile(loop.string(), loopText)) {
            std::string t(loopText.begin(), loopText.end());
            double seconds = std::strtod(t.c_str(), nullptr);
            options.loopStartFrame = std::clamp((long)(seconds * audio.rate + 0.5), 0L, audio.Frames());
        }
        std::vector<uint8_t> bytes;
        WadyEncodeResult result;
        if (!WadyEncode(audio.samples.data(), audio.Frames(), audio.channels, audio.rate, options, bytes,
                        result)) {
            b.failures +=
                ToolError(path.string() + ": cannot encode (mono or stereo, at most 44100 Hz stereo)");
            continue;
        }
        if (!ToolWriteFile(entry.string(), bytes.data(), bytes.size())) {
            b.failures += ToolError("cannot write " + entry.string());
            continue;
        }
        std::printf("%s: track %s, multiplier %d, SNR %.1f dB\n", path.string().c_str(), name,
                    result.multiplier, result.snrDb);
        any = true;
        b.remade++;
    }
    if (b.failures || b.oggMusic) return;
    fs::path target = b.out / "kv_bgm.kve";
    if (!ListChanged(b, "music", inputs) && !any && !OutOfDate(target, encoded)) {
        b.upToDate++;
        return;
    }
    if (WriteCachedArchive(b, kArchiveKindMusic, names, encoded, target)) RememberList(b, "music", inputs);
}

// Voice clips and sound effects: SRC/voice/* → kv_cv.kve, SRC/se/* → kv_se.kve, platform-format
// archives of Ogg Vorbis clips named as the scripts name them ("A01" → "A01.ogg").
void BuildClips(Build& b, const char* folder, const char* archive) {
    std::map<std::string, fs::path> files = Sources(b, folder, {".wav", ".ogg"});
    if (files.empty()) return;
    std::vector<fs::path> oggs;
    std::vector<std::string> names;
    for (auto& [file, path] : files) {
        std::string sjis;
        if (!Utf8ToSjis(path.stem().string() + ".ogg", sjis)) {
            b.failures += ToolError(path.string() + ": the name has characters Shift-JIS cannot hold");
            continue;
        }
        fs::path ogg;
        if (!ClipAsOgg(b, path, folder, ogg)) continue;
        oggs.push_back(ogg);
        names.push_back(sjis);
    }
    if (b.failures) return;
    fs::path target = b.out / archive;
    if (!b.force && !ListChanged(b, folder, oggs) && !OutOfDate(target, oggs)) {
        b.upToDate++;
        return;
    }
    std::vector<DxaWriteItem> items;
    for (size_t i = 0; i < oggs.size(); i++) {
        DxaWriteItem item{names[i], false, {}};
        if (!ToolReadFile(oggs[i].string(), item.Data)) {
            b.failures += ToolError("cannot read " + oggs[i].string());
            return;
        }
        items.push_back(std::move(item));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!DxaWrite(items, 4, true, false, bytes, &error) ||
        !ToolWriteFile(target.string(), bytes.data(), bytes.size())) {
        b.failures += ToolError("cannot write " + target.string() + (error.empty() ? "" : ": " + error));
        return;
    }
    RememberList(b, folder, oggs);
    b.remade++;
}

void CopyFiles(Build& b) {
    for (auto& [file, path] : Sources(b, "files", {})) {
        fs::path target = b.out / file;
        if (!b.force && !OutOfDate(target, {path})) continue;
        if (CopyWhole(b, path, target)) b.remade++;
    }
}

// The glyph table for the settings file's font, so that start-up loads it instead of rendering.
void BuildFontset(Build& b) {
    fs::path config = b.out / "_CONFIG.KVE", target = b.out / "_FONTSET.KVE";
    if (!b.force && !OutOfDate(target, {config})) {
        b.upToDate++;
        return;
    }
    std::string error;
    if (!WriteGlyphCacheFile(b.out.string(), &error)) {
        b.failures += ToolError(error);
        return;
    }
    b.remade++;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args)) {
        std::printf(
            "usage: akaritool %s\n"
            "  builds a game folder: config.ini, scripts/*.s, images/*.png, music/NN.wav|ogg (NN.loop: loop\n"
            "  start in seconds), voice/*, se/* (.wav or .ogg), files/*, and _FONTSET.KVE;\n"
            "  a generator (--generator PROG or an executable SRC_DIR/generate) runs first with\n"
            "  OUT_DIR/.gen and SRC_DIR as its arguments; --force remakes everything\n",
            kUsage);
        return 0;
    }
    Build b;
    std::string generator;
    std::vector<std::string> dirs;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--generator" && i + 1 < args.size())
            generator = args[++i];
        else if (args[i] == "--force")
            b.force = true;
        else if (args[i] == "--ogg-music")
            b.oggMusic = true;
        else if (!args[i].empty() && args[i][0] == '-')
            return ToolUsage(kUsage);
        else
            dirs.push_back(args[i]);
    }
    if (dirs.size() != 2) return ToolUsage(kUsage);
    b.src = dirs[0];
    b.out = dirs[1];
    std::error_code ec;
    if (!fs::is_directory(b.src, ec)) return ToolError(dirs[0] + " is not a folder");
    b.gen = b.out / ".gen";
    b.cache = b.out / ".build";
    fs::create_directories(b.gen, ec);
    fs::create_directories(b.cache, ec);
    if (ec) return ToolError("cannot create " + b.out.string() + ": " + ec.message());
    generator = GameGenerator(b.src, generator);
    if (!generator.empty() && !RunGenerator(b, generator)) return 1;
    BuildConfig(b);
    BuildScripts(b);
    BuildImages(b);
    BuildMusic(b);
    BuildClips(b, "voice", "kv_cv.kve");
    BuildClips(b, "se", "kv_se.kve");
    CopyFiles(b);
    if (!b.failures) BuildFontset(b);
    if (b.failures) return 1;
    std::printf("%s: %d made, %d up to date\n", b.out.string().c_str(), b.remade, b.upToDate);
    return 0;
}

ToolCommand reg("build", "a playable game folder from a source tree (config, scripts, pictures, files)",
                Main);

} // namespace
