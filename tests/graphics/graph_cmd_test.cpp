// Scene, transition and object commands run on hand-made records.
#include "graph_fixture.h"
#include "graphics/graph_cmd.h"
#include "script/script_step.h"

namespace {

class Commands : public GraphTest {
  protected:
    // Runs a handler on one record of `operands`, with the string table `strings`.
    CommandResult Run(CommandHandler handler, std::vector<uint8_t> operands,
                      std::vector<std::string> strings = {}) {
        ScriptSlot& s = script.ScriptSlots[0];
        s.strings = std::move(strings);
        std::copy(operands.begin(), operands.end(), s.code);
        s.codeLength = static_cast<int>(operands.size());
        CommandRecord r{&s, 0, 0, static_cast<int>(operands.size()), false};
        return handler(r);
    }
    static uint8_t Lo(int v) { return static_cast<uint8_t>(v & 0xFF); }
    static uint8_t Hi(int v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

    void ShowSprite() {
        graph.SpriteCount = 1;
        graph.SpriteNames[0] = "CH";
        SetSprites(-1);
        script.SystemVars[kSysWindowShown] = 1;
    }
};

int platesHidden = 0;

TEST_F(Commands, BackgroundTransitionsYieldAndClear) {
    Start({{"CH", 4, 4, 0xFFFFFFFF}});
    platesHidden = 0;
    interp.Calls.HideNamePlate = [] { platesHidden++; };
    struct Case {
        CommandHandler handler;
        int t, simple, forced;
        CommandResult result;
        int sprites, window, type;
    } cases[] = {
        {CmdBg, 0, 0, 0, kCmdComplete, 0, 1, 0},  // no transition: completes
        {CmdBg, 5, 0, 0, kCmdYield, 0, 0, 5},     // a wipe yields and hides the window
        {CmdBg, 1, 0, 0, kCmdYield, 0, 1, 1},     // t 1 keeps the window
        {CmdBgKeep, 2, 0, 0, kCmdYield, 1, 1, 2}, // BGKEEP keeps sprites and window
        {CmdBg, 9, 1, 0, kCmdYield, 0, 0, 0},     // simple transitions: 4 changes at once
        {CmdBg, 9, 1, 1, kCmdYield, 0, 0, 9},     // unless transitions are forced
        {CmdBg, 0, 1, 0, kCmdComplete, 0, 1, 0},  // and 0 stays 0
        {CmdBg, 137, 0, 0, kCmdYield, 0, 0, 127}, // a stored duration: the timed fade
    };
    for (const Case& c : cases) {
        EndTransition();
        global.RerunScript = 0;
        script.GlobalInts[55 + 7] = c.simple;
        script.SystemVars[kTransitionForcedVar] = c.forced;
        ShowSprite();
        EXPECT_EQ(Run(c.handler, {static_cast<uint8_t>(c.t), 0, 0}, {"S00F"}), c.result) << c.t;
        EXPECT_EQ(graph.SpriteCount, c.sprites) << c.t;
        EXPECT_EQ(script.SystemVars[kSysWindowShown], c.window) << c.t;
        EXPECT_EQ(mmx.TransitionType, c.type) << c.t;
        EXPECT_EQ(graph.BackgroundName, "S00F");
    }
    EXPECT_EQ(platesHidden, 8);
    // A record cut short is a bad operand.
    EXPECT_EQ(Run(CmdBg, {5}), kCmdBad);
    interp.Calls.HideNamePlate = nullptr;
}

TEST_F(Commands, SpriteNamesDashKeepsNoneClears) {
    Start({{"A", 4, 4, 0xFFFF0000}, {"B", 4, 4, 0xFF00FF00}, {"C", 4, 4, 0xFF0000FF}});
    graph.SpriteNames[0] = "A";
    graph.SpriteNames[1] = "B";
    graph.SpriteNames[2] = "A";
    // SPR t=0, three names: "C", "-", none (-1).
    EXPECT_EQ(Run(CmdSpr, {0, 3, 0, 0, 1, 0, 0xFF, 0xFF}, {"C", "-"}), kCmdComplete);
    EXPECT_EQ(graph.SpriteCount, 3);
    EXPECT_EQ(graph.SpriteNames[0], "C");
    EXPECT_EQ(graph.SpriteNames[1], "B");
    EXPECT_EQ(graph.SpriteNames[2], "");
    EXPECT_EQ(graph.Sprites[1].entryCount, 1);
    EXPECT_EQ(graph.Sprites[2].entryCount, 0);
    EXPECT_EQ(mmx.TransitionType, 0);
    // A sprite command during a running transition marks it as a sprite effect.
    StartTransition(2);
    Run(CmdSpr, {0, 1, 0, 0}, {"A"});
    EXPECT_EQ(global.EffectBusy, 3);
}

TEST_F(Commands, ShakeMaskAndOverlay) {
    Start({{"RULE", W, H, 0xFF808080}, {"OVL", 4, 4, 0xFFFFFFFF}});
    EXPECT_EQ(Run(CmdShake, {0, 0, 0, 15, 0}), kCmdComplete); // amplitude 0 -> 10, length 15 -> 1
    EXPECT_EQ(mmx.ShakeAmplitude, 10);
    EXPECT_EQ(mmx.ShakeTotal, 1);
    EXPECT_EQ(global.EffectBusy, 1);
    EXPECT_EQ(Run(CmdMask, {0, 0}, {"RULE"}), kCmdYield);
    EXPECT_GE(mmx.TransitionMask, 0);
    EXPECT_GE(mmx.TransitionRule, 0);
    EXPECT_EQ(Run(CmdMask, {0xFF, 0xFF}), kCmdYield);
    EXPECT_EQ(mmx.TransitionMask, -1);
    EXPECT_EQ(mmx.TransitionMaskName, "");
    EXPECT_EQ(Run(CmdMakeMask, {4}), kCmdComplete);
    EXPECT_GE(mmx.TransitionRule, 0);
    EXPECT_EQ(Run(CmdOvr, {0, 0, 0}, {"OVL"}), kCmdComplete);
    EXPECT_GE(graph.OverlayImage, 0);
    EXPECT_EQ(Run(CmdOvr, {0, 0xFF, 0xFF}), kCmdComplete);
    EXPECT_EQ(graph.OverlayImage, -1);
}

TEST_F(Commands, ObjectsAndAnimationValues) {
    Start({{"OBJ", 4, 4, 0xFFFFFFFF}});
    EXPECT_EQ(Run(CmdObjLoad, {7, 0, 0}, {"OBJ"}), kCmdComplete);
    EXPECT_GE(makescr.Objects[7].drawable, 0);
    // OBJ_SET k, x, y: operand codes 55100 + n are constants; the state becomes 1 when it was 0.
    EXPECT_EQ(Run(CmdObjPos, {7, Lo(55100 + 12), Hi(55100 + 12), Lo(55100 + 34), Hi(55100 + 34)}),
              kCmdComplete);
    EXPECT_EQ(script.SystemVars[200 + 28], 1);
    EXPECT_EQ(script.SystemVars[202 + 28], 12);
    EXPECT_EQ(script.SystemVars[203 + 28], 34);
    EXPECT_EQ(Run(CmdObjState, {7, 2}), kCmdComplete);
    EXPECT_EQ(script.SystemVars[200 + 28], 2);
    EXPECT_EQ(Run(CmdObjState, {50, 2}), kCmdBad); // no object 50
    // OBJ_PACK k, pairs: the values stay inside the animation's own record.
    std::vector<uint8_t> pack = {19, 10};
    for (int i = 0; i < 10; i++)
        pack.insert(pack.end(), {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(100 + i), 0});
    script.SystemVars[800] = 77;
    EXPECT_EQ(Run(CmdObjPack, pack), kCmdComplete);
    EXPECT_EQ(script.SystemVars[403 + 380], 10);
    EXPECT_EQ(script.SystemVars[404 + 380 + 14], 7);
    EXPECT_EQ(script.SystemVars[405 + 380 + 14], 107);
    EXPECT_EQ(script.SystemVars[800], 77);
    EXPECT_EQ(Run(CmdAnimState, {3, 5}), kCmdComplete);
    EXPECT_EQ(script.SystemVars[400 + 60], 5);
    EXPECT_EQ(Run(CmdAnimPos, {3, Lo(55101), Hi(55101), Lo(55102), Hi(55102)}), kCmdComplete);
    EXPECT_EQ(script.SystemVars[401 + 60], 1);
    EXPECT_EQ(script.SystemVars[402 + 60], 2);
    EXPECT_EQ(Run(CmdObject, {255}), kCmdComplete);
    EXPECT_EQ(makescr.Objects[7].drawable, -1);
}

} // namespace
