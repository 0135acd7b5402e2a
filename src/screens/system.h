// System: the engine's small system interfaces. For now the blocking message screen that
// start-up uses for its fatal messages; the yes/no panel, the menus and the display-mode switch
// join this unit later.
#pragma once
#include <string>

// The unit's state. Lifetime: the whole run.
struct SystemState {
    std::string BlockingMessage; // the last text the blocking message screen showed (Shift-JIS)
};
extern SystemState systemScreen;

// Start-up, on a fatal condition (too little video memory, no archives, no "_start"): clears the
// screen, draws a grey box with the text (Shift-JIS) in white at the centre of the game picture,
// presents it and waits for a key (or the window closing).
void ShowBlockingMessage(const std::string& text);
