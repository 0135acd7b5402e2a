// Shared set-up for the display platform tests: a headless platform with a small back buffer,
// and helpers that build drawables from pixel lists and read pixels back.
#pragma once
#include "platform/plat_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class HeadlessDisplay : public ::testing::Test {
  protected:
    static constexpr int kW = 16, kH = 12;

    void SetUp() override {
        PlatHeadlessSet(true);
        ASSERT_TRUE(PlatDisplayModeSet(kW, kH, 32, 60));
        PlatWindowedSet(1);
        PlatWindowScaleSet(1.0, -1.0);
        ASSERT_TRUE(PlatInit());
        PlatMenuReset();
        PlatBlendSet(kPlatBlendAlpha, 255);
    }
    void TearDown() override { PlatShutdown(); }

    // A drawable of w × h from pixels given row by row (0xAARRGGBB).
    static int Drawable(int w, int h, const std::vector<uint32_t>& px) {
        int cpu = CpuImageCreate(w, h);
        EXPECT_GE(cpu, 0);
        int pitch = 0;
        uint8_t* p = CpuImagePixels(cpu, &pitch);
        for (int y = 0; y < h; y++)
            std::memcpy(p + (size_t)y * pitch, px.data() + (size_t)y * w, (size_t)w * 4);
        int gpu = GpuImageFromCpu(cpu);
        CpuImageDelete(cpu);
        EXPECT_GE(gpu, 0);
        return gpu;
    }
    // A drawable of one colour.
    static int Solid(int w, int h, uint32_t colour) {
        return Drawable(w, h, std::vector<uint32_t>((size_t)w * h, colour));
    }

    static uint32_t Back(int x, int y) {
        int w, h, pitch;
        const uint32_t* p = PlatBackBuffer(&w, &h, &pitch);
        return p[(size_t)y * pitch + x];
    }
    static std::vector<uint32_t> BackAll() {
        int w, h, pitch;
        const uint32_t* p = PlatBackBuffer(&w, &h, &pitch);
        std::vector<uint32_t> out;
        for (int y = 0; y < h; y++)
            out.insert(out.end(), p + (size_t)y * pitch, p + (size_t)y * pitch + w);
        return out;
    }
    // Fills the whole back buffer with one opaque colour.
    static void BackFill(uint32_t colour) {
        PlatBlendSet(kPlatBlendNone, 255);
        PlatBoxDraw(0, 0, kW, kH, colour, 1);
        PlatBlendSet(kPlatBlendAlpha, 255);
    }
};

// The blend rule written out byte by byte: (s × w + d × (256 − w)) >> 8 with the source's
// alpha byte counted as 255.
inline uint32_t RefMix(uint32_t s, uint32_t d, uint32_t w) {
    s |= 0xFF000000u;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t a = (s >> sh) & 255, b = (d >> sh) & 255;
        out |= ((a * w + b * (256 - w)) >> 8) << sh;
    }
    return out;
}
// The weight of a pixel of alpha a at opacity o, 0..256.
inline uint32_t RefWeight(uint32_t a, uint32_t o) {
    uint32_t w = (a * o + 255) >> 8;
    return w + (w >> 7);
}
