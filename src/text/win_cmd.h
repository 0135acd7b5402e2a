// The message-window commands of the script language: rows of the interpreter's command table.
#pragma once
#include "script/script_cmd.h"

CommandResult CmdWinOpen(CommandRecord& r);  // WIN_OPEN: fade the window in when it is not shown
CommandResult CmdWinClose(CommandRecord& r); // WIN_CLOSE: fade the window out when it is shown
