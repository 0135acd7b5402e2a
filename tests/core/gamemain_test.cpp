// Frame timing: the frame lag of a pass, timed waits counted down by the frame driver, and the
// window's start-up scale on a narrow desktop.
#include "core/gamemain.h"
#include "core/main.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameLag, WholeSixteenMillisecondFramesUpToEight) {
    const struct {
        int elapsed, lag;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {31, 1}, {32, 2}, {128, 8}, {143, 8}, {144, 0}, {5000, 0}};
    for (auto c : cases)
        EXPECT_EQ(FrameLagFromElapsed(c.elapsed), c.lag) << c.elapsed << " ms";
}

// The wait left after each frame until it runs out (the frame driver's countdown; the
// start-up and headless-player tests run the same through whole passes).
std::vector<int> WaitFrames(int waitMs, int lag) {
    std::vector<int> left;
    while (waitMs != 0 && left.size() < 100)
        left.push_back(waitMs = TimedWaitAfterFrame(waitMs, lag));
    return left;
}

TEST(TimedWait, HundredMillisecondsTakeSevenFramesOrFourWithLag) {
    EXPECT_EQ(WaitFrames(100, 0), (std::vector<int>{84, 68, 52, 36, 20, 4, 0}));
    EXPECT_EQ(WaitFrames(100, 1), (std::vector<int>{68, 36, 4, 0}));
    EXPECT_EQ(TimedWaitAfterFrame(10, 8), 0);
}

TEST(WindowScale, NarrowDesktopShrinksTheWindow) {
    EXPECT_DOUBLE_EQ(WindowScaleForDesktop(1000, 1024), 1000.0 / 1056.0);
    EXPECT_DOUBLE_EQ(WindowScaleForDesktop(1311, 1280), 1311.0 / 1312.0);
    EXPECT_DOUBLE_EQ(WindowScaleForDesktop(1312, 1280), 1.0);
    EXPECT_DOUBLE_EQ(WindowScaleForDesktop(1920, 1280), 1.0);
}

} // namespace
