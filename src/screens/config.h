// Config: the user settings. The 45 `Settings` are the global script integers G55..G99, kept in
// the system data ("save00.sav") with the rest of GlobalInts, so they persist with the
// installation and scripts read them as G55..G99. Every unit reads and writes them through
// Setting (index) with the names below; the settings screen (SystemScreen 4) joins this unit.
#pragma once
#include "script/script.h"

constexpr int kSettingsBase = 55;  // Setting (i) is GlobalInts[kSettingsBase + i], G(55 + i)
constexpr int kSettingsCount = 45; // indexes 0..44

// Indexes of the Settings record (values; who reads them).
constexpr int kSettingReserved0 = 0;         // 0..3 no use
constexpr int kSettingReserved1 = 1;         //
constexpr int kSettingReserved2 = 2;         //
constexpr int kSettingReserved3 = 3;         //
constexpr int kSettingVoiceArchive2Off = 4;  // 0/1: voice lookups leave out the second voice path
constexpr int kSettingDisplayMode = 5;       // 0 window, 1 full screen at game size, 2 at 1280 x 1024
constexpr int kSettingInstantText = 6;       // 0/1: text lines appear at once
constexpr int kSettingSimpleTransitions = 7; // 0/1: script transitions use the simple kind
constexpr int kSettingKeepVoiceOnClick = 8;  // 0/1: 0 = a click that advances the text stops the voice
constexpr int kSettingSmallImageCache = 9;   // 0/1: the smaller image cache budget
constexpr int kSettingSkipMode = 10;         // 0..2: skip behaviour
constexpr int kSettingRightClickAction = 11; // 0..4: menu, hide window, skip, auto, panic screen
constexpr int kSettingWindowOpacity = 12;    // 0..255: message window opacity
constexpr int kSettingSpareToggle = 13;      // 0/1: shown and switched, no other use
constexpr int kSettingMessageSpeed = 14;     // 0..255: message speed and auto speed
constexpr int kSettingCharVoiceOff = 15;     // 15..30: 0/1 voice of character 0..15 off
constexpr int kSettingCharVoiceCount = 16;
constexpr int kSettingGameOptions = 31; // 31..34: 0..3 each, copied to and from script variables
constexpr int kSettingGameOptionCount = 4;
constexpr int kSettingVolumes = 35; // 35..39: 0..255 master, music, voice, effect, loop effect
constexpr int kSettingVolumeCount = 5;
constexpr int kSettingSoundOff = 40; // 40..43: 0/1 music, voice, effect, loop effect off
constexpr int kSettingSoundOffCount = 4;
constexpr int kSettingUnused44 = 44; // no use

constexpr int kDefaultMessageSpeed = 127; // MessageSpeed at start-up, new games and the defaults

// The user setting i (0..44), readable and writable.
inline int32_t& Setting(int index) {
    return script.GlobalInts[kSettingsBase + index];
}
