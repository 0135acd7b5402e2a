// Choices and click maps: opening them from the interpreter's menu tables, hover, the pick,
// closing, and their layers of the frame and of the save snapshot.
#include "text/select.h"

#include <algorithm>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "script/script.h"
#include "text/text.h"
#include "text/win.h"

SelectState selectState;

namespace {

SelectState& sel = selectState;

int Depth() {
    return std::clamp(interp.BlockDepth, 0, kMenuDepths - 1);
}

void ForgetDrawables() {
    sel.ChoiceBackImage = sel.ChoiceBackHoverImage = -1;
    sel.MapBaseImage = sel.MapHoverImage = -1;
    for (int i = 0; i < kMaxChoices; i++)
        sel.ChoiceTextImage[i] = sel.ChoiceTextHoverImage[i] = -1;
}

void UploadChoices() {
    GpuImageReplace(sel.ChoiceBackImage, win.ChoiceBack);
    GpuImageReplace(sel.ChoiceBackHoverImage, win.ChoiceBackHover);
    for (int i = 0; i < sel.ChoiceCount; i++) {
        GpuImageReplace(sel.ChoiceTextImage[i], sel.ChoiceText[i]);
        GpuImageReplace(sel.ChoiceTextHoverImage[i], sel.ChoiceTextHover[i]);
    }
}

void UploadMap() {
    GpuImageReplace(sel.MapBaseImage, sel.MapBase);
    GpuImageReplace(sel.MapHoverImage, sel.MapHover);
}

void SnapshotChoices(int image) {
    for (int i = 0; i < sel.ChoiceCount; i++) {
        BlendOnto(image, sel.ChoiceRects[i].x1, sel.ChoiceRects[i].y1, win.ChoiceBack);
        BlendOnto(image, sel.ChoiceRects[i].x1, sel.ChoiceRects[i].y1, sel.ChoiceText[i]);
    }
}

void SnapshotClickMap(int image) {
    BlendOnto(image, 0, 0, sel.MapBase);
}

void AutoSave() {
    if (sel.Actions.AutoSave) sel.Actions.AutoSave(kChoiceAutoSaveSlot);
}

// Draws one caption into its picture (created at the box size when it does not exist yet).
void Caption(int& picture, const std::string& caption, int w, int h, uint32_t colour) {
    if (picture < 0) picture = CpuImageCreate(w, h);
    CpuImageFill(picture, 0, 0, 0, 0);
    DrawTextCentred(caption, settings.DialogOffsets[4], text.GlyphCell, TextSurfaceOf(picture), colour);
}

} // namespace

void SelectInit() {
    // Earlier handles are dead or belong to a released image set: mark them as none.
    SelectActions actions = sel.Actions;
    sel = SelectState{};
    sel.Actions = actions;
    sel.MapBase = sel.MapHover = -1;
    for (int i = 0; i < kMaxChoices; i++)
        sel.ChoiceText[i] = sel.ChoiceTextHover[i] = -1;
    ForgetDrawables();
    composeHooks.Choices = DrawChoices;
    composeHooks.ClickMap = DrawClickMap;
    composeHooks.SnapshotChoices = SnapshotChoices;
    composeHooks.SnapshotClickMap = SnapshotClickMap;
    // Every drawable restore (also the display-mode switch, which re-makes no screen) brings an
    // open choice or map back at once; the full restore's own hooks then upload them again.
    restoreHooks.ForgetChoices = [] {
        ForgetDrawables();
        if (global.GameMode == 2) UploadChoices();
        if (global.GameMode == 3) UploadMap();
    };
    restoreHooks.Choices = UploadChoices;
    restoreHooks.ClickMap = UploadMap;
    interp.Calls.OpenChoices = OpenChoices;
    interp.Calls.OpenClickMap = OpenClickMap;
}

