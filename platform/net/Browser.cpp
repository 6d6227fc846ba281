#include "platform/net/Browser.h"

#include <sys/wait.h>
#include <cerrno>
#include <unistd.h>

#include "platform/net/URLRequest.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

// Starts argv detached: the child forks the program and leaves at once, so no
// zombie stays behind and the caller never waits for the browser.
bool spawnDetached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);  // built before fork: the child only execs
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ProcessLauncher& launcher() {
    static ProcessLauncher l;
    return l;
}

}  // namespace

void setBrowserLauncher(ProcessLauncher l) { launcher() = std::move(l); }

bool openURL(std::string_view url) {
    if (!isWebUrl(url)) {
        QTRACE("Cannot open URL in the browser: " + std::string(url));
        return false;
    }
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    const bool ok = launcher() ? launcher()(argv) : spawnDetached(argv);
    if (!ok) QTRACE("Cannot start the browser for " + std::string(url));
    return ok;
}

}  // namespace platform
