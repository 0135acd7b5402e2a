// Fuzz target: the demo generator's reader of voiced lines. Arbitrary bytes as a script (and as
// the settings text and definitions it reads beside it) give voiced lines whose names are file
// names, or warnings, never a crash.
#include "../demo/generator/demo_voice.cpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    VoiceReadContext context;
    ReadDefaultNames(text, context);
    ReadDefinitions(text, context);
    std::vector<VoicedLine> lines;
    std::vector<std::string> warnings;
    ReadVoicedLines(text, "fuzz.s", context, lines, warnings);
    for (const VoicedLine& v : lines)
        if (v.name.empty() || v.name == "." || v.name == ".." || v.name.find('/') != std::string::npos ||
            v.name.find('\\') != std::string::npos || v.line < 1)
            __builtin_trap();
    return 0;
}
