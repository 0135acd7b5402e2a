// Shared pieces of the engine-spine tests: a fresh folder per test under the test build's
// temporary area (each test runs in its own process), akaritool runs, and settings-file bytes.
#pragma once
#include <gtest/gtest.h>
#include "test_folder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace spine {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs akaritool with the arguments (a shell word list); stdout into *out, stderr into *err.
inline int Tool(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    std::string errFile = fs::path(AKARI_TEST_TMP) / ("stderr." + std::to_string(getpid()));
    std::string command = std::string(AKARITOOL_PATH) + " " + args + " 2>" + errFile;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        if (out) out->append(buffer, n);
    int status = pclose(p);
    if (err) {
        std::ifstream in(errFile, std::ios::binary);
        err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const fs::path& p, const Bytes& b) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}
inline void WriteText(const fs::path& p, const std::string& s) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// Little-endian writers into settings-file bytes.
inline void Put16(Bytes& b, int off, int v) {
    b[off] = uint8_t(v & 0xFF);
    b[off + 1] = uint8_t((v >> 8) & 0xFF);
}
inline void PutStr(Bytes& b, int off, const std::string& s) {
    for (size_t i = 0; i < s.size(); i++)
        b[off + i] = uint8_t(s[i]);
}

// A fresh folder for the running test, made the current directory; removed afterwards.
class SpineDirTest : public ::testing::Test {
  protected:
    fs::path dir, oldCwd;
    void SetUp() override { dir = EnterFreshTestFolder("core", &oldCwd); }
    void TearDown() override {
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
};

} // namespace spine
