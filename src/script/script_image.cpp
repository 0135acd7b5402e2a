// Script unit: reading compiled script images into slots.
// The image layout is in script/commands.h.
#include <cstring>

#include "script/commands.h"
#include "script/script.h"

namespace {
unsigned ReadU16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Walks `count` zero-terminated strings from `pos` within `end`; returns the position after the
// last one, or -1 when a string runs past the end.
long SkipStrings(const uint8_t* data, long pos, long end, unsigned count) {
    for (unsigned i = 0; i < count; i++) {
        const void* zero = pos < end ? std::memchr(data + pos, 0, static_cast<size_t>(end - pos)) : nullptr;
        if (!zero) return -1;
        pos = static_cast<const uint8_t*>(zero) - data + 1;
    }
    return pos;
}

void ReadStrings(const uint8_t* data, long pos, unsigned count, std::vector<std::string>& out) {
    out.clear();
    out.reserve(count);
    for (unsigned i = 0; i < count; i++) {
        const char* s = reinterpret_cast<const char*>(data + pos);
        size_t n = std::strlen(s); // terminated: checked by SkipStrings
        out.emplace_back(s, n);
        pos += static_cast<long>(n) + 1;
    }
}
} // namespace

bool ScriptImageRead(const uint8_t* data, size_t size, ScriptSlot& slot) {
    // Check everything before touching the slot, so a refused image leaves it as it was.
    if (!data || size < static_cast<size_t>(kImageHeaderSize)) return false;
    uint32_t payload = ReadU32(data + kImagePayloadSize);
    uint32_t codeLength = ReadU32(data + kImageCodeLength);
    unsigned stringCount = ReadU16(data + kImageStringCount);
    unsigned labelCount = ReadU16(data + kImageLabelCount);
    unsigned sourceLines = ReadU16(data + kImageSourceLines);
    if (payload > size - kImageHeaderSize) return false;
    if (codeLength > static_cast<uint32_t>(kMaxCodeBytes) || labelCount > static_cast<unsigned>(kMaxLabels))
        return false;
    long end = kImageHeaderSize + static_cast<long>(payload);
    long labelsAt = kImageHeaderSize + static_cast<long>(codeLength);
    long stringsAt = labelsAt + 2L * labelCount;
    if (stringsAt > end) return false;
    for (unsigned i = 0; i < labelCount; i++) {
        // A label must name a place in the code; a jump anywhere else would run foreign bytes.
        if (ReadU16(data + labelsAt + 2 * i) > codeLength) return false;
    }
    long namesAt = SkipStrings(data, stringsAt, end, stringCount);
    if (namesAt < 0 || SkipStrings(data, namesAt, end, labelCount) < 0) return false;

    std::memcpy(slot.code, data + kImageHeaderSize, codeLength);
    // The interpreter reading past the code meets no-op bytes, never stale records.
    std::memset(slot.code + codeLength, 0, kMaxCodeBytes - codeLength);
    slot.codeLength = static_cast<int>(codeLength);
    for (unsigned i = 0; i < labelCount; i++)
        slot.labelOffsets[i] = static_cast<int>(ReadU16(data + labelsAt + 2 * i));
    for (int i = static_cast<int>(labelCount); i < kMaxLabels; i++)
        slot.labelOffsets[i] = 0;
    slot.labelCount = static_cast<int>(labelCount);
    slot.sourceLines = static_cast<int>(sourceLines);
    ReadStrings(data, stringsAt, stringCount, slot.strings);
    ReadStrings(data, namesAt, labelCount, slot.labelNames);
    return true;
}
