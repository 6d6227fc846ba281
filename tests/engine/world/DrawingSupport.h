#pragma once
// Sheet animations of plain colour, filter descriptions and a fixture of
// simple-mode actors drawn at scale 1, for the drawing tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/world/Actor.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "runtime/Dynamic.h"

namespace drawingtest {

// `frames` frames of w x h pixels side by side, all filled with `argb`.
inline runtime::Ref<quarvel::SheetAnimation> sheetOf(std::int32_t w, std::int32_t h, std::uint32_t argb,
                                                     std::int32_t frames = 1) {
    auto image = runtime::make<platform::BitmapData>(w * frames, h, true, argb);
    auto tiles = runtime::make<platform::Tilesheet>(image);
    for (std::int32_t i = 0; i < frames; ++i) tiles->addTileRect(platform::Rectangle(i * w, 0, w, h));
    auto a = runtime::make<quarvel::SheetAnimation>(
        tiles, std::vector<std::int32_t>(static_cast<std::size_t>(frames), 100), w, h, true, nullptr);
    a->framesAcross = frames;
    return a;
}

// A filter list holding one description: the kind's name, then its numbers.
inline runtime::Ref<runtime::Array> filterList(std::initializer_list<runtime::Dynamic> items) {
    auto f = runtime::make<runtime::Array>();
    for (const runtime::Dynamic& d : items) f->push(d);
    auto list = runtime::make<runtime::Array>();
    list->push(runtime::Dynamic(f));
    return list;
}

// Engine::SCALE is 1 during a test; the actors made are destroyed after it.
class ActorsAtScaleOne : public ::testing::Test {
protected:
    void SetUp() override {
        savedScale_ = quarvel::Engine::SCALE;
        quarvel::Engine::SCALE = 1;
    }
    void TearDown() override {
        for (auto& a : made) a->destroy();
        made.clear();
        quarvel::Engine::SCALE = savedScale_;
    }

    // A w x h simple-mode actor with its origin at image pixel (ox, oy).
    runtime::Ref<quarvel::Actor> simpleActor(double w, double h, double ox, double oy) {
        auto a = runtime::make<quarvel::Actor>();
        a->physicsMode = 1;
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->currOrigin = runtime::make<platform::Point>(ox, oy);
        made.push_back(a);
        return a;
    }

    std::vector<runtime::Ref<quarvel::Actor>> made;

private:
    double savedScale_ = quarvel::Engine::SCALE;
};

}  // namespace drawingtest
