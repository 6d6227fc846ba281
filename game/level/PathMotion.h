#pragma once
// What "Follow Path" and "Platform" share: their path attributes (Fields and
// fieldRows), the path as a list of numeric nodes (NodeList) and the step that
// steers an actor along them. The step takes either behaviour.
//
// By name a path is a list of entries, each a text of comma-separated numbers
// (x, y, speed, pause, angle); a list given by name is read into nodes once,
// and a node added in code shows its text there.
//
// A point off the pixel grid is reached when the actor's rounded position
// equals the point rounded to whole pixels; the actor is then placed on the
// point as given. An item that is no number gives its default (speed, pause,
// angle); an entry whose x or y is no number is no usable point. A speed
// that gives no finite velocity (NaN, or minus infinity) holds the actor
// still, as a speed of 0 does, and is traced once per node.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/GameScript.h"
#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Number.h"

namespace scripts::path {

inline constexpr const char* kUpdateCurrentNode = "_customBlock_UpdateCurrentNode";

// One node of a path. A number its entry lacks or gives as no number is NaN,
// except a missing pause, which is 0.
struct Node {
    double x = std::nan("");
    double y = std::nan("");
    double speed = std::nan("");
    double pause = 0;
    double angle = std::nan("");
    // The entry's items as texts: what "XY" shows while the node is loaded.
    runtime::Ref<runtime::Array> items;

    bool isPoint() const { return !std::isnan(x) && !std::isnan(y); }
};

// The node an entry given by name describes.
Node nodeOf(const runtime::Dynamic& entry);
// A new list of the node's items (empty without any).
runtime::Ref<runtime::Array> itemsCopy(const Node& node);

// A path: its nodes, and its entries as a by-name reader sees them (the list
// given by name, or the one the nodes added in code are written into; null
// when null was given).
class NodeList {
public:
    NodeList();
    // The entries' nodes; the list itself stays the by-name view.
    explicit NodeList(const runtime::Ref<runtime::Array>& entries);

    std::int32_t length() const { return static_cast<std::int32_t>(nodes_.size()); }
    // Node i; null past either end.
    const Node* at(std::int32_t i) const;
    const runtime::Ref<runtime::Array>& entries() const { return entries_; }

