/*
 * Runs on-screen sticks drawn as a base image with a knob that follows one finger or the mouse.
 * Stage events pass through the touch or mouse handlers into onBegin, onMove and onEnd, and
 * moveKnob turns the pointer's position into a distance from 0 to 1 and a direction in degrees.
 * Scripts reach a stick by number through a map shared by the sticks, with sizes and positions
 * multiplied by SCALE on the way in and divided on the way out. A stick's centre is stored without
 * the view offset but its touch region with it, so the two must not be mixed.
 */
#include "engine/input/Joystick.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "engine/input/InputHost.h"
#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/Multitouch.h"
#include "platform/input/TouchEvent.h"
#include "runtime/IntMap.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::Bitmap;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Null before the first start() and after stop(); get() treats that as having no sticks.
Ref<runtime::IntMap> Joystick::joystickMap;
std::int32_t Joystick::viewOffsetX = 0;
std::int32_t Joystick::viewOffsetY = 0;
bool Joystick::initialized = false;

namespace {

// The divisor the direction is computed with (kept for identical results).
constexpr double kHalfTurn = 3.1415926535;

// Loaded images by resolved file, each read at most once.
std::unordered_map<std::string, Ref<BitmapData>>& imageCache() {
    // The cached pictures are handed to several callers, so a BitmapData taken from here must not
    // be drawn into.
    static std::unordered_map<std::string, Ref<BitmapData>> cache;
    return cache;
}

Ref<BitmapData> loadImage(const std::string& path) {
    auto file = platform::Assets::resolve(path);
    if (!file) return nullptr;
    // Keyed by the file and its state, so a replaced file is read again.
    std::error_code ec;
    // Time and size both go into the key, so a file rewritten with the same length still gets a
    // new key through its time.
    auto stamp = std::filesystem::last_write_time(*file, ec).time_since_epoch().count();
    auto size = std::filesystem::file_size(*file, ec);
    // If the size cannot be read, for instance because the file has just vanished, there is no
    // dependable key, so the image is loaded without the cache.
    if (ec) return BitmapData::fromAsset(path);
    std::string key = file->string() + "|" + std::to_string(stamp) + "|" + std::to_string(size);
    auto& cache = imageCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Ref<BitmapData> data = BitmapData::fromAsset(path);
    // A failed load is not remembered, so the next request tries the file again.
    if (data) cache[key] = data;
    return data;
}

// The parent is compared first because the root may have been replaced since the image was added,
// and only the image's real parent may remove it. A null image or a missing root is ignored.
void removeFromRoot(const Ref<Bitmap>& image) {
    if (platform::Sprite* root = InputHost::root(); image && root && image->parent() == root) root->removeChild(image);
}

}  // namespace

// Both objects are made here because the other methods dereference them without a check.
Joystick::Joystick() : center(make<platform::Point>()), joystickBounds(make<platform::Rectangle>()) {}

Joystick::~Joystick() = default;

// ---- listeners

