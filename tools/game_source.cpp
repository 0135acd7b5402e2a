// The source tree of a game, shared by akaritool build and lint (see game_source.h).
#include "game_source.h"

#include "platform/plat_sjis.h"
#include "resources/sub.h"
#include "tool.h"

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}
} // namespace

// Both trees merge into one map keyed by the file name as spelled, so the result comes out sorted
// by name, and two names differing only in letter case stay separate entries.
std::map<std::string, fs::path> GameSourceFiles(const fs::path& src, const fs::path& gen, const char* folder,
                                                const std::vector<std::string>& exts,
                                                std::vector<std::string>* problems) {
    std::map<std::string, fs::path> files;
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    // The order carries the rule that the game's own file wins: gen is read first, and src then
    // overwrites any equal key in the assignment below. An empty root, such as a game without a
    // generator, is skipped.
    for (const fs::path& root : {gen, src}) {
        if (root.empty()) continue;
        std::error_code ec;
        fs::path dir = root / folder;
        fs::file_status st = fs::status(dir, ec);
        // This test has to come before the one on ec, because status() may also set ec for a path
        // that does not exist, and a missing folder is not a problem.
        if (st.type() == fs::file_type::not_found) continue;
        if (ec || !fs::is_directory(st)) {
            problem(dir.string() + ": cannot read the folder" + (ec ? ": " + ec.message() : ""));
            continue;
        }
        // A folder that fails to open leaves ec set, so the loop body never runs and the check
        // after the loop reports it. A failing increment ends the loop the same way, keeping the
        // files already found.
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            // A separate error code keeps one bad entry from ending the loop, whose condition
            // tests ec.
            std::error_code kind;
            bool regular = it->is_regular_file(kind);
            if (kind) {
                problem(path.string() + ": cannot read: " + kind.message());
                continue;
            }
            if (!regular) continue;
            std::string ext = Lower(path.extension().string());
            if (!exts.empty() && std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
            files[path.filename().string()] = path;
        }
        if (ec) problem(dir.string() + ": cannot read the folder: " + ec.message());
    }
    return files;
}

std::string GameGenerator(const fs::path& src, const std::string& given) {
    if (!given.empty()) return given;
    // A program given by the caller is returned unchecked above; if it cannot run, that shows up
    // in RunGameGenerator.
    if (access((src / "generate").c_str(), X_OK) == 0) return (src / "generate").string();
    return "";
}

bool RunGameGenerator(const std::string& program, const fs::path& genDir, const fs::path& src,
                      std::string& error, bool outputToStderr) {
    // These strings own the text argv points into, so they must stay alive until posix_spawn
    // returns.
    std::string dir = genDir.string(), source = src.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()),
                    const_cast<char*>(source.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirection happens in the child only; the tool's own standard output is untouched.
    if (outputToStderr) posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid;
    // posix_spawn returns the error number itself instead of -1, hence the comparison with 0.
    int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        error = "cannot start the generator " + program;
        return false;
    }
    int status = 0;
    // WIFEXITED comes before WEXITSTATUS because a child killed by a signal has no exit status to
    // read; it counts as a failure too.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the generator " + program + " failed";
        return false;
    }
    return true;
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
    const unsigned char c = (unsigned char)s[i];
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0x80..0xBF are continuation
    // bytes, so both give 0.
    size_t n = c < 0x80                 ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; k++)
        if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 0;
    // The lead byte alone does not settle these cases: E0 80 80 is overlong and ED A0 80 is the
    // surrogate U+D800, though both have the right bit patterns.
    const unsigned char d = (unsigned char)(n > 1 ? s[i + 1] : 0);
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
        (c == 0xF4 && d > 0x8F))
        return 0; // overlong forms, surrogates, past U+10FFFF
    return n;
}

// Length of the Shift-JIS character at s[i] (one or two bytes), 0 when it is not one.
size_t SjisLength(const std::string& s, size_t i) {
    const unsigned char c = (unsigned char)s[i];
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || i + 1 >= s.size()) return 0;
    const unsigned char t = (unsigned char)s[i + 1];
    // The second byte can fall in the ASCII range (0x40..0x7E), which is why text has to be walked
    // by whole characters and not searched byte by byte.
    return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
}

