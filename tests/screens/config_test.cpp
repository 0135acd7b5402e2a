// The user settings' ranges: what a damaged or foreign system data file (or a script writing
// G55..G99) can leave in them is brought back before any unit uses it.
#include "screens/config.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampSettingsTest, OutOfRangeValuesComeBackAndGoodOnesStay) {
    struct Case {
        int setting, stored, expected;
    } cases[] = {
        {kSettingVolumes + 0, 9000, 255},  // a level is clamped
        {kSettingVolumes + 4, -7, 0},      //
        {kSettingWindowOpacity, 300, 255}, //
        {kSettingMessageSpeed, 200, 200},  // in range: kept
        {kSettingDisplayMode, 7, 0},       // a choice outside its values: the window, not mode 2
        {kSettingDisplayMode, 2, 2},       //
        {kSettingRightClickAction, 5, 0},  //
        {kSettingSkipMode, -1, 0},         //
        {kSettingGameOptions + 3, 4, 0},   //
        {kSettingGameOptions + 3, 3, 3},   //
        {kSettingSoundOff + 1, 2, 0},      // a switch
        {kSettingCharVoiceOff + 15, 1, 1}, //
        {kSettingReserved0, 12345, 12345}, // unused entries are left as found
        {kSettingUnused44, -3, -3},        //
    };
    for (const Case& c : cases) {
        Setting(c.setting) = c.stored;
        ClampSettings();
        EXPECT_EQ(Setting(c.setting), c.expected) << "setting " << c.setting << " stored " << c.stored;
        Setting(c.setting) = 0;
    }
}

} // namespace

#include "core/global.h"
#include "graphics/makescr.h"
#include "screen_fixture.h"

namespace {

// Without "sys_cfg1" the screen draws itself from its rectangles; a table without OK and cancel
// gets both at the bottom right, and they work.
class SettingsFallbackTest : public ScreenTest {
  protected:
    void SetUp() override {
        StartScreens(DefaultPictures());
        ConfigInit();
        global.GameMode = 1;
        settings.SettingsRects[3] = {100, 100, 200, 140, 1};
        settings.SettingsRects[4] = {210, 100, 310, 140, 1};
        Setting(kSettingInstantText) = 0;
    }
    void TearDown() override { ConfigInit(); }
};

TEST_F(SettingsFallbackTest, TheDrawnScreenLightsItsChoicesAndCanBeLeft) {
    OpenSettings();
    ASSERT_EQ(global.SystemScreen, kSettingsScreen);
    EXPECT_EQ(config.Drawn, 1);
    const ConfigRect ok = config.Rects[64], cancel = config.Rects[65];
    ASSERT_TRUE(ok.InUse && cancel.InUse);
    EXPECT_LT(ok.x2, cancel.x1);         // OK left of cancel
    EXPECT_EQ(cancel.x2, kScreenW - 16); // at the bottom right
    EXPECT_EQ(cancel.y2, kScreenH - 16);
    for (int i = 0; i < 20; i++) // past the opening fade
        ComposeFrame();
    const uint32_t lit = Pixel(102, 120), plain = Pixel(212, 120); // instant text off is lit
    EXPECT_NE(lit, plain);
    EXPECT_EQ(Pixel(102, 120), kDrawnPointedFill & 0xFFFFFFu);
    // Instant text on: the light moves to the second box.
    Point(250, 120);
    SettingsPointer();
    SettingsClick(kButtonLeft);
    EXPECT_EQ(Setting(kSettingInstantText), 1);
    Point(0, 0);
    SettingsPointer();
    ComposeFrame();
    EXPECT_EQ(Pixel(212, 120), lit);
    EXPECT_EQ(Pixel(102, 120), plain);
    // The drawn OK closes and keeps the choice.
    Point(ok.x1 + 5, ok.y1 + 5);
    SettingsPointer();
    SettingsClick(kButtonLeft);
    EXPECT_EQ(global.SystemScreen, 0);
    EXPECT_EQ(Setting(kSettingInstantText), 1);
    EXPECT_EQ(config.SheetImage, -1);
}

} // namespace