void Joystick::start() {
    // The offsets are shared by the sticks and read once, by the first start(); later calls keep
    // them.
    if (!initialized) {
        initialized = true;
        viewOffsetX = RunValues::screenOffsetX;
        viewOffsetY = RunValues::screenOffsetY;
    }
    // The map is discarded by stop(); a stick started after that needs a new one.
    if (!joystickMap) joystickMap = make<runtime::IntMap>();
    // A stick that already listens is left alone, so calling start() twice does not deliver each
    // event twice. The map is made before this return because addJoystick() uses it even when
    // there is no stage.
    if (!InputHost::stage() || listenTarget_) return;

    platform::EventDispatcher& stage = *InputHost::stage();
    listenTarget_ = &stage;
    // The handlers hold a counted reference, so the stick stays alive as long as the stage keeps
    // them. Taking it out of the map is not enough to free it; detach() has to run.
    Ref<Joystick> self(this);
    // The last parameter only carries the event class E into the lambda. It is a null pointer and
    // is never dereferenced.
    auto add = [&](const char* type, auto handler, auto* typeTag) {
        using E = std::remove_pointer_t<decltype(typeTag)>;
        platform::ListenerId lid = stage.addEventListener(
            type,
            [self, handler](platform::Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) ((*self).*handler)(*typed);
            },
            false, 0);
        // The type and id are kept because detach() needs both to take the listener off again.
        listeners_.push_back({type, lid});
    };
    // Either the touch or the mouse handlers are installed, never both, so a single press cannot
    // reach the stick by two routes.
    touchListeners_ = platform::Multitouch::supportsTouchEvents();
    if (touchListeners_) {
        platform::TouchEvent* tag = nullptr;
        add(platform::TouchEvent::TOUCH_BEGIN, &Joystick::onTouchBegin, tag);
        add(platform::TouchEvent::TOUCH_MOVE, &Joystick::onTouchMove, tag);
        add(platform::TouchEvent::TOUCH_END, &Joystick::onTouchEnd, tag);
        platform::Multitouch::setInputMode(platform::MultitouchInputMode::TOUCH_POINT);
    } else {
        platform::MouseEvent* tag = nullptr;
        add(platform::MouseEvent::MOUSE_DOWN, &Joystick::onMouseDown, tag);
        add(platform::MouseEvent::MOUSE_MOVE, &Joystick::onMouseMove, tag);
        add(platform::MouseEvent::MOUSE_UP, &Joystick::onMouseUp, tag);
    }
}

// The map is shared, so after this no id is found until a start() makes a new, empty one.
void Joystick::stop() {
    detach();
    joystickMap = nullptr;
}

void Joystick::detach() {
    // A stage that was replaced took its listeners with it.
    if (platform::Stage* stage = InputHost::stage(); listenTarget_ && stage && stage == listenTarget_) {
        for (const Listener& l : listeners_) stage->removeEventListener(l.type, l.id);
    }
    // The records are cleared even when the stage has changed, which lets a later start() attach
    // to the new one.
    listeners_.clear();
    listenTarget_ = nullptr;
}

void Joystick::onTouchBegin(const platform::TouchEvent& e) { onBegin(e.stageX, e.stageY, e.touchPointID); }
void Joystick::onTouchMove(const platform::TouchEvent& e) { onMove(e.stageX, e.stageY, e.touchPointID); }
void Joystick::onTouchEnd(const platform::TouchEvent& e) { onEnd(e.stageX, e.stageY, e.touchPointID); }
// The mouse acts as a finger with the fixed id 0. An idle stick has id -1, so moving the mouse
// without a press does not match in onMove.
void Joystick::onMouseDown(const platform::MouseEvent& e) { onBegin(e.stageX, e.stageY, 0); }
void Joystick::onMouseMove(const platform::MouseEvent& e) { onMove(e.stageX, e.stageY, 0); }
void Joystick::onMouseUp(const platform::MouseEvent& e) { onEnd(e.stageX, e.stageY, 0); }

// ---- the stick following a finger

void Joystick::offsetOf(double stageX, double stageY, double& tx, double& ty, double& dx, double& dy,
                        double& distance, double& angle) const {
    // Stage positions are brought to the unscaled view first: stageX 300 at a scale of 1.5 becomes
    // 200.
    tx = stageX / RunValues::screenScaleX;
    ty = stageY / RunValues::screenScaleY;
    // The difference runs from the pointer to the centre, opposite to the way the knob is pushed.
    // moveKnob relies on this sign when it subtracts the cosine and adds 180 degrees.
    dx = viewOffsetX + center->x - tx;
    dy = viewOffsetY + center->y - ty;
    distance = std::sqrt(dx * dx + dy * dy);
    angle = std::atan2(dy, dx);
}

