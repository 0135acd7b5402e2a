// System-screen commands: the rows of the interpreter's command table whose effects belong to
// the save data and the system screens.
#include "screens/screens_cmd.h"

#include "screens/save.h"

// GAMECLR: the cleared game is on disk at once (system data only), so a crash or a closed
// window after the ending cannot lose it.
CommandResult CmdGameClear(CommandRecord&) {
    SaveGame(0);
    return kCmdComplete;
}

// EXITGAME: the system data is written before the player is asked whether to quit.
CommandResult CmdExitGame(CommandRecord&) {
    SaveGame(0);
    return kCmdYield;
}
