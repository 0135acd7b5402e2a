// Command effects, one row per operation byte. The rows here are the commands that touch only
// interpreter or engine-wide state; the scene, text, window, sound and screen commands get
// their handlers from the units that own those effects. Until a row has its handler the record
// is stepped over without effect and ends as its step column says (a command that always waits
// still ends the frame's script work).
#include "script/script_cmd.h"

#include "core/global.h"
#include "core/init.h"
#include "graphics/graph_cmd.h"
#include "screens/config.h"
#include "screens/screens_cmd.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound_cmd.h"
#include "text/win_cmd.h"

uint8_t CommandReadU8(CommandRecord& r) {
    if (r.pos < 0 || r.pos + 1 > r.end) {
        r.bad = true;
        return 0;
    }
    return r.slot->code[r.pos++];
}

int CommandReadS16(CommandRecord& r) {
    if (r.pos < 0 || r.pos + 2 > r.end) {
        r.bad = true;
        return 0;
    }
    int v = static_cast<int16_t>(r.slot->code[r.pos] | (r.slot->code[r.pos + 1] << 8));
    r.pos += 2;
    return v;
}

int CommandReadU16(CommandRecord& r) {
    return CommandReadS16(r) & 0xFFFF;
}

std::string CommandReadString(CommandRecord& r) {
    int index = CommandReadS16(r);
    if (r.bad || index == -1) return std::string();
    if (index < 0 || index >= static_cast<int>(r.slot->strings.size())) {
        r.bad = true;
        return std::string();
    }
    return r.slot->strings[index];
}

namespace {

// STOP: skipping stops here.
CommandResult CmdStop(CommandRecord&) {
    global.SkipHeld = 0;
    return kCmdYield;
}

// SLEEP ms: a timed wait the frame driver counts down; skipping does not wait.
CommandResult CmdSleep(CommandRecord& r) {
    int ms = CommandReadS16(r);
    if (r.bad) return kCmdBad;
    if (!global.SkipHeld) global.WaitMs = ms;
    return kCmdYield;
}

// GAMEINIT: the script variables go back to their start values.
CommandResult CmdGameInit(CommandRecord&) {
    ResetVariables();
    return kCmdComplete;
}

// BRING speed, count, values: only the number of values is kept (S52).
CommandResult CmdBring(CommandRecord& r) {
    CommandReadU8(r); // speed
    int count = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    if (count > 0) script.SystemVars[kSysBringCount] = count;
    return kCmdComplete;
}

// TITLE text: the caption stored with later saved games (Names[9]).
CommandResult CmdTitle(CommandRecord& r) {
    std::string text = CommandReadString(r);
    if (r.bad) return kCmdBad;
    settings.Names[9] = text;
    return kCmdComplete;
}

// SAVECTRL level: the save lock level (S0), and the menu items follow it.
CommandResult CmdSaveCtrl(CommandRecord& r) {
    int level = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    script.SystemVars[kSysSaveLock] = level;
    if (interp.Calls.EnableSystemItems) interp.Calls.EnableSystemItems(0);
    return kCmdComplete;
}

// WHIPPER: no action, and the script stays on the record for good (every frame runs it again).
CommandResult CmdWhipper(CommandRecord&) {
    return kCmdStay;
}

constexpr CommandRow kFlow{nullptr, kCmdComplete};    // run by the interpreter itself
constexpr CommandRow kNothing{nullptr, kCmdComplete}; // no effect by design
constexpr CommandRow kNothingYields{nullptr, kCmdYield};
// Rows whose effects belong to another unit (scene, text, window, sound, screens). Stepped over
// without effect until that unit fills in the handler.
constexpr CommandRow kSeam{nullptr, kCmdComplete};
constexpr CommandRow kSeamYields{nullptr, kCmdYield};

} // namespace

