#pragma once
// A pen that notes the texts drawn with it, and what an actor's drawing
// listeners draw with a fresh one.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Font.h"
#include "engine/graphics/G.h"
#include "engine/world/Actor.h"

namespace e2e {

class NotingPen : public quarvel::G {
public:
    struct Text {
        std::string text;
        double x, y;
        std::int32_t font;  // -1: none set
    };
    std::vector<Text> texts;
    void setFont(const runtime::Ref<quarvel::Font>& f) override {
        G::setFont(f);
        fontID = f ? f->ID : -1;
    }
    void drawString(const std::string& text, double tx, double ty) override { texts.push_back({text, tx, ty, fontID}); }
    std::int32_t fontID = -1;
};

inline std::vector<NotingPen::Text> textsDrawnBy(const runtime::Ref<quarvel::Actor>& a) {
    runtime::Ref<NotingPen> pen = runtime::make<NotingPen>();
    using runtime::Dynamic;
    for (const Dynamic& f : std::vector<Dynamic>(a->whenDrawingListeners->items))
        if (f.isFunction()) f({Dynamic(pen), Dynamic(0), Dynamic(0), Dynamic(a->whenDrawingListeners)});
    return pen->texts;
}

}  // namespace e2e
