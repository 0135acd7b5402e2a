// The system-screen commands of the script language: each reads its record's operands and calls
// the screens' operations. Rows of the interpreter's command table.
#pragma once
#include "script/script_cmd.h"

CommandResult CmdExitGame(CommandRecord& r); // EXITGAME: the system data written, then the quit question
CommandResult CmdSetName(CommandRecord& r);  // SETNAME: the name entry
CommandResult CmdWeb(CommandRecord& r);      // WEB address: back to a window, then the browser
