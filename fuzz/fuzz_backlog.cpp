// Fuzz target: the backlog's display lines of one entry (text and speaker entries come from saved
// games). Byte 0 is the row size (signed), then the speaker entry up to the first zero byte and
// the page text after it. The checks: rows stay within the row size (one line-start character
// more at most), no row holds a newline, the rows together are the text without its newlines
// (no byte lost, none doubled), and the entry ends with its empty line.
#include "screens/log.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int rowBytes = (int8_t)data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t zero = rest.find('\0');
    const std::string speaker = rest.substr(0, zero);
    const std::string text = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    std::vector<BacklogLine> lines;
    BacklogEntryLines(text, speaker, rowBytes, lines);
    if (lines.empty() || lines.back().Header || !lines.back().Text.empty()) __builtin_trap();
    std::string joined;
    const size_t limit = (size_t)std::max(2, rowBytes) + 2;
    for (const BacklogLine& l : lines) {
        if (l.Header) continue;
        if (l.Text.size() > limit || l.Text.find('\n') != std::string::npos) __builtin_trap();
        joined += l.Text;
    }
    std::string expected = text;
    expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
    if (joined != expected) __builtin_trap();
    return 0;
}