    // Empties the path and its entries (a new list when there is none).
    void clear();
    // Appends the node (x, y, speed, pause) and returns its entry: the "%.15g"
    // texts of the numbers joined by commas. A number that is not finite has
    // no text that reads back as a number, and the node holds NaN for it.
    std::string add(double x, double y, double speed, double pause);

private:
    runtime::Ref<runtime::Array> entries_;
    std::vector<Node> nodes_;
};

// The path attributes with their defaults; a behaviour derives from this
// beside its script base and lists fieldRows() first among its attributes.
struct Fields {
    NodeList _Coordinates;
    double _X = 0;
    double _Y = 0;
    runtime::Ref<runtime::Array> _XY = runtime::make<runtime::Array>();
    double _PreviousX = 0;
    double _PreviousY = 0;
    bool _First = false;
    bool _Loop = true;
    double _FirstX = 0;
    double _FirstY = 0;
    double _DistanceX = 0;
    double _DistanceY = 0;
    double _Distance = 0;
    double _Direction = 0;
    double _DefaultSpeed = 10.0;
    double _CurrentNode = 0;
    double _CurrentSpeed = 0;
    bool _JumptoStart = true;
    double _CurrentPause = 0;
    double _CurrentAngle = 0;
    bool _isPaused = false;
    bool _loopFromFirstPoint = true;
    double _StartPause = 0;
    // Not an attribute: the nodes whose speed was traced as giving no velocity.
    std::vector<std::int32_t> tracedSpeedNodes;
};

// The rows of Fields' attributes, in their order.
constexpr auto fieldRows() {
    using F = Fields;
    return scripts::attributes(
        attr("Coordinates", "_Coordinates", &F::_Coordinates), attr("X", "_X", &F::_X), attr("Y", "_Y", &F::_Y),
        attr("XY", "_XY", &F::_XY), attr("Previous X", "_PreviousX", &F::_PreviousX),
        attr("Previous Y", "_PreviousY", &F::_PreviousY), attr("First", "_First", &F::_First),
        attr("Loop", "_Loop", &F::_Loop), attr("First X", "_FirstX", &F::_FirstX),
        attr("First Y", "_FirstY", &F::_FirstY), attr("Distance X", "_DistanceX", &F::_DistanceX),
        attr("Distance Y", "_DistanceY", &F::_DistanceY), attr("Distance", "_Distance", &F::_Distance),
        attr("Direction", "_Direction", &F::_Direction), attr("Default Speed", "_DefaultSpeed", &F::_DefaultSpeed),
        attr("Current Node", "_CurrentNode", &F::_CurrentNode),
        attr("Current Speed", "_CurrentSpeed", &F::_CurrentSpeed),
        attr("Jump to Start", "_JumptoStart", &F::_JumptoStart),
        attr("CurrentPause", "_CurrentPause", &F::_CurrentPause),
        attr("CurrentAngle", "_CurrentAngle", &F::_CurrentAngle), attr("isPaused", "_isPaused", &F::_isPaused),
        attr("loopFromFirstPoint", "_loopFromFirstPoint", &F::_loopFromFirstPoint),
        attr("StartPause", "_StartPause", &F::_StartPause));
}

// The entry's text split at every comma; null gives no items.
runtime::Ref<runtime::Array> itemsOf(const runtime::Dynamic& entry);
// Item `i` as a decimal number: NaN when it is missing or is no number.
double itemNumber(const runtime::Ref<runtime::Array>& items, std::int32_t i);
// A position rounded to a whole pixel as the actor reports its own.
inline double wholePixel(double v) { return std::floor(v + 0.5); }
inline double orDefault(double v, double fallback) { return std::isnan(v) ? fallback : v; }

// Traces, the first time for `node` (kept in `traced`), that the speed toward
// it gives no velocity.
void traceUnusableSpeed(std::vector<std::int32_t>& traced, const char* behavior, std::int32_t node, double speed);

// Loads the node at the whole part of `_CurrentNode` into the working
// attributes; a pause that is no number is `badPause`, a missing one 0.
template <class B>
void loadNode(B& b, double badPause) {
    const Node* at = b._Coordinates.at(runtime::truncate(b._CurrentNode));
    // A copy: listeners of the attributes set here may replace the path.
    const Node node = at ? *at : Node();
    b.set(&B::_XY, itemsCopy(node));
    if (!node.isPoint()) return;
    b.set(&B::_X, node.x);
    b.set(&B::_Y, node.y);
    b.set(&B::_CurrentSpeed, orDefault(node.speed, b._DefaultSpeed));
    b.set(&B::_CurrentPause, orDefault(node.pause, badPause));
    b.set(&B::_CurrentAngle, orDefault(node.angle, 0));
}

// One step along the path. `b` gives its name (for the node message),
// place(x, y), travelling() and arrived().
template <class B>
void step(B& b) {
    quarvel::Actor& actor = *b.actor;
    const auto count = [&] { return b._Coordinates.length(); };
    if (count() == 0 || b._isPaused) {
        actor.setVelocity(0, 0);
        return;
    }
    const auto load = [&] { b.ownBlock([&b] { b._customBlock_UpdateCurrentNode(); }); };
    if (b._Loop && b._CurrentNode >= count()) {
        b.set(&B::_CurrentNode, 0.0);
        if (b._loopFromFirstPoint) {
            load();
            b.place(b._X, b._Y);
            b.set(&B::_CurrentNode, 1.0);
        }
    }
    if (!(b._CurrentNode < count())) return;
    load();
    const Node* node = b._Coordinates.at(runtime::truncate(b._CurrentNode));
    if (!node || !node->isPoint()) return;
    // Listeners of the attributes set below may replace the path.
    const double nodeX = node->x, nodeY = node->y;
    b.set(&B::_DistanceX, wholePixel(b._X) - actor.getX());
    b.set(&B::_DistanceY, wholePixel(b._Y) - actor.getY());
    b.set(&B::_Distance, std::sqrt(b._DistanceX * b._DistanceX + b._DistanceY * b._DistanceY));
    b.set(&B::_Direction, std::atan2(b._DistanceY, b._DistanceX) * 57.29577951308402);
    if (b._Distance > 0) {
        const double speed = std::min(b._CurrentSpeed, b._Distance);
        if (!std::isfinite(speed)) {
            actor.setVelocity(0, 0);
            const std::int32_t node = runtime::truncate(b._CurrentNode);
            traceUnusableSpeed(b.tracedSpeedNodes, B::kName, node, b._CurrentSpeed);
            return;
        }
        actor.setVelocity(b._Direction, speed);
        b.travelling();
        return;
    }
    actor.setVelocity(0, 0);
    b.place(nodeX, nodeY);
    b.set(&B::_CurrentNode, b._CurrentNode + 1);
    b.set(&B::_isPaused, true);
    b.arrived();
    B* self = &b;
    runtime::Ref<quarvel::Actor> own = b.actor;
    quarvel::Script::runLater(
        b._CurrentPause * 0.5 * 1000,
        listener([self, own](runtime::Args) { own->rotate(self->_CurrentAngle * 0.01745329251994278); }), own);
    quarvel::Script::runLater(b._CurrentPause * 1000,
                              listener([self](runtime::Args) { self->set(&B::_isPaused, false); }), own);
}

// The start pause: paused now, moving after `_StartPause` seconds.
template <class B>
void startPause(B& b) {
    b.set(&B::_isPaused, true);
    B* self = &b;
    quarvel::Script::runLater(b._StartPause * 1000,
                              listener([self](runtime::Args) { self->set(&B::_isPaused, false); }), b.actor);
}

// The start of init, after anything that fills the path: at the first node
// (placed on it when "Jump to Start" is set and it is a point), then the start pause.
template <class B>
void begin(B& b) {
    b.set(&B::_CurrentNode, 0.0);
    if (const Node* first = b._JumptoStart ? b._Coordinates.at(0) : nullptr) {
        const Node start = *first;
        b.set(&B::_XY, itemsCopy(start));
        if (start.isPoint()) b.place(start.x, start.y);
    }
    startPause(b);
}

}  // namespace scripts::path

// By name a path reads and writes as its list of entries.
template <>
struct runtime::Convert<scripts::path::NodeList> {
    static scripts::path::NodeList from(const Dynamic& d, CastMode mode) {
        return scripts::path::NodeList(Convert<Ref<Array>>::from(d, mode));
    }
    static Dynamic to(const scripts::path::NodeList& list) { return Dynamic(list.entries()); }
};
