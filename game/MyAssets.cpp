/*
 * Holds the game's settings, scene names and default keys, and fills the engine's maps with
 * graphics and scenes. The settings are changeable statics that start from one constant, kStart,
 * and go back to it in resetSettings. Constructing a MyAssets turns input on and defines the
 * controls. The two load methods write into maps given by the caller and report progress as they
 * go, graphics from 15 and scenes from 90 upwards.
 */
#include "game/MyAssets.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "game/MyAssetsFiles.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace scripts {

using runtime::Dynamic;

namespace {

// Start values only; the running game reads the static members of MyAssets, which are copies. The
// text IDs have no entry here and are cleared by resetSettings instead.
struct Settings {
    bool landscape = true;
    bool autorotate = true;
    bool stretchToFit = false;
    bool scaleToFit1 = false;
    bool scaleToFit2 = false;
    bool scaleToFit3 = true;
    std::int32_t stageWidth = 640;
    std::int32_t stageHeight = 480;
    // This is the ID of "LogoScene" in kScenes; a new value should be an ID listed there.
    std::int32_t initSceneID = 63;
    std::int32_t physicsMode = 0;
    double gameScale = 2.0;
    // A plain pointer keeps the struct usable as a constexpr value; the static member copies the
    // text into a std::string.
    const char* gameImageBase = "2x";
    bool antialias = false;
    bool pixelsnap = false;
    bool startInFullScreen = true;
    std::int32_t scaleMode = 5;
    bool adPositionBottom = true;
    bool testAds = false;
    bool releaseMode = true;
    bool showConsole = false;
    bool debugDraw = false;
    bool always1x = false;
    double maxScale = 1.0;
    bool disableBackButton = false;
};
// Being constexpr, it has its values before any of the static members below is initialised from
// it.
constexpr Settings kStart{};

struct SceneName {
    std::int32_t id;
    const char* name;
};

// The IDs have gaps, 5 and 60 for instance, so a scene must be looked up by its ID and never by
// its position in this table.
constexpr SceneName kScenes[] = {
    {4, "MainScene"},
    {6, "template"},
    {7, "easy"},
    {8, "hard level"},
    {9, "the hardest"},
    {10, "first run"},
    {11, "just level"},
    {12, "tutorial"},
    {13, "open air"},
    {14, "run baby run"},
    {15, "just go"},
    {16, "platforms"},
    {17, "i like to fly"},
    {18, "tetris"},
    {19, "flappy bird"},
    {20, "blood much blood"},
    {21, "upside down"},
    {22, "follow the arrows"},
    {23, "fly away"},
    {24, "labyrinth"},
    {25, "christmas tree"},
    {26, "down to depth"},
    {27, "Copy of MainScene"},
    {28, "MainIos"},
    {29, "first tutorial"},
    {30, "second tutorial"},
    {31, "third tutorial"},
    {32, "pan"},
    {33, "test"},
    {34, "test1"},
    {35, "forest_test"},
    {36, "fast and furious hardcore"},
    {37, "hedgehogs hardcore"},
    {38, "crocodiles jaws"},
    {39, "islands hardcore"},
    {40, "fire river"},
    {41, "Copy of MainIos"},
    {42, "easy hardcore"},
    {43, "just level hardcore"},
    {44, "just go hardcore"},
    {45, "upside down hardcore"},
    {46, "first run hardcore"},
    {47, "platforms hardcore"},
    {48, "down to depth hardcore"},
    {49, "hard level hardcore"},
    {50, "fly away hardcore"},
    {51, "open air hardcore"},
    {52, "i like to fly hardcore"},
    {53, "run baby run hardcore"},
    {54, "blood much blood hardcore"},
    {55, "christmas tree hardcore"},
    {56, "islands"},
    {57, "fire river hardcore"},
    {58, "fast and furious"},
    {59, "hedgehogs"},
    {61, "MainIosDemo"},
    {62, "TitleScene"},
    {63, "LogoScene"},
    {64, "comix0"},
    {65, "emty_scene"},
    {66, "comix1"},
    {67, "another run"},
    {68, "danger place"},
    {69, "deep hole"},
    {70, "MainIos Copy"},
    {71, "GamepadCalibration"},
    {72, "crocodiles jaws hardcore"},
};

// Listeners find a control by its name: the level scene listens for "Restart" and "Exit", so
// renaming one here without the other cuts the key off.
constexpr MyAssets::Control kControls[] = {
    {"up", 38},          {"down", 40},       {"left", 37},         {"right", 39},       {"action1", 90},
    {"action2", 88},     {"enter", 13},      {"gravityUp", 87},    {"gravityDown", 83}, {"gravityRight", 68},
    {"gravityLeft", 65}, {"DoorEnterKey", 69}, {"Restart", 82},    {"Exit", 27},        {"musicOff", 77},
    {"showPause", 80},   {"hidePause", 219}, {"Test", 84},
};

void reportProgress(std::int32_t percent) {
    // The database exists while it calls its loader; the report has no visible effect.
    if (quarvel::Data::instance) quarvel::Data::instance->updatePreloader(percent);
}

bool hasSuffix(const std::string& s, const char* suffix) {
    std::string_view x(suffix);
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix. For "a.fnt" the comparison starts at position 1.
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// The file name without its kind prefix.
std::string assetKey(const std::string& file) {
    // At most one prefix is removed and the extension stays: "font-12.fnt" becomes "12.fnt", and a
    // name without a known prefix is returned whole. Names that differ only in their prefix share
    // a key, and the one loaded last stays in the map.
    for (const char* prefix : {"sprite-", "tileset-", "background-", "font-"}) {
        std::string_view p(prefix);
        if (file.compare(0, p.size(), p) == 0) return file.substr(p.size());
    }
    return file;
}

}  // namespace

// These definitions and resetSettings go through the same settings; a setting added here needs its
// line there too.
bool MyAssets::landscape = kStart.landscape;
bool MyAssets::autorotate = kStart.autorotate;
bool MyAssets::stretchToFit = kStart.stretchToFit;
bool MyAssets::scaleToFit1 = kStart.scaleToFit1;
bool MyAssets::scaleToFit2 = kStart.scaleToFit2;
bool MyAssets::scaleToFit3 = kStart.scaleToFit3;
std::int32_t MyAssets::stageWidth = kStart.stageWidth;
std::int32_t MyAssets::stageHeight = kStart.stageHeight;
std::int32_t MyAssets::initSceneID = kStart.initSceneID;
std::int32_t MyAssets::physicsMode = kStart.physicsMode;
double MyAssets::gameScale = kStart.gameScale;
std::string MyAssets::gameImageBase = kStart.gameImageBase;
bool MyAssets::antialias = kStart.antialias;
bool MyAssets::pixelsnap = kStart.pixelsnap;
bool MyAssets::startInFullScreen = kStart.startInFullScreen;
std::int32_t MyAssets::scaleMode = kStart.scaleMode;
bool MyAssets::adPositionBottom = kStart.adPositionBottom;
bool MyAssets::testAds = kStart.testAds;
std::string MyAssets::whirlID;
std::string MyAssets::whirlID1;
std::string MyAssets::ioswhirlID;
std::string MyAssets::ioswhirlID1;
std::string MyAssets::cpmstarID;
// Service credentials are not compiled into the program; nothing reads these.
std::string MyAssets::newgroundsID;
std::string MyAssets::newgroundsKey;
bool MyAssets::releaseMode = kStart.releaseMode;
bool MyAssets::showConsole = kStart.showConsole;
bool MyAssets::debugDraw = kStart.debugDraw;
bool MyAssets::always1x = kStart.always1x;
double MyAssets::maxScale = kStart.maxScale;
bool MyAssets::disableBackButton = kStart.disableBackButton;
std::string MyAssets::androidPublicKey;

// Puts the settings back to their start values, so changes made during one run do not reach the
// next. A setting forgotten here would keep its last value.
void MyAssets::resetSettings() {
    landscape = kStart.landscape;
    autorotate = kStart.autorotate;
    stretchToFit = kStart.stretchToFit;
    scaleToFit1 = kStart.scaleToFit1;
    scaleToFit2 = kStart.scaleToFit2;
    scaleToFit3 = kStart.scaleToFit3;
    stageWidth = kStart.stageWidth;
    stageHeight = kStart.stageHeight;
    initSceneID = kStart.initSceneID;
    physicsMode = kStart.physicsMode;
    gameScale = kStart.gameScale;
    gameImageBase = kStart.gameImageBase;
    antialias = kStart.antialias;
    pixelsnap = kStart.pixelsnap;
    startInFullScreen = kStart.startInFullScreen;
    scaleMode = kStart.scaleMode;
    adPositionBottom = kStart.adPositionBottom;
    testAds = kStart.testAds;
    whirlID.clear();
    whirlID1.clear();
    ioswhirlID.clear();
    ioswhirlID1.clear();
    cpmstarID.clear();
    newgroundsID.clear();
    newgroundsKey.clear();
    releaseMode = kStart.releaseMode;
    showConsole = kStart.showConsole;
    debugDraw = kStart.debugDraw;
    always1x = kStart.always1x;
    maxScale = kStart.maxScale;
    disableBackButton = kStart.disableBackButton;
    androidPublicKey.clear();
}

// Hands out the table itself, not a copy; it lives as long as the program and must be read only up
// to count.
const MyAssets::Control* MyAssets::defaultControls(std::int32_t& count) {
    count = static_cast<std::int32_t>(std::size(kControls));
    return kControls;
}

MyAssets::MyAssets() {
    quarvel::Input::enable();
    for (const auto& c : kControls) {
        // The keys go in as a list, here with a single entry per control.
        quarvel::Input::define(c.name, runtime::make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(c.key)}));
    }
}

