/*
 * Implements the engine's shared static helpers and registers them under a class name so that they
 * can also be reached by name. The geometry helpers read and write "x" and "y" by name through
 * getNum and setNum, so a null object reads as 0 and writes to it are dropped. stepTowards and
 * anchorTo work in the shared scratch point, whose earlier content is lost on each call. The
 * volume and pan setters limit their value, keep it in a static and copy it to one sound
 * transform. Saving and loading maps goes through a named storage record and reports by callback.
 */
#include "engine/utils/Utils.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/media/SoundTransform.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

// Written as bits because the value lies 29 representable steps below the largest finite double,
// so numeric_limits<double>::max() would not compare equal to it.
const double Utils::NUMBER_MAX_VALUE = std::bit_cast<double>(std::uint64_t{0x7FEFFFFFFFFFFFE2ull});
double Utils::rate = 1;
double Utils::_volume = 1;
double Utils::_pan = 0;
double Utils::_time = 0;
// These objects are created during static initialisation, whose order between source files is not
// fixed, so another file's static initialiser must not count on them.
Ref<platform::Point> Utils::camera = make<platform::Point>();
Ref<platform::Point> Utils::point = make<platform::Point>();
Ref<platform::Point> Utils::point2 = make<platform::Point>();
Ref<platform::Point> Utils::zero = make<platform::Point>();
Ref<platform::Rectangle> Utils::rect = make<platform::Rectangle>();
Ref<platform::Matrix> Utils::matrix = make<platform::Matrix>();
Ref<platform::Sprite> Utils::sprite = make<platform::Sprite>();
Ref<Map> Utils::_bitmap = make<Map>();

// Exact and case-sensitive: "True", "1" and even a boolean true all give false, because only a
// string value is compared.
bool Utils::toBoolean(const Dynamic& text) { return text.isString() && text.stringValue() == "true"; }

// Empties the array in place, so every holder of the same reference sees it empty.
void Utils::clear(const Ref<Array>& list) {
    if (list) list->items.clear();
}

// Removes every equal entry, not just the first. Walking from the end means an erase shifts only
// entries already visited: taking 2 out of [1, 2, 2, 3] checks indexes 3, 2, 1, 0 and skips none.
void Utils::removeValueFromArray(const Ref<Array>& list, const Dynamic& value) {
    if (!list) return;
    for (std::int32_t i = list->length() - 1; i >= 0; --i) {
        if (list->items[static_cast<std::size_t>(i)] == value) list->items.erase(list->items.begin() + i);
    }
}

bool Utils::contains(const Ref<Array>& list, const Dynamic& value) {
    if (!list) return false;
    for (std::int32_t i = list->length() - 1; i >= 0; --i) {
        if (list->items[static_cast<std::size_t>(i)] == value) return true;
    }
    return false;
}

std::int32_t Utils::indexOf(const Ref<Array>& list, const Dynamic& value) { return list ? list->indexOf(value) : -1; }

// A value that is not in the list has index -1, so i + 1 is 0 and the first option comes back in
// both modes. For [a, b, c] and current c, wrapping gives (2 + 1) % 3 = 0, which is a; without
// wrapping min(3, 2) stays on c.
Dynamic Utils::next(const Dynamic& current, const Ref<Array>& options, bool wrap) {
    if (!options || options->length() == 0) return {};
    const std::int32_t n = options->length(), i = options->indexOf(current);
    return options->get(wrap ? (i + 1) % n : std::min(i + 1, n - 1));
}

// For [a, b, c] and current a, wrapping gives (3 + 0 - 1) % 3 = 2, which is c; without wrapping
// max(-1, 0) stays on a.
Dynamic Utils::prev(const Dynamic& current, const Ref<Array>& options, bool wrap) {
    if (!options || options->length() == 0) return {};
    const std::int32_t n = options->length(), i = options->indexOf(current);
    // i may be -1 (not found): keep the remainder non-negative.
    return options->get(wrap ? ((n + i - 1) % n + n) % n : std::max(i - 1, 0));
}