void Joystick::moveKnob(double tx, double ty, double, double, double distance, double angle) {
    // The knob's greatest travel. With radii 60 and 20 it is 40, so a pointer 80 away is held at
    // 40 and reads as distance 1, while one 10 away reads as 0.25.
    double max = outerRadius - innerRadius;
    double kx, ky;
    if (max <= 0) {
        // A knob as wide as the base cannot travel: it stays centred, undeflected.
        kx = center->x;
        ky = center->y;
        distance = 0;
        // Any non-zero value serves here: it keeps the division below from dividing by zero, and
        // the distance stays 0. The direction still follows the pointer.
        max = 1;
    } else if (distance > max) {
        // Beyond its reach the knob stops on the edge of its travel, on the line from the centre
        // to the pointer.
        kx = center->x - std::cos(angle) * max;
        ky = center->y - std::sin(angle) * max;
        distance = max;
    } else {
        kx = tx - viewOffsetX;
        ky = ty - viewOffsetY;
    }
    if (innerImage) placeImage(*innerImage, kx, ky);
    joystickDistance = distance / max;
    // The angle of -180 to 180 degrees becomes about 0 to 360, growing clockwise on screen. A
    // pointer left of the centre gives 180, one below it 90, one above it 270, and one exactly to
    // the right about 360, not 0.
    joystickDirection = angle * 180 / kHalfTurn + 180;
}

void Joystick::setPressedLook(bool pressed) {
    if (outerImage) outerImage->setAlpha(pressed ? outerAlphaWhenPressed : outerAlphaWhenReleased);
    if (innerImage) innerImage->setAlpha(pressed ? innerAlphaWhenPressed : innerAlphaWhenReleased);
}

void Joystick::onBegin(double stageX, double stageY, std::int32_t touchID) {
    // -1 means no finger holds the stick. While one does, further presses are ignored until that
    // same finger is lifted.
    if (joystickTouchID != -1) return;
    double tx, ty, dx, dy, distance, angle;
    offsetOf(stageX, stageY, tx, ty, dx, dy, distance, angle);
    if (joystickType == fixedCenter) {
        // The test comes before the id is taken, so a press outside the base leaves the stick free
        // for another finger.
        if (distance > outerRadius) return;
        joystickTouchID = touchID;
        isPressed = true;
        setPressedLook(true);
        moveKnob(tx, ty, dx, dy, distance, angle);
    } else if (joystickType == showWherePressed) {
        const platform::Rectangle& b = *joystickBounds;
        // The region already contains the view offset, so the pointer is compared without removing
        // it. The edges count as inside.
        if (tx < b.x || tx > b.x + b.width || ty < b.y || ty > b.y + b.height) return;
        joystickTouchID = touchID;
        isPressed = true;
        setPressedLook(true);
        // The whole stick jumps under the finger, so the press itself causes no deflection;
        // distance and direction change with the first move.
        center->x = tx - viewOffsetX;
        center->y = ty - viewOffsetY;
        centreImages();
        if (hideWhenReleased) {
            if (outerImage) outerImage->setVisible(true);
            if (innerImage) innerImage->setVisible(true);
        }
    }
}

void Joystick::onMove(double stageX, double stageY, std::int32_t touchID) {
    if (touchID != joystickTouchID) return;
    double tx, ty, dx, dy, distance, angle;
    offsetOf(stageX, stageY, tx, ty, dx, dy, distance, angle);
    moveKnob(tx, ty, dx, dy, distance, angle);
}

void Joystick::onEnd(double, double, std::int32_t touchID) {
    if (touchID != joystickTouchID) return;
    joystickTouchID = -1;
    isPressed = false;
    setPressedLook(false);
    if (outerImage) {
        // Works the centre back from the base image: x 40 with radius 60 gives 100. This returns
        // the same centre only while outerRadius is half the image's width, as setJoystickImage()
        // sets it.
        center->x = outerImage->x() + outerRadius;
        center->y = outerImage->y() + outerRadius;
    }
    if (innerImage) placeImage(*innerImage, center->x, center->y);
    if (hideWhenReleased) {
        if (outerImage) outerImage->setVisible(false);
        if (innerImage) innerImage->setVisible(false);
    }
    joystickDistance = 0;
    joystickDirection = joystickDefaultDirection;
}

// Images are positioned by their top left corner, so half the size is taken off: a 40 wide image
// centred on 100 gets x 80.
void Joystick::placeImage(Bitmap& image, double cx, double cy) {
    image.setX(cx - image.width() * 0.5);
    image.setY(cy - image.height() * 0.5);
}

