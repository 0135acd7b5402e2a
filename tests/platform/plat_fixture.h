// Shared fixture for the platform file tests: a fresh folder under the test build's temporary
// area that becomes the current directory for one test (each test runs in its own process).
#pragma once
#include "platform/plat_dxa.h"
#include "platform/plat_file.h"
#include "test_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

class PlatDirTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    std::filesystem::path oldCwd;

    void SetUp() override {
        dir = EnterFreshTestFolder("platform", &oldCwd);
        PlatArchiveExtSet("");
    }
    void TearDown() override {
        for (int i = 0; i < kMaxOpenFiles; i++)
            PlatFileClose(i);
        PlatArchiveExtSet("");
        std::filesystem::current_path(oldCwd);
        std::filesystem::remove_all(dir);
    }

    // Writes a disk file (UTF-8 path relative to the test folder), creating its folders.
    static void Put(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::u8path(rel);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Builds an archive from (Shift-JIS path, contents) pairs and writes it as a disk file.
    static void PutArchive(const std::string& rel,
                           const std::vector<std::pair<std::string, std::string>>& files, int version = 4,
                           bool compress = true, bool secondKey = false) {
        std::vector<DxaWriteItem> items;
        for (auto& f : files)
            items.push_back({f.first, false, std::vector<uint8_t>(f.second.begin(), f.second.end())});
        std::vector<uint8_t> bytes;
        std::string err;
        ASSERT_TRUE(DxaWrite(items, version, compress, secondKey, bytes, &err)) << err;
        Put(rel, std::string(bytes.begin(), bytes.end()));
    }
    // Reads a whole file through the file layer; "<fail>" when it does not open.
    static std::string Read(const std::string& enginePath) {
        std::vector<unsigned char> v;
        if (!PlatFileReadAll(enginePath, v)) return "<fail>";
        return std::string(v.begin(), v.end());
    }
};
