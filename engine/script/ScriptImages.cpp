// The image statics of the scripting interface: getting bitmaps, showing them
// in wrappers on actors, the HUD and layers, ordering, moving and tweening
// them, the pixel operations, the image text form and Base64.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/script/ScriptSupport.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/layers/RegularLayer.h"
#include "engine/run/GameSettings.h"
#include "engine/run/RunValues.h"
#include "engine/utils/Base64.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/system/ByteArray.h"
#include "platform/tween/Actuate.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The largest image the statics make: 4096 x 4096 pixels (64 MiB).
constexpr std::int64_t kMaxImagePixels = std::int64_t(4096) * 4096;

// Turns a script coordinate into whole device pixels: multiplied by SCALE first, then cut to an
// integer. At SCALE 2, 10.3 becomes 20.6 and then 20; cutting before multiplying would lose the
// half-unit steps.
std::int32_t scaledValue(double v) { return runtime::truncate(v * RunValues::SCALE); }

// Whether a bitmap of w x h may be made; traces why not.
bool imageSizeAllowed(const char* what, std::int64_t w, std::int64_t h) {
    // The side limits are tested first, so the product is formed only from sides between 1 and
    // 16384 and cannot overflow. Both limits matter: 16384 x 1024 is exactly 16777216 pixels and
    // passes, while 16384 x 1025 passes the side test and fails on the area.
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || w * h > kMaxImagePixels) {
        QTRACE(std::string(what) + ": refused an image of " + std::to_string(w) + " x " + std::to_string(h));
        return false;
    }
    return true;
}

// Guard for the statics that report a null bitmap; the caller returns at once on false, and its
// own name goes into the trace. Several simpler statics test the reference themselves and stay
// silent.
bool haveImage(const char* what, const Ref<BitmapData>& img) {
    if (img) return true;
    QTRACE(std::string(what) + ": no image");
    return false;
}

// The same guard for wrappers. tweenWrapper runs it for each tween, so fadeImageTo and its
// siblings need no test of their own.
bool haveWrapper(const char* what, const Ref<BitmapWrapper>& img) {
    if (img) return true;
    QTRACE(std::string(what) + ": no image");
    return false;
}

