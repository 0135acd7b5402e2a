// Scene, transition and object commands: operand reading and the calls into the graphics units.
#include "graphics/graph_cmd.h"

#include <algorithm>

#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "script/script.h"
#include "script/script_step.h"

namespace {

// Turns script command records into graphics work. Handlers read their operands in record order,
// answer kCmdBad when the record is flagged bad or an index is out of range, and change state only
// after that check. Background, sprite, mask and overlay commands then call the graphics units.
// Object and animation commands mostly write values straight into script.SystemVars, from which
// DrawObjects takes depth and position when a frame is composed. CmdMask, and backgrounds with a
// non-zero transition, return kCmdYield instead of kCmdComplete.
constexpr int kSimpleTransitionsSetting = 55 + 7; // GlobalInts index of the SimpleTransitions setting
constexpr int kAnimationCount = 20;               // animation records of S400..S799
constexpr int kAnimationStride = 20;
// Four leading values and 8 pairs fill the stride exactly: 4 + 2 * 8 = 20, so the last pair lands
// in s[18] and s[19]. Raising this count alone would write into the next record.
constexpr int kAnimationPairs = 8; // value pairs one animation record holds

void HideNamePlate() {
    if (interp.Calls.HideNamePlate) interp.Calls.HideNamePlate();
}

// The transition byte: 0 starts none, anything else is passed on.
int Transition(int t) {
    return t != 0 ? t : -1;
}

CommandResult Background(CommandRecord& r, bool clearSprites) {
    int t = CommandReadU8(r);
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    HideNamePlate();
    // The setting replaces every non-zero transition by 4 unless the forced variable is set. A 0
    // stays 0, so that command still completes without yielding.
    if (script.GlobalInts[kSimpleTransitionsSetting] && t != 0 &&
        script.SystemVars[kTransitionForcedVar] == 0)
        t = 4; // the simple kind: the held capture is released and the picture changes at once
    if (clearSprites) {
        ClearSprites(0);
        // t may already have been replaced: with simple transitions a script's 1 has become 4 and
        // hides the window, while an unreplaced 1 leaves it alone.
        if (t > 1) script.SystemVars[kSysWindowShown] = 0;
    }
    SetBackground(name, Transition(t));
    return t != 0 ? kCmdYield : kCmdComplete;
}

// The index comes from one byte, so values up to 255 can arrive. Object 49 starts at S396, and
// S400 already belongs to animation 0.
bool ObjectIndex(int k) {
    return k >= 0 && k < kMaxObjects;
}
bool AnimationIndex(int k) {
    return k >= 0 && k < kAnimationCount;
}

} // namespace

CommandResult CmdBg(CommandRecord& r) {
    return Background(r, true);
}
CommandResult CmdBgKeep(CommandRecord& r) {
    return Background(r, false);
}

CommandResult CmdSpr(CommandRecord& r) {
    int t = CommandReadU8(r);
    int n = CommandReadU8(r);
    std::string names[kSpritePositionCount];
    // All n names are consumed even when there are more than positions, which keeps the read
    // position right; the surplus is dropped.
    for (int i = 0; i < n; i++) {
        std::string s = CommandReadString(r);
        if (i < kSpritePositionCount) names[i] = s;
    }
    if (r.bad) return kCmdBad;
    HideNamePlate();
    // Kept positions count too: the names "a", "-" give a count of 2 and leave SpriteNames[1] as
    // it was. An empty name is stored, unlike "-".
    graph.SpriteCount = std::min(n, kSpritePositionCount);
    for (int i = 0; i < graph.SpriteCount; i++)
        if (names[i] != "-") graph.SpriteNames[i] = names[i]; // "-" keeps the position's sprite
    SetSprites(Transition(t));
    return kCmdComplete;
}

CommandResult CmdClrs(CommandRecord& r) {
    int t = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    ClearSprites(t);
    return kCmdComplete;
}

CommandResult CmdShake(CommandRecord& r) {
    int kind = CommandReadU8(r);
    int amplitude = CommandReadS16(r);
    int length = CommandReadS16(r);
    if (r.bad) return kCmdBad;
    StartShake(kind, amplitude, length);
    return kCmdComplete;
}

