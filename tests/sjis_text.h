// Shift-JIS strings for tests, written as UTF-8 in the test source.
#pragma once
#include "platform/plat_sjis.h"

#include <gtest/gtest.h>

#include <string>

// The Shift-JIS bytes of a UTF-8 text; a character Shift-JIS cannot hold fails the test.
inline std::string Sjis(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Utf8ToSjis(utf8, out)) << utf8;
    return out;
}
