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
