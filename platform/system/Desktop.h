#pragma once
// What the system says about the machine the program runs on: where the
// program is, where it may keep its own files, the desktop's mode, the
// pointer's cursor and touch devices. Answered by the window system's back
// end (system/sdl).

#include <filesystem>
#include <string>

namespace platform::desktop {

// The folder of the running program; empty when the system cannot tell.
std::filesystem::path programFolder();

// The folder the system keeps this program's own files in (made when it is
// missing); empty when it has none.
std::filesystem::path userFolder(const std::string& company, const std::string& file);

// The desktop's size in pixels and its horizontal dots per inch, each set
// only where the system reports it; false (nothing set) while the video
// system is not running.
bool desktopMode(int& width, int& height, float& dpi);

// Shows or hides the pointer's cursor over the window while the video system
// runs (nothing otherwise).
void showCursor(bool visible);

// Whether the video system runs and reports a touch device.
bool touchDevicePresent();

}  // namespace platform::desktop
