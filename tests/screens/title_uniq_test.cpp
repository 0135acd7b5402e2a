// The search map's definitions as "mapctrl" holds them: six comma fields, the numbers as the
// script language writes them; anything else is refused with the field named.
#include "screens/title_uniq.h"

#include <gtest/gtest.h>

namespace {

TEST(MapDefinitionTest, SixFieldsOrAReason) {
    struct Case {
        const char* line;
        bool good;
        int x, y, r0, r1, r2;
        const char* error;
    } cases[] = {
        {"MAP_TOWN,400,300,300,150,50", true, 400, 300, 300, 150, 50, ""},
        {"MAP, $1F0 ,-20,50,150,300", true, 496, -20, 50, 150, 300, ""}, // hex, blanks, radii as written
        {"MAP_TOWN,400,ABC,300,150,50", false, 0, 0, 0, 0, 0, "field 3 is not a number"},
        {"MAP_TOWN,400,300,300,150", false, 0, 0, 0, 0, 0, "field 6 is not a number"},  // missing
        {"MAP_TOWN,400,300,300,150,", false, 0, 0, 0, 0, 0, "field 6 is not a number"}, // empty
        {"MAP_TOWN,4x,300,300,150,50", false, 0, 0, 0, 0, 0, "field 2 is not a number"},
        {",1,2,3,4,5", false, 0, 0, 0, 0, 0, "no map picture"},
        {"", false, 0, 0, 0, 0, 0, "no map picture"},
    };
    for (const Case& c : cases) {
        SearchMapDefinition d;
        std::string error;
        ASSERT_EQ(ReadMapDefinition(c.line, d, &error), c.good) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        if (!c.good) continue;
        EXPECT_EQ(d.TargetX, c.x) << c.line;
        EXPECT_EQ(d.TargetY, c.y) << c.line;
        EXPECT_EQ(d.Radius[0], c.r0) << c.line;
        EXPECT_EQ(d.Radius[1], c.r1) << c.line;
        EXPECT_EQ(d.Radius[2], c.r2) << c.line;
    }
}

} // namespace
