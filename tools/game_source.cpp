// The source tree of a game, shared by akaritool build and lint (see game_source.h).
#include "game_source.h"

#include "platform/plat_sjis.h"
#include "resources/sub.h"
#include "tool.h"

#include <algorithm>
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

std::map<std::string, fs::path> GameSourceFiles(const fs::path& src, const fs::path& gen, const char* folder,
                                                const std::vector<std::string>& exts,
                                                std::vector<std::string>* problems) {
    std::map<std::string, fs::path> files;
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    for (const fs::path& root : {gen, src}) {
        if (root.empty()) continue;
        std::error_code ec;
        fs::path dir = root / folder;
        fs::file_status st = fs::status(dir, ec);
        if (st.type() == fs::file_type::not_found) continue;
        if (ec || !fs::is_directory(st)) {
            problem(dir.string() + ": cannot read the folder" + (ec ? ": " + ec.message() : ""));
            continue;
        }
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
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
    if (access((src / "generate").c_str(), X_OK) == 0) return (src / "generate").string();
    return "";
}

bool RunGameGenerator(const std::string& program, const fs::path& genDir, std::string& error,
                      bool outputToStderr) {
    std::string dir = genDir.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputToStderr) posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid;
    int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        error = "cannot start the generator " + program;
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the generator " + program + " failed";
        return false;
    }
    return true;
}

bool ReadScriptSource(const std::string& path, std::string& sjis, std::string* problems) {
    std::vector<unsigned char> bytes;
    if (!ToolReadFile(path, bytes)) return false;
    std::string raw(bytes.begin(), bytes.end());
    if (!IsValidUtf8(raw)) {
        sjis = raw;
        return true;
    }
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3); // the byte-order mark some editors write
    size_t bad = 0;
    if (!Utf8ToSjis(raw, sjis, &bad) && problems) {
        int line = 1 + (int)std::count(raw.begin(), raw.begin() + (long)bad, '\n');
        *problems += path + ":" + std::to_string(line) + ": error: a character with no Shift-JIS form\n";
    }
    return true;
}

bool SourceEntryName(const fs::path& file, std::string& name) {
    std::string sjis;
    if (!Utf8ToSjis(file.stem().string(), sjis)) return false;
    name = SjisUpper(sjis);
    return true;
}