// Colours given by name: integers, or numbers keeping their low 32 bits.
std::uint32_t imageColor(const Dynamic& v) {
    // A negative integer keeps its bit pattern: -1 becomes 0xFFFFFFFF.
    if (v.isInt()) return static_cast<std::uint32_t>(v.intValue());
    double d = v.toFloat();
    // NaN and the infinities have no low bits to keep, so they count as 0.
    if (!std::isfinite(d)) return 0;
    // The value is brought into 0 to 4294967295 before the cast, because converting an
    // out-of-range double to an unsigned integer is undefined. fmod keeps the sign of its first
    // argument, hence the correction below: -1.0 leaves -1, then 4294967295, the same as the
    // integer -1. 4294967297.0 leaves 1.
    double wrapped = std::fmod(std::trunc(d), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

// Reads a blend mode name without regard to case. A value that is not a string, or a name the
// parser does not know, falls back to NORMAL without a trace, so drawImageOnImage always has a
// mode to work with.
platform::BlendMode imageBlendMode(const Dynamic& mode) {
    if (!mode.isString()) return platform::BlendMode::NORMAL;
    std::string name = mode.stringValue();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which plain char can hold for non-ASCII text.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto m = platform::parseBlendMode(name)) return *m;
    return platform::BlendMode::NORMAL;
}

// Null both for a null image and for one that is not on any container. The ordering statics and
// removeImage rely on this single test to do nothing in either case.
platform::DisplayObjectContainer* wrapperParent(const Ref<BitmapWrapper>& img) { return img ? img->parent() : nullptr; }

// Common path of the image tweens. The property names in props must be ones the tween can find on
// the wrapper, and their values must already be in the wrapper's own units, since nothing is
// converted here.
void tweenWrapper(const char* what, const Ref<BitmapWrapper>& img, platform::Actuate::Properties props,
                  double duration, const Ref<platform::Ease>& easing, bool moveSetters) {
    if (!haveWrapper(what, img)) return;
    // A negative, NaN or infinite duration becomes 0, so the tween gets a finite number of seconds
    // that is not negative.
    double seconds = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
    auto tween = platform::Actuate::tween(img, seconds, std::move(props), true);
    tween->ease(easing);
    // At each update the tweened imgX and imgY are passed through their setters again, so the
    // setters' own work follows the movement. The callback holds a reference in keep, which makes
    // the raw pointer w valid for as long as the callback exists. Of the tweens here, moveImageTo
    // is the one that asks for this.
    if (moveSetters) {
        BitmapWrapper* w = img.get();
        Ref<BitmapWrapper> keep = img;
        tween->onUpdate([keep, w] {
            w->set_imgX(w->imgX);
            w->set_imgY(w->imgY);
        });
    }
}

// A file name under "assets/data/" that stays there.
bool externalNameAllowed(const std::string& name) {
    // An empty name, a leading slash of either kind and an embedded NUL are refused first; a NUL
    // would end the path early in any C-style file call.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != std::string::npos)
        return false;
    // Walks through the parts between slashes and refuses the name if a whole part is "..". So
    // "maps/../x.png" is refused, but "a..b.png" passes. With a trailing slash the last part is
    // empty and start equals the size, which compare still accepts; the loop ends before start can
    // go beyond that, where compare would throw.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// ---- getting images ----

Ref<BitmapData> Script::captureScreenshot() {
    if (!Engine::stage) {
        QTRACE("captureScreenshot: no stage");
        return nullptr;
    }
    std::int32_t w = Engine::stage->stageWidth, h = Engine::stage->stageHeight;
    // A stage with a zero side is refused here as well, so the script gets null instead of an
    // empty bitmap.
    if (!imageSizeAllowed("captureScreenshot", w, h)) return nullptr;
    auto shot = BitmapData::create(w, h);
    // The stage is drawn at its own device size, so the shot is in device pixels and not in script
    // units.
    shot->draw(*Engine::stage);
    return shot;
}

Ref<BitmapData> Script::getImageForActor(const Ref<Actor>& a) {
    if (!a) {
        QTRACE("getImageForActor: no actor");
        return nullptr;
    }
    auto image = a->getCurrentImage();
    // The script gets a copy, so that filling or flipping the result does not change the picture
    // the actor shows. An actor without a current image gives null with no trace.
    return image ? image->clone() : nullptr;
}

// The name is checked before it is joined to the asset folder; a refused name is traced and gives
// null.
Ref<BitmapData> Script::getExternalImage(const std::string& fileName) {
    if (!externalNameAllowed(fileName)) {
        QTRACE("getExternalImage: refused the file name " + fileName);
        return nullptr;
    }
    return BitmapData::fromAsset("assets/data/" + fileName);
}

// loadImageFromURL lives with the URL statics (ScriptServices.cpp).

// ---- showing images ----

void Script::attachImageToActor(const Ref<BitmapWrapper>& img, const Ref<Actor>& a, std::int32_t x, std::int32_t y,
                                std::int32_t pos) {
    std::int32_t sx = scaledValue(x), sy = scaledValue(y);
    if (!img) return;
    if (!a) {
        QTRACE("attachImageToActor: no actor");
        return;
    }
    a->addChild(img);
    // addChild puts the image above the actor's other children. A pos of 2 then moves it to index
    // 0, behind them; every other value leaves it in front.
    if (pos == 2) a->setChildIndex(img, 0);
    // The actor's own frame lies at minus half its width times SCALE twice
    // (its width in device pixels, scaled once more by the actor's transform):
    // the image's corner goes to the frame's corner at every scale.
    const double S = RunValues::SCALE;
    // At SCALE 2, with an actor 32 wide and x = 10: sx is 20, half the frame is 32 * 2 * 2 * 0.5 =
    // 64, and imgX becomes -44.
    img->set_imgX(sx - a->getWidth() * S * S * 0.5);
    img->set_imgY(sy - a->getHeight() * S * S * 0.5);
    img->set_smoothing(GameSettings::antialias());
    // The actor keeps its own list of attached images next to the display list. removeImage takes
    // the entry out again, so the two must be changed together.
    a->attachedImages->push(Dynamic(img));
}

void Script::attachImageToHUD(const Ref<BitmapWrapper>& img, std::int32_t x, std::int32_t y) {
    if (!img) return;
    if (!engine || !engine->hudLayer) {
        QTRACE("attachImageToHUD: no HUD layer");
        return;
    }
    // The HUD position is just the script position in device pixels, with no frame offset as on an
    // actor. The image lands above what the layer already holds.
    engine->hudLayer->addChild(img);
    img->set_imgX(scaledValue(x));
    img->set_imgY(scaledValue(y));
    img->set_smoothing(GameSettings::antialias());
}

void Script::attachImageToLayer(const Ref<BitmapWrapper>& img, std::int32_t kind, const std::string& ref,
                                std::int32_t x, std::int32_t y, std::int32_t pos) {
    std::int32_t sx = scaledValue(x), sy = scaledValue(y);
    if (!img) return;
    // Without an engine there is no layer either, so both cases end in the same trace.
    Ref<RegularLayer> layer = engine ? engine->layers().getLayer(kind, ref) : nullptr;
    if (!layer) {
        QTRACE("attachImageToLayer: no layer " + ref);
        return;
    }
    // A pos of 2 inserts the image below everything on the layer; every other value puts it on
    // top.
    if (pos == 2)
        layer->addChildAt(img, 0);
    else
        layer->addChild(img);
    img->set_imgX(sx);
    img->set_imgY(sy);
    img->set_smoothing(GameSettings::antialias());
}

void Script::removeImage(const Ref<BitmapWrapper>& img) {
    auto* parent = wrapperParent(img);
    if (!parent) return;
    // For an image on an actor, the entry in attachedImages goes as well. Attaching adds an entry
    // each time, so remove_if clears every entry for this wrapper and not just the first. A parent
    // of another kind has no such list.
    if (auto* a = dynamic_cast<Actor*>(parent)) {
        auto& items = a->attachedImages->items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const Dynamic& d) { return d.as<BitmapWrapper>() == img; }),
                    items.end());
    }
    parent->removeChild(img);
}