// The first byte at which `length` finds no character, or npos.
size_t FirstInvalid(const std::string& s, size_t (*length)(const std::string&, size_t)) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = length(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

// Line (from 1) and column (from 1, in characters of the given kind) of byte `at`.
void Place(const std::string& s, size_t at, size_t (*length)(const std::string&, size_t), int& line,
           int& column) {
    line = 1, column = 1;
    for (size_t i = 0; i < at;) {
        if (s[i] == '\n') {
            line++, column = 1, i++;
            continue;
        }
        const size_t n = length(s, i);
        // Stepping one byte where no character is found keeps the loop moving.
        i += n ? n : 1;
        column++;
    }
}

std::string Where(const std::string& s, size_t at, size_t (*length)(const std::string&, size_t)) {
    int line = 0, column = 0;
    Place(s, at, length, line, column);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

bool DecodeScriptSource(std::string raw, SourceEncoding encoding, std::string& sjis,
                        std::vector<SourceProblem>& problems) {
    sjis.clear();
    // Plain ASCII and empty input pass the UTF-8 test, so Auto sends them down the UTF-8 path.
    const bool utf8 =
        encoding == SourceEncoding::Utf8 ||
        (encoding == SourceEncoding::Auto && FirstInvalid(raw, Utf8Length) == std::string::npos);
    if (!utf8) {
        const size_t bad = FirstInvalid(raw, SjisLength);
        if (bad == std::string::npos) {
            sjis = raw;
            return true;
        }
        int line = 0, column = 0;
        Place(raw, bad, SjisLength, line, column);
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", (unsigned char)raw[bad]);
        problems.push_back(
            {line, std::string(encoding == SourceEncoding::Auto ? "neither valid UTF-8 nor valid Shift-JIS"
                                                                : "not valid Shift-JIS") +
                       " at " + Where(raw, bad, SjisLength) + " (byte " + byte + ")"});
        return false;
    }
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3); // the byte-order mark some editors write
    // Under Auto this has already been established, so it can fail only when UTF-8 was asked for.
    // Past this point Utf8Length is never 0, which the loop below needs to advance.
    const size_t bad = FirstInvalid(raw, Utf8Length);
    if (bad != std::string::npos) {
        int line = 0, column = 0;
        Place(raw, bad, Utf8Length, line, column);
        problems.push_back({line, "not valid UTF-8 at " + Where(raw, bad, Utf8Length)});
        return false;
    }
    // Character by character, so that each one Shift-JIS cannot hold is named with its place.
    int line = 1, column = 1;
    for (size_t i = 0; i < raw.size();) {
        const size_t n = Utf8Length(raw, i);
        const std::string ch = raw.substr(i, n);
        std::string out;
        if (ch == "\n") {
            sjis += ch;
            line++, column = 1;
        } else if (Utf8ToSjis(ch, out)) {
            sjis += out;
            column++;
        } else {
            // Rebuilds the code point for the message. For C3 A9, n is 2, the mask 0xFF >> 3
            // leaves 3 from the lead byte, and 3 << 6 | 0x29 gives U+00E9.
            unsigned code = n == 1 ? (unsigned char)ch[0] : ((unsigned char)ch[0] & (0xFF >> (n + 1)));
            for (size_t k = 1; k < n; k++)
                code = code << 6 | ((unsigned char)ch[k] & 0x3F);
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", code);
            problems.push_back({line, "the character '" + ch + "' (" + hex + ") at column " +
                                          std::to_string(column) + " has no Shift-JIS form"});
            column++;
        }
        i += n;
    }
    // The result is true even if characters were left out, so a caller that must refuse such text
    // has to look at problems as well.
    return true;
}

bool ReadScriptSource(const std::string& path, std::string& sjis, std::string* problems) {
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(path, bytes)) return false;
    std::vector<SourceProblem> found;
    const bool usable =
        DecodeScriptSource(std::string(bytes.begin(), bytes.end()), SourceEncoding::Auto, sjis, found);
    // Messages are passed on even when the text is usable, since dropped characters are reported
    // without a false result.
    if (problems)
        for (const SourceProblem& p : found)
            *problems += path + ":" + std::to_string(p.line) + ": error: " + p.message + "\n";
    return usable;
}

bool SourceEntryName(const fs::path& file, std::string& name) {
    std::string sjis;
    // The stem drops the extension, so 01.wav and 01.ogg get the same entry name. On failure name
    // is left as it was.
    if (!Utf8ToSjis(file.stem().string(), sjis)) return false;
    name = SjisUpper(sjis);
    return true;
}
