// The engine's per-frame list: called once a frame after the frame's steps
// with the frame's elapsed milliseconds, and kept across scene changes.
#include <gtest/gtest.h>

#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Scene.h"
#include "engine/graphics/transitions/Transition.h"
#include "tests/engine/EngineFixture.h"

using quarvel::Engine;
using runtime::Dynamic;

namespace {

class FrameListeners : public coretest::BootedEngine {};

}  // namespace

TEST_F(FrameListeners, CalledOnceAFrameAndKeptAcrossScenes) {
    std::vector<double> elapsed;
    if (!engine->frameListeners) engine->frameListeners = runtime::make<runtime::Array>();
    engine->frameListeners->push(Dynamic(runtime::fn([&](runtime::Args a) {
        elapsed.push_back(runtime::arg(a, 0).toFloat());
        return Dynamic();
    })));
    frame(35);
    frame(250);
    ASSERT_EQ(elapsed.size(), 2u);
    EXPECT_EQ(elapsed[0], 35);
    EXPECT_EQ(elapsed[1], 200);  // a frame counts at most 200 ms

    engine->switchScene(5, nullptr, nullptr);
    frame(10);
    frame(10);
    EXPECT_EQ(engine->scene, scenes[5]);
    EXPECT_EQ(elapsed.size(), 4u);
    EXPECT_EQ(engine->frameListeners->length(), 1);
}

TEST_F(FrameListeners, AListenerCanTakeItselfOut) {
    int calls = 0;
    engine->frameListeners = runtime::make<runtime::Array>();
    engine->frameListeners->push(Dynamic(runtime::fn([&](runtime::Args a) {
        ++calls;
        if (auto list = runtime::arg(a, 1).asArray()) list->items.clear();
        return Dynamic();
    })));
    frame(10);
    frame(10);
    EXPECT_EQ(calls, 1);
}
