// Shared fixture for the system-screen tests: the message window's fixture (headless platform,
// picture archive built in code, a 640 × 480 game with two window layouts) with the system
// screens' units started after the window, as start-up starts them.
#pragma once
#include "screens/config.h"
#include "screens/system.h"
#include "screens/system_menu.h"
#include "screens/system_panel.h"
#include "sjis_text.h"
#include "text/win_fixture.h"

class ScreenTest : public WinTest {
  protected:
    using GraphTest::Pixel; // a back-buffer pixel
    using WinTest::Pixel;   // a CPU image's pixel
    // Setting indexes here (the window fixture's names of the same settings are G indexes).
    static constexpr int kSettingSkipMode = ::kSettingSkipMode;
    static constexpr int kSettingWindowOpacity = ::kSettingWindowOpacity;
    static constexpr int kSettingMessageSpeed = ::kSettingMessageSpeed;
    void StartScreens(const std::vector<TestPicture>& pictures = DefaultPictures()) {
        StartWindow(pictures);
        PlatDisplayMode m;
        for (int i = 0; PlatDisplayModeEnum(i, &m); i++)
            savedModes.push_back(m);
        global.WindowScale = 1.0;
        SystemInit();
        PanelInit();
        SystemMenuInit();
        global.GameMode = 1;
        script.SystemVars[kSysStoryState] = 1;
    }
    void TearDown() override {
        ClosePanel();
        CloseSystemMenu();
        panel.ConfirmSaveLoad = nullptr;
        PlatHeadlessDisplayModesSet(savedModes); // the list outlives the platform
        WinTest::TearDown();
    }
    std::vector<PlatDisplayMode> savedModes;
};
