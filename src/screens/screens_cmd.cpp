// System-screen commands: the rows of the interpreter's command table whose effects belong to
// the save data and the system screens.
#include "screens/screens_cmd.h"

#include "screens/save.h"
#include "script/script.h"

// GAMECLR: the persistent flag E999 marks the game as cleared (for every saved game alike), and
// it is on disk at once (system data only), so a crash or a closed window after the ending
// cannot lose it.
CommandResult CmdGameClear(CommandRecord&) {
    WriteVariable(kVarBaseE + 999, 1);
    SaveGame(0);
    return kCmdComplete;
}

// EXITGAME: the system data is written before the player is asked whether to quit.
CommandResult CmdExitGame(CommandRecord&) {
    SaveGame(0);
    return kCmdYield;
}