void Script::setOrderForImage(const Ref<BitmapWrapper>& img, std::int32_t order) {
    auto* parent = wrapperParent(img);
    // An order is a child index, 0 being the rearmost. Values outside 0 to numChildren - 1 are
    // ignored, not clamped; bringImageBack and bringImageForward depend on this at the ends.
    if (!parent || order < 0 || order >= parent->numChildren()) return;
    parent->setChildIndex(img, order);
}

std::int32_t Script::getOrderForImage(const Ref<BitmapWrapper>& img) {
    auto* parent = wrapperParent(img);
    // -1 means that the image is null or has no parent; real orders start at 0.
    return parent ? parent->getChildIndex(img) : -1;
}

void Script::bringImageBack(const Ref<BitmapWrapper>& img) {
    // For an image already at 0 this asks for -1, which setOrderForImage ignores, so it stays
    // where it is.
    if (wrapperParent(img)) setOrderForImage(img, getOrderForImage(img) - 1);
}

void Script::bringImageForward(const Ref<BitmapWrapper>& img) {
    // At the top of n children this asks for n, one past the last index, and is ignored in the
    // same way.
    if (wrapperParent(img)) setOrderForImage(img, getOrderForImage(img) + 1);
}

void Script::bringImageToBack(const Ref<BitmapWrapper>& img) {
    if (wrapperParent(img)) setOrderForImage(img, 0);
}

void Script::bringImagetoFront(const Ref<BitmapWrapper>& img) {
    // The image is itself one of the children, so the front index is the count minus 1.
    if (auto* parent = wrapperParent(img)) setOrderForImage(img, parent->numChildren() - 1);
}

void Script::setXForImage(const Ref<BitmapWrapper>& img, double x) {
    // The product is not cut to whole pixels, unlike the positions given when attaching: 10.25 at
    // SCALE 2 is passed on as 20.5.
    if (img) img->set_imgX(x * RunValues::SCALE);
}

