/*
 * Shows one image background and keeps it moving. The constructor only looks the model up; load()
 * must follow to build the child, which is a ScrollingBitmap for drifting or repeating backgrounds
 * and the plain bitmap otherwise. After that, updatePosition() either hands the camera offset to
 * the ScrollingBitmap or moves the layer itself, then steps the animation. Several methods tell
 * the two cases apart by casting bgChild, so a null bgChild falls into the plain case.
 */
#include "engine/layers/BackgroundLayer.h"
#include "engine/run/GameSettings.h"

#include "engine/run/RunValues.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/layers/ScrollingBitmap.h"
#include "runtime/Error.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

BackgroundLayer::BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, std::optional<platform::BlendMode> blendMode,
                                 std::int32_t resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
    fetchModel();
}

void BackgroundLayer::fetchModel() {
    model = nullptr;
    ResourceStore* data = ResourceStore::current();
    // Without a store or a resource of that id the model stays null, which load() treats as
    // nothing to show.
    Ref<Resource> r = data ? data->resource(resourceID) : nullptr;
    if (!r) return;
    model = runtime::cast<ImageBackground>(r);
    if (!model) throw runtime::ScriptError("Invalid cast: resource " + r->sID + " is not an image background");
}

void BackgroundLayer::repeatModel() {
    // Reads model unchecked, so callers test it first. The size passed on is the screen in scaled
    // pixels, and a model already marked repeated is not drawn again.
    if (model->repeats && !model->repeated)
        model->drawRepeated(Dynamic(Ref<runtime::Object>(this)), runtime::truncate(RunValues::screenWidth * RunValues::SCALE),
                            runtime::truncate(RunValues::screenHeight * RunValues::SCALE));
}

void BackgroundLayer::load() {
    if (!model || !model->img) {
        QTRACE("Warning: Could not load a background. Ignoring...");
        return;
    }
    bitmap = make<platform::Bitmap>(model->img);
    bitmap->smoothing = GameSettings::antialias();
    currIndex = 0;
    currTime = 0;
    frameCount = static_cast<std::int32_t>(model->frames.size());
    isAnimated = frameCount > 1;
    repeatModel();

    double px = 0, py = 0;
    // Three sources for the factors: those given to the layer, those of a repeating model, or a
    // pair worked out from the image size. The last stays 0 on an axis where the image does not
    // lie strictly between screen and scene.
    if (customScroll) {
        px = scrollFactorX;
        py = scrollFactorY;
    } else if (model->repeats) {
        px = model->parallaxX;
        py = model->parallaxY;
    } else {
        // An image wider than the screen and narrower than the scene reaches the
        // screen's right edge when the camera reaches the scene's.
        const double w = model->img->width(), h = model->img->height();
        const std::int32_t sw = runtime::truncate(RunValues::screenWidth * RunValues::SCALE);
        const std::int32_t sh = runtime::truncate(RunValues::screenHeight * RunValues::SCALE);
        const std::int32_t scw = runtime::truncate(RunValues::sceneWidth * RunValues::SCALE);
        const std::int32_t sch = runtime::truncate(RunValues::sceneHeight * RunValues::SCALE);
        // With a 640 screen, an 800 image and a 1600 scene, px = 1 - 800/960, about 0.167. Over
        // the camera's full travel of 960 the image shifts 160, exactly its 800 - 640 surplus. The
        // strict comparisons also keep the divisor above zero.
        if (sw < w && w < scw) px = 1 - (scw - w) / (scw - sw);
        if (sh < h && h < sch) py = 1 - (sch - h) / (sch - sh);
    }

    if (auto scrolling = runtime::cast<ScrollingBackground>(model)) {
        bgChild = ScrollingBitmap::create(model->img, scrolling->xVelocity, scrolling->yVelocity, px, py, resourceID,
                                          model->repeats);
    } else if (model->repeats) {
        bgChild = ScrollingBitmap::create(model->img, 0, 0, px, py, resourceID);
    } else {
        cacheWidth = model->img->width();
        cacheHeight = model->img->height();
        // Only the plain bitmap needs the result in the layer's own factors, because
        // updatePosition() then moves the layer. A ScrollingBitmap received px and py as its
        // parallax and the layer stays where it is.
        scrollFactorX = px;
        scrollFactorY = py;
        bgChild = bitmap;
    }
    addChild(bgChild);
}

