// The game settings' by-name table: the settings as class statics.
#include "game/MyAssets.h"

#include "runtime/ClassBuilder.h"

namespace scripts {

// Builds the by-name table on the first call and hands back the same ClassInfo on later calls,
// because the reference is a function-local static. The engine finds a setting by the text given
// here, not by the C++ member name. The compiler doesn't compare the two, so renaming a member
// means deciding whether its text stays as it is.
const runtime::ClassInfo& MyAssets::staticClass() {
    using B = runtime::ClassBuilder<MyAssets>;
    static const runtime::ClassInfo& info =
        runtime::define<MyAssets>("scripts.MyAssets", &Object::staticClass(), [](B& b) {
            // Named so that each line below says what its last argument means. It is false
            // throughout because the screen setup assigns some of these settings while the game
            // runs.
            constexpr bool readOnly = false;
            // Each setting is registered by its address, so the static itself stays the one place
            // the value lives. The two loaders are bound as instance methods and need a
            // constructed object, while the settings don't. A setting added to the class also
            // needs a line here before it can be found by name.
            b.constructor<>()
                .method("loadResources", &MyAssets::loadResources)
                .method("loadScenes", &MyAssets::loadScenes)
                .staticVar("landscape", &MyAssets::landscape, readOnly)
                .staticVar("autorotate", &MyAssets::autorotate, readOnly)
                .staticVar("stretchToFit", &MyAssets::stretchToFit, readOnly)
                .staticVar("scaleToFit1", &MyAssets::scaleToFit1, readOnly)
                .staticVar("scaleToFit2", &MyAssets::scaleToFit2, readOnly)
                .staticVar("scaleToFit3", &MyAssets::scaleToFit3, readOnly)
                .staticVar("stageWidth", &MyAssets::stageWidth, readOnly)
                .staticVar("stageHeight", &MyAssets::stageHeight, readOnly)
                .staticVar("initSceneID", &MyAssets::initSceneID, readOnly)
                .staticVar("physicsMode", &MyAssets::physicsMode, readOnly)
                .staticVar("gameScale", &MyAssets::gameScale, readOnly)
                .staticVar("gameImageBase", &MyAssets::gameImageBase, readOnly)
                .staticVar("antialias", &MyAssets::antialias, readOnly)
                .staticVar("pixelsnap", &MyAssets::pixelsnap, readOnly)
                .staticVar("startInFullScreen", &MyAssets::startInFullScreen, readOnly)
                .staticVar("scaleMode", &MyAssets::scaleMode, readOnly)
                .staticVar("adPositionBottom", &MyAssets::adPositionBottom, readOnly)
                .staticVar("testAds", &MyAssets::testAds, readOnly)
                .staticVar("whirlID", &MyAssets::whirlID, readOnly)
                .staticVar("whirlID1", &MyAssets::whirlID1, readOnly)
                .staticVar("ioswhirlID", &MyAssets::ioswhirlID, readOnly)
                .staticVar("ioswhirlID1", &MyAssets::ioswhirlID1, readOnly)
                .staticVar("cpmstarID", &MyAssets::cpmstarID, readOnly)
                .staticVar("newgroundsID", &MyAssets::newgroundsID, readOnly)
                .staticVar("newgroundsKey", &MyAssets::newgroundsKey, readOnly)
                .staticVar("releaseMode", &MyAssets::releaseMode, readOnly)
                .staticVar("showConsole", &MyAssets::showConsole, readOnly)
                .staticVar("debugDraw", &MyAssets::debugDraw, readOnly)
                .staticVar("always1x", &MyAssets::always1x, readOnly)
                .staticVar("maxScale", &MyAssets::maxScale, readOnly)
                .staticVar("disableBackButton", &MyAssets::disableBackButton, readOnly)
                .staticVar("androidPublicKey", &MyAssets::androidPublicKey, readOnly);
        });
    return info;
}

}  // namespace scripts
