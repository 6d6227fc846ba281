#pragma once
// Start-up: hands the platform the application identity and window
// configuration, and, once the window exists, starts the document class.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
struct WindowConfig;
}

class ApplicationMain {
public:
    static constexpr const char* COMPANY = "Quarvel";
    static constexpr const char* FILE = "Vextorra";
    static constexpr const char* PACKAGE = "com.quarvel.vextorra";
    static constexpr const char* VERSION = "1.6";
    static constexpr const char* TITLE = "Vextorra";
    // The game's description, under the asset root; without it the start-up
    // ends with an error.
    static constexpr const char* GAME_DATA = "assets/data/game.xml";

    // The window configuration: 640 x 480, 65 fps, black, hardware | vsync | shaders.
    static platform::WindowConfig windowConfig();

    // Registers every class by name and tells the engine which of them holds
    // the game's settings.
    static void registerClasses();

    // Identity and window on the current application; the window-ready callback
    // runs from inside. The application tells whether the window was made.
    // The window is the game's own (windowConfig()) unless another is given;
    // the engine starts on `firstScene` when given, else on the game's first.
    static void main(const platform::WindowConfig* window = nullptr,
                     std::optional<std::int32_t> firstScene = std::nullopt);

    // The window-ready callback: the document class, which makes the engine
    // (starting on `firstScene` when given).
    static void onWindowReady(std::optional<std::int32_t> firstScene = std::nullopt);

    // The folder that holds "assets/": beside the executable, else the working
    // directory at start; the executable's folder when neither has one.
    static std::filesystem::path findAssetRoot(const std::filesystem::path& exeDir,
                                               const std::filesystem::path& workingDir);
};
