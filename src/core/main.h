// The engine's entry point: start-up, main loop, shutdown.
#pragma once

// Called by the akari executable's main. argv[1], when present, is the game folder to change
// into first; nothing else is read from the command line. Returns the process exit code.
int EngineMain(int argc, char** argv);
