// System panel: opening the yes/no panel with its message and buttons, its drawing, the notice's
// fade, the name entry, the pointer, the click and the kinds' yes actions.
#include "screens/system_panel.h"

#include <algorithm>

#include "core/global.h"
#include "core/init.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "platform/plat_display.h"
#include "resources/file.h"
#include "resources/sub.h"
#include "screens/system.h"
#include "script/script.h"
#include "script/script_step.h"
#include "text/text.h"

PanelState panel;

const char* const kPanelPictureNames[kPanelPictureCount] = {
    "sys_panel",    "sys_panel_o1", "sys_panel_o2", "sys_panel_y1",
    "sys_panel_y2", "sys_panel_n1", "sys_panel_n2",
};

namespace {

constexpr uint32_t kMessageColour = 0xFFFFFFFF;
constexpr int kButtonLift = 16; // the buttons sit this far above the panel's bottom edge

// The labels of the drawn buttons (Shift-JIS): "OK", "はい", "いいえ", by picture.
const char* const kDrawnButtonLabels[kPanelPictureCount] = {
    "",
    "OK",
    "OK",
    "\x82\xcd\x82\xa2",
    "\x82\xcd\x82\xa2",
    "\x82\xa2\x82\xa2\x82\xa6",
    "\x82\xa2\x82\xa2\x82\xa6",
};

void Quit() {
    ReturnToStory();
    global.QuitRequested = 1;
}
void ToTitle() {
    ReturnToStory();
    JumpToScript("stitle", 0); // a game without the title script reports it and runs on
}
void SaveLoadYes() {
    if (panel.ConfirmSaveLoad) panel.ConfirmSaveLoad();
}
void EndRecollectionYes() {
    ReturnToStory();
    if (interp.Calls.EndRecollection) interp.Calls.EndRecollection();
}

// The kinds: question (Shift-JIS), the buttons shown, and what yes does.
enum PanelButtons { kNoButtons, kOkButton, kYesNoButtons };
struct PanelKind {
    const char* question;
    PanelButtons buttons;
    void (*yes)();
};
const PanelKind kPanelKinds[] = {
    /* 0 */ {"", kNoButtons, nullptr},
    /* 1 名前を変更しますか？ */
    {"\x96\xbc\x91\x4f\x82\xf0\x95\xcf\x8d\x58\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", kOkButton, nullptr},
    /* 2 ゲームを終了しますか？ */
    {"\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48",
     kYesNoButtons, Quit},
    /* 3 タイトルへ戻りますか？ */
    {"\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x82\xa9\x81\x48",
     kYesNoButtons, ToTitle},
    /* 4 上書きしますか？ */
    {"\x8f\xe3\x8f\x91\x82\xab\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", kYesNoButtons, SaveLoadYes},
    /* 5 削除しますか？ */
    {"\x8d\xed\x8f\x9c\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", kYesNoButtons, SaveLoadYes},
    /* 6 セーブしました */ {"\x83\x5a\x81\x5b\x83\x75\x82\xb5\x82\xdc\x82\xb5\x82\xbd", kNoButtons, nullptr},
    /* 7 ロードしますか？ */
    {"\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", kYesNoButtons, SaveLoadYes},
    /* 8 回想を終了しますか？ */
    {"\x89\xf1\x91\x7a\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", kYesNoButtons,
     EndRecollectionYes},
};
constexpr int kPanelKindCount = sizeof kPanelKinds / sizeof kPanelKinds[0];

const PanelKind& Kind() {
    const int k = global.DialogKind;
    return kPanelKinds[k > 0 && k < kPanelKindCount ? k : 0];
}

int opened; // AskPanel calls so far: a yes action that asked again keeps its new panel

void Upload() {
    for (int i = 0; i < kPanelPictureCount; i++)
        GpuImageReplace(panel.Images[i], panel.Pictures[i]);
    GpuImageReplace(panel.MessageImage, panel.MessagePicture);
}

void ReleaseAll() {
    for (int i = 0; i < kPanelPictureCount; i++) {
        GpuImageRelease(panel.Images[i]);
        CpuImageRelease(panel.Pictures[i]);
    }
    GpuImageRelease(panel.MessageImage);
    CpuImageRelease(panel.MessagePicture);
    TextInputDelete(panel.TextInput);
    panel.TextInput = -1;
}

// The pictures, each missing one drawn: the panel at its default size (within the game), the
// buttons at the OK picture's size.
void LoadPictures() {
    for (int i = 0; i < kPanelPictureCount; i++)
        panel.Pictures[i] = LoadImage(kPanelPictureNames[i]);
    panel.Width = std::min(kPanelDrawnWidth, global.GameWidth);
    panel.Height = std::min(kPanelDrawnHeight, global.GameHeight);
    if (panel.Pictures[kPanelBack] >= 0)
        CpuImageSize(panel.Pictures[kPanelBack], &panel.Width, &panel.Height);
    else
        panel.Pictures[kPanelBack] = DrawnSheet(panel.Width, panel.Height);
    panel.ButtonWidth = kPanelDrawnButtonWidth;
    panel.ButtonHeight = kPanelDrawnButtonHeight;
    if (panel.Pictures[kPanelOk] >= 0)
        CpuImageSize(panel.Pictures[kPanelOk], &panel.ButtonWidth, &panel.ButtonHeight);
    for (int i = kPanelOk; i < kPanelPictureCount; i++) {
        if (panel.Pictures[i] >= 0) continue;
        panel.Pictures[i] = CpuImageCreate(panel.ButtonWidth, panel.ButtonHeight);
        const bool pointed = i == kPanelOkPointed || i == kPanelYesPointed || i == kPanelNoPointed;
        DrawnButton(panel.Pictures[i], 0, 0, panel.ButtonWidth, panel.ButtonHeight, kDrawnButtonLabels[i],
                    pointed ? kDrawnPointed : kDrawnNormal);
    }
}

// The message's lines, split at line feeds and at the two characters "\n" (a single-byte
// backslash, never the trail byte of a double-byte character).
std::vector<std::string> MessageLines(const std::string& message) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < message.size(); i++) {
        const unsigned char c = message[i];
        if (c == '\n') {
            lines.emplace_back();
        } else if (c == '\\' && i + 1 < message.size() && message[i + 1] == 'n') {
            lines.emplace_back();
            i++;
        } else if (IsSjisLead(c) && i + 1 < message.size()) {
            lines.back() += message.substr(i, 2);
            i++;
        } else {
            lines.back() += char(c);
        }
    }
    return lines;
}

