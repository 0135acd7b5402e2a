// Text-record utilities (see sub.h).
#include "resources/sub.h"

#include <zlib.h>

std::string SjisUpper(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); i++) {
        unsigned char c = out[i];
        if (IsSjisLead(c)) {
            i++;
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
    }
    return out;
}

bool SjisEqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && SjisUpper(a) == SjisUpper(b);
}

// Finds field n: sets start/length and returns true when it exists.
static bool FindField(const std::string& record, int n, size_t& start, size_t& length) {
    if (record.empty() || n < 0) return false;
    size_t i = 0;
    while (i < record.size() && (record[i] == ' ' || record[i] == '\t'))
        i++;
    // The separators are below 0x40 and so never the trail byte of a two-byte character:
    // a plain byte scan is safe on Shift-JIS text.
    for (; n > 0; i++) {
        if (i >= record.size()) return false;
        if (record[i] == ',' || record[i] == ':') n--;
    }
    size_t end = i;
    while (end < record.size() && record[end] != ',' && record[end] != ':')
        end++;
    start = i;
    length = end - i;
    return true;
}

std::string GetField(const std::string& record, int n) {
    size_t start, length;
    if (!FindField(record, n, start, length)) return std::string();
    return record.substr(start, length);
}

std::string GetFieldOrEnd(const std::string& record, int n) {
    size_t start, length;
    if (!FindField(record, n, start, length)) return kEndOfRecord;
    return record.substr(start, length);
}

int GetFieldNumber(const std::string& record, int n) {
    size_t start, length;
    if (!FindField(record, n, start, length)) return 0;
    return ParseNumber(record.substr(start, length));
}

int ParseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        i++;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        i++;
    } else if (i >= text.size() || text[i] < '0' || text[i] > '9') {
        return 0;
    }
    uint32_t value = 0; // unsigned so that overflow wraps without undefined behaviour
    for (; i < text.size(); i++) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * base + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

uint32_t Crc32Update(const void* data, size_t length, uint32_t start) {
    // zlib's crc32 inverts on entry and exit; undoing both gives the plain table recurrence
    // with the caller's start value.
    return ~static_cast<uint32_t>(crc32_z(~start & 0xFFFFFFFFu, static_cast<const Bytef*>(data), length));
}
