// A loaded compiled script image. The engine holds four of them (slot 0 the running story,
// slot 1 list scripts read as data). Filled by the resource loader from the script archive;
// owned and read by the script unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kScriptSlotCount = 4;
constexpr int kMaxCodeBytes = 10000; // command code bytes one slot holds
constexpr int kMaxLabels = 256;      // labels one script may define

struct ScriptSlot {
    uint8_t code[kMaxCodeBytes];         // the command code
    int codeLength;                      // bytes of code
    std::vector<std::string> strings;    // string table (Shift-JIS)
    std::vector<std::string> labelNames; // label names; lookups ignore letter case
    int labelOffsets[kMaxLabels];        // label positions (record offsets)
    int labelCount;                      // entries used in labelNames / labelOffsets
    int sourceLines;                     // line count of the source file
    int position;                        // record offset of the next record to run
    std::string name;                    // upper-cased script name
    int line;                            // line number of the record being run
    int readBase;                        // read-flag base from the archive; negative: not tracked
};

// Parses a compiled script image (header, code, label positions, strings, label names) into
// the slot, replacing its code and tables; position, name, line and readBase are left unchanged.
// Code bytes past codeLength are zeroed, and label positions must lie within the code.
// Returns false, leaving the slot untouched, when the image does not fit the slot (code over
// kMaxCodeBytes, more than kMaxLabels labels) or its counts or lengths run past `size`.
bool ScriptImageRead(const uint8_t* data, size_t size, ScriptSlot& slot);
