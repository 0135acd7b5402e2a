// Fuzz target: the settings file's readable form. Arbitrary bytes as a settings file must dump
// to a text that builds back to exactly those bytes; arbitrary bytes as a readable form must
// build or fail with messages, never crash.
#include "../tools/config_text.cpp"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data,
                              data + (size < size_t(kSettingsFileSize) ? size : size_t(kSettingsFileSize)));
    std::string text = ConfigDump(file);
    std::vector<uint8_t> rebuilt;
    std::vector<std::string> errors;
    if (!ConfigBuild(text, "dump", rebuilt, errors, false)) __builtin_trap();
    file.resize(kSettingsFileSize, 0); // a short file's missing bytes read as zero
    if (rebuilt != file) __builtin_trap();

    std::vector<uint8_t> out;
    errors.clear();
    bool ok = ConfigBuild(std::string(reinterpret_cast<const char*>(data), size), "fuzz", out, errors);
    if (ok && out.size() != size_t(kSettingsFileSize)) __builtin_trap();
    if (!ok && errors.empty()) __builtin_trap();
    return 0;
}