const CommandRow kCommandRows[kOpCount] = {
    /* 0 no-op        */ kNothing,
    /* 1 text         */ kFlow,
    /* 2 comment      */ kFlow,
    /* 3 empty line   */ kFlow,
    /* 4 page end     */ kFlow,
    /* 5 click wait   */ kFlow,
    /* 6 statement    */ kFlow,
    /* 7 label        */ kFlow,
    /* 8 "{"          */ kFlow,
    /* 9 "}"          */ kFlow,
    /* 10 "<"         */ kFlow,
    /* 11 unused      */ kNothing,
    /* 12 name number */ kFlow,
    /* 13 name        */ kFlow,
    /* 14 unknown cmd */ kFlow,
    /* 15 unused      */ kNothing,
    /* 16 BG          */ {CmdBg, kCmdComplete},
    /* 17 BGKEEP      */ {CmdBgKeep, kCmdComplete},
    /* 18 SPR         */ {CmdSpr, kCmdComplete},
    /* 19 CLRS        */ {CmdClrs, kCmdComplete},
    /* 20 CV          */ {CmdCv, kCmdComplete},
    /* 21 SE          */ {CmdSe, kCmdComplete},
    /* 22 SELOOP      */ {CmdSeLoop, kCmdComplete},
    /* 23 SEOFF       */ {CmdSeOff, kCmdComplete},
    /* 24 XFADE       */ kNothing,
    /* 25 MUSIC       */ {CmdMusic, kCmdComplete},
    /* 26 JMP         */ kFlow,
    /* 27 CALL        */ kFlow,
    /* 28 GO          */ kFlow,
    /* 29 IF          */ kFlow,
    /* 30 ELSE        */ kFlow,
    /* 31 RETURN      */ kFlow,
    /* 32 STOP        */ {CmdStop, kCmdYield},
    /* 33 SELECT      */ kFlow,
    /* 34 CLICKMAP    */ kFlow,
    /* 35 SHAKE       */ {CmdShake, kCmdComplete},
    /* 36 WIN_OPEN    */ {CmdWinOpen, kCmdYield},
    /* 37 WIN_CLOSE   */ {CmdWinClose, kCmdYield},
    /* 38 SLEEP       */ {CmdSleep, kCmdYield},
    /* 39 UNTIL       */ kNothing,
    /* 40 GAMEINIT    */ {CmdGameInit, kCmdComplete},
    /* 41 LOOP        */ kFlow,
    /* 42 SWITCH      */ kFlow,
    /* 43 BRING       */ {CmdBring, kCmdComplete},
    /* 44 TITLE       */ {CmdTitle, kCmdComplete},
    /* 45 SAVECTRL    */ {CmdSaveCtrl, kCmdComplete},
    /* 46 MASK        */ {CmdMask, kCmdYield},
    /* 47 MAP         */ {CmdMap, kCmdYield},
    /* 48 DBG_MODE    */ kNothing,
    /* 49 GAMECLR     */ {CmdGameClear, kCmdComplete},
    /* 50 EXITGAME    */ {CmdExitGame, kCmdYield},
    /* 51 LOAD        */ {CmdLoad, kCmdYield},
    /* 52 WHIPPER     */ {CmdWhipper, kCmdStay},
    /* 53 SETNAME     */ {CmdSetName, kCmdYield},
    /* 54 CONFIG      */ {CmdConfig, kCmdYield},
    /* 55 VIEWER      */ {CmdViewer, kCmdYield},
    /* 56 OVR         */ {CmdOvr, kCmdComplete},
    /* 57 WATCH       */ kNothing,
    /* 58 OBJECT      */ {CmdObject, kCmdComplete},
    /* 59 OBJ_LOAD    */ {CmdObjLoad, kCmdComplete},
    /* 60 OBJ_SET     */ {CmdObjState, kCmdComplete},
    /* 61 OBJ_SET pos */ {CmdObjPos, kCmdComplete},
    /* 62 OBJ_PACK    */ {CmdObjPack, kCmdComplete},
    /* 63 OBJ_ANIM    */ {CmdAnimState, kCmdComplete},
    /* 64 OBJ_ANIM pos*/ {CmdAnimPos, kCmdComplete},
    /* 65 ANIM        */ kNothing,
    /* 66 MAINTENANCE */ kNothingYields,
    /* 67 BREAK       */ kFlow,
    /* 68 MAKE_MASK   */ {CmdMakeMask, kCmdComplete},
    /* 69 TW_SET      */ kNothing,
    /* 70 WEB         */ {CmdWeb, kCmdYield},
};
