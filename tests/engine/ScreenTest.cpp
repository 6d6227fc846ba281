// The full-screen shader list and the switch between full screen and a window.
#include <gtest/gtest.h>

#include "engine/graphics/transitions/Transition.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "runtime/ClassBuilder.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using coretest::EngineFixture;
using coretest::TestPass;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Drives a booted engine through its shader list and its full-screen toggle, then compares what
// the engine reports with what is really on the display list and the stage. The shader tests check
// the list and the shader layer side by side, because a pass can be in the first without being a
// child of the second. Escape is sent through the stage, so it reaches the engine as a key event
// and not as a direct call. The last test replaces the static Engine::root and has to put the
// app's root back for the tests that follow.
class Screen : public coretest::BootedEngine {
protected:
    void escape() {
        platform::KeyboardEvent e("keyDown", true, false, 27, 27);
        app->stage()->dispatchEvent(e);
    }
    const std::string& state() { return app->stage()->displayState(); }
};

// A root with the start-up's screen setup: full screen scales and moves it.
class ScreenRoot : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // The offsets carry fractions so that the read-back can be checked: 40.7 and 10.2 are expected
    // to arrive as 40 and 10, so the fraction is dropped, where rounding would give 41.
    void initScreen(bool full) {
        ++calls;
        setScaleX(full ? 2 : 1);
        setScaleY(full ? 2 : 1);
        setX(full ? 40.7 : 0);
        setY(full ? 10.2 : 0);
    }
    int calls = 0;
};

}  // namespace

// Registers initScreen under its name, so that it can be found by reflection. The function-local
// static makes the definition run once, on the first call.
const runtime::ClassInfo& ScreenRoot::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ScreenRoot>(
        "tests.core.ScreenRoot", &platform::Sprite::staticClass(),
        [](runtime::ClassBuilder<ScreenRoot>& b) { b.method("initScreen", &ScreenRoot::initScreen); });
    return info;
}

TEST_F(Screen, ASecondScreenShaderReplacesTheFirst) {
    auto first = make<TestPass>();
    auto second = make<TestPass>();
    testsupport::TraceCapture trace;
    engine->addShader(first, Dynamic());
    // Neither pass is given a renderTo, so both want the screen and the second pushes out the
    // first. The next test sets renderTo and gets no such message.
    engine->addShader(second, Dynamic());
    EXPECT_EQ(trace.messages(),
              (std::vector<std::string>{"Enabling a shader over an existing shader. Clearing existing shader first."}));
    ASSERT_EQ(engine->shaders->length(), 1);
    EXPECT_EQ(engine->shaders->get(0).as<TestPass>(), second);
    ASSERT_EQ(engine->shaderLayer->numChildren(), 1);
    EXPECT_EQ(engine->shaderLayer->getChildAt(0), second);
}

TEST_F(Screen, PassesRenderingIntoOthersAndPassesKeptOffTheLayer) {
    auto screen = make<TestPass>();
    auto chained = make<TestPass>();
    chained->renderTo = screen;
    auto hidden = make<TestPass>();
    hidden->renderTo = screen;
    testsupport::TraceCapture trace;
    engine->addShader(screen, Dynamic(true));
    engine->addShader(chained, Dynamic(true));
    // False keeps the pass off the layer but not out of the list, hence three entries in the list
    // against two children.
    engine->addShader(hidden, Dynamic(false));
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(engine->shaders->length(), 3);
    EXPECT_EQ(engine->shaderLayer->numChildren(), 2);
    EXPECT_EQ(hidden->parent(), nullptr);

    // The first pass captures each drawn frame; a reset rebuilds every pass.
    frame(10);
    EXPECT_EQ(screen->captures, 1);
    EXPECT_EQ(chained->captures, 0);
    // The rebuild of hidden shows that a reset walks the list and not the layer's children.
    engine->resetShaders();
    EXPECT_EQ(screen->rebuilds, 1);
    EXPECT_EQ(hidden->rebuilds, 1);

    engine->clearShaders();
    EXPECT_EQ(engine->shaders->length(), 0);
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0);
}

