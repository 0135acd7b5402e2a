// The platform's message text and its text inputs: UTF-8 from the input method arrives as
// Shift-JIS within the byte limit and the input's filters; editing keys, Enter and Escape.
#include "plat_display_fixture.h"

#include "platform/plat_display.h"

namespace {

class TextTest : public HeadlessDisplay {
  protected:
    int Active(int maxBytes, int cancelable, int singleByte, int digits) {
        int h = TextInputCreate(maxBytes, cancelable, singleByte, digits);
        EXPECT_GE(h, 0);
        EXPECT_TRUE(TextInputActivate(h));
        return h;
    }
};

// "あいうえお" in UTF-8 and Shift-JIS.
const std::string kAiueoUtf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A";
const std::string kAiueoSjis = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";

TEST_F(TextTest, TypedTextArrivesAsShiftJisWithinTheLimit) {
    struct Case {
        int maxBytes, singleByte, digits;
        std::string typed; // UTF-8
        std::string want;  // Shift-JIS
    };
    const Case cases[] = {
        {8, 0, 0, kAiueoUtf8, kAiueoSjis.substr(0, 8)}, // the fifth character does not fit
        {9, 0, 0, kAiueoUtf8, kAiueoSjis.substr(0, 8)}, // nor half of it
        {16, 0, 0, "A" + kAiueoUtf8, "A" + kAiueoSjis}, // one-byte and two-byte characters mix
        {16, 0, 0, "x\xF0\x9F\x98\x80y", "xy"},         // no Shift-JIS form: dropped
        {16, 1, 0, "a" + kAiueoUtf8 + "b", "ab"},       // one-byte characters only
        {16, 0, 1, "a1b2\xEF\xBC\x93", "12"},           // digits only (not the full-width 3)
        {16, 0, 0, "\xEF\xBD\xB1", "\xB1"},             // half-width katakana is one byte
    };
    for (const Case& c : cases) {
        int h = Active(c.maxBytes, 1, c.singleByte, c.digits);
        PlatHeadlessTextInput(c.typed);
        PlatPumpMessages();
        EXPECT_EQ(TextInputGet(h), c.want) << c.typed;
        EXPECT_EQ(TextInputState(h), 0);
        TextInputDelete(h);
    }
}

TEST_F(TextTest, EditingKeysWorkOnWholeCharacters) {
    int h = Active(16, 1, 0, 0);
    PlatHeadlessTextInput("A" + kAiueoUtf8.substr(0, 6) + "B"); // A あ い B
    PlatHeadlessKey(0xCB, true);                                // Left: before B
    PlatHeadlessKey(0x0E, true);                                // Backspace removes い (two bytes)
    PlatHeadlessKey(0xC7, true);                                // Home
    PlatHeadlessKey(0xD3, true);                                // Delete removes A
    PlatHeadlessKey(0xCF, true);                                // End
    PlatHeadlessTextInput("C");
    PlatPumpMessages();
    EXPECT_EQ(TextInputGet(h), "\x82\xA0"
                               "BC");
    // While the input method composes, the keys are its own.
    PlatHeadlessTextEditing("\xE3\x81\x8B", 1, {});
    PlatHeadlessKey(0x0E, true);
    PlatHeadlessKey(0x1C, true);
    PlatPumpMessages();
    EXPECT_EQ(TextInputGet(h), "\x82\xA0"
                               "BC");
    EXPECT_EQ(TextInputState(h), 0);
    // Committing ends the composition; Enter then finishes.
    PlatHeadlessTextInput("\xE3\x81\x8B");
    PlatHeadlessKey(0x1C, true);
    PlatPumpMessages();
    EXPECT_EQ(TextInputGet(h), "\x82\xA0"
                               "BC\x82\xA9");
    EXPECT_EQ(TextInputState(h), 1);
    // A finished input takes nothing more.
    PlatHeadlessTextInput("D");
    PlatPumpMessages();
    EXPECT_EQ(TextInputGet(h), "\x82\xA0"
                               "BC\x82\xA9");
}

TEST_F(TextTest, EscapeCancelsOnlyWhenAllowed) {
    int fixed = Active(8, 0, 0, 0);
    PlatHeadlessKey(0x01, true);
    PlatPumpMessages();
    EXPECT_EQ(TextInputState(fixed), 0);
    int cancelable = Active(8, 1, 0, 0);
    PlatHeadlessKey(0x01, true);
    PlatPumpMessages();
    EXPECT_EQ(TextInputState(cancelable), 2);
    EXPECT_EQ(TextInputState(fixed), 0); // only the active input got the key
    // Deleted and foreign handles fail.
    TextInputDelete(cancelable);
    EXPECT_EQ(TextInputState(cancelable), -1);
    EXPECT_EQ(TextInputGet(cancelable), "");
    EXPECT_FALSE(TextInputActivate(cancelable));
    EXPECT_FALSE(TextInputDraw(0, 0, cancelable));
    EXPECT_EQ(TextInputCreate(0, 1, 0, 0), -1);
    EXPECT_EQ(TextInputCreate(kPlatTextInputMaxBytes + 1, 1, 0, 0), -1);
    TextInputDeleteAll();
    EXPECT_EQ(TextInputState(fixed), -1);
}

TEST_F(TextTest, MessageTextDrawsInItsColourWithinItsWidth) {
    PlatFontSizeSet(10);
    const std::string one = "\x82\xA0"; // あ
    int w1 = PlatTextWidth(one);
    if (w1 == 0) GTEST_SKIP() << "no Japanese font installed";
    EXPECT_EQ(PlatTextWidth(one + one), 2 * w1);
    EXPECT_EQ(PlatTextWidth(""), 0);
    BackFill(0xFF000000);
    ASSERT_TRUE(PlatTextDraw(2, 1, one, 0xFF0000));
    int inked = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            uint32_t p = Back(x, y);
            if (p == 0xFF000000u) continue;
            inked++;
            EXPECT_EQ(p & 0x0000FFFFu, 0u) << "only red ink at " << x << "," << y;
            EXPECT_GE(x, 2);
            EXPECT_LT(x, 2 + w1 + 1);
        }
    EXPECT_GT(inked, 5);
    // At opacity 0 nothing is drawn; text off the screen is clipped.
    BackFill(0xFF000000);
    PlatBlendSet(kPlatBlendAlpha, 0);
    PlatTextDraw(2, 1, one, 0xFFFFFF);
    PlatBlendSet(kPlatBlendAlpha, 255);
    PlatTextDraw(-100, -100, one, 0xFFFFFF);
    PlatTextDraw(kW - 1, kH - 1, one + one, 0xFFFFFF);
    for (int y = 0; y < kH - 1; y++)
        for (int x = 0; x < kW - 1; x++)
            EXPECT_EQ(Back(x, y), 0xFF000000u);
}

TEST_F(TextTest, EditLineAndCandidatesDraw) {
    PlatFontSizeSet(10);
    if (PlatTextWidth("A") == 0) GTEST_SKIP() << "no font installed";
    int h = Active(8, 1, 0, 0);
    BackFill(0xFF000000);
    ASSERT_TRUE(TextInputDraw(0, 0, h));
    int cursor = 0; // the cursor bar alone
    for (int y = 0; y < kH; y++)
        cursor += Back(0, y) == 0xFFFFFFFFu;
    EXPECT_GT(cursor, 5);
    PlatHeadlessTextEditing("\xE3\x81\x8B", 1, {"\xE8\x8A\xB1", "\xE9\xBC\xBB"});
    BackFill(0xFF000000);
    ASSERT_TRUE(TextInputDrawCandidates(0, 0, h));
    int inked = 0;
    for (uint32_t p : BackAll())
        inked += p != 0xFF000000u;
    EXPECT_GT(inked, 5);
}

} // namespace
