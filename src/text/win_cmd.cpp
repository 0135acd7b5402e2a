// WIN_OPEN and WIN_CLOSE start the window's fades at the step last set; both end the frame's
// script work, and the interpreter then holds back until the fade has run.
#include "text/win_cmd.h"

#include "script/script.h"
#include "text/win.h"

CommandResult CmdWinOpen(CommandRecord&) {
    if (script.SystemVars[kSysWindowShown] == 0) win.WindowFadeIn = 1;
    return kCmdYield;
}

CommandResult CmdWinClose(CommandRecord&) {
    if (script.SystemVars[kSysWindowShown] == 1) win.WindowFadeOut = 1;
    return kCmdYield;
}
