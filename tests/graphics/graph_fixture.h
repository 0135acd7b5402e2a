// Shared fixture for the graphics tests: a headless platform with a small game picture, a
// graphics archive of pictures built in code, and fresh graphics and script state per test.
#pragma once
#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "script/script.h"
#include "test_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// A picture to put into the test archive: every pixel `bgra` (0xAARRGGBB), or per pixel from `at`.
struct TestPicture {
    std::string name;
    int width, height;
    uint32_t bgra;
    uint32_t (*at)(int x, int y) = nullptr;
};

class GraphTest : public ::testing::Test {
  protected:
    static constexpr int W = 64, H = 48;
    std::filesystem::path dir, oldCwd;

    // Writes the archives with `pictures`, opens them and starts the headless platform.
    void Start(const std::vector<TestPicture>& pictures, int width = W, int height = H) {
        dir = EnterFreshTestFolder("graphics", &oldCwd);

        std::vector<ArchiveWriteEntry> entries;
        for (const TestPicture& p : pictures) {
            std::vector<uint32_t> px(static_cast<size_t>(p.width) * p.height);
            for (int y = 0; y < p.height; y++)
                for (int x = 0; x < p.width; x++)
                    px[static_cast<size_t>(y) * p.width + x] = p.at ? p.at(x, y) : p.bgra;
            ArchiveWriteEntry e{p.name, {}, -1};
            ASSERT_TRUE(PictureEncode(reinterpret_cast<const uint8_t*>(px.data()), p.width, p.height,
                                      p.width * 4, 0, e.data));
            entries.push_back(std::move(e));
        }
        Write("kv_gra.kve", kArchiveKindGraphic, entries);
        Write("kv_scr.kve", kArchiveKindScript, {ArchiveWriteEntry{"DUMMY", {0, 0, 0, 0}, -1}});
        ASSERT_FALSE(OpenArchives(""));

        global = GlobalState{};
        global.GameWidth = width;
        global.GameHeight = height;
        std::fill(std::begin(script.SystemVars), std::end(script.SystemVars), 0);
        std::fill(std::begin(script.GlobalInts), std::end(script.GlobalInts), 0);
        PlatHeadlessSet(true);
        ASSERT_TRUE(PlatDisplayModeSet(width, height, 32, 60));
        ASSERT_TRUE(PlatInit());
        graph.SpriteSetNames.clear();
        graph.BackgroundSetNames.clear();
        restoreHooks = RestoreHooks{};
        composeHooks = ComposeHooks{};
        GraphInit();
        SpritePositionTableCompute();
    }

    void TearDown() override {
        LoadCachedImage("");
        PlatShutdown();
        if (!oldCwd.empty()) {
            std::filesystem::current_path(oldCwd);
            std::filesystem::remove_all(dir);
        }
    }

    static void Write(const std::string& path, ArchiveKind kind,
                      const std::vector<ArchiveWriteEntry>& entries) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ArchiveWrite(kind, entries, bytes));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Back-buffer pixel of the game picture with the alpha byte masked off (0xRRGGBB).
    static uint32_t Pixel(int x, int y) {
        int w = 0, h = 0, pitch = 0;
        const uint32_t* p = PlatBackBuffer(&w, &h, &pitch);
        if (!p || x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
        return p[static_cast<size_t>(y) * pitch + x] & 0xFFFFFF;
    }

    // The whole game picture, for comparisons.
    static std::vector<uint32_t> Picture() {
        int w = 0, h = 0, pitch = 0;
        const uint32_t* p = PlatBackBuffer(&w, &h, &pitch);
        std::vector<uint32_t> out;
        for (int y = 0; p && y < h; y++)
            out.insert(out.end(), p + static_cast<size_t>(y) * pitch, p + y * pitch + w);
        return out;
    }

    // Pixel of a CPU image (0xAARRGGBB).
    static uint32_t CpuPixel(int image, int x, int y) {
        int pitch = 0;
        const uint8_t* p = CpuImagePixels(image, &pitch);
        return p ? *reinterpret_cast<const uint32_t*>(p + static_cast<size_t>(y) * pitch + x * 4)
                 : 0xDEADBEEF;
    }
};
