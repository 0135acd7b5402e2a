// The sound commands (see sound_cmd.h).
#include "sound/sound_cmd.h"

#include "core/global.h"
#include "script/script_step.h"
#include "sound/sound.h"

// Commands with an operand read it first and return kCmdBad if the record is then marked bad,
// before any sound or interpreter state changes.
CommandResult CmdCv(CommandRecord& r) {
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    if (!global.SkipHeld) PlayVoice(name);
    // Remembered even while skipping, so the replay button and the backlog can play it later.
    interp.LastVoice = name;
    // The hook is optional, hence the null test; like LastVoice, it gets the name even while
    // skipping.
    if (interp.Calls.SetPageVoice) interp.Calls.SetPageVoice(name);
    return kCmdComplete;
}

CommandResult CmdSe(CommandRecord& r) {
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    PlayEffect(name);
    return kCmdComplete;
}

CommandResult CmdSeLoop(CommandRecord& r) {
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    PlayLoopEffect(name);
    return kCmdComplete;
}

CommandResult CmdSeOff(CommandRecord&) {
    StopLoopEffect();
    return kCmdComplete;
}

CommandResult CmdMusic(CommandRecord& r) {
    int n = CommandReadS16(r);
    if (r.bad) return kCmdBad;
    // The sign picks the action: -30 calls FadeOutMusic(30), while 0 goes to PlayMusic.
    if (n < 0)
        FadeOutMusic(-n);
    else
        PlayMusic(n);
    return kCmdComplete;
}