CommandResult CmdMask(CommandRecord& r) {
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    SetTransitionMask(name);
    return kCmdYield;
}

CommandResult CmdOvr(CommandRecord& r) {
    int t = CommandReadU8(r);
    std::string name = CommandReadString(r);
    if (r.bad) return kCmdBad;
    SetOverlay(name, Transition(t));
    return kCmdComplete;
}

CommandResult CmdObject(CommandRecord& r) {
    int mode = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    ObjectCommand(mode);
    return kCmdComplete;
}

CommandResult CmdObjLoad(CommandRecord& r) {
    int k = CommandReadU8(r);
    std::string name = CommandReadString(r);
    if (r.bad || !ObjectIndex(k)) return kCmdBad;
    ObjectLoad(k, name);
    return kCmdComplete;
}

CommandResult CmdObjState(CommandRecord& r) {
    int k = CommandReadU8(r);
    int state = CommandReadU8(r);
    if (r.bad || !ObjectIndex(k)) return kCmdBad;
    // This value is the depth DrawObjects compares with its argument, so 0 takes the object out of
    // both passes.
    script.SystemVars[kObjectVarBase + 4 * k] = state;
    return kCmdComplete;
}

CommandResult CmdObjPos(CommandRecord& r) {
    int k = CommandReadU8(r);
    int x = CommandReadU16(r);
    int y = CommandReadU16(r);
    if (r.bad || !ObjectIndex(k)) return kCmdBad;
    int32_t* o = &script.SystemVars[kObjectVarBase + 4 * k];
    // Depth 0 matches neither drawing pass, so placing such an object raises it to 1. A depth of 2
    // is kept.
    if (o[0] == 0) o[0] = 1;
    // The operand codes are resolved here and the resulting values stored, after the index check.
    o[2] = ReadOperand(x);
    o[3] = ReadOperand(y);
    return kCmdComplete;
}

CommandResult CmdObjPack(CommandRecord& r) {
    int k = CommandReadU8(r);
    int m = CommandReadU8(r);
    int pairs[kAnimationPairs][2] = {};
    // Pairs go to a local array first, so a bad record leaves the variables untouched. Pairs past
    // the eighth are read and dropped.
    for (int i = 0; i < m; i++) {
        int a = CommandReadS16(r), b = CommandReadS16(r);
        if (i < kAnimationPairs) pairs[i][0] = a, pairs[i][1] = b;
    }
    if (r.bad || !AnimationIndex(k)) return kCmdBad;
    int32_t* s = &script.SystemVars[kAnimationVarBase + kAnimationStride * k];
    s[3] = m;
    for (int i = 0; i < std::min(m, kAnimationPairs); i++) {
        s[4 + 2 * i] = pairs[i][0];
        s[5 + 2 * i] = pairs[i][1];
    }
    return kCmdComplete;
}

CommandResult CmdAnimState(CommandRecord& r) {
    int k = CommandReadU8(r);
    int state = CommandReadU8(r);
    if (r.bad || !AnimationIndex(k)) return kCmdBad;
    script.SystemVars[kAnimationVarBase + kAnimationStride * k] = state;
    return kCmdComplete;
}

CommandResult CmdAnimPos(CommandRecord& r) {
    int k = CommandReadU8(r);
    int x = CommandReadU16(r);
    int y = CommandReadU16(r);
    if (r.bad || !AnimationIndex(k)) return kCmdBad;
    int32_t* s = &script.SystemVars[kAnimationVarBase + kAnimationStride * k];
    // State 0 becomes 1 and other states stay. Unlike an object's, the position directly follows
    // the state, in s[1] and s[2].
    if (s[0] == 0) s[0] = 1;
    s[1] = ReadOperand(x);
    s[2] = ReadOperand(y);
    return kCmdComplete;
}

CommandResult CmdMakeMask(CommandRecord& r) {
    int kind = CommandReadU8(r);
    if (r.bad) return kCmdBad;
    MakeMask(kind);
    return kCmdComplete;
}
