// Child processes of the real-window tests (the engine, xdotool, an input method, a session
// bus): started with an environment of their own and their output in a file, and bounded waits
// for what they do. The bounds are generous: a sanitizer build on a loaded machine is slow.
#pragma once
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

// Waits for a condition, polled every 20 ms, at most ms milliseconds; whether it came.
template <class Done> bool WaitFor(Done done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Starts a child with exactly the environment given; stdin from /dev/null, stdout and stderr
// into the file (or /dev/null). −1 when it could not start.
inline pid_t SpawnChild(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        const std::filesystem::path& out) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string o = out.empty() ? "/dev/null" : out.string();
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// A child's output file (or any text file) as it stands; empty when missing.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
