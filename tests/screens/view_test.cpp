// The "_VIEW" reader and the start-up picture list: what each key sets, what is out of range and
// ignored, set blocks that run short, and the picture numbering of several galleries.
#include "screens/view.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(std::initializer_list<const char*> l) {
    return std::vector<std::string>(l.begin(), l.end());
}

TEST(ViewerListTest, KeysRangesAndShortSets) {
    const std::vector<std::string> lines = Lines({
        "#RULE_VIEWER",
        ":VIEW_0",
        "{",
        "M2:1,2,3,4",
        "M10:9,9,9,9",
        "}", //
        ":VIEW_1",
        "{",
        "TYPE:7",
        "GRA:A,B",
        "SET:3",
        "THM_SIZE:60,40",
        "P19:5,6,7,8",
        "P20:1,1,1,1", //
        "51:1,1",
        "3:100,20",
        "NOKEY",
        ":EMPTY",
        "}", //
        "{",
        "1:X,Y",
        "GRA:C,D",
        "}", //
        ":VIEW_2",
        "{",
        "TYPE:3",
        "}", //
    });
    static ViewerDefinition d;
    ASSERT_TRUE(ReadViewer(lines, 1, d));
    EXPECT_EQ(d.Type, 0); // 7 is no type: the default stays
    EXPECT_EQ(d.SetCount, 3);
    EXPECT_EQ(d.CellWidth, 60);
    EXPECT_EQ(d.Tabs[2].x1, 1); // the common tabs
    EXPECT_EQ(d.SetButtons[19].x2, 7);
    EXPECT_EQ(d.CellX[3], 100);
    for (int i = 1; i <= kViewerItems; i++)
        if (i != 3) EXPECT_EQ(d.CellX[i], -1) << i;
    // Set 0 has its own sheets and item; sets 1 and 2 are missing before the next viewer: empty,
    // with the viewer's sheets.
    EXPECT_EQ(d.Sets[0].Base, "C");
    EXPECT_TRUE(d.Sets[0].HasItem[1]);
    EXPECT_EQ(d.Sets[0].Items[1], "X,Y");
    EXPECT_EQ(d.Sets[1].Base, "A");
    EXPECT_FALSE(d.Sets[1].HasItem[1]);
    ASSERT_TRUE(ReadViewer(lines, 2, d));
    EXPECT_EQ(d.Type, 3);
    EXPECT_FALSE(ReadViewer(lines, 4, d));
}

TEST(ViewerListTest, PicturesOfEveryGalleryInOneSequence) {
    const std::vector<std::string> lines = Lines({
        ":VIEW_1", "{",      "SET:1",  "}",     "{", "1:cg_a,cg_b", "2:cg_c",
        "}", // gallery: 3 pictures
        ":VIEW_2", "{",      "TYPE:1", "SET:1", "}", "{",           "1:10,scene,caption",
        "}", // recollections: none
        ":VIEW_3", "{",      "SET:2",  "}",     "{", "1:cg_d",      "}",
        "{",       "1:cg_e", "}", // a second gallery
    });
    std::vector<std::string> pictures;
    int first[kViewerTabs];
    ListViewerPictures(lines, pictures, first);
    EXPECT_EQ(pictures, (std::vector<std::string>{"CG_A", "CG_B", "CG_C", "CG_D", "CG_E"}));
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[3], 3); // the second gallery counts on from the first
}

} // namespace
