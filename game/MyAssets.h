#pragma once
// The game's settings, read by the engine by name while it starts, its default
// controls, and the registration of its images, font descriptions and scene
// list (the engine's asset loader).

#include <cstdint>
#include <string>

#include "engine/io/AssetLoader.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class MyAssets : public runtime::Object, public quarvel::AssetLoader {
    RUNTIME_CLASS()
public:
    // Settings, in the order the registry lists them. Only the screen setup
    // changes any of them at run time (stage size, scaleToFit1/scaleToFit2).
    static bool landscape;
    static bool autorotate;
    static bool stretchToFit;
    static bool scaleToFit1;
    static bool scaleToFit2;
    static bool scaleToFit3;
    static std::int32_t stageWidth;   // -1: as wide as the screen
    static std::int32_t stageHeight;  // -1: as high as the screen
    static std::int32_t initSceneID;
    static std::int32_t physicsMode;  // 1: no Box2D world
    static double gameScale;
    static std::string gameImageBase;
    static bool antialias;
    static bool pixelsnap;
    static bool startInFullScreen;
    static std::int32_t scaleMode;
    static bool adPositionBottom;
    static bool testAds;
    static std::string whirlID;
    static std::string whirlID1;
    static std::string ioswhirlID;
    static std::string ioswhirlID1;
    static std::string cpmstarID;
    static std::string newgroundsID;
    static std::string newgroundsKey;
    static bool releaseMode;
    static bool showConsole;
    static bool debugDraw;
    static bool always1x;
    static double maxScale;
    static bool disableBackButton;
    static std::string androidPublicKey;

    // Back to the starting values (a fresh process has them already).
    static void resetSettings();

    // Enables input and defines the default controls.
    MyAssets();
    ~MyAssets() override;

    // Reads every registered image (as bitmap data) and font description (as
    // text) from the current image folder into the map; a missing file leaves
    // its key holding null.
    void loadResources(const runtime::Ref<runtime::Map>& map) override;
    // Puts the scene table: id -> scene name.
    void loadScenes(const runtime::Ref<runtime::IntMap>& map) override;

    // The default controls, in the order they are defined.
    struct Control {
        const char* name;
        std::int32_t key;
    };
    static const Control* defaultControls(std::int32_t& count);
};

}  // namespace scripts