void Joystick::centreImages() {
    if (outerImage) placeImage(*outerImage, center->x, center->y);
    if (innerImage) placeImage(*innerImage, center->x, center->y);
}

// ---- scripting operations

Ref<Joystick> Joystick::get(std::int32_t id) {
    // An unknown id and a missing map both give null, which the script calls below answer with 0,
    // false or no action.
    if (!joystickMap) return nullptr;
    return joystickMap->get(id).as<Joystick>();
}

void Joystick::addJoystick(std::int32_t id, double x, double y, std::int32_t type, double rx, double ry, double rw,
                           double rh, bool hide) {
    // The old stick under this id has to go first, or its images and stage listeners would remain
    // with no id left to remove them by.
    if (joystickMap && joystickMap->exists(id)) removeJoystick(id);
    auto stick = make<Joystick>();
    // Must come before the map and the view offsets are used below, since it sets up both.
    stick->start();
    stick->joystickDistance = 0;
    stick->id = id;
    stick->joystickDirection = 0;
    stick->joystickTouchID = -1;
    stick->joystickDefaultDirection = 0;
    stick->joystickType = type;
    stick->center->x = x * RunValues::SCALE;
    stick->center->y = y * RunValues::SCALE;
    // The stick has to be in the map before its images are set, because setJoystickImage() looks
    // it up by id.
    joystickMap->set(id, Dynamic(stick));
    // The base goes first because the inner radius is computed from the outer one.
    setJoystickImage(id, "outer-joystick", true);
    setJoystickImage(id, "inner-joystick", false);
    stick->outerAlphaWhenReleased = stick->outerAlphaWhenPressed = 1;
    stick->innerAlphaWhenReleased = stick->innerAlphaWhenPressed = 1;
    if (type == showWherePressed) {
        *stick->joystickBounds = platform::Rectangle(rx * RunValues::SCALE + viewOffsetX, ry * RunValues::SCALE + viewOffsetY,
                                                     rw * RunValues::SCALE, rh * RunValues::SCALE);
    }
    if (hide) {
        stick->hideWhenReleased = true;
        if (stick->outerImage) stick->outerImage->setVisible(false);
        if (stick->innerImage) stick->innerImage->setVisible(false);
    }
}

void Joystick::removeJoystick(std::int32_t id) {
    // This reference keeps the stick alive after the map lets go of it, so its images and
    // listeners can still be removed.
    Ref<Joystick> stick = get(id);
    if (!stick) return;
    joystickMap->remove(id);
    removeFromRoot(stick->outerImage);
    removeFromRoot(stick->innerImage);
    // A removed stick no longer reacts to the stage.
    stick->detach();
}

double Joystick::getJoystickDisDir(std::int32_t id, bool distance) {
    Ref<Joystick> s = get(id);
    if (!s) return 0;
    return distance ? s->joystickDistance : s->joystickDirection;
}

void Joystick::setJoystickCenter(std::int32_t id, double x, double y) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    s->center->x = x * RunValues::SCALE;
    s->center->y = y * RunValues::SCALE;
    s->centreImages();
}

double Joystick::getJoystickCenter(std::int32_t id, bool x) {
    Ref<Joystick> s = get(id);
    if (!s) return 0;
    return (x ? s->center->x : s->center->y) / RunValues::SCALE;
}

// Changes the knob's travel and the reach of a press, but does not resize the image. Setting an
// image later overwrites the radius.
void Joystick::setJoystickRadius(std::int32_t id, bool outer, double radius) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    (outer ? s->outerRadius : s->innerRadius) = radius * RunValues::SCALE;
}

double Joystick::getJoystickRadius(std::int32_t id, bool outer) {
    Ref<Joystick> s = get(id);
    if (!s) return 0;
    return (outer ? s->outerRadius : s->innerRadius) / RunValues::SCALE;
}

void Joystick::alwaysHideRJ(std::int32_t id) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    s->hideWhenReleased = true;
    if (s->outerImage) s->outerImage->setVisible(false);
    if (s->innerImage) s->innerImage->setVisible(false);
}