void OpenChoices() {
    const int depth = Depth();
    sel.ChoiceCount = std::clamp(interp.MenuCounts[depth], 0, kMaxChoices);
    if (win.NamePlateState == 0) win.NamePlateText.clear();
    AutoSave();
    StartTransition(2); // the boxes fade in over the old picture
    int w = 0, h = 0;
    CpuImageSize(win.ChoiceBack, &w, &h);
    for (int i = 0; i < sel.ChoiceCount; i++) {
        const std::string& caption = interp.MenuTexts[depth][i];
        // A caption wider than its box is not drawn at all; the maker hears of it once, when the
        // choice opens.
        if (text.GlyphCell * static_cast<int>(caption.size()) / 2 > w)
            ReportScriptError(kScriptErrorRuntime,
                              "choice caption wider than its box, not drawn: " + caption);
        Caption(sel.ChoiceText[i], caption, w, h, kChoiceColour);
        Caption(sel.ChoiceTextHover[i], caption, w, h, kChoiceHoverColour);
        const int Y = settings.LayoutSets[0].FrameY / 2;
        ChoiceRect& r = sel.ChoiceRects[i];
        r.y1 = Y + (h + kChoiceGap) * i - (h + kChoiceGap) * sel.ChoiceCount / 2;
        r.y2 = r.y1 + h;
        r.x1 = (global.GameWidth - w) / 2;
        r.x2 = r.x1 + w;
    }
    UploadChoices();
    sel.HoveredChoice = 0;
    if (sel.ChoiceCount == 0) ReportScriptError(kScriptErrorRuntime, "choice block without a shown choice");
    global.GameMode = 2;
    UpdateChoiceHover();
}

bool ReadMapSection(const std::vector<std::string>& lines, const std::string& name, const uint8_t* shown,
                    int caseCount, MapSection& out) {
    out = MapSection{};
    const bool rules = !lines.empty() && lines[0] == kMapRuleLine;
    std::string header(1, ':');
    header += SjisUpper(name);
    size_t at = 0;
    while (at < lines.size() && !SjisEqualNoCase(lines[at], header))
        at++;
    if (at == lines.size()) return false;
    int choice = 0, shownBefore = 0;
    for (size_t i = at + 1; i < lines.size() && (lines[i].empty() || lines[i][0] != ':'); i++) {
        const std::string& line = lines[i];
        if (line.compare(0, 4, "GRA:") == 0) {
            out.HasPictures = true;
            out.Base = GetField(line, 1);
            out.Hover = GetField(line, 2);
            continue;
        }
        // Choice line j belongs to the choice written at that place in the block; only a shown
        // choice's line can be an area, and the area picks that very choice.
        const int j = choice++;
        if (j >= caseCount || !shown[j]) continue;
        shownBefore++;
        if (!rules || line.empty() || line[0] != '*' || out.AreaCount >= kMaxChoices) continue;
        const int k = out.AreaCount++;
        ChoiceRect& r = out.Rects[k];
        r = ChoiceRect{GetFieldNumber(line, 1), GetFieldNumber(line, 2), GetFieldNumber(line, 3),
                       GetFieldNumber(line, 4)};
        out.SourceX[k] = GetField(line, 5).empty() ? r.x1 : GetFieldNumber(line, 5);
        out.SourceY[k] = GetField(line, 6).empty() ? r.y1 : GetFieldNumber(line, 6);
        out.Choice[k] = shownBefore;
    }
    return true;
}

void OpenClickMap(const std::string& name) {
    if (script.SystemVars[kSysStoryState] == 1) AutoSave();
    // A map that cannot be shown has nothing to pick: the story goes on after the block, as a
    // block without a taken case does (its closing record ends it).
    auto skipBlock = [] {
        script.ScriptSlots[0].position =
            interp.BlockEnd[std::clamp(interp.BlockDepth, 0, kBlockEndSlots - 1)];
    };
    if (OpenScript(kMapList, 1)) return skipBlock(); // reported by the loader
    MapSection m;
    if (!ReadMapSection(script.ScriptSlots[1].strings, name, interp.MenuShown,
                        std::min(interp.MenuCaseCount, kMaxCases), m)) {
        ReportScriptError(kScriptErrorRuntime, "click map not found: " + name);
        sel.HoveredChoice = 0;
        return skipBlock();
    }
    CpuImageRelease(sel.MapBase);
    CpuImageRelease(sel.MapHover);
    if (m.HasPictures) {
        sel.MapBase = LoadImage(m.Base);
        sel.MapHover = LoadImage(m.Hover);
    }
    const int k = m.AreaCount;
    for (int i = 0; i < k; i++) {
        sel.ChoiceRects[i] = m.Rects[i];
        sel.MapAreaSourceX[i] = m.SourceX[i];
        sel.MapAreaSourceY[i] = m.SourceY[i];
        sel.MapAreaChoice[i] = m.Choice[i];
        sel.MapHoverFade[i] = 0;
    }
    sel.ChoiceCount = k;
    sel.HoveredChoice = 0;
    global.GameMode = 3;
    UploadMap();
    UpdateChoiceHover();
}

