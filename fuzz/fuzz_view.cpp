// Fuzz target: the "_VIEW" reader on arbitrary list lines (split at newlines), for viewers 0..9
// and the start-up picture list. The checks: counts and places stay within their tables.
#include "screens/view.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    static ViewerDefinition d;
    for (int n = 0; n < kViewerTabs; n++) {
        if (!ReadViewer(lines, n, d)) continue;
        if (d.Type < 0 || d.Type > 3 || d.SetCount < 0 || d.SetCount > kViewerSets) __builtin_trap();
        if (d.CellWidth < 0 || d.CellHeight < 0) __builtin_trap();
    }
    std::vector<std::string> pictures;
    int first[kViewerTabs];
    ListViewerPictures(lines, pictures, first);
    for (int n = 1; n < kViewerTabs; n++)
        if (first[n] < first[n - 1] || first[n] > int(pictures.size())) __builtin_trap();
    return 0;
}
