#pragma once
// Sheet animations of plain colour and filter descriptions for the drawing tests.

#include <initializer_list>
#include <vector>

#include "engine/graphics/SheetAnimation.h"
#include "engine/models/actor/Animation.h"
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

}  // namespace drawingtest
