// Operating-system services the engine needs beside files: the temporary folder, the check of
// the media path on optical media, opening a web address in the user's browser, and the
// standard error box for a failure that escapes the entry point.
#pragma once
#include <string>

// The system's temporary folder as an engine path (Shift-JIS, trailing "/"): $TMPDIR when it
// names a folder, else /tmp. Read once by start-up.
std::string PlatTempDir();

// The user's data folder as an engine path (Shift-JIS, no trailing "/"): $XDG_DATA_HOME when
// it is absolute, else $HOME/.local/share. The saves' fallback when the game folder is read-only.
std::string PlatUserDataDir();

// True when the path lies on optical media (an ISO 9660 or UDF file system) that can be read
// now. A missing medium, another file system, an empty or unreadable path give false.
bool PlatMediaPathUsable(const std::string& path);

// Opens an http://, https:// or mailto: address (Shift-JIS) with xdg-open, started directly
// with an argument vector (no shell), without waiting for it (headless: see below). False for any other
// address, one holding control characters, or when xdg-open cannot be started.
bool PlatOpenWebAddress(const std::string& address);
// The last address PlatOpenWebAddress accepted ("" before the first). Headless runs only record
// the address and start no browser; the headless player and the tests read it here.
std::string PlatWebAddressOpened();
// True for the addresses PlatOpenWebAddress accepts (exposed for tests).
bool PlatWebAddressAllowed(const std::string& address);

// Shows the standard error box: always one line "TITLE: MESSAGE" on standard error, and an SDL
// message box when a display is there and boxes are allowed. Text is Shift-JIS. Called by the
// entry point for a failure that escapes it.
void PlatErrorBox(const std::string& title, const std::string& message);
// Headless runs turn the box off (only the stderr line remains). Called by PlatInit.
void PlatErrorBoxAllowedSet(bool allowed);

// Sleeps the main thread for ms milliseconds (the sound fades step once a millisecond so that
// the mixer hears each step). Headless: returns at once, so a frame's pass still takes no time.
void PlatSleepMs(int ms);
