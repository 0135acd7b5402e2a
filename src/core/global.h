// Engine-wide frame-timing and mode state. Every unit reads these; each value is changed only
// by the units that own the transition (the story loop, the screens, the input router).
// Lifetime: the whole run. Zero-initialised; start-up fills in the sizes.
#pragma once

struct GlobalState {
    int DesktopWidth, DesktopHeight;  // desktop size in pixels, read once at the very start
    int GameWidth, GameHeight;        // logical size of the game picture (from the settings file)
    int DisplayWidth, DisplayHeight;  // display-mode size asked of the platform; equal to the game size
    int ScreenOriginX, ScreenOriginY; // where the game picture sits in the back buffer
    double WindowScale;               // stretch factor of the game window; 1.0 is the standard size
    int FrameStartMs;                 // platform tick (ms, 31 bits) at the top of the current pass
    int FrameLag;                     // 0..8 whole 16 ms frames the previous pass overran
    int QuitRequested;                // the main loop ends after the current pass
    int GameMode;                     // 0 halted, 1 story, 2 choice, 3 click map, 4 title screen, 5 gallery
    int SystemScreen;                 // 0 none, 1 window hidden, 2 backlog, 3 page-back, 4 settings,
                                      // 5 save/load, 7 panic screen
    int PreviousSystemScreen;         // SystemScreen as seen by the previous frame
    int DialogKind;                   // 0 no yes/no panel open, else the kind of the open one
    int EffectBusy;                   // nonzero while a transition or effect owns the screen
    int ClickWait;                    // 0 script runs, 1 page-end wait, 2 plain click wait
    int SkipHeld;                     // skip mode active (Control held or skip toggled)
    int AutoMode;                     // 0 off, else the auto speed
    int AutoCountdown;                // frames left before auto mode turns the page
    int WaitMs;                       // remaining ms of a timed script wait
    int RerunScript;                  // graphics side asks for one more script step this frame
};

extern GlobalState global;
