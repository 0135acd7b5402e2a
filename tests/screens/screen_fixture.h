// Shared fixture for the system screens' tests: the message window fixture at the 1280 × 720
// picture the screens' fixed layouts are made for, a glyph table whose every character is a
// solid square (so text shows as countable blocks of its colour), and the screens' Init.
#pragma once
#include "screens/log.h"
#include "text/win_fixture.h"

class ScreenTest : public WinTest {
  protected:
    static constexpr int kScreenW = 1280, kScreenH = 720;
    static constexpr int kGlyph = 8; // glyph cell: each character draws an 8 × 8 square
    using GraphTest::Pixel;          // of the back buffer (x, y)
    using WinTest::DefaultPictures;  // the window's pictures
    using WinTest::Pixel;            // of a CPU image (image, x, y)

    void StartScreens(const std::vector<TestPicture>& pictures) {
        StartWindow(pictures, kScreenW, kScreenH);
        text.GlyphCell = kGlyph;
        text.GlyphTable.assign(static_cast<size_t>(kGlyphSlots) * 2 * kGlyph * kGlyph, 255);
        BacklogInit();
    }
};
