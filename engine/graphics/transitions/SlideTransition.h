#pragma once
// Pushes the old scene's picture off the screen while the present one slides
// in from the opposite side.

#include <string>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Bitmap;
class BitmapData;
class Graphics;
class Matrix;
class Shape;
class Sprite;
}  // namespace platform

namespace quarvel {

class SlideTransition : public Transition {
    RUNTIME_CLASS()
public:
    static std::string SLIDE_UP;
    static std::string SLIDE_DOWN;
    static std::string SLIDE_LEFT;
    static std::string SLIDE_RIGHT;

    // An unknown direction is traced and the transition is complete at once.
    SlideTransition(runtime::Ref<platform::DisplayObject> sceneSpr, runtime::Ref<platform::DisplayObject> sceneCol,
                    double duration, const runtime::Dynamic& direction);
    ~SlideTransition() override;

    runtime::Ref<platform::DisplayObject> sceneSpr;  // the scene's container
    runtime::Ref<platform::DisplayObject> sceneCol;  // its background colour layer
    runtime::Ref<platform::BitmapData> oldBitmap;    // the picture at start
    runtime::Ref<platform::BitmapData> newBitmap;    // the picture now
    runtime::Ref<platform::BitmapData> drawBitmap;   // made at start; the frame is composed in the shape's fills
    runtime::Ref<platform::Graphics> graphics;
    runtime::Ref<platform::Matrix> oldSceneMatrix, newSceneMatrix;  // tx, ty tweened
    double tx = 0, ty = 0;  // where the old picture ends
    runtime::Ref<platform::Shape> rect;

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;
};

}  // namespace quarvel