void Script::setYForImage(const Ref<BitmapWrapper>& img, double y) {
    if (img) img->set_imgY(y * RunValues::SCALE);
}

void Script::setOriginForImage(const Ref<BitmapWrapper>& img, double x, double y) {
    // The origin is handed over as given, without the SCALE factor that the positions get.
    if (haveWrapper("setOriginForImage", img)) img->setOrigin(x, y);
}

void Script::fadeImageTo(const Ref<BitmapWrapper>& img, double alpha, double duration,
                         const Ref<platform::Ease>& easing) {
    tweenWrapper("fadeImageTo", img, {{"alpha", alpha}}, duration, easing, false);
}

void Script::growImageTo(const Ref<BitmapWrapper>& img, double scaleX, double scaleY, double duration,
                         const Ref<platform::Ease>& easing) {
    tweenWrapper("growImageTo", img, {{"scaleX", scaleX}, {"scaleY", scaleY}}, duration, easing, false);
}

void Script::spinImageTo(const Ref<BitmapWrapper>& img, double angle, double duration,
                         const Ref<platform::Ease>& easing) {
    tweenWrapper("spinImageTo", img, {{"rotation", angle}}, duration, easing, false);
}

void Script::moveImageTo(const Ref<BitmapWrapper>& img, double x, double y, double duration,
                         const Ref<platform::Ease>& easing) {
    const double S = RunValues::SCALE;
    // imgX and imgY are kept in device pixels, so the targets are scaled before the tween starts.
    tweenWrapper("moveImageTo", img, {{"imgX", x * S}, {"imgY", y * S}}, duration, easing, true);
}

void Script::spinImageBy(const Ref<BitmapWrapper>& img, double angle, double duration,
                         const Ref<platform::Ease>& easing) {
    // Checked here already, because the current rotation is read before spinImageTo could test the
    // image. The angle is added to the rotation at the moment of the call, so a call made during
    // another spin starts from the angle reached by then.
    if (!haveWrapper("spinImageBy", img)) return;
    spinImageTo(img, img->rotation() + angle, duration, easing);
}

void Script::moveImageBy(const Ref<BitmapWrapper>& img, double dx, double dy, double duration,
                         const Ref<platform::Ease>& easing) {
    if (!haveWrapper("moveImageBy", img)) return;
    const double S = RunValues::SCALE;
    // The position is taken back to script units because moveImageTo multiplies by SCALE again. At
    // SCALE 2, imgX 50 and dx 5 give 25 + 5 = 30, so the tween's target is 60.
    moveImageTo(img, img->imgX / S + dx, img->imgY / S + dy, duration, easing);
}

void Script::setFilterForImage(const Ref<BitmapWrapper>&, const Dynamic&) {}

void Script::clearFiltersForImage(const Ref<BitmapWrapper>& img) {
    // Handing over an empty list replaces whatever filters the wrapper had.
    if (img) img->setFilters(Dynamic(make<runtime::Array>()));
}

// ---- pixel operations ----

Ref<BitmapData> Script::getSubImage(const Ref<BitmapData>& img, double x, double y, double width, double height) {
    std::int32_t sx = scaledValue(x), sy = scaledValue(y), sw = scaledValue(width), sh = scaledValue(height);
    // Only the corner must lie inside the image. The far edges are not compared with its size, so
    // a rectangle that runs past them still gives a bitmap of the full size asked for. The size
    // check comes last and therefore traces only when the other conditions hold.
    if (img && sx >= 0 && sy >= 0 && sw > 0 && sh > 0 && sx < img->width() && sy < img->height() &&
        imageSizeAllowed("getSubImage", sw, sh)) {
        auto sub = BitmapData::create(sw, sh);
        sub->copyPixels(*img, platform::Rectangle(sx, sy, sw, sh), platform::Point(0, 0));
        return sub;
    }
    // A null image or a rectangle that was refused gives a 1 x 1 bitmap, so callers of this static
    // get a bitmap and not null.
    return BitmapData::create(1, 1);
}

