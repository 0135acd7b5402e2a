// Fuzz target: the script compiler on arbitrary source bytes. Whatever it accepts must give an
// image that the slot reader takes back whole.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "script/compile.h"
#include "script/script.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<ScriptSlot> slot = std::make_unique<ScriptSlot>();
    SetScriptErrorObserver(Quiet);
    std::string text(reinterpret_cast<const char*>(data), size);
    // The first line may carry definitions: "_DEF" text up to the first 0 byte.
    size_t split = text.find('\0');
    SetGlobalDefinitions(split == std::string::npos ? std::string() : text.substr(0, split));
    if (!CompileScriptText("FUZZ", split == std::string::npos ? text : text.substr(split + 1))) {
        std::vector<uint8_t> image = CompiledImage();
        if (!ScriptImageRead(image.data(), image.size(), *slot)) std::abort();
    }
    SetScriptErrorObserver(nullptr);
    return 0;
}