void DrawMessage(const std::string& message) {
    panel.MessagePicture = CpuImageCreate(panel.Width, panel.Height);
    CpuImageFill(panel.MessagePicture, 0, 0, 0, 0);
    // The first message-window layout's pitch; a file without one falls back to the glyph cell.
    int pitch = settings.LayoutSets[0].PitchX;
    if (pitch <= 0) pitch = text.GlyphCell;
    const std::vector<std::string> lines = MessageLines(message);
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; i++) {
        const int length = static_cast<int>(lines[i].size());
        const int x = (panel.Width - length * pitch / 2) / 2;
        const int y = panel.Height / 4 + kPanelLinePitch * i - 16 * n + 16;
        DrawTextLine(lines[i], x, y, kMessageColour, TextSurfaceOf(panel.MessagePicture), pitch);
    }
}

void StartNameInput() {
    TextInputDelete(panel.TextInput);
    panel.TextInput = TextInputCreate(kNameMaxBytes, 1, 0, 0);
    TextInputActivate(panel.TextInput);
}

// A name of double-byte characters only: every character starts with a lead byte and has its
// trail byte (so the length is even).
bool DoubleByteOnly(const std::string& name) {
    if (name.size() % 2 != 0) return false;
    for (size_t i = 0; i < name.size(); i += 2)
        if (!IsSjisLead(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void NameChanged() {
    const int changed = settings.Names[0] != settings.DefaultNames[0] ? 1 : 0;
    settings.NamesChanged = changed;
    script.SystemVars[kSysNamesChanged] = changed;
}

// Enter or the OK button: takes the field's text. An empty field gives the default name back (the
// game's own name is taken as it is); any other text must be double-byte characters only, else
// the field empties and the panel stays.
void TakeName() {
    std::string name = TextInputGet(panel.TextInput);
    if (name.empty()) {
        name = settings.DefaultNames[0];
    } else if (!DoubleByteOnly(name) || name.size() > kNameMaxBytes) {
        // A new, empty field at once (not a frame later), so that nothing typed meanwhile is lost.
        StartNameInput();
        ComposeChanged();
        return;
    }
    settings.Names[0] = name;
    NameChanged();
    ClosePanel();
}

void NameEntryStep(int ox, int oy) {
    switch (TextInputState(panel.TextInput)) {
    case -1: StartNameInput(); break;
    case 1: TakeName(); break;
    case 2:
        if (settings.Names[0].empty()) settings.Names[0] = settings.DefaultNames[0];
        NameChanged();
        ClosePanel();
        break;
    default:
        TextInputDraw(ox + panel.X + 80, oy + panel.Y + 3 * panel.Height / 4 - 20, panel.TextInput);
        TextInputDrawCandidates(ox + panel.X + 30, oy + panel.Y + panel.Height - 30, panel.TextInput);
        ComposeChanged(); // the cursor and the input method's composition change without telling
        break;
    }
}

bool Inside(int x, int y, int left, int top) {
    return x >= left && x < left + panel.ButtonWidth && y >= top && y < top + panel.ButtonHeight;
}

} // namespace

void PanelInit() {
    void (*confirm)() = panel.ConfirmSaveLoad;
    panel = PanelState{};
    panel.ConfirmSaveLoad = confirm;
    std::fill(std::begin(panel.Pictures), std::end(panel.Pictures), -1);
    std::fill(std::begin(panel.Images), std::end(panel.Images), -1);
    panel.MessagePicture = panel.MessageImage = panel.TextInput = -1;
    composeHooks.Panel = PanelFrame;
    restoreHooks.Panel = Upload;
}

const char* PanelQuestion(int kind) {
    return kind > 0 && kind < kPanelKindCount ? kPanelKinds[kind].question : "";
}

void AskPanel(const std::string& message, int kind) {
    FinishText();
    global.SkipHeld = 0;
    if (global.DialogKind != 0) ClosePanel();
    opened++;
    LoadPictures();
    DrawMessage(message);
    panel.X = (global.GameWidth - panel.Width) / 2;
    panel.Y = (global.GameHeight - panel.Height) / 2;
    const int base = panel.Y + panel.Height - panel.ButtonHeight;
    const int* d = settings.DialogOffsets;
    panel.YesX = panel.X + panel.Width / 4 + d[0] - panel.ButtonWidth / 2;
    panel.YesY = base + d[1] - kButtonLift;
    panel.NoX = panel.X + 3 * panel.Width / 4 + d[2] - panel.ButtonWidth / 2;
    panel.NoY = base + d[3] - kButtonLift;
    Upload();
    panel.Message = message;
    global.DialogKind = kind;
    panel.Pointed = 0;
    panel.Counter = 0;
    // A button that opens under the resting pointer is pointed at once: the pointer need not move
    // before a click answers (the window menu and the keys open panels without moving it).
    if (Kind().buttons == kYesNoButtons || Kind().buttons == kOkButton) PanelPointer();
    if (kind == kDialogTextInput) StartNameInput();
    ComposeChanged();
}

void PanelFrame() {
    if (global.DialogKind == 0) return;
    const int ox = global.ScreenOriginX, oy = global.ScreenOriginY;
    int opacity = 255;
    if (global.DialogKind == kDialogSaved) {
        const int c = ++panel.Counter;
        opacity = c <= 7 ? 32 * c : c <= 23 ? 255 : c <= 31 ? 1023 - 32 * c : 0;
        ComposeChanged();
        if (opacity == 0) return ClosePanel();
    }
    PlatBlendSet(kPlatBlendAlpha, opacity);
    GpuImageDraw(ox + panel.X, oy + panel.Y, panel.Images[kPanelBack], 1);
    GpuImageDraw(ox + panel.X, oy + panel.Y, panel.MessageImage, 1);
    PlatBlendSet(kPlatBlendAlpha, 255);
    switch (Kind().buttons) {
    case kYesNoButtons:
        GpuImageDraw(ox + panel.YesX, oy + panel.YesY,
                     panel.Images[panel.Pointed == 1 ? kPanelYesPointed : kPanelYes], 1);
        GpuImageDraw(ox + panel.NoX, oy + panel.NoY,
                     panel.Images[panel.Pointed == 2 ? kPanelNoPointed : kPanelNo], 1);
        break;
    case kOkButton:
        GpuImageDraw(ox + panel.NoX, oy + panel.NoY,
                     panel.Images[panel.Pointed == 2 ? kPanelOkPointed : kPanelOk], 1);
        NameEntryStep(ox, oy);
        break;
    default: break;
    }
}

void PanelPointer() {
    int pointed = 0;
    if (Inside(input.MouseX, input.MouseY, panel.YesX, panel.YesY)) pointed = 1;
    if (Inside(input.MouseX, input.MouseY, panel.NoX, panel.NoY)) pointed = 2;
    if (pointed != panel.Pointed) ComposeChanged();
    panel.Pointed = pointed;
}

void PanelClick(int pressed) {
    if (pressed & kButtonRight) return ClosePanel();
    if (!(pressed & kButtonLeft) || panel.Pointed == 0) return;
    const int kind = global.DialogKind;
    if (panel.Pointed == 2) {
        if (kind == kDialogTextInput) return TakeName();
        return ClosePanel();
    }
    if (kind == kDialogTextInput) return; // the yes place of the name entry holds no button
    const int asked = opened;
    if (Kind().yes) Kind().yes();
    if (opened == asked) ClosePanel();
}

void ClosePanel() {
    ReleaseAll();
    panel.Message.clear();
    panel.Pointed = 0;
    panel.Counter = 0;
    global.DialogKind = 0;
    ComposeChanged();
}