void Script::clearImagePartially(const Ref<BitmapData>& img, double x, double y, double width, double height) {
    if (!img) return;
    // The colour 0 has zero alpha too, so the area becomes transparent and not black.
    img->fillRect(platform::Rectangle(scaledValue(x), scaledValue(y), scaledValue(width), scaledValue(height)), 0);
}

void Script::clearImage(const Ref<BitmapData>& img) {
    if (img) img->fillRect(img->rect(), 0);
}

void Script::clearImageUsingMask(const Ref<BitmapData>& dest, const Ref<BitmapData>& mask, double x, double y) {
    if (!haveImage("clearImageUsingMask", dest) || !haveImage("clearImageUsingMask", mask)) return;
    // The erasing is done by drawing: the mask lies over the destination in ERASE mode, where its
    // alpha takes away the alpha of what is beneath. The order of the two addChild calls matters,
    // as the mask has to be drawn second.
    auto holder = make<platform::Sprite>();
    auto shownDest = make<platform::Bitmap>(dest);
    shownDest->setBlendMode(platform::BlendMode::LAYER);
    auto shownMask = make<platform::Bitmap>(mask);
    shownMask->setX(scaledValue(x));
    shownMask->setY(scaledValue(y));
    shownMask->setBlendMode(platform::BlendMode::ERASE);
    holder->addChild(shownDest);
    holder->addChild(shownMask);
    // Drawn into a separate, transparent bitmap, because dest is itself part of what is being
    // drawn.
    auto result = BitmapData::create(dest->width(), dest->height(), true, 0);
    result->draw(*holder);
    // The pixels are copied back into dest, so everything that already refers to that bitmap sees
    // the change.
    dest->copyPixels(*result, result->rect(), platform::Point(0, 0));
}

void Script::retainImageUsingMask(const Ref<BitmapData>& dest, const Ref<BitmapData>& mask, double x, double y) {
    if (!haveImage("retainImageUsingMask", dest) || !haveImage("retainImageUsingMask", mask)) return;
    // Only the alpha channel is written: each pixel under the mask takes the mask's alpha and
    // keeps its own colour. Where the mask is transparent, the image becomes transparent.
    dest->copyChannel(*mask, mask->rect(), platform::Point(scaledValue(x), scaledValue(y)), platform::ALPHA,
                      platform::ALPHA);
}

void Script::fillImage(const Ref<BitmapData>& img, const Dynamic& color) {
    // The alpha byte is forced to 255, so scripts can give plain RGB: 0xFF0000 fills with
    // 0xFFFF0000.
    if (img) img->fillRect(img->rect(), imageColor(color) | 0xFF000000u);
}

void Script::filterImage(const Ref<BitmapData>&, const Dynamic&) {}

void Script::imageSetPixel(const Ref<BitmapData>& img, double x, double y, const Dynamic& color) {
    if (!img) return;
    std::int32_t sx = scaledValue(x), sy = scaledValue(y);
    // setPixel takes a colour without alpha, so the top byte is dropped.
    std::uint32_t c = imageColor(color) & 0xFFFFFFu;
    img->setPixel(sx, sy, c);
    // At SCALE 2 one script pixel covers a block of 2 x 2 device pixels. The script pixel (3, 4)
    // sets (6, 8), (7, 8), (6, 9) and (7, 9).
    if (RunValues::SCALE == 2) {
        img->setPixel(sx + 1, sy, c);
        img->setPixel(sx, sy + 1, c);
        img->setPixel(sx + 1, sy + 1, c);
    } else if (RunValues::SCALE == 4) {
        img->setPixel(sx + 2, sy, c);
        img->setPixel(sx + 2, sy + 1, c);
        img->setPixel(sx + 2, sy + 2, c);
        img->setPixel(sx, sy + 2, c);
        img->setPixel(sx + 1, sy + 2, c);
    }
}

