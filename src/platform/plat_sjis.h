// Shift-JIS (code page 932) <-> UTF-8 conversion at the platform boundary: window title,
// file names on disk, fonts, text input, the registry file, and the tools' readable forms.
// Engine strings stay Shift-JIS everywhere else.
#pragma once
#include <string>

// Converts CP932 bytes to UTF-8. Bytes that do not form a CP932 character become U+FFFD.
std::string SjisToUtf8(const std::string& sjis);

// Converts UTF-8 to CP932. Returns false (and converts what it can, '?' for the rest) when a
// character has no CP932 form or the input is not valid UTF-8; *badOffset gets the byte offset
// of the first such character when given.
bool Utf8ToSjis(const std::string& utf8, std::string& out, size_t* badOffset = nullptr);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& s);
