// Log: the backlog lists and their page hand-over, the backlog screen and the page-back view.
//
// [SECTION] Lists: AppendBacklog, the page hand-over
// [SECTION] Display lines: the wrap of one entry
// [SECTION] Backlog screen: open, render, draw, pointer, scrolling, click, close
// [SECTION] Page-back view
#include "screens/log.h"

#include <algorithm>

#include "core/gamemain.h"
#include "core/global.h"
#include "core/init.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/plat_display.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "screens/system.h"
#include "script/script.h"
#include "script/script_step.h"
#include "sound/sound.h"
#include "text/text.h"

BacklogState backlog;

namespace {

constexpr const char* kBacklogBaseName = "sys_bl_base";
constexpr int kDialogOffsetBacklog = 5; // settings.DialogOffsets: the voice buttons' x offset

constexpr uint32_t kDrawnBaseFill = 0xFF000000u;               // behind the drawn panel of a missing base
constexpr int kButtonHeight = kBacklogBarY - kBacklogUpY;      // 46
constexpr int kBarHeight = kBacklogDownY - kBacklogBarY;       // 611
constexpr int kThumbHeight = kBarHeight - kBacklogThumbTravel; // 74: reaches the bar's end
constexpr int kVoiceButtonWidth = 56, kVoiceButtonHeight = 36; // the drawn voice button

// The stand-ins for missing parts, in the system's drawn look: buttons lettered in the small
// font; the thumb and the pointed parts in the pointed colour.
struct DrawnPart {
    int width, height;
    DrawnLook look;
    const char* label; // Shift-JIS
};
// By BacklogPart.
const DrawnPart kDrawnParts[kBacklogPartCount] = {
    {kBacklogBarWidth, kBarHeight, kDrawnNormal, ""},
    {kBacklogBarWidth, kThumbHeight, kDrawnPointed, ""},
    {kBacklogBarWidth, kButtonHeight, kDrawnNormal, "\x81\xa3"},  // ▲
    {kBacklogBarWidth, kButtonHeight, kDrawnPointed, "\x81\xa3"}, // ▲
    {kBacklogBarWidth, kButtonHeight, kDrawnNormal, "\x81\xa5"},  // ▼
    {kBacklogBarWidth, kButtonHeight, kDrawnPointed, "\x81\xa5"}, // ▼
    {kVoiceButtonWidth, kVoiceButtonHeight, kDrawnNormal, "VOICE"},
    {kVoiceButtonWidth, kVoiceButtonHeight, kDrawnPointed, "VOICE"},
};

int DrawnPartSheet(const DrawnPart& d) {
    const int image = CpuImageCreate(d.width, d.height);
    if (image >= 0) DrawnButton(image, 0, 0, d.width, d.height, d.label, d.look);
    return image;
}

// The stand-in for a missing "sys_bl_base": black at game size with a drawn panel behind the rows.
int DrawnBase() {
    int image = CpuImageCreate(global.GameWidth, global.GameHeight);
    if (image < 0) return -1;
    FillRect(image, 0, 0, global.GameWidth, global.GameHeight, kDrawnBaseFill);
    DrawnBox(image, kBacklogTextX - 8, kBacklogTextY - 8, kBacklogTextX + kBacklogTextWidth + 8,
             kBacklogTextY + kBacklogRows * kBacklogRowHeight + 8);
    return image;
}

// The part of an element in its normal or pointed state.
int Part(BacklogPart normal, bool pointed) {
    return backlog.Parts[pointed ? normal + 1 : normal].Image;
}

bool Live(int sheet) {
    int w = 0, h = 0;
    return CpuImageSize(sheet, &w, &h);
}

// A drawable of the picture's sheet, unless the one held is alive and made from that sheet.
void Upload(BacklogPicture& p) {
    int w = 0, h = 0;
    if (p.Image >= 0 && p.ImageOf == p.Sheet && GpuImageSize(p.Image, &w, &h)) return;
    GpuImageReplace(p.Image, p.Sheet);
    p.ImageOf = p.Sheet;
}

// Every picture of the screen ready to draw: the sheets made where missing or dead, then their
// drawables (opening, device restore).
void PreparePictures() {
    BacklogPicture& base = backlog.Base;
    if (!Live(base.Sheet)) {
        base.Sheet = LoadImage(kBacklogBaseName);
        if (base.Sheet < 0) base.Sheet = DrawnBase();
    }
    if (!Live(backlog.Text.Sheet)) backlog.Text.Sheet = CpuImageCreate(kBacklogTextWidth, kBacklogTextHeight);
    for (int i = 0; i < kBacklogPartCount; i++) {
        BacklogPicture& p = backlog.Parts[i];
        if (win.BacklogParts[i] >= 0) {
            if (p.Owned) CpuImageRelease(p.Sheet);
            p.Sheet = win.BacklogParts[i];
            p.Owned = 0;
        } else if (!p.Owned || !Live(p.Sheet)) {
            p.Sheet = DrawnPartSheet(kDrawnParts[i]);
            p.Owned = 1;
        }
        Upload(p);
    }
    Upload(base);
    Upload(backlog.Text);
}

void ForgetPicture(BacklogPicture& p) {
    p = BacklogPicture{-1, 0, -1, -1};
}

// The 16 rows from the scroll position: text into the text image, the voice of each header row.
void Render() {
    CpuImageFill(backlog.Text.Sheet, 0, 0, 0, 0);
    const TextSurface surface = TextSurfaceOf(backlog.Text.Sheet);
    const int count = (int)backlog.DisplayLines.size();
    const int pitch = settings.LayoutSets[0].PitchX;
    backlog.First = std::max(0, count - kBacklogRows - backlog.Scroll + 1);
    backlog.RowsRendered = 0;
    for (std::string& v : backlog.RowVoices)
        v.clear();
    for (int r = 0; r < kBacklogRows && backlog.First + r < count; r++) {
        const BacklogLine& line = backlog.DisplayLines[backlog.First + r];
        backlog.RowsRendered++;
        if (line.Header) backlog.RowVoices[r] = line.Voice;
        if (!line.Text.empty())
            DrawTextLine(line.Text, 0, kBacklogRowHeight * r, kGlyphWhite, surface, pitch);
    }
    GpuImageReplace(backlog.Text.Image, backlog.Text.Sheet);
    backlog.Text.ImageOf = backlog.Text.Sheet;
    backlog.ThumbOffset =
        count > kBacklogRows ? backlog.First * kBacklogThumbTravel / (count - kBacklogRows) : 0;
    BacklogPointer(); // the rows under the pointer may have changed
    ComposeChanged();
}

void ScrollUp() {
    if ((int)backlog.DisplayLines.size() - backlog.Scroll < 0) return;
    backlog.Scroll++;
    Render();
}

void ScrollDown() {
    if (backlog.Scroll <= 1) return;
    backlog.Scroll--;
    Render();
}

// The part before the first "," and the part after it (the whole and "" without a ",").
void SplitAtComma(const std::string& s, std::string& first, std::string& rest) {
    const size_t comma = s.find(',');
    first = s.substr(0, comma);
    rest = comma == std::string::npos ? std::string() : s.substr(comma + 1);
}

// NextPage's hand-over. A page with no line, speaker or voice is not remembered: NextPage also
// clears the page at start-up, at every window initialisation (a loaded game, the graphics
// reset) and after a choice whose page was already turned, and those blank pages would only
// push read text out of the backlog.
void TakePage() {
    if (text.PageLines.empty() && text.SpeakerName.empty() && text.PageVoice.empty()) return;
    std::string joined;
    for (size_t i = 0; i < text.PageLines.size(); i++) {
        if (i) joined += '\n';
        joined += text.PageLines[i];
    }
    AppendBacklog(joined, BacklogScene(), text.SpeakerName, text.PageVoice);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Lists

void BacklogInit() {
    backlog = BacklogState{};
    ForgetPicture(backlog.Base);
    ForgetPicture(backlog.Text);
    for (BacklogPicture& p : backlog.Parts)
        ForgetPicture(p);
    // One trim's worth of room beyond the capacity, so appending never moves the lists.
    backlog.Texts.reserve(kBacklogCapacity + 1);
    backlog.Scenes.reserve(kBacklogCapacity + 1);
    backlog.Speakers.reserve(kBacklogCapacity + 1);
    text.Window.PageFinished = TakePage;
    win.Actions.OpenBacklog = OpenBacklog;
    composeHooks.Screen[2] = DrawBacklog;
    restoreHooks.Screen[2] = PreparePictures;
}

void AppendBacklog(const std::string& text, const std::string& scene, const std::string& speaker,
                   const std::string& voice) {
    backlog.Texts.push_back(text);
    backlog.Scenes.push_back(scene);
    backlog.Speakers.push_back(speaker + "," + voice);
    if ((int)backlog.Texts.size() <= kBacklogCapacity) return;
    for (std::vector<std::string>* list : {&backlog.Texts, &backlog.Scenes, &backlog.Speakers}) {
        const size_t trim = std::min(list->size(), (size_t)kBacklogTrim);
        list->erase(list->begin(), list->begin() + (long)trim);
    }
}

std::string BacklogScene() {
    std::string scene = graph.BackgroundName;
    for (int i = 0; i < graph.SpriteCount && i < kSpritePositionCount; i++) {
        scene += ',';
        scene += graph.SpriteNames[i];
    }
    return scene;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Display lines

void BacklogEntryLines(const std::string& text, const std::string& speaker, int rowBytes,
                       std::vector<BacklogLine>& lines) {
    std::string name, voice;
    SplitAtComma(speaker, name, voice);
    if (!name.empty() || !voice.empty()) lines.push_back(BacklogLine{name, voice, true});
    const size_t limit = (size_t)std::max(2, rowBytes);
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        // The longest run of whole characters within the limit, or up to a "\n" (which the row
        // takes). A lead byte before a "\n" (or at the end) stands alone, so a broken character
        // never hides a "\n".
        size_t end = pos;
        bool newline = false;
        while (end < n) {
            if (text[end] == '\n') {
                newline = true;
                break;
            }
            const size_t len =
                IsSjisLead((unsigned char)text[end]) && end + 1 < n && text[end + 1] != '\n' ? 2 : 1;
            if (end - pos + len > limit) break;
            end += len;
        }
        // A row cut for its length keeps one character that may not begin a row (、。」…) at its
        // end, as the message window's own layout does: one full-width character more than the
        // limit still fits the text image (2e bytes at e = width ÷ pitch).
        if (!newline && end < n && end + 1 < n && IsSjisLead((unsigned char)text[end]) &&
            IsKinsoku((unsigned char)text[end] << 8 | (unsigned char)text[end + 1]))
            end += 2;
        // A row that ends right before a "\n" takes it: a full row never leaves an empty one.
        if (!newline && end < n && text[end] == '\n') newline = true;
        lines.push_back(BacklogLine{text.substr(pos, end - pos), std::string(), false});
        pos = end + (newline ? 1 : 0);
    }
    lines.push_back(BacklogLine{});
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Backlog screen

void OpenBacklog() {
    EnableSystemItems(3);
    global.SystemScreen = 2;
    backlog.Scroll = 1;
    backlog.Pointed = kBacklogPointedNone;
    PreparePictures();
    // Rows of 2e − 2 bytes, e the full-width characters of the text width at the window's pitch.
    const int e = kBacklogTextWidth / std::max(1, text.TextPitchX);
    const int rowBytes = 2 * e - 2;
    backlog.DisplayLines.clear();
    const size_t entries = std::min({backlog.Texts.size(), backlog.Scenes.size(), backlog.Speakers.size()});
    for (size_t i = 0; i < entries; i++)
        BacklogEntryLines(backlog.Texts[i], backlog.Speakers[i], rowBytes, backlog.DisplayLines);
    Render();
}

void DrawBacklog() {
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    const int p = backlog.Pointed;
    PlatBlendSet(kPlatBlendAlpha, 255);
    GpuImageDraw(ox, oy, backlog.Base.Image, 0);
    GpuImageDraw(ox + kBacklogBarX, oy + kBacklogBarY, backlog.Parts[kPartBar].Image, 1);
    GpuImageDraw(ox + kBacklogBarX, oy + kBacklogUpY, Part(kPartUp, p == kBacklogPointedUp), 1);
    GpuImageDraw(ox + kBacklogBarX, oy + kBacklogDownY, Part(kPartDown, p == kBacklogPointedDown), 1);
    GpuImageDraw(ox + kBacklogBarX, oy + kBacklogBarY + backlog.ThumbOffset, backlog.Parts[kPartThumb].Image,
                 1);
    GpuImageDraw(ox + kBacklogTextX, oy + kBacklogTextY, backlog.Text.Image, 1);
    const int vx = ox + settings.DialogOffsets[kDialogOffsetBacklog] + kBacklogVoiceX;
    for (int r = 0; r < kBacklogRows; r++)
        if (!backlog.RowVoices[r].empty())
            GpuImageDraw(vx, oy + kBacklogTextY + kBacklogRowHeight * r,
                         Part(kPartVoice, p == kBacklogPointedVoice + r), 1);
}

void BacklogPointer() {
    const int x = input.MouseX, y = input.MouseY;
    const int before = backlog.Pointed;
    backlog.Pointed = kBacklogPointedNone;
    if (x >= kBacklogBarX && x < kBacklogBarX + kBacklogBarWidth) {
        if (y > kBacklogUpY - 1 && y < kBacklogBarY)
            backlog.Pointed = kBacklogPointedUp;
        else if (y > kBacklogDownY - 1 && y < kBacklogDownY + kButtonHeight)
            backlog.Pointed = kBacklogPointedDown;
        else if (y > kBacklogBarY - 1 && y < kBacklogDownY)
            backlog.Pointed = kBacklogPointedBar;
    }
    for (int r = 0; r < kBacklogRows; r++) {
        const int top = kBacklogTextY + kBacklogRowHeight * r;
        if (!backlog.RowVoices[r].empty() && x >= kBacklogVoiceHitX1 && x < kBacklogVoiceHitX2 && y >= top &&
            y < top + kBacklogRowHeight)
            backlog.Pointed = kBacklogPointedVoice + r;
    }
    if (backlog.Pointed != before) ComposeChanged();
}

void BacklogWheel(int delta) {
    if (delta > 0)
        ScrollUp();
    else if (delta < 0)
        ScrollDown();
}

void BacklogHeld() {
    if (!(input.MouseButtons & kButtonLeft)) return;
    if (backlog.Pointed == kBacklogPointedUp) ScrollUp();
    if (backlog.Pointed == kBacklogPointedDown) ScrollDown();
}

void BacklogClick(int pressed) {
    if (pressed & kButtonRight) return CloseBacklog();
    if ((pressed & kButtonLeft) && backlog.Pointed >= kBacklogPointedVoice &&
        backlog.Pointed < kBacklogPointedVoice + kBacklogRows)
        PlayVoice(backlog.RowVoices[backlog.Pointed - kBacklogPointedVoice]);
}

void CloseBacklog() {
    std::vector<BacklogLine>().swap(backlog.DisplayLines);
    for (std::string& v : backlog.RowVoices)
        v.clear();
    backlog.Pointed = kBacklogPointedNone;
    global.SkipHeld = 0;
    global.SystemScreen = 0;
    EnableSystemItems(0);
    ComposeChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Page-back view

namespace {

// A scene's background. An empty name (pages before the story's first background) shows no
// background: the scene commands keep the old picture for it, which here would leave a newer
// page's picture behind the older text.
void ShowBackground(const std::string& name) {
    if (!name.empty()) return SetBackground(name, 4);
    GpuImageRelease(graph.BackgroundImage);
    graph.BackgroundSource = -1;
    graph.BackgroundPartCount = 0;
    graph.BackgroundName.clear();
}

// Entry Texts.size() − ViewIndex: its text in yellow, its scene, its voice and name plate.
void ShowEntry() {
    const int i = (int)backlog.Texts.size() - backlog.ViewIndex;
    if (i < 0) return;
    std::vector<std::string> lines;
    const std::string& t = backlog.Texts[i];
    for (size_t start = 0;;) {
        const size_t nl = t.find('\n', start);
        lines.push_back(t.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    RedrawPage(lines, kPageBackColour);
    if (i < (int)backlog.Scenes.size()) {
        const std::string& scene = backlog.Scenes[i];
        size_t comma = scene.find(',');
        ShowBackground(scene.substr(0, comma));
        for (std::string& s : graph.SpriteNames)
            s.clear();
        int count = 0;
        while (comma != std::string::npos && count < kSpritePositionCount) {
            const size_t start = comma + 1;
            comma = scene.find(',', start);
            graph.SpriteNames[count++] =
                scene.substr(start, comma == std::string::npos ? comma : comma - start);
        }
        graph.SpriteCount = count;
        SetSprites(4);
    }
    if (i < (int)backlog.Speakers.size()) {
        std::string name, voice;
        SplitAtComma(backlog.Speakers[i], name, voice);
        if (!voice.empty()) PlayVoice(voice);
        ShowNamePlate(name, (int)kPageBackColour);
    }
    ComposeChanged();
}

} // namespace

void OpenPageBack() {
    EnableSystemItems(3);
    FinishText();
    global.SystemScreen = 3;
    backlog.SavedSpriteCount = graph.SpriteCount;
    backlog.SavedBackground = graph.BackgroundName;
    for (int i = 0; i < kSpritePositionCount; i++)
        backlog.SavedSprites[i] = graph.SpriteNames[i];
    backlog.SavedPlateText = win.NamePlateText;
    backlog.SavedPlateState = win.NamePlateState;
    backlog.ViewIndex = 1;
    script.SystemVars[kSysWindowShown] = 1;
    ShowEntry();
}

void PageBackWheel(int delta) {
    if (delta > 0) {
        if ((int)backlog.Texts.size() - backlog.ViewIndex <= 0) return;
        backlog.ViewIndex++;
        return ShowEntry();
    }
    if (delta == 0) return;
    if (backlog.ViewIndex < 2) return ClosePageBack();
    backlog.ViewIndex--;
    ShowEntry();
}

void PageBackClick(int pressed) {
    if (pressed & kButtonRight) return ClosePageBack();
    if (pressed & kButtonLeft) PageBackWheel(-1);
}

void ClosePageBack() {
    graph.SpriteCount = backlog.SavedSpriteCount;
    for (int i = 0; i < kSpritePositionCount; i++)
        graph.SpriteNames[i] = backlog.SavedSprites[i];
    RedrawPage(text.PageLines, kGlyphWhite);
    ShowBackground(backlog.SavedBackground);
    SetSprites(4);
    ShowNamePlate(backlog.SavedPlateText, -1);
    win.NamePlateText = backlog.SavedPlateText;
    win.NamePlateState = backlog.SavedPlateState;
    global.SystemScreen = 0;
    global.SkipHeld = 0;
    EnableSystemItems(0);
    ComposeChanged();
}