std::int32_t Script::imageGetPixel(const Ref<BitmapData>& img, double x, double y) {
    if (!img) return 0;
    // Reads the single device pixel at the top-left corner of the script pixel. Black and a null
    // image both give 0.
    return static_cast<std::int32_t>(img->getPixel(scaledValue(x), scaledValue(y)));
}

void Script::imageSwapColor(const Ref<BitmapData>& img, const Dynamic& oldColor, const Dynamic& newColor) {
    if (!img) return;
    // Source and destination are the same bitmap, so the swap happens in place. The full mask
    // compares all 32 bits and both colours are made opaque, which means that a pixel matches only
    // with exactly the old colour and alpha 255; half-transparent edge pixels keep their colour.
    img->threshold(*img, img->rect(), platform::Point(0, 0), "==", imageColor(oldColor) | 0xFF000000u,
                   imageColor(newColor) | 0xFF000000u, 0xFFFFFFFFu, true);
}

namespace {

// Mirrors the image in place. Callers must have checked img, which is used here without a test.
void flipImageBy(const Ref<BitmapData>& img, double sx, double sy) {
    auto result = BitmapData::create(img->width(), img->height(), true, 0);
    // A factor of -1 sends the picture to negative coordinates, so the translation moves it back
    // by a full side. For a width of 10, the edge at 0 goes to 10 and the edge at 10 goes to 0.
    platform::Matrix m(sx, 0, 0, sy, sx < 0 ? img->width() : 0, sy < 0 ? img->height() : 0);
    result->draw(*img, &m);
    // Drawing needed a second bitmap to avoid reading pixels already overwritten; copying back
    // keeps img the same object for its holders.
    img->copyPixels(*result, result->rect(), platform::Point(0, 0));
}

}  // namespace

void Script::flipImageHorizontal(const Ref<BitmapData>& img) {
    if (haveImage("flipImageHorizontal", img)) flipImageBy(img, -1, 1);
}

void Script::flipImageVertical(const Ref<BitmapData>& img) {
    if (haveImage("flipImageVertical", img)) flipImageBy(img, 1, -1);
}

Ref<BitmapData> Script::resizeImage(const Ref<BitmapData>& img, double xScale, double yScale, bool smoothing) {
    if (!haveImage("resizeImage", img)) return nullptr;
    double w = img->width() * xScale, h = img->height() * yScale;
    // The finite test has to come before truncate, since NaN and infinity have no integer value. A
    // zero or negative scale gives a side below 1 and is refused by the size check. Each failure
    // returns null, and img is left untouched.
    if (!std::isfinite(w) || !std::isfinite(h) || !imageSizeAllowed("resizeImage", runtime::truncate(w), runtime::truncate(h)))
        return nullptr;
    auto result = BitmapData::create(runtime::truncate(w), runtime::truncate(h), true, 0);
    // The bitmap has whole sides but the drawing uses the exact scale: 33 pixels at 0.5 are drawn
    // 16.5 wide into a bitmap 16 wide, and the last half pixel falls outside.
    platform::Matrix m(xScale, 0, 0, yScale, 0, 0);
    result->draw(*img, &m, nullptr, platform::BlendMode::NORMAL, nullptr, smoothing);
    return result;
}

void Script::drawImageOnImage(const Ref<BitmapData>& source, const Ref<BitmapData>& dest, double x, double y,
                              const Dynamic& blendMode) {
    if (!source || !dest) return;
    std::int32_t sx = scaledValue(x), sy = scaledValue(y);
    platform::BlendMode mode = imageBlendMode(blendMode);
    // Plain drawing goes through copyPixels; the final true blends by the source's alpha instead
    // of overwriting the destination with transparent pixels. Other modes need draw, which takes
    // the position as a matrix.
    if (mode == platform::BlendMode::NORMAL) {
        dest->copyPixels(*source, source->rect(), platform::Point(sx, sy), nullptr, nullptr, true);
        return;
    }
    platform::Matrix m(1, 0, 0, 1, sx, sy);
    dest->draw(*source, &m, nullptr, mode, nullptr, false);
}

