// A fresh folder of the running test's own under the test build's temporary area.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Makes (emptied first) AKARI_TEST_TMP/AREA/SUITE.TEST.PID and returns it. The name is the
// test's and its process's, so that tests run side by side, and a rerun next to a crashed run's
// leftovers, never share files.
inline std::filesystem::path FreshTestFolder(const std::string& area) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir =
        std::filesystem::path(AKARI_TEST_TMP) / area /
        (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// FreshTestFolder that also becomes the current directory (the game folder of the test);
// *previous gets the directory to return to in TearDown.
inline std::filesystem::path EnterFreshTestFolder(const std::string& area, std::filesystem::path* previous) {
    *previous = std::filesystem::current_path();
    std::filesystem::path dir = FreshTestFolder(area);
    std::filesystem::current_path(dir);
    return dir;
}
