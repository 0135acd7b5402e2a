// Fuzz target: the saved-game reader on arbitrary bytes, with the thumbnail size taken from the
// file (as `akaritool save dump` reads) and with a game's fixed one (as loading does). A record
// it accepts has its whole variable blocks and three backlog lists of one length, and writes
// back to a file of the same layout.
#include "screens/save.h"

#include <cstdint>

namespace {

void Check(const uint8_t* data, size_t size, int thumbnailBytes) {
    static SlotRecord record;
    static std::vector<uint8_t> again;
    if (!DecodeSlot(data, size, thumbnailBytes, record)) return;
    if (record.Variables.size() != static_cast<size_t>(kSlotVariableBytes)) __builtin_trap();
    if (record.BacklogScenes.size() != record.BacklogTexts.size() ||
        record.BacklogSpeakers.size() != record.BacklogTexts.size())
        __builtin_trap();
    int thumb = static_cast<int>(record.Thumbnail.size());
    EncodeSlot(record, thumb, again);
    if (again.size() != static_cast<size_t>(SlotFileSize(thumb))) __builtin_trap();
    if (!DecodeSlot(again.data(), again.size(), thumb, record)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size, -1);
    Check(data, size, 64 * 48 * 4);
    return 0;
}