MyAssets::~MyAssets() = default;

// Puts each registered file into the map under its name without the kind prefix: the text for a
// .fnt file, a bitmap for the rest. A null map makes the call do nothing, and no progress is
// reported.
void MyAssets::loadResources(const runtime::Ref<runtime::Map>& map) {
    if (!map) return;
    // A fixed constant of the progress report, not the number of files.
    const double ratio = 50.0 / std::max(1, 452);
    // The folder follows the image base of the run, so an IMG_BASE of "2x" reads from
    // "assets/graphics/2x/".
    const std::string folder = "assets/graphics/" + quarvel::RunValues::IMG_BASE + "/";
    std::int32_t k = 0;
    for (const auto& resource : registeredFiles()) {
        for (const char* file : resource.files) {
            std::string name(file);
            Dynamic value;
            if (hasSuffix(name, ".fnt")) {
                // When the text cannot be had, the value stays null, yet the key is still set
                // below.
                if (auto text = platform::Assets::getText(folder + name)) value = Dynamic(std::move(*text));
            } else {
                // Read and checked now, decoded when first drawn or read.
                value = Dynamic(platform::BitmapData::fromAssetOnDemand(folder + name));
            }
            map->set(assetKey(name), std::move(value));
        }
        // k counts resources, not single files, and is raised after the report, so the first one
        // gives 15. At k = 100 the product is about 11.06, which is rounded down and reported as
        // 26.
        reportProgress(15 + static_cast<std::int32_t>(std::floor(ratio * k)));
        ++k;
    }
}

// Stores only the scene's name under its ID; nothing else of the scene is read here.
void MyAssets::loadScenes(const runtime::Ref<runtime::IntMap>& map) {
    if (!map) return;
    const auto n = static_cast<std::int32_t>(std::size(kScenes));
    for (std::int32_t k = 0; k < n; ++k) {
        map->set(kScenes[k].id, Dynamic(kScenes[k].name));
        // Integer division spreads the 67 scenes over the last ten percent: the first reports 90,
        // k = 33 gives 90 + 330 / 67 = 94, and the last gives 99, so 100 is never reported here.
        reportProgress(90 + k * 10 / n);
    }
}

}  // namespace scripts
