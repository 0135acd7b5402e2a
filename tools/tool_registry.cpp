// akaritool registry get|set: the engine's registry store (values it reads at start-up, such
// as the development folder, character names and the media path). Text is UTF-8.
#include "tool.h"

#include "platform/plat_registry.h"

#include <cstdio>

namespace {

// Reads or writes one text value in the registry store. Main handles an optional leading --file
// pair first, then matches what is left by verb and exact argument count; anything else ends in
// the usage message.
const char* kUsage = "registry [--file PATH] get KEY SUBKEY NAME\n"
                     "       akaritool registry [--file PATH] set KEY SUBKEY NAME VALUE";

int Main(const std::vector<std::string>& argsIn) {
    if (ToolWantsHelp(argsIn)) {
        // Help is answered before --file is read, so the path shown is the store in force without
        // that option.
        std::printf("usage: akaritool %s\n(store: %s)\n", kUsage, PlatRegistryFile().c_str());
        return 0;
    }
    std::vector<std::string> args = argsIn;
    // The store must be switched before the get or set below touches it. Erasing the pair keeps
    // the counts below valid either way: "--file x.ini get K S N" shrinks from 6 arguments to 4.
    if (args.size() >= 2 && args[0] == "--file") {
        PlatRegistryFileSet(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 4 && args[0] == "get") {
        std::string value;
        if (!PlatRegistryGetUtf8(args[1], args[2], args[3], value))
            return ToolError("no value " + args[3] + " under " + args[1] + "\\" + args[2]);
        std::printf("%s\n", value.c_str());
        return 0;
    }
    if (args.size() == 5 && args[0] == "set") {
        if (!PlatRegistrySetUtf8(args[1], args[2], args[3], args[4]))
            return ToolError(
                "cannot write " + PlatRegistryFile() +
                " (names and values are single lines; a name holds no \"=\" and does not start"
                " with \";\", \"#\" or \"[\"; a value does not start with a blank; a key holds no"
                " brackets)");
        return 0;
    }
    return ToolUsage(kUsage);
}

ToolCommand reg("registry", "the engine's registry store: get or set a value", Main);

} // namespace