void UpdateChoiceHover() {
    sel.HoveredChoice = 0;
    for (int i = 0; i < sel.ChoiceCount; i++) {
        const ChoiceRect& r = sel.ChoiceRects[i];
        if (input.MouseX >= r.x1 && input.MouseX < r.x2 && input.MouseY >= r.y1 && input.MouseY < r.y2) {
            sel.HoveredChoice = i + 1;
            return;
        }
    }
}

bool PickChoice() {
    if (sel.HoveredChoice <= 0 || sel.HoveredChoice > sel.ChoiceCount) return false;
    const int depth = Depth();
    const int index = global.GameMode == 3 ? sel.MapAreaChoice[sel.HoveredChoice - 1] : sel.HoveredChoice;
    script.ScriptSlots[0].position = interp.MenuTargets[depth][std::clamp(index, 1, kMaxChoices)];
    if (global.GameMode == 2)
        CloseChoices();
    else
        CloseClickMap();
    global.GameMode = 1;
    return true;
}

void CloseChoices() {
    GpuImageRelease(sel.ChoiceBackImage);
    GpuImageRelease(sel.ChoiceBackHoverImage);
    for (int i = 0; i < kMaxChoices; i++) {
        CpuImageRelease(sel.ChoiceText[i]);
        CpuImageRelease(sel.ChoiceTextHover[i]);
        GpuImageRelease(sel.ChoiceTextImage[i]);
        GpuImageRelease(sel.ChoiceTextHoverImage[i]);
    }
    sel.ChoiceCount = 0;
    sel.HoveredChoice = 0;
    NextPage(); // the page that asked the question goes to the backlog
}

void CloseClickMap() {
    sel.HoveredChoice = 0;
    std::fill(std::begin(sel.MapHoverFade), std::end(sel.MapHoverFade), 0);
    // The map stays on screen as the background until the next background command.
    if (sel.MapBase >= 0) {
        if (graph.BackgroundImage >= 0) GpuImageDelete(graph.BackgroundImage);
        graph.BackgroundImage = GpuImageFromCpu(sel.MapBase);
        // The drawable no longer shows the background's source, so that the next background
        // command uploads its picture even when it names the background of before the map.
        graph.BackgroundSource = -1;
    }
    CpuImageRelease(sel.MapBase);
    CpuImageRelease(sel.MapHover);
    GpuImageRelease(sel.MapBaseImage);
    GpuImageRelease(sel.MapHoverImage);
    sel.ChoiceCount = 0;
}

void DrawChoices() {
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    for (int i = 0; i < sel.ChoiceCount; i++) {
        const bool hovered = i + 1 == sel.HoveredChoice;
        const int x = ox + sel.ChoiceRects[i].x1, y = oy + sel.ChoiceRects[i].y1;
        GpuImageDraw(
            x, y, hovered && sel.ChoiceBackHoverImage >= 0 ? sel.ChoiceBackHoverImage : sel.ChoiceBackImage,
            1);
        GpuImageDraw(x, y, hovered ? sel.ChoiceTextHoverImage[i] : sel.ChoiceTextImage[i], 1);
    }
}

void DrawClickMap() {
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    GpuImageDraw(ox, oy, sel.MapBaseImage, 0);
    DrawObjects(1);
    for (int i = 0; i < sel.ChoiceCount; i++) {
        const ChoiceRect& r = sel.ChoiceRects[i];
        int opacity;
        if (i + 1 == sel.HoveredChoice) {
            sel.MapHoverFade[i] = kMapHoverFadeFrames;
            opacity = 255;
        } else if (sel.MapHoverFade[i] > 0) {
            opacity = std::min(255, sel.MapHoverFade[i] * 16);
            sel.MapHoverFade[i]--;
        } else {
            continue;
        }
        PlatBlendSet(kPlatBlendAlpha, opacity);
        GpuImageDrawPart(ox + r.x1, oy + r.y1, sel.MapAreaSourceX[i], sel.MapAreaSourceY[i], r.x2 - r.x1,
                         r.y2 - r.y1, sel.MapHoverImage, 1);
    }
    PlatBlendSet(kPlatBlendAlpha, 255);
    DrawObjects(2);
}
