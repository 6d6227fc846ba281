#pragma once
// Opens a page in the system browser: "xdg-open" with the URL as its one
// argument, started without a shell. Only http and https URLs are opened.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// False (and a trace line) when the URL is refused or nothing could be started.
bool openURL(std::string_view url);
// Replaces how the argument vector is started (tests); null restores the
// default, which forks and execs argv[0] from PATH, detached.
void setBrowserLauncher(ProcessLauncher launcher);

}  // namespace platform