// A toggle between two values. A current value that is neither of them gives a.
Dynamic Utils::swap(const Dynamic& current, const Dynamic& a, const Dynamic& b) { return current == a ? b : a; }

// Both ends are inclusive and the direction follows the arguments: frames(0, 5, 1) has step 2 and
// gives 0, 2, 4, while frames(3, 1) gives 3, 2, 1. The counter is 64-bit so that stepping past an
// end near the int32 limits cannot overflow and keep the loop running.
Ref<Array> Utils::frames(std::int32_t from, std::int32_t to, std::int32_t skip) {
    auto out = make<Array>();
    const std::int64_t step = std::max<std::int64_t>(std::int64_t{skip} + 1, 1);
    if (from < to) {
        for (std::int64_t v = from; v <= to; v += step) out->push(static_cast<std::int32_t>(v));
    } else {
        // Equal ends take this branch too and give a list of one number.
        for (std::int64_t v = from; v >= to; v -= step) out->push(static_cast<std::int32_t>(v));
    }
    return out;
}

bool Utils::mapContainsValue(const Ref<Map>& map, const Dynamic& value) {
    if (!map) return false;
    for (const auto& [k, v] : map->entries) {
        if (v == value) return true;
    }
    return false;
}

std::int32_t Utils::mapCount(const Ref<Map>& map) { return map ? map->size() : 0; }

// Only the exact string "keys" selects the keys; any other kind gives the values. A null map gives
// an empty list rather than null, so the result can be walked without a check.
Ref<Array> Utils::mapToList(const Ref<Map>& map, const Dynamic& kind) {
    auto out = make<Array>();
    if (!map) return out;
    const bool keys = kind.isString() && kind.stringValue() == "keys";
    for (const auto& [k, v] : map->entries) out->push(keys ? Dynamic(k) : v);
    return out;
}

// Fills a new map, so adding or removing entries in the copy leaves the source alone. A null
// source gives an empty map, not null.
Ref<Map> Utils::copyMap(const Ref<Map>& map) {
    auto out = make<Map>();
    if (map) {
        for (const auto& [k, v] : map->entries) out->set(k, v);
    }
    return out;
}

namespace {

// Lets the save and load paths report without testing for a callback themselves: anything that is
// not a function is ignored.
void callBack(const Dynamic& f, bool success) {
    if (f.isFunction()) f({Dynamic(success)});
}

// Reads a coordinate by property name, so any runtime object with that property will do, not only
// display objects. A null object counts as standing at 0.
double getNum(const Ref<runtime::Object>& o, const char* name) {
    return o ? runtime::reflect::getProperty(o, name).toFloat() : 0.0;
}

void setNum(const Ref<runtime::Object>& o, const char* name, double v) {
    if (o) runtime::reflect::setProperty(o, name, Dynamic(v));
}

}  // namespace

void Utils::saveMap(const Ref<Map>& map, const std::string& name, const Dynamic& callback) {
    storeInRecord(map, name, "Saved Map: ", callback);
}

void storeInRecord(const Ref<Map>& values, const std::string& name, const std::string& savedLine,
                   const Dynamic& callback) {
    // Fields are set over what the opened record already holds and none is removed here, so a key
    // saved earlier stays even when it is absent from these values.
    Ref<platform::StorageRecord> rec = platform::StorageRecord::open(name);
    if (values) {
        for (const auto& [k, v] : values->entries) rec->data()->set(k, v);
    }
    platform::FlushResult r = rec->flush();
    if (!r.ok) {
        QTRACE("Error: Failed to save - " + name + " - " + r.error);
        callBack(callback, false);
        return;
    }
    QTRACE(r.status == platform::FlushStatus::FLUSHED ? "FLUSHED" : "PENDING");
    // Only a completed flush counts as saved. With any other status the run ends here, with the
    // status traced but no callback made.
    if (r.status == platform::FlushStatus::FLUSHED) {
        QTRACE(savedLine + name);
        callBack(callback, true);
    }
}

