// Log: the backlog lists and their page hand-over, the backlog screen and the page-back view.
//
// [SECTION] Lists: AppendBacklog, the page hand-over
#include "screens/log.h"

#include <algorithm>

#include "text/text.h"

BacklogState backlog;

namespace {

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

// [SECTION] Lists

void BacklogInit() {
    backlog = BacklogState{};
    // One trim's worth of room beyond the capacity, so appending never moves the lists.
    backlog.Texts.reserve(kBacklogCapacity + 1);
    backlog.Scenes.reserve(kBacklogCapacity + 1);
    backlog.Speakers.reserve(kBacklogCapacity + 1);
    text.Window.PageFinished = TakePage;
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
