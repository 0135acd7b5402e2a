// System: the blocking message screen.
#include "screens/system.h"

#include "core/global.h"
#include "platform/plat_display.h"

SystemState systemScreen;

void ShowBlockingMessage(const std::string& text) {
    systemScreen.BlockingMessage = text; // a headless run has no screen to read it from
    PlatScreenClear();
    PlatFontSizeSet(24);
    int w = PlatTextWidth(text);
    int gw = global.GameWidth, gh = global.GameHeight;
    PlatBlendSet(kPlatBlendNone, 255);
    PlatBoxDraw((gw - w - 100) / 2, gh / 2 - 50, (gw + w + 100) / 2, gh / 2 + 50, 0x808080, 1);
    PlatTextDraw((gw - w) / 2, gh / 2 - 10, text, 0xFFFFFF);
    PlatPresent();
    PlatWaitKey();
}
