// CP932 <-> UTF-8 conversion at the platform boundary.
#include "platform/plat_sjis.h"
#include "resources/sub.h"

#include <gtest/gtest.h>

TEST(Sjis, RoundTripsJapaneseAndAscii) {
    // "ＭＳ ゴシック" and the 0x5C trail byte of "表" (0x95 0x5C).
    const struct {
        const char* sjis;
        const char* utf8;
    } cases[] = {
        {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "ＭＳ ゴシック"},
        {"\x95\x5c", "表"},
        {"abc\\", "abc\\"},
        {"\x81\x42", "。"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
        std::string back;
        EXPECT_TRUE(Utf8ToSjis(c.utf8, back));
        EXPECT_EQ(back, c.sjis);
    }
}

TEST(Sjis, ReportsCharactersWithoutShiftJisForm) {
    std::string out;
    size_t bad = 99;
    EXPECT_FALSE(Utf8ToSjis("ab\xF0\x9F\x98\x80"
                            "c",
                            out, &bad)); // an emoji
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(out, "ab?c");
    EXPECT_FALSE(Utf8ToSjis("\xFF", out));
    EXPECT_EQ(SjisToUtf8("\x82"), "\xEF\xBF\xBD"); // a lead byte at the end
}

TEST(Sjis, UpperCasesSingleByteLettersOnly) {
    // The trail byte 0x61 ('a') of a two-byte character must not change.
    EXPECT_EQ(SjisUpper("abc\x83\x61z"), "ABC\x83\x61Z");
    EXPECT_TRUE(SjisEqualNoCase("_start", "_START"));
    EXPECT_FALSE(SjisEqualNoCase("\x83\x61", "\x83\x41"));
}
