#pragma once
// Captures a display object's picture once at start and fades that picture away
// over whatever is drawn below it.

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Shape;
}  // namespace platform

namespace quarvel {

class CrossfadeTransition : public Transition {
    RUNTIME_CLASS()
public:
    CrossfadeTransition(runtime::Ref<platform::DisplayObject> oldImg, double duration);
    ~CrossfadeTransition() override;

    runtime::Ref<platform::DisplayObject> oldImg;
    runtime::Ref<platform::BitmapData> bitmap;  // the captured picture
    runtime::Ref<platform::Shape> rect;         // the overlay filled with it

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;
};

}  // namespace quarvel
