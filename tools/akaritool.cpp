// akaritool: the game maker's tool. Dispatches to the subcommands registered by the other
// files of tools/ (see tool.h).
#include "tool.h"

#include "platform/plat_file.h"
#include "platform/plat_sjis.h"
#include "script/script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Keeps the table of subcommands and runs the one named on the command line. Constructing a
// ToolCommand appends a name, a summary and a function to the table; main looks its first argument
// up there, passes on the rest and returns the function's result as the exit code. The helpers
// shared by the subcommands sit alongside: they report failures as 1 and wrong usage as 2, move
// whole files, quote Shift-JIS text as JSON and resolve variable names to indices.
struct Entry {
    const char* name;
    const char* summary;
    ToolMain run;
};
// Static registration order is unspecified, so the table is sorted when printed.
std::vector<Entry>& Registry() {
    // Built on the first call, so a ToolCommand constructed during static initialisation in
    // another file finds a live vector whatever the order.
    static std::vector<Entry> entries;
    return entries;
}
void PrintHelp(FILE* f) {
    std::fprintf(
        f, "usage: akaritool COMMAND [ARGS...]   (akaritool COMMAND --help for details)\n\ncommands:\n");
    std::vector<Entry> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const Entry& e : sorted)
        std::fprintf(f, "  %-10s %s\n", e.name, e.summary);
}
} // namespace

ToolCommand::ToolCommand(const char* name, const char* summary, ToolMain run) {
    // Only the pointers are kept, so both texts must live as long as the program, as string
    // literals do.
    Registry().push_back({name, summary, run});
}

int ToolError(const std::string& message) {
    std::fprintf(stderr, "akaritool: error: %s\n", message.c_str());
    return 1;
}

int ToolUsage(const std::string& usage) {
    std::fprintf(stderr, "usage: akaritool %s\n", usage.c_str());
    return 2;
}

int ToolRunVerb(const std::vector<std::string>& args, const std::string& usage,
                std::initializer_list<ToolVerb> verbs) {
    // The matching verb gets the arguments after its own name; an empty list or an unknown verb
    // ends in the usage text and code 2.
    if (!args.empty())
        for (const ToolVerb& v : verbs)
            if (args[0] == v.name) return v.run(std::vector<std::string>(args.begin() + 1, args.end()));
    return ToolUsage(usage);
}

bool ToolWantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

bool ToolReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every tool output goes through the platform's atomic writer: a full disk or a crash leaves the
// old file whole, and a build cache entry with a fresh time is always a finished one.
bool ToolWriteFile(const std::string& path, const void* data, size_t size) {
    return PlatHostWriteAtomic(path, data, size);
}

std::string JsonString(const std::string& sjis) {
    // The conversion comes first because the second byte of a Shift-JIS character can be 0x5C,
    // which the loop would escape as a backslash.
    std::string utf8 = SjisToUtf8(sjis), s = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += char(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            s += b;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

bool ToolParseVariable(const std::string& name, int& index) {
    struct Family {
        char letter;
        int base, count;
    };
    const Family families[] = {
        {'V', kVarBaseV, kVarCountV}, {'B', kVarBaseB, kVarCountB}, {'F', kVarBaseF, kVarCountF},
        {'E', kVarBaseE, kVarCountE}, {'D', kVarBaseD, kVarCountD}, {'R', kVarBaseR, kVarCountR},
        {'L', kVarBaseL, kVarCountL}, {'S', kVarBaseS, kVarCountS}, {'G', kVarBaseG, kVarCountG}};
    if (name.size() < 2) return false;
    char* end = nullptr;
    // Base 0 also takes hexadecimal, so "v0x10" means entry 16 of family V.
    long n = std::strtol(name.c_str() + 1, &end, 0);
    // strtol would accept a sign or a space, so the first character after the letter must be a
    // digit; text left after the number, as in "V3x", fails too. index is untouched on failure.
    if (*end != 0 || !std::isdigit(static_cast<unsigned char>(name[1]))) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (const Family& f : families)
        if (f.letter == letter && n >= 0 && n < f.count) {
            index = f.base + static_cast<int>(n);
            return true;
        }
    return false;
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Entry& e : Registry()) {
        // argc is at least 2 here, so the range is valid and is empty when the command has no
        // arguments.
        if (std::strcmp(e.name, argv[1]) == 0) return e.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "akaritool: error: unknown command '%s'\n", argv[1]);
    PrintHelp(stderr);
    return 2;
}