// Wraps the image in a one-frame ScrollingBackground, so load() takes the ScrollingBitmap branch
// and sees no animation. A null image ends in load()'s traced early return.
void BackgroundLayer::loadFromImg(const Ref<BitmapData>& img, bool tiled) {
    auto m = make<ScrollingBackground>(-1, -1, "", std::vector<std::int32_t>{100}, 0, 0, tiled, 0, 0);
    m->img = img;
    m->frames = {img};
    model = m;
    load();
}

void BackgroundLayer::setScrollFactor(double x, double y) {
    scrollFactorX = x;
    scrollFactorY = y;
    if (auto s = runtime::cast<ScrollingBitmap>(bgChild)) {
        s->parallaxX = x;
        s->parallaxY = y;
    }
}

void BackgroundLayer::setScrollSpeed(double x, double y) {
    if (auto s = runtime::cast<ScrollingBitmap>(bgChild)) {
        s->xVelocity = x;
        s->yVelocity = y;
    }
}

void BackgroundLayer::reload(std::int32_t id) {
    if (bgChild) {
        // The old child goes before load() adds the new one; otherwise both would be shown. The
        // parent check skips a child that has since been moved to another container.
        if (bgChild->parent() == this) removeChild(bgChild);
        bgChild = nullptr;
    }
    resourceID = id;
    fetchModel();
    load();
}

void BackgroundLayer::setImage(const Ref<BitmapData>& img) {
    if (bitmap) bitmap->bitmapData = img;
    // Animation restarts at the first frame. An animated model keeps cycling, so on a plain
    // background its next frame change replaces the image set here.
    currTime = 0;
    currIndex = 0;
    frameCount = model ? static_cast<std::int32_t>(model->frames.size()) : 0;
    isAnimated = frameCount > 1;
}

void BackgroundLayer::updateAnimation(double elapsedTime) {
    currTime += elapsedTime;
    if (!model) return;
    const auto& durations = model->durations;
    const double d = currIndex >= 0 && static_cast<std::size_t>(currIndex) < durations.size()
                         ? durations[static_cast<std::size_t>(currIndex)]
                         : 0;
    if (currTime < d) return;
    // Time past the duration is dropped, not carried over: with a duration of 100 and steps of 30,
    // the frame changes on the fourth call at 120 and the extra 20 is lost. A frame without a
    // duration counts as 0 and changes on the next call.
    currTime = 0;
    if (++currIndex >= frameCount) currIndex = 0;
    Ref<BitmapData> frame = currIndex >= 0 && static_cast<std::size_t>(currIndex) < model->frames.size()
                                ? model->frames[static_cast<std::size_t>(currIndex)]
                                : nullptr;
    if (auto s = runtime::cast<ScrollingBitmap>(bgChild)) {
        cacheIndex = currIndex;
        if (model->repeats) repeatModel();
        for (std::size_t i = 0; i < s->images.size(); ++i) {
            if (i > 0 && !model->repeats) break;
            if (s->images[i]) s->images[i]->bitmapData = frame;
        }
    } else if (bitmap) {
        bitmap->bitmapData = frame;
    }
}

void BackgroundLayer::updatePosition(double x, double y, double elapsedTime) {
    if (auto s = runtime::cast<ScrollingBitmap>(bgChild)) {
        s->update(x, y, elapsedTime);
    } else {
        // An image as large as the scene or larger stands centred on the
        // scene, its sides reaching past a smaller scene's edges.
        const double scw = RunValues::sceneWidth * RunValues::SCALE, sch = RunValues::sceneHeight * RunValues::SCALE;
        // A 1200 image in a 1000 scene lands at x - 100, with 100 pixels past each side, and
        // follows the camera in full whatever the scroll factor. The test for a positive scene
        // size keeps a zero-sized scene from passing as covered, since the cached size is 0 until
        // load() sets it.
        setX(runtime::truncate(scw > 0 && cacheWidth >= scw ? x + (scw - cacheWidth) / 2 : scrollFactorX * x));
        setY(runtime::truncate(sch > 0 && cacheHeight >= sch ? y + (sch - cacheHeight) / 2 : scrollFactorY * y));
    }
    if (isAnimated) updateAnimation(elapsedTime);
}

}  // namespace quarvel
