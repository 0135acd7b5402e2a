// Main: the engine's entry point, its start-up sequence, the main loop and the shutdown.
// EngineMain runs all of it for the akari executable; the three steps are also callable one by
// one so that the headless player (akaritool play) can drive the same engine in-process, one
// main-loop pass at a time, between its own input injections.
#pragma once

// Called by the akari executable's main. argv[1], when present, is the game folder to change
// into first, or --help / --version (printed on standard output, exit 0); anything more is a
// usage error (exit 2). Returns the process exit code: 0 after a game ran; 1 when the folder
// cannot be entered, holds no usable settings file (a source folder or a folder without a game
// is named as such on standard error) or the window cannot be opened (with how to play anyway).
// An exception escaping start-up or the loop is shown in the platform's error box.
int EngineMain(int argc, char** argv);

// The start-up sequence in the current directory (the platform mode, e.g. headless, chosen
// before). Returns false when the settings file is missing or refused: nothing was opened and
// the engine ends at once without a window. True otherwise — also when start-up stopped after
// a message, which leaves global.QuitRequested set so that no pass runs. folderNamed: the
// current directory is a game folder named on the command line, which the registry's
// development folder does not replace.
bool EngineStartup(bool folderNamed = false);

// One main-loop pass: tick, RunFrame, message pump, frame lag, present. Returns false (and
// presents nothing) when the loop must end: QuitRequested was set before the pass, or the
// window is closing. passMs (headless runs only, the headless player's `lag`) moves the manual
// clock on by that much while the pass runs, as a slow pass would.
bool EngineFramePass(int passMs = 0);

// The shutdown after the loop: writes the system data and closes the platform. Only after a
// start-up that returned true.
void EngineShutdown();

// Start-up: the window's stretch factor for a desktop of that width: 1.0 when the game picture
// and a 32-pixel frame fit, else desktopWidth ÷ (gameWidth + 32).
double WindowScaleForDesktop(int desktopWidth, int gameWidth);