// The direction is applied at once as well as after each release, so an untouched stick reads it
// immediately.
void Joystick::setDefaultDirection(std::int32_t id, double direction) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    s->joystickDefaultDirection = direction;
    s->joystickDirection = direction;
}

bool Joystick::isJoystickPressed(std::int32_t id) {
    Ref<Joystick> s = get(id);
    return s && s->isPressed;
}

void Joystick::setTouchRegionForRJ(std::int32_t id, double x, double y, double width, double height) {
    Ref<Joystick> s = get(id);
    if (!s || s->joystickType != showWherePressed) return;
    *s->joystickBounds = platform::Rectangle(x * RunValues::SCALE + viewOffsetX, y * RunValues::SCALE + viewOffsetY,
                                             width * RunValues::SCALE, height * RunValues::SCALE);
}

// Undoes the scaling and offset of setTouchRegionForRJ(): x 20 at SCALE 2 with offset 10 is stored
// as 50 and read back as 20. Any number other than 1, 2 or 3 gives the height.
double Joystick::getTouchRegionPropertyForRJ(std::int32_t id, std::int32_t which) {
    Ref<Joystick> s = get(id);
    if (!s || s->joystickType != showWherePressed) return 0;
    const platform::Rectangle& b = *s->joystickBounds;
    switch (which) {
        case 1:
            return (b.x - viewOffsetX) / RunValues::SCALE;
        case 2:
            return (b.y - viewOffsetY) / RunValues::SCALE;
        case 3:
            return b.width / RunValues::SCALE;
        default:
            return b.height / RunValues::SCALE;
    }
}

std::string Joystick::imagePath(const std::string& name) {
    std::string suffix;
    // The scales 1, 1.5 and 2 are exact in binary, so comparing with == is reliable. Any other
    // scale takes the @4x picture.
    if (RunValues::SCALE == 1) suffix = ".png";
    else if (RunValues::SCALE == 1.5) suffix = "@1.5x.png";
    else if (RunValues::SCALE == 2) suffix = "@2x.png";
    else suffix = "@4x.png";
    return "assets/data/" + name + suffix;
}

void Joystick::setJoystickImage(std::int32_t id, const std::string& name, bool outer) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    std::string path = imagePath(name);
    // The name comes from script text: it may not lead out of the asset folder.
    if (name.empty() || !platform::Assets::isSafePath(name) || !platform::Assets::isSafePath(path)) {
        QTRACE("Joystick.setJoystickImage: refused image name \"" + name + "\"");
        return;
    }
    // The new picture is loaded before the old one is touched, so a refused name or a failed load
    // leaves the stick as it was.
    Ref<BitmapData> data = loadImage(path);
    if (!data) {
        QTRACE("Joystick.setJoystickImage: could not load " + path);
        return;
    }
    Ref<Bitmap>& slot = outer ? s->outerImage : s->innerImage;
    removeFromRoot(slot);
    slot = make<Bitmap>(data);
    s->placeImage(*slot, s->center->x, s->center->y);
    // Without a root the image is still kept by the stick and sets its radius, but it is not added
    // to the display here.
    if (platform::Sprite* root = InputHost::root()) root->addChild(slot);
    if (outer) s->outerRadius = slot->width() * 0.5;
    else s->innerRadius = s->outerRadius - slot->width() * 0.5;
}

// The released opacity is shown at once, while the pressed one is only stored and appears when
// setPressedLook() next runs for a press.
void Joystick::setJoystickAlpha(std::int32_t id, bool outer, double alpha, bool released) {
    Ref<Joystick> s = get(id);
    if (!s) return;
    if (outer) {
        if (released) {
            s->outerAlphaWhenReleased = alpha;
            if (s->outerImage) s->outerImage->setAlpha(alpha);
        } else {
            s->outerAlphaWhenPressed = alpha;
        }
    } else {
        if (released) {
            s->innerAlphaWhenReleased = alpha;
            if (s->innerImage) s->innerImage->setAlpha(alpha);
        } else {
            s->innerAlphaWhenPressed = alpha;
        }
    }
}

}  // namespace quarvel
