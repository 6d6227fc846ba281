#include "app/Universal.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Capabilities.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

using platform::Capabilities;
using quarvel::Engine;
using runtime::numberToString;
using runtime::truncate;
using scripts::MyAssets;

namespace {

// The application's root container, which holds this object.
platform::Sprite* libCurrent() {
    auto* app = platform::Application::current();
    return app ? app->root().get() : nullptr;
}

platform::Stage* libStage() {
    auto* app = platform::Application::current();
    return app ? app->stage().get() : nullptr;
}

void setStageDefaults(platform::Stage* stage) {
    if (!stage) return;
    stage->align = "TL";
    stage->scaleMode = "noScale";
}

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

Universal::Universal() {
    addedListener_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAdded(e); });
    listeningForAdded_ = true;
}

Universal::~Universal() = default;

void Universal::main() {
    setStageDefaults(libStage());
    auto root = runtime::make<Universal>();
    if (auto* current = libCurrent()) current->addChild(root);
}

void Universal::onAdded(platform::Event&) { init(); }

void Universal::init() {
    initServices();
    if (listeningForAdded_) {
        removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
        listeningForAdded_ = false;
    }
    if (MyAssets::startInFullScreen) {
        platform::Stage* stage = documentStage();
        if (stage) stage->setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
        initScreen(true);
        if (stage) {
            runtime::Ref<Universal> self(this);
            stage->addEventListener("keyDown", [self](platform::Event& e) { self->onKeyDown(e); }, false, 2);
        }
    } else {
        initScreen(false);
    }
    createEngine();
}

void Universal::onKeyDown(platform::Event&) {}

void Universal::initServices() {}

platform::Stage* Universal::documentStage() const { return stage(); }

void Universal::createEngine() { runtime::make<Engine>(runtime::Ref<platform::Sprite>(this)); }

