// Fuzz target: set lists and scene names from arbitrary bytes. The first byte picks a transition
// and a sprite draw order, the rest is split into lines: the first half becomes the background
// set list, the second the sprite set list. Every "#" line is set as a background and as a
// sprite, then frames are composed (with the transition running), and the snapshot and set
// pictures are built. Pictures come from no archive, so only solid colours load; the set
// parsing, the failure paths and the transition steps are what runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/global.h"
#include "graphics/graph.h"
#include "graphics/makescr.h"
#include "graphics/mmx.h"
#include "platform/platform.h"
#include "script/script.h"

namespace {
void Quiet(int, const std::string&, int, const std::string&) {}
constexpr int kW = 64, kH = 48;
constexpr size_t kMaxLines = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SetScriptErrorObserver(Quiet);
        PlatHeadlessSet(true);
        PlatDisplayModeSet(kW, kH, 32, 60);
        if (!PlatInit()) return 0;
        global.GameWidth = kW;
        global.GameHeight = kH;
        GraphInit();
        started = true;
    }
    if (size == 0) return 0;
    global.GameMode = 1;
    global.SkipHeld = 0;
    script.SystemVars[kSpriteDrawOrderVar] = data[0] & 7;
    script.SystemVars[kTransitionSpeedVar] = (data[0] >> 3) & 7;
    SpritePositionTableCompute();

    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 1; i < size && lines.size() < kMaxLines; i++) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    if (!line.empty() && lines.size() < kMaxLines) lines.push_back(line);
    graph.BackgroundSetNames.assign(lines.begin(), lines.begin() + lines.size() / 2);
    graph.SpriteSetNames.assign(lines.begin() + lines.size() / 2, lines.end());

    int n = 0;
    for (const std::string& l : lines) {
        if (l.empty() || (l[0] != '#' && l[0] != 'S' && l[0] != 's')) continue;
        SetBackground(l, (data[0] * 7 + n) % 20);
        graph.SpriteCount = 1 + n % 5;
        graph.SpriteNames[n % 5] = l;
        SetSprites(-1);
        SetOverlay(l, -1);
        int set = ComposeSet(l);
        CpuImageDelete(set);
        for (int f = 0; f < 3; f++)
            ComposeFrame();
        n++;
    }
    int snap = ComposeSnapshot();
    CpuImageDelete(snap);
    EndTransition();
    global.RerunScript = 0;
    ClearSprites(-1);
    LoadCachedImage("");
    return 0;
}
