// Text records and the checksum.
#include "resources/sub.h"

#include <gtest/gtest.h>
#include <zlib.h>

TEST(Sub, FieldsSplitOnCommaAndColonAfterLeadingBlanks) {
    const struct {
        const char* record;
        int n;
        const char* field; // GetField
        const char* orEnd; // GetFieldOrEnd
    } cases[] = {
        {"  A,B:C", 0, "A", "A"},
        {"  A,B:C", 2, "C", "C"},
        {"  A,B:C", 3, "", "_EOL_"},
        {"A,,C", 1, "", ""}, // an existing empty field is not the end
        {"A,", 1, "", ""},   // the trailing separator opens an empty field
        {"A", 1, "", "_EOL_"},
        {"", 0, "", "_EOL_"},
        {"A, B", 1, " B", " B"}, // blanks inside a record belong to the field
        {"\t x ,y", 0, "x ", "x "},
        {"A,B", -1, "", "_EOL_"},
        // a two-byte character whose trail byte is 0x5C stays whole
        {"\x95\x5c,\x83\x41", 1, "\x83\x41", "\x83\x41"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(GetField(c.record, c.n), c.field) << c.record << " #" << c.n;
        EXPECT_EQ(GetFieldOrEnd(c.record, c.n), c.orEnd) << c.record << " #" << c.n;
    }
    EXPECT_EQ(GetFieldNumber("10,20,30", 1), 20);
    EXPECT_EQ(GetFieldNumber("10,$1F", 1), 31);
    EXPECT_EQ(GetFieldNumber("10,20", 5), 0);
}

TEST(Sub, ParseNumberReadsDecimalAndDollarHex) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12},     {"-7", -7}, {"$1f", 31}, {"$1F", 31},       {"-$10", -16}, {"$-10", 0},
        {"x5", 0},         {"--5", 0}, {"", 0},     {" \t 42", 42},    {"   ", 0},    {"-", 0},
        {"$", 0},          {"$G", 0},  {"0x10", 0}, {"4294967297", 1}, // wraps at 32 bits
        {"$FFFFFFFF", -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(Sub, Crc32HasCallersStartAndNoFinalInversion) {
    EXPECT_EQ(Crc32Update("abc", 3, 0), 0xCA6598D0u);
    // The common CRC-32 is the same recurrence started at all ones and inverted at the end.
    EXPECT_EQ(~Crc32Update("abc", 3, 0xFFFFFFFFu), 0x352441C2u);
    EXPECT_EQ(Crc32Update("abc", 0, 0x1234u), 0x1234u);
    // Chaining two calls equals one call over the whole.
    EXPECT_EQ(Crc32Update("c", 1, Crc32Update("ab", 2, 7)), Crc32Update("abc", 3, 7));
}
