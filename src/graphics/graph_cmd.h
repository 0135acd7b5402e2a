// The scene, transition and object commands of the script language: each reads its record's
// operands and calls the graphics operations. Rows of the interpreter's command table.
#pragma once
#include "script/script_cmd.h"

CommandResult CmdBg(CommandRecord& r);        // BG, GRA: sprites cleared, window hidden for t > 1
CommandResult CmdBgKeep(CommandRecord& r);    // BGKEEP: sprites and window stay
CommandResult CmdSpr(CommandRecord& r);       // SPR: names per position ("-" keeps, none clears)
CommandResult CmdClrs(CommandRecord& r);      // CLRS, CLRB
CommandResult CmdShake(CommandRecord& r);     // SHAKE kind, amplitude, length
CommandResult CmdMask(CommandRecord& r);      // MASK name: the rule picture of later wipes
CommandResult CmdOvr(CommandRecord& r);       // OVR: none removes the overlay
CommandResult CmdObject(CommandRecord& r);    // OBJECT mode / CLR
CommandResult CmdObjLoad(CommandRecord& r);   // OBJ_LOAD k, name
CommandResult CmdObjState(CommandRecord& r);  // OBJ_SET k, state
CommandResult CmdObjPos(CommandRecord& r);    // OBJ_SET k, x, y (operand codes)
CommandResult CmdObjPack(CommandRecord& r);   // OBJ_PACK k, pairs
CommandResult CmdAnimState(CommandRecord& r); // OBJ_ANIM k, state
CommandResult CmdAnimPos(CommandRecord& r);   // OBJ_ANIM k, x, y (operand codes)
CommandResult CmdMakeMask(CommandRecord& r);  // MAKE_MASK kind
