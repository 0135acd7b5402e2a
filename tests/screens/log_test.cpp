// The backlog: its three lists, the capacity rule and NextPage's hand-over of each page.
#include "screens/log.h"

#include <gtest/gtest.h>

#include "core/global.h"
#include "graphics/graph.h"
#include "text/text.h"

namespace {

class BacklogListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        text = TextState{};
        graph.BackgroundName.clear();
        graph.SpriteCount = 0;
        BacklogInit();
    }
    void TearDown() override { BacklogInit(); }

    static void ExpectAligned() {
        ASSERT_EQ(backlog.Scenes.size(), backlog.Texts.size());
        ASSERT_EQ(backlog.Speakers.size(), backlog.Texts.size());
    }
};

TEST_F(BacklogListTest, The301stPageTrimsTheOldest50FromEveryList) {
    for (int i = 1; i <= kBacklogCapacity; i++)
        AppendBacklog("t" + std::to_string(i), "s" + std::to_string(i), "n" + std::to_string(i), "");
    ExpectAligned();
    EXPECT_EQ(backlog.Texts.size(), 300u);
    AppendBacklog("t301", "s301", "n301", "v301");
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 251u);
    // Entries 1..50 went; 51 is the oldest now and the lists still agree entry by entry.
    EXPECT_EQ(backlog.Texts.front(), "t51");
    EXPECT_EQ(backlog.Scenes.front(), "s51");
    EXPECT_EQ(backlog.Speakers.front(), "n51,");
    EXPECT_EQ(backlog.Texts.back(), "t301");
    EXPECT_EQ(backlog.Speakers.back(), "n301,v301");
    // Back at 300 the next page trims again.
    for (int i = 302; i <= 350; i++)
        AppendBacklog("t" + std::to_string(i), "", "", "");
    EXPECT_EQ(backlog.Texts.size(), 300u);
    AppendBacklog("t351", "", "", "");
    ExpectAligned();
    EXPECT_EQ(backlog.Texts.size(), 251u);
    EXPECT_EQ(backlog.Texts.front(), "t101");
}

TEST_F(BacklogListTest, NextPageHandsOverTheFinishedPageBeforeClearingIt) {
    text.PageLines = {"first", "second"};
    text.SpeakerName = "Akari";
    text.PageVoice = "AK001";
    graph.BackgroundName = "bg_room";
    graph.SpriteCount = 2;
    graph.SpriteNames[0] = "chr_a";
    graph.SpriteNames[1] = "chr_b";
    graph.SpriteNames[2] = "left_over"; // beyond SpriteCount: not in use
    NextPage();
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 1u);
    EXPECT_EQ(backlog.Texts[0], "first\nsecond");
    EXPECT_EQ(backlog.Scenes[0], "bg_room,chr_a,chr_b");
    EXPECT_EQ(backlog.Speakers[0], "Akari,AK001");
    EXPECT_TRUE(text.PageLines.empty());
    EXPECT_TRUE(text.SpeakerName.empty());
    EXPECT_TRUE(text.PageVoice.empty());

    // A page with a voice and no speaker or text is remembered; a blank page is not.
    graph.SpriteCount = 0;
    text.PageVoice = "AK002";
    NextPage();
    NextPage();
    ExpectAligned();
    ASSERT_EQ(backlog.Texts.size(), 2u);
    EXPECT_EQ(backlog.Texts[1], "");
    EXPECT_EQ(backlog.Scenes[1], "bg_room");
    EXPECT_EQ(backlog.Speakers[1], ",AK002");
}

} // namespace