void Script::drawTextOnImage(const Ref<BitmapData>& img, const std::string& text, double x, double y,
                             const Ref<Font>& font) {
    std::int32_t sx = scaledValue(x), sy = scaledValue(y);
    if (!img) return;
    if (!font || !font->font) {
        QTRACE("drawTextOnImage: no font");
        return;
    }
    // skipFlags is static and so shared by all bitmap fonts; it is set for this drawing alone and
    // must be put back at the end. An early return added between the two lines would leave it on.
    fonts::BitmapFont::skipFlags = true;
    drawData->items.clear();
    std::vector<double> records;
    // Rendering takes two steps: render collects the glyph records in the local vector, then
    // drawText turns them into graphics on a temporary sprite. The text is laid out at 0, 0 and
    // moved to its place only when the sprite is drawn.
    font->font->render(records, text, 0, 1, 0, 0, 0, font->fontScale, 0, false);
    auto sprite = make<platform::Sprite>();
    font->font->drawText(sprite->graphics(), records, true, 0);
    // The matrix is made on first use and kept for later calls. Only its translation is set each
    // time, so the rest stays as it was created.
    auto m = ma.as<platform::Matrix>();
    if (!m) {
        m = make<platform::Matrix>();
        ma = Dynamic(m);
    }
    m->tx = sx;
    m->ty = sy;
    img->draw(*sprite, m.get());
    fonts::BitmapFont::skipFlags = false;
}

// ---- image text form and Base64 ----

std::string Script::imageToText(const Ref<BitmapData>& img) {
    if (!haveImage("imageToText", img)) return {};
    // The text is the width, the height and the Base64 of the pixel bytes, four per pixel. A 2 x 1
    // image gives "2;1;" followed by 12 characters for its 8 bytes. A null image gives an empty
    // text, which imageFromText refuses.
    auto bytes = make<platform::ByteArray>(img->getPixels(img->rect()));
    return std::to_string(img->width()) + ";" + std::to_string(img->height()) + ";" + toBase64(bytes);
}

Ref<BitmapData> Script::imageFromText(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at each semicolon and keeps empty parts, so an empty text yields one part. Base64 has
    // no semicolon, so the pixel bytes stay in one piece; parts after the third are ignored.
    while (true) {
        std::size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() < 3) {
        QTRACE("imageFromText: not an image text (width;height;bytes)");
        return nullptr;
    }
    auto readSide = [](const std::string& s) -> std::int64_t {
        // Digits only, and at most six, so stoll can neither throw nor overflow. Signs and spaces
        // fail too. The -1 is then refused by imageSizeAllowed.
        if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
            return -1;
        return std::stoll(s);
    };
    std::int64_t w = readSide(parts[0]), h = readSide(parts[1]);
    // The size is checked before the bytes are decoded, and it also bounds the product w * h * 4
    // used below.
    if (!imageSizeAllowed("imageFromText", w, h)) return nullptr;
    auto bytes = Base64::decode(parts[2]);
    if (!bytes) {
        QTRACE("imageFromText: the bytes are not Base64");
        return nullptr;
    }
    // Too few bytes are refused because setPixels reads four for each pixel: 2 x 1 needs 8.
    // Surplus bytes are accepted.
    if (static_cast<std::int64_t>(bytes->size()) < w * h * 4) {
        QTRACE("imageFromText: " + std::to_string(bytes->size()) + " bytes for an image of " + std::to_string(w) +
               " x " + std::to_string(h));
        return nullptr;
    }
    // The decoded bytes are moved, not copied, so bytes must not be read after this line.
    auto array = make<platform::ByteArray>(std::move(*bytes));
    array->position = 0;
    auto img = BitmapData::create(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), true, 0);
    img->setPixels(img->rect(), array->bytes);
    return img;
}

std::string Script::toBase64(const Ref<platform::ByteArray>& bytes) {
    // A null array gives an empty text, the same as an array without bytes.
    return bytes ? Base64::encode(bytes->bytes) : std::string();
}

// Null means that the text could not be decoded.
Ref<platform::ByteArray> Script::fromBase64(const std::string& text) {
    auto bytes = Base64::decode(text);
    if (!bytes) {
        QTRACE("fromBase64: not Base64");
        return nullptr;
    }
    return make<platform::ByteArray>(std::move(*bytes));
}

