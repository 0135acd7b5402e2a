// Headless mode: the display platform with no window. The program (tests, the headless player)
// chooses it before PlatInit; then the clock moves only when told, and input arrives through
// the injections below, which join the same event queue a real window fills, so menu hits,
// pointer mapping and text input behave as they do on screen.
#include "platform/plat_display_state.h"
#include "platform/plat_sound.h"

#include <algorithm>

void PlatHeadlessSet(bool headless) {
    if (!platDisplay.Initialised) platDisplay.Headless = headless;
}

bool PlatIsHeadless() {
    return platDisplay.Headless;
}

void PlatHeadlessAdvanceMs(int ms) {
    if (ms <= 0 || !platDisplay.Headless) return;
    platDisplay.HeadlessClockMs += ms;
    if (platDisplay.Initialised) PlatAudioAdvanceMs(ms);
}

void PlatHeadlessFrameMsSet(int ms) {
    platDisplay.HeadlessFrameMs = std::max(ms, 0);
}

void PlatHeadlessLocalTimeSet(const PlatDateTime& time) {
    platDisplay.HeadlessTime = time;
}

void PlatHeadlessDesktopSet(int width, int height) {
    platDisplay.HeadlessDesktopW = std::max(width, 1);
    platDisplay.HeadlessDesktopH = std::max(height, 1);
}

void PlatHeadlessDisplayModesSet(const std::vector<PlatDisplayMode>& modes) {
    platDisplay.HeadlessModes.assign(modes.begin(),
                                     modes.begin() + std::min<size_t>(modes.size(), kMaxDisplayModes));
}

void PlatHeadlessDpiSet(int dpi) {
    platDisplay.HeadlessDpi = dpi < 1 ? 96 : dpi;
}

void PlatHeadlessVideoMemorySet(int64_t bytes) {
    platDisplay.VideoMemory = bytes < 0 ? -1 : bytes;
}

void PlatHeadlessPointerWindowSet(int x, int y) {
    PlatEventPush(PlatEventType::PointerWindow, x, y, nullptr);
}

void PlatHeadlessPointerSet(int x, int y) {
    // The window pixel whose mapping gives back (x, y): the first one at or right of it.
    int px, py, pw, ph;
    PlatPictureRect(&px, &py, &pw, &ph);
    auto ceilDiv = [](int64_t a, int64_t b) { return (int)(a >= 0 ? (a + b - 1) / b : -((-a) / b)); };
    int wx = px + ceilDiv((int64_t)x * pw, platDisplay.DisplayWidth);
    int wy = py + ceilDiv((int64_t)y * ph, platDisplay.DisplayHeight);
    PlatEventPush(PlatEventType::PointerWindow, wx, wy, nullptr);
}

void PlatHeadlessButtons(int bits, bool down) {
    for (int bit = 1; bit <= 4; bit <<= 1)
        if (bits & bit)
            PlatEventPush(down ? PlatEventType::ButtonDown : PlatEventType::ButtonUp, bit, 0, nullptr);
}

void PlatHeadlessWheel(int steps) {
    if (steps) PlatEventPush(PlatEventType::Wheel, steps, 0, nullptr);
}

void PlatHeadlessKey(int keyCode, bool down) {
    PlatEventPush(down ? PlatEventType::KeyDown : PlatEventType::KeyUp, keyCode, 0, nullptr);
}

void PlatHeadlessTextInput(const std::string& utf8) {
    // Split into whole characters that fit one event.
    size_t i = 0;
    while (i < utf8.size()) {
        size_t end = std::min(utf8.size(), i + kPlatEventTextSize - 1);
        while (end < utf8.size() && end > i && ((unsigned char)utf8[end] & 0xC0) == 0x80)
            end--;
        if (end == i) break;
        PlatEventPush(PlatEventType::Text, 0, 0, utf8.substr(i, end - i).c_str());
        i = end;
    }
}

void PlatHeadlessTextEditing(const std::string& utf8, int cursor,
                             const std::vector<std::string>& candidates) {
    platDisplay.Composition = utf8;
    platDisplay.CompositionCursor = std::max(cursor, 0);
    platDisplay.HeadlessCandidates = candidates;
}

void PlatHeadlessFocus(bool active) {
    PlatEventPush(PlatEventType::Focus, active ? 1 : 0, 0, nullptr);
}

void PlatHeadlessCloseRequest() {
    PlatEventPush(PlatEventType::Close, 0, 0, nullptr);
}
