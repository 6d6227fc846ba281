/*
 * Leaves the movement to the helpers of PathMotion.h and adds a debug drawing of the path. init
 * prepares the path, then registers the step and the drawing; both do nothing while the behaviour
 * is disabled. The drawing walks the coordinate list from the start each time and keeps its
 * running points in the behaviour's own fields, so it has to raise _First before the loop.
 */
#include "game/level/FollowPath.h"

#include "engine/world/TimedTask.h"
#include "engine/graphics/G.h"
#include "game/level/PathMotion.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;

namespace {

constexpr const char* kGameDebugger = "Game Debugger";

}  // namespace

const auto& Design_54_54_FollowPath::attributes() {
    static constexpr auto rows = path::fieldRows();
    return rows;
}

void Design_54_54_FollowPath::place(double x, double y) {
    actor->setX(x, true, true);
    actor->setY(y, true, true);
}

void Design_54_54_FollowPath::init() {
    actor->makeAlwaysSimulate(true);
    // The path is set up before the step is registered, so the first step finds it ready.
    path::begin(*this);
    everyStep(&Self::step);
    Design_54_54_FollowPath* self = this;
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_54_54_FollowPath::_customBlock_UpdateCurrentNode() { path::loadNode(*this, 0); }

void Design_54_54_FollowPath::step() {
    if (enabled()) path::step(*this);
}

void Design_54_54_FollowPath::draw(const Dynamic& pen) {
    runtime::Ref<quarvel::G> g = pen.as<quarvel::G>();
    // The scene is asked for the debugger behaviour before its values are read below.
    if (!g || !enabled() || !Script::sceneHasBehavior(kGameDebugger)) return;
    const Dynamic on = Script::getValueForScene(kGameDebugger, "_Enabled");
    // The value is untyped, so both the boolean and the text "true" count as on.
    if (!(on == Dynamic(true) || on == Dynamic("true"))) return;
    g->strokeColor = runtime::truncate(Script::getValueForScene(kGameDebugger, "_CustomColor").toFloat());
    const double thickness = Script::getValueForScene(kGameDebugger, "_StrokeThickness").toFloat();
    g->strokeSize = runtime::truncate(thickness);
    // From here on the pen works in screen coordinates, which is why the scroll offset is taken
    // from each point: a node at x 500 with sx 200 is drawn at 300.
    g->translateToScreen();
    const double sx = Script::getScreenX(), sy = Script::getScreenY();
    set(&Self::_First, true);
    const std::int32_t n = _Coordinates.length();
    // With nodes A, B and C the first pass only stores A, and the next two draw A to B and B to C.
    // The previous point is then C, ready for the closing line.
    for (std::int32_t i = 0; i < n; ++i) {
        const path::Node* at = _Coordinates.at(i);
        const path::Node node = at ? *at : path::Node();
        set(&Self::_XY, path::itemsCopy(node));
        const double x = node.x, y = node.y;
        if (_First) {
            set(&Self::_First, false);
            set(&Self::_FirstX, x);
            set(&Self::_FirstY, y);
            set(&Self::_PreviousX, x);
            set(&Self::_PreviousY, y);
        } else {
            set(&Self::_X, x);
            set(&Self::_Y, y);
            g->drawLine(_PreviousX - sx, _PreviousY - sy, _X - sx, _Y - sy);
            set(&Self::_PreviousX, _X);
            set(&Self::_PreviousY, _Y);
        }
        // Both branches have made the current node the previous point, so the dot lands on the
        // node just read.
        g->fillCircle(_PreviousX - sx, _PreviousY - sy, thickness);
    }
    // With an empty list the first and previous points were not set by this drawing, so no closing
    // line may use them.
    if (_Loop && n > 0) g->drawLine(_PreviousX - sx, _PreviousY - sy, _FirstX - sx, _FirstY - sy);
}

const runtime::ClassInfo& Design_54_54_FollowPath::staticClass() {
    return defineBehavior<Self>("scripts.Design_54_54_FollowPath", [](auto& b) {
        b.method(path::kUpdateCurrentNode, &Self::_customBlock_UpdateCurrentNode).method("init", &Self::init);
    });
}

}  // namespace scripts