// Adds the record's entries to the caller's map: a key present in both takes the stored value, and
// the map's other keys remain. The success callback comes after the last entry is set, so it can
// already read the loaded values.
void Utils::loadMap(const Ref<Map>& map, const std::string& name, const Dynamic& callback) {
    Ref<platform::StorageRecord> rec = platform::StorageRecord::open(name);
    QTRACE("Loaded Map: " + name);
    // A missing record is an empty map; an unreadable one is a failure.
    if (rec->openState() == platform::StorageRecord::OpenState::Unreadable) {
        callBack(callback, false);
        return;
    }
    if (map) {
        for (const auto& [k, v] : rec->data()->entries) map->set(k, v);
    }
    callBack(callback, true);
}

// NaN fails both comparisons and so gives 0.
std::int32_t Utils::sign(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Moves by amount without passing the target: from 8 towards 10 by 5 gives min(13, 10) = 10, and
// from 12 it gives max(7, 10) = 10. The amount must not be negative, or the value moves away from
// the target.
double Utils::approach(double value, double target, double amount) {
    return value < target ? std::min(value + amount, target) : std::max(value - amount, target);
}

// t is not limited to 0..1; 1.5 goes half the span beyond b.
double Utils::lerp(double a, double b, double t) { return a + t * (b - a); }

// Direction from the first point to the second, in degrees. atan2 gives -180 to 180, and the
// negative half is moved up by a full turn: from (0, 0) to (0, -1) the raw -90 becomes 270.
double Utils::angle(double x1, double y1, double x2, double y2) {
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    return a < 0 ? a + 360 : a;
}

// Places the object at the given distance and direction, in degrees, from (x, y). Angle 90 and
// length 10 around (5, 5) give about (5, 15).
void Utils::angleXY(const Ref<runtime::Object>& object, double angle, double length, double x, double y) {
    setNum(object, "x", std::cos(angle * RAD) * length + x);
    setNum(object, "y", std::sin(angle * RAD) * length + y);
}

// Turns the object about the anchor and keeps its distance. With relative set, the angle is added
// to the present direction: (10, 0) about the origin by 90 goes to about (0, 10). Otherwise the
// angle is itself the new direction, whatever the old one was. All coordinates are read before the
// first write, since the new y also depends on the old x.
void Utils::rotateAround(const Ref<runtime::Object>& object, const Ref<runtime::Object>& anchor, double angle,
                         bool relative) {
    const double ax = getNum(anchor, "x"), ay = getNum(anchor, "y");
    const double ox = getNum(object, "x"), oy = getNum(object, "y");
    if (relative) angle += Utils::angle(ax, ay, ox, oy);
    const double d = distance(ax, ay, ox, oy);
    setNum(object, "x", std::cos(angle * RAD) * d + ax);
    setNum(object, "y", std::sin(angle * RAD) * d + ay);
}

double Utils::distance(double x1, double y1, double x2, double y2) { return std::sqrt(distanceSquared(x1, y1, x2, y2)); }

// Skips the square root, which is enough for comparing distances: test against the square of the
// limit.
double Utils::distanceSquared(double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

// Gap between two rectangles given by their least x and y, width and height. If they overlap on
// one axis the gap is measured along the other, and if they overlap on both it is 0. Otherwise the
// nearest corners count: a 10 by 10 rectangle at (0, 0) and another at (13, 14) are 3 and 4 apart,
// so the result is 5.
double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2) {
    // The tests are strict, so rectangles that only touch do not overlap on that axis; the gap
    // then computes to 0 by subtraction.
    const bool overlapX = x2 + w2 > x1 && x2 < x1 + w1;
    const bool overlapY = y2 + h2 > y1 && y2 < y1 + h1;
    if (overlapX) {
        if (overlapY) return 0;
        return y2 < y1 ? y1 - (y2 + h2) : y2 - (y1 + h1);
    }
    if (overlapY) return x2 < x1 ? x1 - (x2 + w2) : x2 - (x1 + w1);
    // dx and dy are negative when the second rectangle lies on the lower side. Squaring drops the
    // sign, so only their size matters.
    const double dx = x2 < x1 ? (x2 + w2) - x1 : x2 - (x1 + w1);
    const double dy = y2 < y1 ? (y2 + h2) - y1 : y2 - (y1 + h1);
    return std::sqrt(dx * dx + dy * dy);
}

// Same scheme as distanceRects, but the edges belong to the rectangle, so a point on the border is
// at distance 0. For a 10 by 10 rectangle at (0, 0), the point (5, 12) is 2 away and (13, 14) is 5
// away.
double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
    const bool inX = rx <= px && px <= rx + rw;
    const bool inY = ry <= py && py <= ry + rh;
    if (inX) {
        if (inY) return 0;
        return py > ry ? py - (ry + rh) : ry - py;
    }
    if (inY) return px > rx ? px - (rx + rw) : rx - px;
    const double dx = px > rx ? (rx + rw) - px : rx - px;
    const double dy = py > ry ? (ry + rh) - py : ry - py;
    return std::sqrt(dx * dx + dy * dy);
}

