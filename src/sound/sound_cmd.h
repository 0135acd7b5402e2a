// The sound commands of the script language: rows of the interpreter's command table.
#pragma once
#include "script/script_cmd.h"

CommandResult CmdCv(CommandRecord& r);     // CV name: the voice (not while skipping), replay and page voice
CommandResult CmdSe(CommandRecord& r);     // SE name: a one-shot effect
CommandResult CmdSeLoop(CommandRecord& r); // SELOOP name: the looping effect
CommandResult CmdSeOff(CommandRecord& r);  // SEOFF: the looping effect fades out
CommandResult CmdMusic(CommandRecord& r);  // MUSIC n: n >= 0 plays (0 stops), n < 0 fades out by -n
