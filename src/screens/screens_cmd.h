// The system-screen commands of the script language: each reads its record's operands and calls
// the save data, the panel or a screen. Rows of the interpreter's command table.
#pragma once
#include "script/script_cmd.h"

CommandResult CmdGameClear(CommandRecord& r); // GAMECLR: the system data is written at once
CommandResult CmdExitGame(CommandRecord& r);  // EXITGAME: the system data is written, then the quit question
CommandResult CmdSetName(CommandRecord& r);   // SETNAME: the name entry
CommandResult CmdWeb(CommandRecord& r);       // WEB address: back to a window, then the browser
CommandResult CmdLoad(CommandRecord& r);      // LOAD: the load screen; the step yields

// WEB: the address the browser is given. A script's "//" starts a comment, so games write their
// addresses without the scheme ("www.example.jp/"): an address without one is an https address.
std::string WebAddress(const std::string& written);
