// Temporary folder, optical-media check, web addresses through xdg-open, the error box.
#include "platform/plat_services.h"

#include "platform/plat_display.h"
#include "platform/plat_file.h"
#include "platform/plat_sjis.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>
#include <vector>

// Answers the engine's questions about the host system and hands work to outside programs. Folders
// from the environment leave here as engine paths, while Shift-JIS addresses and messages become
// UTF-8 before xdg-open, stderr or SDL gets them. One static record carries state between calls:
// the browser children, the last address and the error box switch. Headless runs return early
// instead of starting a browser or sleeping.
extern char** environ;

namespace {

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;
constexpr int kMaxBrowserChildren = 16;

struct PlatServicesState {
    int ErrorBoxDisabled;                       // 1 in headless runs
    pid_t BrowserChildren[kMaxBrowserChildren]; // started xdg-open processes not yet reaped
    std::string LastWebAddress;                 // the last address opened (Shift-JIS)
};
// Static storage starts zeroed, so at first every child slot is free (0) and the error box is
// allowed.
PlatServicesState services;

// Collects finished xdg-open processes so they do not linger as zombies.
void ReapChildren() {
    for (pid_t& p : services.BrowserChildren) {
        // WNOHANG makes waitpid return 0 for a child still running, which keeps its slot. The p >
        // 0 test matters because waitpid(0) would collect other children of the process group.
        if (p > 0 && waitpid(p, nullptr, WNOHANG) == p) p = 0;
    }
}

// Only s is folded, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; i++) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

std::string PlatTempDir() {
    const char* t = std::getenv("TMPDIR");
    std::string dir = "/tmp";
    struct stat st;
    if (t && t[0] == '/' && stat(t, &st) == 0 && S_ISDIR(st.st_mode)) dir = t;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::string sjis = PlatEngineFolderOfNative(dir);
    // The root must stay "/", as another slash would make it "//".
    return sjis == "/" ? sjis : sjis + "/";
}

std::string PlatUserDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string dir;
    if (xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/share";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return PlatEngineFolderOfNative(dir);
}

bool PlatMediaPathUsable(const std::string& path) {
    if (path.empty()) return false;
    std::string host = PlatHostPath(path);
    if (host.empty()) return false;
    struct statfs fs;
    if (statfs(host.c_str(), &fs) != 0) return false; // no medium, or no such path
    long type = static_cast<long>(fs.f_type);
    if (type != kIso9660Magic && type != kUdfMagic) return false;
    DIR* d = opendir(host.c_str()); // the volume must also be readable now
    if (!d) return false;
    closedir(d);
    return true;
}

bool PlatWebAddressAllowed(const std::string& address) {
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://") &&
        !StartsWithNoCase(address, "mailto:"))
        return false;
    // Unsigned, so Shift-JIS bytes from 0x80 up are not taken for negative values below 0x20.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    size_t schemeEnd = address.find(':') + 1;
    return address.size() > schemeEnd + (address[schemeEnd] == '/' ? 2 : 0);
}

bool PlatOpenWebAddress(const std::string& address) {
    if (!PlatWebAddressAllowed(address)) return false;
    services.LastWebAddress = address;
    if (PlatIsHeadless()) return true; // a headless run opens no browser
    std::string utf8 = SjisToUtf8(address);
    // Finished children must give up their slots before the search; with 16 still running the call
    // fails.
    ReapChildren();
    int slot = -1;
    for (int i = 0; i < kMaxBrowserChildren && slot < 0; i++)
        if (services.BrowserChildren[i] <= 0) slot = i;
    if (slot < 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    char arg0[] = "xdg-open";
    std::vector<char> url(utf8.begin(), utf8.end());
    url.push_back('\0');
    char* argv[] = {arg0, url.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    services.BrowserChildren[slot] = pid;
    return true;
}

std::string PlatWebAddressOpened() {
    return services.LastWebAddress;
}

void PlatErrorBox(const std::string& title, const std::string& message) {
    std::string t = SjisToUtf8(title), m = SjisToUtf8(message);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    // Flushed first, because the message box blocks until the user closes it.
    std::fflush(stderr);
    if (services.ErrorBoxDisabled) return;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !x[0]) && (!w || !w[0])) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), nullptr);
}

void PlatErrorBoxAllowedSet(bool allowed) {
    services.ErrorBoxDisabled = allowed ? 0 : 1;
}

void PlatSleepMs(int ms) {
    // A negative ms cast to Uint32 would become a huge delay: -1 is about 49 days.
    if (ms <= 0 || PlatIsHeadless()) return;
    SDL_Delay((Uint32)ms);
}
