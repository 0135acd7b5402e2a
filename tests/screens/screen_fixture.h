// Shared fixture for the system screens' tests: the message window fixture at the 1280 × 720
// picture the screens' fixed layouts are made for (or another size), a glyph table whose every
// character is a solid square (so text shows as countable blocks of its colour), an empty save
// folder, and the screens' Init as start-up runs them.
#pragma once
#include "screens/config.h"
#include "screens/log.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "sjis_text.h"
#include "text/win_fixture.h"

#include <filesystem>
#include <fstream>

class ScreenTest : public WinTest {
  protected:
    static constexpr int kScreenW = 1280, kScreenH = 720;
    static constexpr int kGlyph = 8; // glyph cell: each character draws an 8 × 8 square
    using GraphTest::Pixel;          // of the back buffer (x, y)
    using WinTest::DefaultPictures;  // the window's pictures
    using WinTest::Pixel;            // of a CPU image (image, x, y)
    // Setting indexes (the window fixture's names of the same settings are G indexes).
    static constexpr int kSettingSkipMode = ::kSettingSkipMode;
    static constexpr int kSettingWindowOpacity = ::kSettingWindowOpacity;
    static constexpr int kSettingMessageSpeed = ::kSettingMessageSpeed;

    void StartScreens(const std::vector<TestPicture>& pictures, int width = kScreenW, int height = kScreenH) {
        StartWindow(pictures, width, height);
        win.WindowFadeIn = win.WindowFadeOut = 0; // no fade left running by an earlier test
        text.GlyphCell = kGlyph;
        text.GlyphTable.assign(static_cast<size_t>(kGlyphSlots) * 2 * kGlyph * kGlyph, 255);
        PlatDisplayMode m;
        for (int i = 0; PlatDisplayModeEnum(i, &m); i++)
            savedModes.push_back(m);
        global.WindowScale = 1.0;
        // Saves go to the test's own folder (an empty SaveDir would name no folder at all).
        std::filesystem::create_directories(dir / "save");
        settings.SaveDir = (dir / "save").string();
        save = SaveState{};
        BacklogInit();
        SystemInit();
        PanelInit();
        SystemMenuInit();
        saveLoad = SaveLoadState{}; // the remembered pages too
        SaveLoadInit();
    }
    // The panel and menu tests: a 640 × 480 game in the story, in normal play.
    void Start(const std::vector<TestPicture>& pictures) {
        StartScreens(pictures, kGameW, kGameH);
        global.GameMode = 1;
        script.SystemVars[kSysStoryState] = 1;
    }
    void TearDown() override {
        ClosePanel();
        CloseSystemMenu();
        panel.ConfirmSaveLoad = nullptr;
        if (!savedModes.empty()) PlatHeadlessDisplayModesSet(savedModes); // the list outlives the platform
        WinTest::TearDown();
    }
    std::vector<PlatDisplayMode> savedModes;

    // The bytes of a file in the test's folder ("" when it cannot be read).
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};