// The bounds may come in either order; when max is not above min they trade roles, so clamp(5, 10,
// 0) is still 5. scaleClamp and clampInRect rely on this.
double Utils::clamp(double value, double min, double max) {
    if (max > min) return std::max(std::min(value, max), min);
    return std::max(std::min(value, min), max);
}

// Keeps the object's position, not its extent, inside the rectangle shrunk by margin on each side.
// A margin above half the size makes the bounds cross: width 10 and margin 6 give 6 and 4, and
// clamp then holds x between 4 and 6.
void Utils::clampInRect(const Ref<runtime::Object>& object, double x, double y, double width, double height,
                        double margin) {
    setNum(object, "x", clamp(getNum(object, "x"), x + margin, x + width - margin));
    setNum(object, "y", clamp(getNum(object, "y"), y + margin, y + height - margin));
}

// Maps one range linearly onto another without limiting the result: 5 in 0..10 becomes 150 in
// 100..200. min and max must differ, because their difference is the divisor.
double Utils::scale(double value, double min, double max, double min2, double max2) {
    return min2 + (value - min) / (max - min) * (max2 - min2);
}

// The target range may run downwards: 15 in 0..10 onto 100..0 scales to -50 and is clamped to 0.
double Utils::scaleClamp(double value, double min, double max, double min2, double max2) {
    return clamp(scale(value, min, max, min2, max2), min2, max2);
}

void Utils::stepTowards(const Ref<runtime::Object>& object, double x, double y, double dist) {
    const double ox = getNum(object, "x"), oy = getNum(object, "y");
    point->x = x - ox;
    point->y = y - oy;
    const double len = point->length();
    // Lands exactly on the target when it is within reach, so the object cannot overshoot and
    // swing back. With a dist of 0 or more this also catches a length of 0 before the division
    // below.
    if (len <= dist) {
        setNum(object, "x", x);
        setNum(object, "y", y);
        return;
    }
    // Shortens the offset to length dist: from (0, 0) towards (6, 8) the length is 10, so a dist
    // of 5 gives a step of (3, 4).
    point->x = point->x / len * dist;
    point->y = point->y / len * dist;
    setNum(object, "x", ox + point->x);
    setNum(object, "y", oy + point->y);
}