TEST_F(Screen, ShadersStayAcrossSceneChanges) {
    auto pass = make<TestPass>();
    engine->addShader(pass, Dynamic());
    engine->switchScene(5, nullptr, nullptr);
    // One frame completes a switch without transitions. The scene is asserted first, since the
    // pass would trivially still be there if no switch had happened.
    frame(10);
    ASSERT_EQ(engine->scene, scenes[5]);
    EXPECT_EQ(engine->shaders->get(0).as<TestPass>(), pass);
    EXPECT_EQ(pass->parent(), engine->shaderLayer.get());
}

TEST_F(Screen, TheHudGoesAboveTheShadersAndBack) {
    platform::Sprite& root = *app->root();
    // Each toggle exchanges the two layers between index 2 and index 5, so a second one restores
    // the first arrangement.
    engine->toggleShadersForHUD();
    EXPECT_EQ(root.getChildAt(2), engine->shaderLayer);
    EXPECT_EQ(root.getChildAt(5), engine->hudLayer);
    engine->toggleShadersForHUD();
    EXPECT_EQ(root.getChildAt(2), engine->hudLayer);
    EXPECT_EQ(root.getChildAt(5), engine->shaderLayer);
}

TEST_F(Screen, FullScreenIsEnteredAndLeftAgainWithEscape) {
    auto pass = make<TestPass>();
    engine->addShader(pass, Dynamic());
    EXPECT_FALSE(engine->isFullScreen);  // also after a full-screen start

    engine->toggleFullscreen(Dynamic());
    EXPECT_TRUE(engine->isFullScreen);
    EXPECT_EQ(state(), platform::Stage::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(engine->isInFullScreen());
    // Entering and leaving each rebuild the pass once, so the count goes from 1 to 2. It then also
    // proves that the second Escape changed nothing.
    EXPECT_EQ(pass->rebuilds, 1);

    escape();
    EXPECT_FALSE(engine->isFullScreen);
    EXPECT_EQ(state(), platform::Stage::NORMAL);
    EXPECT_FALSE(engine->isInFullScreen());
    EXPECT_EQ(pass->rebuilds, 2);

    // In a window Escape does nothing here.
    escape();
    EXPECT_EQ(state(), platform::Stage::NORMAL);
    EXPECT_EQ(pass->rebuilds, 2);
}

TEST_F(Screen, LeavingFullScreenAlwaysEndsWindowed) {
    auto root = make<ScreenRoot>();
    Engine::root = root;
    // Scale 3 and position 12 are values that neither a reset nor initScreen produces, so finding
    // 1 and 0 later means that leaving wrote them.
    root->setScaleX(3);
    root->setX(12);
    // True asks to leave although the engine is already windowed, and the root is reset all the
    // same.
    engine->toggleFullscreen(Dynamic(true));
    EXPECT_FALSE(engine->isFullScreen);
    EXPECT_EQ(state(), platform::Stage::NORMAL);
    EXPECT_EQ(root->scaleX(), 1);
    EXPECT_EQ(root->x(), 0);
    EXPECT_EQ(Engine::screenScaleX, 1);
    EXPECT_EQ(Engine::screenOffsetX, 0);

    // Entering lets the root set the screen up and reads the result back.
    engine->toggleFullscreen(Dynamic(false));
    // A count of one also shows that the leaving above did not call initScreen.
    EXPECT_EQ(root->calls, 1);
    EXPECT_EQ(Engine::screenScaleX, 2);
    EXPECT_EQ(Engine::screenOffsetX, 40);
    EXPECT_EQ(Engine::screenOffsetY, 10);

    // By name, as scripts reach it.
    runtime::reflect::callMethod(Ref<runtime::Object>(engine), "toggleFullscreen", {});
    EXPECT_FALSE(engine->isFullScreen);
    // The checks above are all EXPECT, so this line is reached even when one fails. An ASSERT
    // would return early and leave the static pointing at this test's root.
    Engine::root = app->root();
}
