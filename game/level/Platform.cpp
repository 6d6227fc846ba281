/*
 * Builds a pixel path out of tile offsets and moves the platform along it. init fills the path,
 * lets path::begin set the starting node and the start pause, and registers step, which hands over
 * to path::step while the behaviour is enabled. That shared code calls back place, travelling and
 * arrived, and loads nodes through _customBlock_UpdateCurrentNode. Attributes such as _X, _Y, _XY
 * and _CurrentPause serve as scratch space while the path is built and as steering state
 * afterwards, so the building has to be finished first.
 */
#include "game/level/Platform.h"

#include <tuple>

#include "engine/world/TimedTask.h"
#include "game/level/PathMotion.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Entry k of a comma-separated list as a number: NaN when the list has no
// entry k or it is no number.
double listEntry(const std::string& list, std::int32_t k) {
    // The list is split again on each call. With "3,a,5", entry 2 is 5, while entries 1 and 3 are
    // both NaN, so callers cannot tell a bad entry from a missing one.
    return list.empty() ? std::nan("") : path::itemNumber(path::itemsOf(Dynamic(list)), k);
}

}  // namespace

const auto& Design_103_103_Platform::attributes() {
    static constexpr auto rows = std::tuple_cat(
        path::fieldRows(),
        scripts::attributes(
            attr("CoordinatesTiles", "_CoordinatesTiles", &Self::_CoordinatesTiles),
            attr("listValue", "_listValue", &Self::_listValue), attr("tempX", "_tempX", &Self::_tempX),
            attr("tempY", "_tempY", &Self::_tempY), attr("DefaultPause", "_DefaultPause", &Self::_DefaultPause),
            attr("tileWidth", "_tileWidth", &Self::_tileWidth), attr("tileHeight", "_tileHeight", &Self::_tileHeight),
            attr("xlist", "_xlist", &Self::_xlist), attr("ylist", "_ylist", &Self::_ylist),
            attr("speedlist", "_speedlist", &Self::_speedlist), attr("pauselist", "_pauselist", &Self::_pauselist)));
    return rows;
}

void Design_103_103_Platform::place(double x, double y) {
    actor->setX(x);
    actor->setY(y);
}

void Design_103_103_Platform::travelling() {
    // path::step calls this on every step that moves the actor, so the animation is set only when
    // another one is showing.
    if (actor->getAnimation() != "running") actor->setAnimation("running");
}

void Design_103_103_Platform::arrived() { actor->setAnimation("idle"); }

void Design_103_103_Platform::init() {
    actor->makeAlwaysSimulate(true);
    // This must run before begin, which reads node 0 to place the actor on it.
    ownBlock([this] { _customBlock_InitPlatformCoordinates(); });
    path::begin(*this);
    everyStep(&Self::step);
}

void Design_103_103_Platform::_customBlock_AddFullNode(double x, double y, double speed, double pause) {
    const std::string node = _Coordinates.add(x, y, speed, pause);
    // add alters the list in place without going through set, so the change is announced
    // separately.
    changed(&Self::_Coordinates);
    QTRACE(node);
}