// Works like a leash: an object farther than dist is pulled straight in to that distance, and a
// nearer one stays where it is. With dist 0 it ends on the anchor itself.
void Utils::anchorTo(const Ref<runtime::Object>& object, const Ref<runtime::Object>& anchor, double dist) {
    const double ax = getNum(anchor, "x"), ay = getNum(anchor, "y");
    point->x = getNum(object, "x") - ax;
    point->y = getNum(object, "y") - ay;
    const double len = point->length();
    if (len > dist) {
        point->x = len > 0 ? point->x / len * dist : 0;
        point->y = len > 0 ? point->y / len * dist : 0;
    }
    setNum(object, "x", ax + point->x);
    setNum(object, "y", ay + point->y);
}

// Empties nested containers before detaching them, so the whole tree below is taken apart, not
// just the first level. Index 0 is taken each time because the remaining children move down after
// a removal.
void Utils::removeAllChildren(const Ref<platform::DisplayObjectContainer>& container) {
    if (!container) return;
    while (container->numChildren() > 0) {
        Ref<platform::DisplayObject> child = container->getChildAt(0);
        if (auto inner = runtime::cast<platform::DisplayObjectContainer>(child)) removeAllChildren(inner);
        container->removeChildAt(0);
    }
}

// Turns mouse input off for the container and for nested containers at any depth. The flags are
// set inside the loop, so a container with no children keeps its settings.
void Utils::demouse(const Ref<platform::DisplayObjectContainer>& container) {
    if (!container) return;
    const std::int32_t n = container->numChildren();
    for (std::int32_t i = 0; i < n; ++i) {
        Ref<platform::DisplayObject> child = container->getChildAt(i);
        if (auto inner = runtime::cast<platform::DisplayObjectContainer>(child)) demouse(inner);
        container->setMouseChildren(false);
        container->setMouseEnabled(false);
    }
}

// Changes the shared point in place rather than replacing it, so references to it stay valid.
void Utils::setCamera(double x, double y) {
    camera->x = x;
    camera->y = y;
}

void Utils::resetCamera() {
    camera->x = 0;
    camera->y = 0;
}

// Blends the four bytes separately, the top one included, so that no channel carries into its
// neighbour. A missing t means the end colour, and a t at or beyond either end returns that colour
// unchanged.
std::int32_t Utils::colorLerp(std::int32_t fromColor, std::int32_t toColor, std::optional<double> t) {
    if (!t) return toColor;
    if (*t <= 0) return fromColor;
    if (*t >= 1) return toColor;
    // Unsigned, because a colour with its top bit set is a negative int32 and its sign would
    // otherwise take part in the shifts.
    const auto from = static_cast<std::uint32_t>(fromColor), to = static_cast<std::uint32_t>(toColor);
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const std::int32_t f = static_cast<std::int32_t>((from >> shift) & 0xFF);
        const std::int32_t g = static_cast<std::int32_t>((to >> shift) & 0xFF);
        // t lies strictly between 0 and 1 here, so c stays between the two channel values: 100
        // towards 200 at 0.25 gives 125.
        const std::int32_t c = f + runtime::truncate(*t * (g - f));
        out |= (static_cast<std::uint32_t>(c) & 0xFF) << shift;
    }
    return static_cast<std::int32_t>(out);
}

// The channels are not masked, so each must be 0 to 255; a green of 256 would spill into red. The
// top byte stays 0: (255, 128, 0) gives 0xFF8000.
std::int32_t Utils::getColorRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
                                     static_cast<std::uint32_t>(b));
}

// The mask also drops the sign bits that the shift brings in for a negative colour.
std::int32_t Utils::getRed(std::int32_t color) { return (color >> 16) & 0xFF; }
std::int32_t Utils::getGreen(std::int32_t color) { return (color >> 8) & 0xFF; }
std::int32_t Utils::getBlue(std::int32_t color) { return color & 0xFF; }

double Utils::get_volume() { return _volume; }