void describeImageStatics(ScriptClassBuilder& b) {
    // The lists hold defaults for the last parameters. For the attach statics the 1 is pos, which
    // puts the image in front; for the tweens it is a duration of one second, followed by a null
    // easing.
    const std::vector<Dynamic> one{Dynamic(1)};
    const std::vector<Dynamic> oneAndLinear{Dynamic(1), Dynamic()};
    // The names given here are what scripts call, so a name must keep its spelling,
    // "bringImagetoFront" included. A new static needs an entry in this list as well as its
    // definition.
    b.staticFunction("captureScreenshot", &Script::captureScreenshot)
        .staticFunction("getImageForActor", &Script::getImageForActor)
        .staticFunction("getExternalImage", &Script::getExternalImage)
        .staticFunction("loadImageFromURL", &Script::loadImageFromURL)
        .staticFunction("getSubImage", &Script::getSubImage)
        .staticFunction("setOrderForImage", &Script::setOrderForImage)
        .staticFunction("getOrderForImage", &Script::getOrderForImage)
        .staticFunction("bringImageBack", &Script::bringImageBack)
        .staticFunction("bringImageForward", &Script::bringImageForward)
        .staticFunction("bringImageToBack", &Script::bringImageToBack)
        .staticFunction("bringImagetoFront", &Script::bringImagetoFront)
        .staticFunction("attachImageToActor", &Script::attachImageToActor, one)
        .staticFunction("attachImageToHUD", &Script::attachImageToHUD)
        .staticFunction("attachImageToLayer", &Script::attachImageToLayer, one)
        .staticFunction("removeImage", &Script::removeImage)
        .staticFunction("resizeImage", &Script::resizeImage, {Dynamic(1), Dynamic(1), Dynamic(true)})
        .staticFunction("drawImageOnImage", &Script::drawImageOnImage)
        .staticFunction("drawTextOnImage", &Script::drawTextOnImage)
        .staticFunction("clearImagePartially", &Script::clearImagePartially)
        .staticFunction("clearImage", &Script::clearImage)
        .staticFunction("clearImageUsingMask", &Script::clearImageUsingMask)
        .staticFunction("retainImageUsingMask", &Script::retainImageUsingMask)
        .staticFunction("fillImage", &Script::fillImage)
        .staticFunction("filterImage", &Script::filterImage)
        .staticFunction("imageSetPixel", &Script::imageSetPixel)
        .staticFunction("imageGetPixel", &Script::imageGetPixel)
        .staticFunction("imageSwapColor", &Script::imageSwapColor)
        .staticFunction("flipImageHorizontal", &Script::flipImageHorizontal)
        .staticFunction("flipImageVertical", &Script::flipImageVertical)
        .staticFunction("setXForImage", &Script::setXForImage)
        .staticFunction("setYForImage", &Script::setYForImage)
        .staticFunction("fadeImageTo", &Script::fadeImageTo, oneAndLinear)
        .staticFunction("setOriginForImage", &Script::setOriginForImage)
        .staticFunction("growImageTo", &Script::growImageTo, {Dynamic(1), Dynamic(1), Dynamic(1), Dynamic()})
        .staticFunction("spinImageTo", &Script::spinImageTo, oneAndLinear)
        .staticFunction("moveImageTo", &Script::moveImageTo, oneAndLinear)
        .staticFunction("spinImageBy", &Script::spinImageBy, oneAndLinear)
        .staticFunction("moveImageBy", &Script::moveImageBy, oneAndLinear)
        .staticFunction("setFilterForImage", &Script::setFilterForImage)
        .staticFunction("clearFiltersForImage", &Script::clearFiltersForImage)
        .staticFunction("imageToText", &Script::imageToText)
        .staticFunction("imageFromText", &Script::imageFromText);
}

void describeBase64Statics(ScriptClassBuilder& b) {
    b.staticFunction("toBase64", &Script::toBase64).staticFunction("fromBase64", &Script::fromBase64);
}

}  // namespace quarvel