void Universal::initScreen(bool isFullScreen) {
    // S1: the application's root and this object start from the identity, so a
    // second run (full-screen switch) gives the same transform as the first.
    if (auto* current = libCurrent()) {
        current->setX(0);
        current->setY(0);
        current->setScaleX(1);
        current->setScaleY(1);
    }
    setX(0);
    setY(0);
    setScaleX(1);
    setScaleY(1);

    platform::Stage* stage = documentStage();
    Engine::stage = runtime::Ref<platform::Stage>(stage);

    bool skip = false;
    std::int32_t screenWidth = 0, screenHeight = 0;
    if (stage) {
        screenWidth = stage->stageWidth;
        screenHeight = stage->stageHeight;
    } else {
        screenWidth = truncate(Capabilities::screenResolutionX());
        screenHeight = truncate(Capabilities::screenResolutionY());
    }
    if (isFullScreen) {
        screenWidth = truncate(Capabilities::screenResolutionX());
        screenHeight = truncate(Capabilities::screenResolutionY());
    } else if (stage && MyAssets::stageWidth != stage->stageWidth) {
        isFullScreen = true;
    } else {
        skip = true;
    }

    QTRACE("Stage Width: " + numberToString(MyAssets::stageWidth));
    QTRACE("Stage Height: " + numberToString(MyAssets::stageHeight));
    QTRACE("Screen Width: " + numberToString(screenWidth));
    QTRACE("Screen Height: " + numberToString(screenHeight));
    QTRACE("Screen DPI: " + numberToString(Capabilities::screenDPI()));

    double theoretical = 0;
    bool wide = false;
    if (!skip) {
        const double larger = std::max(screenWidth, screenHeight);
        const double smaller = std::min(screenWidth, screenHeight);
        const double stageLarger = std::max(MyAssets::stageWidth, MyAssets::stageHeight);
        const double stageSmaller = std::min(MyAssets::stageWidth, MyAssets::stageHeight);
        wide = larger / smaller > stageLarger / stageSmaller;
        if (wide) {
            if (!fitExchanged_) {
                if (MyAssets::scaleToFit1) {
                    MyAssets::scaleToFit1 = false;
                    MyAssets::scaleToFit2 = true;
                    fitExchanged_ = true;
                } else if (MyAssets::scaleToFit2) {
                    MyAssets::scaleToFit1 = true;
                    MyAssets::scaleToFit2 = false;
                    fitExchanged_ = true;
                }
            }
            QTRACE("Widescreen (Aspect Ratio > 1.5)");
        }

        struct Handheld {
            double smaller, larger;
            bool* flag;
        };
        const Handheld handhelds[] = {
            {320, 480, &Engine::isStandardIOS},  {640, 960, &Engine::isStandardIOS},
            {640, 1136, &Engine::isExtendedIOS}, {750, 1334, &Engine::isIPhone6},
            {1242, 2208, &Engine::isIPhone6Plus}, {1125, 2001, &Engine::isIPhone6Plus},
            {768, 1024, &Engine::isTabletIOS},   {1536, 2048, &Engine::isTabletIOS},
        };
        for (const auto& h : handhelds) {
            if (smaller == h.smaller && larger == h.larger) {
                *h.flag = true;
                break;
            }
        }

        double a = MyAssets::stageWidth, b = MyAssets::stageHeight;
        if (MyAssets::stageWidth == -1 || MyAssets::stageHeight == -1) {
            a = 480;
            b = 320;
        } else if (!MyAssets::landscape) {
            std::swap(a, b);
        }

        struct Bucket {
            double k;
            const char* folder;
        };
        static constexpr Bucket buckets[] = {{4, "4x"}, {3, "3x"}, {2, "2x"}, {1.5, "1.5x"}};
        theoretical = 1;
        for (const auto& bucket : buckets) {
            if (larger >= bucket.k * a && smaller >= bucket.k * b) {
                theoretical = bucket.k;
                break;
            }
        }
        Engine::SCALE = 1;
        Engine::IMG_BASE = "1x";
        for (const auto& bucket : buckets) {
            if (larger >= bucket.k * a && smaller >= bucket.k * b && MyAssets::maxScale >= bucket.k) {
                Engine::SCALE = bucket.k;
                Engine::IMG_BASE = bucket.folder;
                break;
            }
        }
        QTRACE("Theoretical Scale: " + numberToString(theoretical));
    }

    if (!isFullScreen) {
        Engine::SCALE = MyAssets::gameScale;
        Engine::IMG_BASE = MyAssets::gameImageBase;
    }
    QTRACE("Max Scale: " + numberToString(MyAssets::maxScale));
    QTRACE("Engine Scale: " + Engine::IMG_BASE);

    std::int32_t originalWidth = MyAssets::stageWidth;
    std::int32_t originalHeight = MyAssets::stageHeight;
    MyAssets::stageWidth = truncate(MyAssets::stageWidth * Engine::SCALE);
    MyAssets::stageHeight = truncate(MyAssets::stageHeight * Engine::SCALE);
    bool fullScreenDone = false;
    bool stretched = false;

    if (!skip) {
        double sx = scaleX(), sy = scaleY();
        const double stageW = MyAssets::stageWidth;
        const double stageH = MyAssets::stageHeight;

        if (MyAssets::stretchToFit) {
            stretched = true;
            sx = sx * screenWidth / stageW;
            sy = sy * screenHeight / stageH;
            QTRACE("Algorithm: Stretch to Fit");
        }

        if (originalWidth == -1 || originalHeight == -1) {
            if (theoretical > MyAssets::maxScale) {
                sx = sy = theoretical;
                screenWidth = truncate(screenWidth / theoretical);
                screenHeight = truncate(screenHeight / theoretical);
            }
            MyAssets::stageWidth = screenWidth;
            MyAssets::stageHeight = screenHeight;
            originalWidth = truncate(screenWidth / Engine::SCALE);
            originalHeight = truncate(screenHeight / Engine::SCALE);
            fullScreenDone = true;
            QTRACE("Algorithm: Full Screen");
            screenWidth = truncate(screenWidth / theoretical);
            screenHeight = truncate(screenHeight / theoretical);
        }

        if (!fullScreenDone && !stretched) {
            std::int32_t resW = truncate(Capabilities::screenResolutionX());
            std::int32_t resH = truncate(Capabilities::screenResolutionY());
            if (resW < resH && MyAssets::landscape) std::swap(resW, resH);
            const bool deviceLandscape = Capabilities::screenResolutionX() > Capabilities::screenResolutionY();
            QTRACE(numberToString(resW));
            QTRACE(numberToString(resH));
            QTRACE(boolText(deviceLandscape));
            const bool fillCase = wide || (deviceLandscape && resW < resH) || (!deviceLandscape && resW > resH);

            if (MyAssets::scaleToFit1) {
                if (MyAssets::landscape) {
                    sx = sx * screenWidth / stageW;
                    sy = sx;
                } else {
                    sy = screenHeight / stageH;
                    sx = sy;
                }
                QTRACE(fillCase ? "Algorithm: Scale to Fit (Fill)" : "Algorithm: Scale to Fit (Letterbox)");
            } else if (MyAssets::scaleToFit2) {
                if (MyAssets::landscape) {
                    sy = screenHeight / stageH;
                    sx = sy;
                } else {
                    sx = sx * screenWidth / stageW;
                    sy = sx;
                }
                QTRACE(fillCase ? "Algorithm: Scale to Fit (Letterbox)" : "Algorithm: Scale to Fit (Fill)");
            } else if (MyAssets::scaleToFit3) {
                if (MyAssets::landscape) {
                    sy = screenHeight / stageH;
                    if (sy * originalWidth * Engine::SCALE > resW) sy = screenWidth / stageW;
                    sx = sy;
                } else {
                    sx = screenWidth / stageW;
                    if (sx * originalHeight * Engine::SCALE > resH) sx = screenHeight / stageH;
                    sy = sx;
                }
                QTRACE("Algorithm: Scale to Fit (Full Screen)");
                MyAssets::stageWidth = screenWidth;
                MyAssets::stageHeight = screenHeight;
                originalWidth = truncate(screenWidth / (sy * Engine::SCALE));
                originalHeight = truncate(screenHeight / (sx * Engine::SCALE));
                screenWidth = truncate(screenWidth / theoretical);
                screenHeight = truncate(screenHeight / theoretical);
            } else if (MyAssets::maxScale < 4) {
                // Whole factors only; a screen smaller than the stage still gets 1, not 0.
                if (MyAssets::landscape) {
                    sx = sx * std::max(1, truncate(screenWidth / stageW));
                    sy = sx;
                } else {
                    sy = std::max(1, truncate(screenHeight / stageH));
                    sx = sy;
                }
                QTRACE("Algorithm: No Scaling (Integer Scaling)");
            } else {
                if (stageW > screenWidth) {
                    sx = sx * screenWidth / stageW;
                    sy = sx;
                }
                if (sy * stageH > screenHeight) {
                    sy = screenHeight / stageH;
                    sx = sy;
                }
                QTRACE("Algorithm: No Scaling (Integer Scaling)");
            }

            if (!MyAssets::scaleToFit3) {
                setX(x() + (screenWidth - sx * MyAssets::stageWidth) * 0.5);
                setY(y() + (screenHeight - sy * MyAssets::stageHeight) * 0.5);
            }
        }
        setScaleX(sx);
        setScaleY(sy);
    }

    setScrollRect(platform::Rectangle(0, 0, MyAssets::stageWidth, MyAssets::stageHeight));
    MyAssets::stageWidth = originalWidth;
    MyAssets::stageHeight = originalHeight;
    QTRACE("Scale X: " + numberToString(scaleX()));
    QTRACE("Scale Y: " + numberToString(scaleY()));
}

const runtime::ClassInfo& Universal::staticClass() {
    using B = runtime::ClassBuilder<Universal>;
    static const runtime::ClassInfo& info =
        runtime::define<Universal>("Universal", &platform::Sprite::staticClass(), [](B& b) {
            b.constructor<>()
                .method("onAdded", 1,
                        [](Universal& u, runtime::Args) {
                            platform::Event e(platform::Event::ADDED_TO_STAGE);
                            u.onAdded(e);
                            return runtime::Dynamic();
                        })
                .method("init", &Universal::init)
                .method("onKeyDown", 1,
                        [](Universal& u, runtime::Args) {
                            platform::Event e("keyDown");
                            u.onKeyDown(e);
                            return runtime::Dynamic();
                        })
                .method("initServices", &Universal::initServices)
                .method("initScreen", &Universal::initScreen, {runtime::Dynamic(false)})
                .staticFunction("main", &Universal::main);
        });
    return info;
}