namespace {

// Statics the utilities declare and never assign: readable and writable by name.
struct Unassigned {
    std::int32_t _seed = 0, width = 0, height = 0, _getSeed = 0;
    double elapsed = 0, time = 0, _updateTime = 0, _renderTime = 0, _gameTime = 0, _flashTime = 0;
    Dynamic bounds, stage;
};

// Created on first use and kept until the program ends, so the field addresses that staticClass
// hands out stay valid.
Unassigned& unassigned() {
    static Unassigned u;
    return u;
}

// Kept in step with the volume and the pan; no sound plays through it.
const Ref<platform::SoundTransform>& utilsSoundTransform() {
    // Starts at volume 1 and pan 0, the same as _volume and _pan, so the three agree before any
    // setter runs.
    static const Ref<platform::SoundTransform> t = make<platform::SoundTransform>(1, 0);
    return t;
}

// A collision record of its own, made by name on first use (no engine code reads it).
Dynamic utilsCollision() {
    static const Ref<runtime::Object> c = runtime::ClassRegistry::create("com.quarvel.models.actor.Collision", {});
    return Dynamic(c);
}

}  // namespace

// Negative values become 0, but there is no upper limit. Returns the value kept, which may differ
// from the argument.
double Utils::set_volume(double volume) {
    if (volume < 0) volume = 0;
    if (volume != _volume) _volume = volume;
    utilsSoundTransform()->volume = _volume;
    return volume;
}

double Utils::get_pan() { return _pan; }

// Limits the pan to -1..1 and returns the limited value: 3 is kept and returned as 1.
double Utils::set_pan(double pan) {
    pan = std::clamp(pan, -1.0, 1.0);
    if (pan != _pan) _pan = pan;
    utilsSoundTransform()->pan = _pan;
    return pan;
}

// Seconds since the previous call, or since the moment given to set_time. The steady clock does
// not jump when the system time is changed. As _time starts at 0, the first call gives the clock's
// whole reading, so call once to set the mark before measuring.
double Utils::timeFlag() {
    using namespace std::chrono;
    const double stamp = duration<double>(steady_clock::now().time_since_epoch()).count();
    const double out = stamp - _time;
    _time = stamp;
    return out;
}

// Moves the mark that timeFlag subtracts, so the value must be in seconds on the steady clock's
// scale.
double Utils::set_time(double value) {
    _time = value;
    return value;
}

