// The engine executable: `akari [GAME_DIR]` plays the game in GAME_DIR (default: the current
// directory). Everything happens in EngineMain.
#include "core/main.h"

int main(int argc, char** argv) {
    return EngineMain(argc, argv);
}
