// Text-record utilities: comma-field records, numbers, the CRC-32 checksum, and the
// Shift-JIS byte helpers every unit that walks engine strings needs.
#pragma once
#include <string>

// True for a Shift-JIS lead byte (0x81..0x9F, 0xE0..0xFC): it and the next byte form one character.
inline bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Upper-cases the single-byte letters a..z of a Shift-JIS string, leaving every two-byte
// character (whose trail byte may look like a letter) untouched.
std::string SjisUpper(const std::string& s);

// Compares two Shift-JIS strings without regard to the case of single-byte letters.
bool SjisEqualNoCase(const std::string& a, const std::string& b);