// Builds the class description once, on the first call, and returns the same one afterwards. A
// function pointer carries no C++ default arguments, so the lists in braces state them again for
// the trailing parameters; change them together with Utils.h. A new helper needs its own entry
// here to be reachable by name.
const runtime::ClassInfo& Utils::staticClass() {
    using B = runtime::ClassBuilder<Utils>;
    static const runtime::ClassInfo& info = runtime::define<Utils>("com.quarvel.utils.Utils", &Object::staticClass(), [](B& b) {
        b.staticValue("INTEGER_MAX", [] { return Dynamic(INTEGER_MAX); })
            .staticValue("NUMBER_MAX_VALUE", [] { return Dynamic(NUMBER_MAX_VALUE); })
            .hiddenStatic("blackColor")
            .hiddenStatic("DEG")
            .hiddenStatic("RAD")
            .staticValue("rate", [] { return Dynamic(rate); })
            .staticValue("_volume", [] { return Dynamic(_volume); })
            .staticValue("_pan", [] { return Dynamic(_pan); })
            .staticValue("_time", [] { return Dynamic(_time); })
            .staticValue("camera", [] { return Dynamic(camera); })
            .staticValue("point", [] { return Dynamic(point); })
            .staticValue("point2", [] { return Dynamic(point2); })
            .staticValue("zero", [] { return Dynamic(zero); })
            .staticValue("rect", [] { return Dynamic(rect); })
            .staticValue("matrix", [] { return Dynamic(matrix); })
            .staticValue("sprite", [] { return Dynamic(sprite); })
            .staticValue("collision", &utilsCollision)
            .staticValue("_bitmap", [] { return Dynamic(_bitmap); })
            .staticValue("_soundTransform", [] { return Dynamic(utilsSoundTransform()); })
            .staticVar("_seed", &unassigned()._seed)
            .staticVar("width", &unassigned().width)
            .staticVar("height", &unassigned().height)
            .staticVar("_getSeed", &unassigned()._getSeed)
            .staticVar("elapsed", &unassigned().elapsed)
            .staticVar("time", &unassigned().time)
            .staticVar("_updateTime", &unassigned()._updateTime)
            .staticVar("_renderTime", &unassigned()._renderTime)
            .staticVar("_gameTime", &unassigned()._gameTime)
            .staticVar("_flashTime", &unassigned()._flashTime)
            .staticVar("bounds", &unassigned().bounds)
            .staticVar("stage", &unassigned().stage)
            .staticFunction("toBoolean", &Utils::toBoolean)
            .staticFunction("clear", &Utils::clear)
            .staticFunction("removeValueFromArray", &Utils::removeValueFromArray)
            .staticFunction("contains", &Utils::contains)
            .staticFunction("indexOf", &Utils::indexOf)
            .staticFunction("next", &Utils::next, {Dynamic(true)})
            .staticFunction("prev", &Utils::prev, {Dynamic(true)})
            .staticFunction("swap", &Utils::swap)
            .staticFunction("frames", &Utils::frames, {Dynamic(0)})
            .staticFunction("mapContainsValue", &Utils::mapContainsValue)
            .staticFunction("mapCount", &Utils::mapCount)
            .staticFunction("mapToList", &Utils::mapToList)
            .staticFunction("copyMap", &Utils::copyMap)
            .staticFunction("saveMap", &Utils::saveMap)
            .staticFunction("loadMap", &Utils::loadMap)
            .staticFunction("sign", &Utils::sign)
            .staticFunction("approach", &Utils::approach)
            .staticFunction("lerp", &Utils::lerp, {Dynamic(1.0)})
            .staticFunction("angle", &Utils::angle)
            .staticFunction("angleXY", &Utils::angleXY, {Dynamic(1.0), Dynamic(0.0), Dynamic(0.0)})
            .staticFunction("rotateAround", &Utils::rotateAround, {Dynamic(0.0), Dynamic(true)})
            .staticFunction("distance", &Utils::distance)
            .staticFunction("distanceSquared", &Utils::distanceSquared)
            .staticFunction("distanceRects", &Utils::distanceRects)
            .staticFunction("distanceRectPoint", &Utils::distanceRectPoint)
            .staticFunction("clamp", &Utils::clamp)
            .staticFunction("clampInRect", &Utils::clampInRect, {Dynamic(0.0)})
            .staticFunction("scale", &Utils::scale)
            .staticFunction("scaleClamp", &Utils::scaleClamp)
            .staticFunction("stepTowards", &Utils::stepTowards, {Dynamic(1.0)})
            .staticFunction("anchorTo", &Utils::anchorTo, {Dynamic(0.0)})
            .staticFunction("colorLerp", &Utils::colorLerp)
            .staticFunction("getColorRGB", &Utils::getColorRGB)
            .staticFunction("getRed", &Utils::getRed)
            .staticFunction("getGreen", &Utils::getGreen)
            .staticFunction("getBlue", &Utils::getBlue)
            .staticFunction("removeAllChildren", &Utils::removeAllChildren)
            .staticFunction("demouse", &Utils::demouse)
            .staticFunction("setCamera", &Utils::setCamera)
            .staticFunction("resetCamera", &Utils::resetCamera)
            .staticFunction("get_volume", &Utils::get_volume)
            .staticFunction("set_volume", &Utils::set_volume)
            .staticFunction("get_pan", &Utils::get_pan)
            .staticFunction("set_pan", &Utils::set_pan)
            .staticFunction("timeFlag", &Utils::timeFlag)
            .staticFunction("set_time", &Utils::set_time);
    });
    return info;
}

}  // namespace quarvel
