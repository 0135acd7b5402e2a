// Entry point. The start-up sequence and main loop land with the engine spine.
#include "core/main.h"

#include <cstdio>

int EngineMain(int, char**) {
    std::fprintf(stderr, "akari: the engine's start-up is not built yet\n");
    return 1;
}
