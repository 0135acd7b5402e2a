// Gamemain: the per-frame driver and the services that close screens and rebuild the screen side.
#include "core/gamemain.h"

#include "core/global.h"
#include "core/init.h"
#include "debug/debug_tools.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "screens/log.h"
#include "screens/save_screen.h"
#include "sound/sound.h"
#include "screens/config.h"
#include "screens/title_uniq.h"
#include "screens/view.h"
#include "script/script.h"
#include "script/script_step.h"
#include "text/text.h"
#include "text/select.h"
#include "text/win.h"

int FrameLagFromElapsed(int elapsedMs) {
    if (elapsedMs < kFrameMs) return 0;
    int lag = elapsedMs / kFrameMs;
    return lag > kMaxFrameLag ? 0 : lag;
}

int TimedWaitAfterFrame(int waitMs, int frameLag) {
    int left = waitMs - (kFrameMs + kFrameMs * frameLag);
    return left < 0 ? 0 : left;
}

namespace {

// The page turn of a click, auto mode or skip: the text unit's next page.
void TurnPage() {
    NextPage();
}

// Story mode's share of the frame: skip, the script slice or the auto-mode countdown, then the
// reveal of the page text.
void StoryStep() {
    if (global.SkipHeld) {
        if (global.ClickWait == 1) {
            TurnPage();
            global.ClickWait = 0;
        } else if (global.ClickWait == 2) {
            global.ClickWait = 0;
        }
    }
    if (global.ClickWait == 0) {
        RunScriptSlice(); // steps until one yields, an effect starts or the frame is 10 ms old
    } else if (global.ClickWait == 1 && global.AutoMode && global.AutoCountdown > 0) {
        global.AutoCountdown--;
        if (global.AutoCountdown == 0 && VoicePlaying()) global.AutoCountdown = 1; // let the voice finish
        if (global.AutoCountdown == 0) {
            global.ClickWait = 0;
            TurnPage();
        }
    }
    TextStep();
}

} // namespace

void RunFrame() {
    if (ProcessInput()) { // the input consumed the frame: only the composition runs
        ComposeFrame();
        return;
    }
    SoundFrame(); // fades, ducking, the music stream's refill
    if (global.WaitMs != 0) {
        global.WaitMs = TimedWaitAfterFrame(global.WaitMs, global.FrameLag);
    } else if (!EffectHoldsScript() && global.DialogKind == 0) {
        // A running effect stops the frame's game step only when S12 makes it hold the story:
        // with S12 = 2 the script and the text go on under a shake or a transition.
        if (global.SystemScreen == 0 && global.PreviousSystemScreen != 0) {
            RefreshQuickButtons();
        }
        global.PreviousSystemScreen = global.SystemScreen;
        switch (global.SystemScreen) {
        case 2: BacklogHeld(); break;
        case 0:
        case 7:
            if (global.GameMode == 1) StoryStep();
            break;
        default: break; // 1, 3, 4, 5 act on input only
        }
    }
    ComposeFrame();
}

void ReturnToStory() {
    switch (global.SystemScreen) {
    case 1: global.SystemScreen = 0; break;
    case 2: CloseBacklog(); break;
    case 3: ClosePageBack(); break;
    case 4: CloseSettings(false); break;
    case 5: CloseSaveLoad(); break;
    default: break;
    }
    script.SystemVars[kSysImageTint] = 0;
    if (script.SystemVars[kSysStoryState] == 2) { // a running recollection is left
        LeaveViewer();
        script.SystemVars[kSysStoryState] = 0;
    }
    if (global.GameMode >= 2 && global.GameMode <= 5) {
        if (global.GameMode == 2) CloseChoices();
        if (global.GameMode == 3) CloseClickMap();
        if (global.GameMode == 4) CloseMap();
        if (global.GameMode == 5) LeaveViewer();
        global.GameMode = 1;
    }
    global.ClickWait = 0;
    TurnPage();
}

void RebuildScreenState(bool full) {
    if (full) {
        CpuImageDeleteAll();
        LayoutDebugPanes(settings.DebugExtraWidth, settings.DebugExtraHeight);
        ReloadTransitionMask(); // the rule picture of the MASK command, by its name
        InitMessageWindow();
    }
    LoadCachedImage(""); // the empty name empties the cache
    RestoreGpuImages(full ? 1 : 0);
}