void Design_103_103_Platform::_customBlock_InitPlatformCoordinates() {
    _Coordinates.clear();
    changed(&Self::_Coordinates);
    set(&Self::_X, actor->getX());
    set(&Self::_Y, actor->getY());
    const auto addNode = [&](double x, double y, double speed, double pause) {
        ownBlock([&] { _customBlock_AddFullNode(x, y, speed, pause); });
    };
    // The platform's own position is the first node, and the offsets below add up from it: at
    // (100, 200) with 32-pixel tiles, the entry "5,0" gives the nodes (100, 200) and (260, 200).
    addNode(_X, _Y, _DefaultSpeed, _DefaultPause);
    // dx and dy are the number their text begins with, 0 without one.
    const auto step = [](double v) { return path::orDefault(v, 0); };
    // The two lists are used only when both have text. The x list alone sets the count: with "1,2"
    // and "4" the second node has a y offset of 0, and surplus y entries are ignored.
    if (!_xlist.empty() && !_ylist.empty()) {
        set(&Self::_XY, path::itemsOf(Dynamic(_xlist)));
        set(&Self::_tempX, _XY->length());
        QTRACE("count: = " + numberText(_tempX));
        for (std::int32_t k = 0; k < _tempX; ++k) {
            QTRACE("index = " + numberText(k));
            set(&Self::_X, _X + step(listEntry(_xlist, k)) * _tileWidth);
            set(&Self::_Y, _Y + step(listEntry(_ylist, k)) * _tileHeight);
            set(&Self::_CurrentSpeed, _DefaultSpeed);
            set(&Self::_CurrentPause, _DefaultPause);
            set(&Self::_CurrentPause, path::orDefault(listEntry(_pauselist, k), _DefaultPause));
            set(&Self::_CurrentSpeed, path::orDefault(listEntry(_speedlist, k), _DefaultSpeed));
            QTRACE("x=" + numberText(_X) + "y = " + numberText(_Y) + "speed = " + numberText(_CurrentSpeed) +
                   "pause = " + numberText(_CurrentPause) + "!");
            addNode(_X, _Y, _CurrentSpeed, _CurrentPause);
        }
        return;
    }
    // A null list leaves the path with its starting node alone.
    const std::int32_t n = _CoordinatesTiles ? _CoordinatesTiles->length() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        set(&Self::_XY, path::itemsOf(_CoordinatesTiles->get(i)));
        // An entry without both offsets adds no node and leaves _X and _Y as they were, so the
        // next entry counts from the last node added.
        if (_XY->length() < 2) continue;
        set(&Self::_X, _X + step(path::itemNumber(_XY, 0)) * _tileWidth);
        set(&Self::_Y, _Y + step(path::itemNumber(_XY, 1)) * _tileHeight);
        set(&Self::_CurrentSpeed, path::orDefault(_XY->length() > 2 ? path::itemNumber(_XY, 2) : std::nan(""), _DefaultSpeed));
        set(&Self::_CurrentPause, path::orDefault(_XY->length() > 3 ? path::itemNumber(_XY, 3) : std::nan(""), _DefaultPause));
        addNode(_X, _Y, _CurrentSpeed, _CurrentPause);
    }
}

// The default replaces only a pause that is no number: in a path given by name, "64,0,5,x" pauses
// for _DefaultPause, but "64,0,5" for 0 seconds.
void Design_103_103_Platform::_customBlock_UpdateCurrentNode() { path::loadNode(*this, _DefaultPause); }

void Design_103_103_Platform::step() {
    if (enabled()) path::step(*this);
}

const runtime::ClassInfo& Design_103_103_Platform::staticClass() {
    return defineBehavior<Self>("scripts.Design_103_103_Platform", [](auto& b) {
        b.method("init", &Self::init)
            .method("_customBlock_InitPlatformCoordinates", &Self::_customBlock_InitPlatformCoordinates)
            // By name each value is taken as a number: text read as one,
            // booleans as 1 and 0, null (or a missing value) as 0.
            .method("_customBlock_AddFullNode", 4,
                    [](Self& p, runtime::Args a) {
                        const auto n = [&a](std::size_t i) { return Script::asNumber(runtime::arg(a, i)); };
                        p._customBlock_AddFullNode(n(0), n(1), n(2), n(3));
                        return Dynamic();
                    })
            .method(path::kUpdateCurrentNode, &Self::_customBlock_UpdateCurrentNode);
    });
}

const auto& Design_101_101_MovingPlatform::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

const runtime::ClassInfo& Design_101_101_MovingPlatform::staticClass() {
    return defineBehavior<Self>("scripts.Design_101_101_MovingPlatform", [](auto&) {});
}

}  // namespace scripts
