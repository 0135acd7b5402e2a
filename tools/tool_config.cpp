// akaritool config build|dump: the settings file from and to its readable form (tool_config.h).
#include "tool_config.h"

#include "tool.h"

#include "core/init.h"

#include <cstdio>

namespace {

// Converts the settings file in either direction, reading the whole input into memory before
// converting it. Build passes the text through ConfigBuild and writes a file, and Dump prints
// ConfigDump's text on standard output. Main hands the arguments after the verb to one of the two
// through ToolRunVerb.
int Build(const std::vector<std::string>& args) {
    if (args.size() != 2) return ToolUsage("config build IN.ini OUT");
    std::vector<unsigned char> in;
    if (!ToolReadFile(args[0], in)) return ToolError("cannot read " + args[0]);
    std::vector<uint8_t> out;
    std::vector<std::string> errors;
    // The input path goes along as the name, so the messages in errors already start with it and
    // are printed as they come.
    if (!ConfigBuild(std::string(in.begin(), in.end()), args[0], out, errors)) {
        for (const std::string& e : errors)
            ToolError(e);
        return 1;
    }
    if (!ToolWriteFile(args[1], out.data(), out.size())) return ToolError("cannot write " + args[1]);
    return 0;
}

int Dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return ToolUsage("config dump IN");
    std::vector<unsigned char> in;
    if (!ToolReadFile(args[0], in)) return ToolError("cannot read " + args[0]);
    // A file of another size is still dumped. The note goes to standard error, so redirected
    // output holds the readable form alone.
    if (in.size() != (size_t)kSettingsFileSize)
        std::fprintf(stderr, "akaritool: note: %s holds %zu bytes, not %d; missing bytes read as zero\n",
                     args[0].c_str(), in.size(), kSettingsFileSize);
    std::fputs(ConfigDump(std::vector<uint8_t>(in.begin(), in.end())).c_str(), stdout);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (ToolWantsHelp(args) || args.empty()) {
        std::printf("usage: akaritool config build IN.ini OUT   the settings file from its readable form\n"
                    "       akaritool config dump IN            the readable form of a settings file\n");
        // The same text answers a bare command, but that counts as wrong usage and exits with 2.
        return args.empty() ? 2 : 0;
    }
    return ToolRunVerb(args, "config build|dump ...", {{"build", Build}, {"dump", Dump}});
}

ToolCommand reg("config", "settings file _CONFIG.KVE: build from / dump to its readable form", Main);

} // namespace
