// akaritool compile: compiles the script sources of a folder into compiled images beside them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/plat_sjis.h"
#include "resources/sub.h"
#include "script/compile.h"
#include "script/script.h"
#include "game_source.h"
#include "tool.h"

namespace {
enum class Encoding { Utf8, Sjis, Auto };
// Kept at file scope, like errorCount, because ReadSourceText and OnScriptError are called back by
// the compiler with no parameter for the tool's own state.
Encoding sourceEncoding = Encoding::Auto;
int errorCount = 0;
std::vector<std::string> sourceNames, sourcePaths; // parallel to the compiler's sources

// Finds the script by exact comparison, so it relies on sourceNames holding the compiler's own
// spelling and staying index for index with sourcePaths. A name not in the list is shown itself,
// as UTF-8.
std::string PathOf(const std::string& script) {
    for (size_t i = 0; i < sourceNames.size(); i++)
        if (sourceNames[i] == script) return sourcePaths[i];
    return SjisToUtf8(script);
}

// Takes a zero-based line and prints it one-based: 0 prints as 1. A negative line means the error
// has no position, and only the path is printed.
void PrintDiagnostic(const std::string& path, int line, const std::string& message) {
    if (line >= 0)
        std::fprintf(stderr, "%s:%d: error: %s\n", path.c_str(), line + 1, message.c_str());
    else
        std::fprintf(stderr, "%s: error: %s\n", path.c_str(), message.c_str());
}

void OnScriptError(int kind, const std::string& script, int line, const std::string& message) {
    // Errors of other kinds are neither printed nor counted, so they leave the exit status alone.
    if (kind != kScriptErrorCompile) return;
    errorCount++;
    PrintDiagnostic(PathOf(script), line, SjisToUtf8(message));
}

// Reads a source as Shift-JIS in the encoding asked for; each problem of its text is reported
// with its line. A text that is not valid in its encoding is not compiled.
bool ReadSourceText(const std::string& path, std::string& text) {
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(path, bytes)) return false;
    const SourceEncoding encoding = sourceEncoding == Encoding::Utf8   ? SourceEncoding::Utf8
                                    : sourceEncoding == Encoding::Sjis ? SourceEncoding::ShiftJis
                                                                       : SourceEncoding::Auto;
    std::vector<SourceProblem> problems;
    const bool usable = DecodeScriptSource(std::string(bytes.begin(), bytes.end()), encoding, text, problems);
    for (const SourceProblem& p : problems) {
        errorCount++;
        PrintDiagnostic(path, p.line - 1, p.message);
    }
    // Undecodable text still counts as a successful read, but is handed over empty; false is kept
    // for a file that cannot be read.
    if (!usable) text.clear();
    return true;
}

int CompileMain(const std::vector<std::string>& args) {
    const char* usage = "compile [--force] [--encoding utf8|sjis|auto] SRC_DIR";
    if (ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n"
                    "Compiles every *.s / *.S script source in SRC_DIR into a .CMP image beside it (only\n"
                    "out-of-date ones unless --force). Sources are UTF-8 or Shift-JIS (auto: valid UTF-8 is\n"
                    "UTF-8). Errors print as FILE:LINE: error: MESSAGE; the exit status is 1 when any was\n"
                    "reported, and the images that compiled are still written.\n",
                    usage);
        return 0;
    }
    bool force = false;
    std::string dir;
    sourceEncoding = Encoding::Auto;
    // A trailing --encoding without a value misses its own branch and ends in the usage error, as
    // does a second folder, since dir is already set.
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--force")
            force = true;
        else if (args[i] == "--encoding" && i + 1 < args.size()) {
            const std::string& e = args[++i];
            if (e == "utf8")
                sourceEncoding = Encoding::Utf8;
            else if (e == "sjis")
                sourceEncoding = Encoding::Sjis;
            else if (e == "auto")
                sourceEncoding = Encoding::Auto;
            else
                return ToolUsage(usage);
        } else if (dir.empty() && args[i].compare(0, 2, "--") != 0)
            dir = args[i];
        else
            return ToolUsage(usage);
    }
    if (dir.empty()) return ToolUsage(usage);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return ToolError("not a folder: " + dir);

    sourceNames.clear();
    sourcePaths.clear();
    // A source that cannot be told a file (a link into a loop, a dangling link) is reported; the
    // others are still compiled.
    std::vector<std::filesystem::path> files;
    int unreadable = 0;
    std::filesystem::directory_iterator it(dir, ec), end;
    // The increment reports through ec instead of throwing; a failure ends the loop and is caught
    // by the check after it.
    for (; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (ext != ".s" && ext != ".S") continue;
        // Separate from ec, so one bad entry does not end the listing.
        std::error_code kind;
        bool regular = it->is_regular_file(kind);
        // ToolError returns 1, so adding its result counts the entry.
        if (kind)
            unreadable += ToolError(it->path().string() + ": cannot read: " + kind.message());
        else if (regular)
            files.push_back(it->path());
    }
    if (ec) return ToolError("cannot read the folder " + dir + ": " + ec.message());
    // Directory order is unspecified; sorting keeps the order of compiling and of messages the
    // same between runs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string stem = f.stem().string(), name;
        if (!Utf8ToSjis(stem, name)) return ToolError("script name Shift-JIS cannot hold: " + stem);
        // a.s and A.s both become A, and the run stops before anything is compiled.
        std::string upper = SjisUpper(name);
        for (const std::string& n : sourceNames)
            if (SjisUpper(n) == upper)
                return ToolError("two sources for script " + stem + " (names ignore letter case)");
        sourceNames.push_back(name);
        sourcePaths.push_back(f.string());
    }
    SetScriptSources(sourceNames, sourcePaths);
    // Must follow SetScriptSources, which receives the names as written; PathOf would otherwise
    // miss a script whose file name has lower-case letters.
    sourceNames = compiler.SourceNames; // upper-cased, as error reports name them
    errorCount = 0;
    SetScriptErrorObserver(OnScriptError);
    compileSourceReader = ReadSourceText;
    // Errors arrive through the two callbacks while this runs, so a script with errors does not
    // keep the later ones from their turn.
    for (const std::string& name : sourceNames)
        BuildScript(name, force ? 2 : 1);
    compileSourceReader = nullptr;
    SetScriptErrorObserver(nullptr);
    // Unreadable entries are counted apart because errorCount is reset after the folder scan.
    return errorCount + unreadable > 0 ? 1 : 0;
}

ToolCommand reg("compile", "compile script sources into .CMP images", CompileMain);
} // namespace
