// Text-record utilities: comma-field records, numbers, the CRC-32 checksum, and the
// Shift-JIS byte helpers every unit that walks engine strings needs.
#pragma once
#include <cstddef>
#include <cstdint>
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

// Comma-field text records. A record is one line; "," and ":" both separate fields, which are
// counted from 0. Leading spaces and tabs of the whole record are skipped; spaces inside or
// around a field belong to it. Numbers are decimal, or hexadecimal after "$".

// Field n of record, or "" when the record is empty or has fewer than n + 1 fields.
std::string GetField(const std::string& record, int n);

// The compiler's variant of GetField: "_EOL_" where GetField returns "" because the record is
// empty or the field does not exist. An existing empty field ("A,,C" field 1) is "".
std::string GetFieldOrEnd(const std::string& record, int n);

// The end-of-record marker GetFieldOrEnd returns.
constexpr const char* kEndOfRecord = "_EOL_";

// ParseNumber of field n; 0 when the record is empty or the field does not exist.
int GetFieldNumber(const std::string& record, int n);

// Reads a number: optional leading spaces/tabs, optional "-", then decimal digits or "$" and
// hexadecimal digits (either case), up to the first character that is not a digit of the base.
// Anything else gives 0. 32-bit arithmetic that wraps silently.
int ParseNumber(const std::string& text);

// The save data's checksum: reflected CRC-32 (polynomial 0xEDB88320) with the caller's start
// value and no final inversion. Crc32Update("abc", 3, 0) = 0xCA6598D0. Chain calls by passing
// the previous result as start.
uint32_t Crc32Update(const void* data, size_t length, uint32_t start);
