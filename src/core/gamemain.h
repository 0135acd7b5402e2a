// Gamemain: the per-frame driver. RunFrame decides, once per main-loop pass, which part of the
// engine gets the frame (input, sound, timed waits, the open screen or the story interpreter)
// and then composes the picture. It also offers the two services that close screens and
// rebuild the screen side: ReturnToStory and RebuildScreenState.
#pragma once

constexpr int kFrameMs = 16;             // the engine's frame unit: lag, timed waits, frame counters
constexpr int kMaxFrameLag = 8;          // a longer overrun (144 ms and more) gives no catch-up at all
constexpr int kScriptSliceBudgetMs = 10; // the story interpreter's share of a frame

// Main loop, after the message pump: the FrameLag of a pass that took elapsedMs. Below 16 ms 0,
// else elapsedMs / 16, and 0 when that is above kMaxFrameLag.
int FrameLagFromElapsed(int elapsedMs);

// RunFrame's timed-wait step: the wait left after one frame with the given lag (16 ms plus 16
// per lagged frame, never below 0).
int TimedWaitAfterFrame(int waitMs, int frameLag);

// Main loop, once per pass: input, sound update, timed waits, the screen or story step, and the
// composition of the picture.
void RunFrame();

// The confirmation dialog's "return to the story": closes the overlay screen and the game-mode
// screen that are open, clears the picture tint, leaves a running recollection, and turns the page.
void ReturnToStory();

// After a game was loaded, or when the title-specific screen restarts the game: full also drops
// every CPU-side image and re-initialises the message window, the debug panes and the screen
// mask; then the image cache is cleared and every drawable image is made again.
void RebuildScreenState(bool full);
