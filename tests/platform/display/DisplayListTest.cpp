// Display tree order, events, transforms and bounds.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayClasses.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TraceCapture.h"

using namespace platform;
using runtime::make;
using runtime::Ref;
using testsupport::TraceCapture;

namespace {

// The names are what the logs and order strings below are made of, so each object gets one before
// it is watched.
Ref<Sprite> named(const std::string& n) {
    auto s = make<Sprite>();
    s->setName(n);
    return s;
}

// Writes a line "listener:type:target" for each event heard. For an event that bubbled the two
// names differ: "parent:added:child" is the parent hearing of its child. The listeners hold a
// pointer to the log, so it must still exist when an event is sent.
struct EventLog {
    std::vector<std::string> lines;
    void watch(DisplayObject& o) {
        for (const char* type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
            std::string t = type;
            // Read once, when watching starts; an object renamed later keeps its old name as
            // listener, while the target's name is read as the event arrives.
            std::string name = o.name();
            o.addEventListener(t, [this, t, name](Event& e) {
                lines.push_back(name + ":" + t + ":" + static_cast<DisplayObject*>(e.target)->name());
            });
        }
    }
};

TEST(DisplayListTest, AddedEventsReachTheSubtreeInOrder) {
    auto stage = make<Stage>();
    stage->setName("stage");
    auto parent = named("parent");
    auto child = named("child");
    auto grandchild = named("grandchild");
    // Joined before the log starts, so this "added" event does not appear in the first comparison.
    child->addChild(grandchild);
    EventLog log;
    for (auto* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(parent.get()),
                    static_cast<DisplayObject*>(child.get()), static_cast<DisplayObject*>(grandchild.get())})
        log.watch(*o);

    // Off the stage: only "added", which bubbles to the new parent.
    parent->addChild(child);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"child:added:child", "parent:added:child"}));
    log.lines.clear();

    stage->addChild(parent);
    // "added" is sent for the parent alone and bubbles to the stage. Then "addedToStage" goes to
    // each object of the subtree from the top down, with that object as target, and does not
    // bubble: the stage logs none.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent:added:parent", "stage:added:parent",
                                                   "parent:addedToStage:parent", "child:addedToStage:child",
                                                   "grandchild:addedToStage:grandchild"}));
    EXPECT_EQ(grandchild->stage(), stage.get());
    log.lines.clear();

    stage->removeChild(parent);
    // Same order as on the way in, and the stage still hears "removed" although it is losing the
    // child.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent:removed:parent", "stage:removed:parent",
                                                   "parent:removedFromStage:parent", "child:removedFromStage:child",
                                                   "grandchild:removedFromStage:grandchild"}));
    EXPECT_EQ(grandchild->stage(), nullptr);
    EXPECT_EQ(parent->parent(), nullptr);
}

// Stage events go only where a listener can hear them, and still reach every
// listener: one on a deep child, a capture listener above, one added by an
// earlier listener of the same walk; the counts follow removal and the end
// of a dispatcher.
TEST(DisplayListTest, StageEventsReachOnlyTheirListeners) {
    // The counts are shared by all dispatchers in the process, so the test compares with the
    // values found at the start instead of with zero.
    const std::int64_t before = EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, false);
    const std::int64_t beforeCapture = EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, true);
    auto stage = make<Stage>();
    auto parent = named("parent");
    auto child = named("child");
    auto grandchild = named("grandchild");
    parent->addChild(child);
    child->addChild(grandchild);
    std::vector<std::string> heard;
    auto note = [&heard](const std::string& who) {
        return [&heard, who](Event& e) { heard.push_back(who + ":" + static_cast<DisplayObject*>(e.target)->name()); };
    };
    grandchild->addEventListener(Event::ADDED_TO_STAGE, note("grandchild"));
    // The child starts listening while its parent hears the event.
    parent->addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
        // Builds a listener and calls it at once, so that this one handler can both record the
        // event and add the child's listener.
        note("parent")(e);
        child->addEventListener(Event::ADDED_TO_STAGE, note("child"));
    });
    // The parent's and the grandchild's. The child's is added only while the event is being sent.
    EXPECT_EQ(EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, false), before + 2);
    stage->addChild(parent);
    EXPECT_EQ(heard, (std::vector<std::string>{"parent:parent", "child:child", "grandchild:grandchild"}));

    stage->removeChild(parent);
    heard.clear();
    const ListenerId capture = stage->addEventListener(Event::ADDED_TO_STAGE, note("stage"), true);
    EXPECT_EQ(EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, true), beforeCapture + 1);
    auto quiet = named("quiet");
    child->addChild(quiet);
    // This takes the child out of its old parent, which stays off the stage and therefore hears
    // nothing this time.
    stage->addChild(child);
    // The stage's capture listener comes before each target's own. "quiet" has no listener, yet
    // its event must be sent because the capture listener above can hear it.
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:child", "child:child", "stage:grandchild", "grandchild:grandchild",
                                               "stage:quiet"}));
    stage->removeEventListener(Event::ADDED_TO_STAGE, capture);
    EXPECT_EQ(EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, true), beforeCapture);

    child->removeAllEventListeners();
    stage->removeChild(child);
    // The stage has already let go of the parent, so this is the last reference. The grandchild is
    // still held by the child, which must drop it before the reset below can end it.
    parent.reset();  // its listener ends with it
    grandchild->removeChildren();
    child->removeChildren();
    grandchild.reset();
    EXPECT_EQ(EventDispatcher::stageListeners(Event::ADDED_TO_STAGE, false), before);
}

TEST(DisplayListTest, ChildOrderOperations) {
    auto root = make<Sprite>();
    auto a = named("a"), b = named("b"), c = named("c");
    root->addChild(a);
    root->addChild(b);
    root->addChildAt(c, 0);  // c a b
    auto order = [&] {
        std::string s;
        for (auto& ch : root->children()) s += ch->name();
        return s;
    };
    EXPECT_EQ(order(), "cab");
    root->setChildIndex(c, 2);
    EXPECT_EQ(order(), "abc");
    // Exchanges the two positions and leaves b in the middle: abc becomes cba.
    root->swapChildren(a, c);
    EXPECT_EQ(order(), "cba");
    root->swapChildrenAt(0, 1);
    EXPECT_EQ(order(), "bca");
    EXPECT_EQ(root->getChildIndex(a), 2);
    root->addChild(b);  // re-adding moves to the top
    EXPECT_EQ(order(), "cab");
    EXPECT_TRUE(root->contains(root));
    EXPECT_TRUE(root->contains(b));
    auto other = make<Sprite>();
    // Adding to a new parent removes the object from the old one, so cab loses its a without a
    // call to removeChild.
    other->addChild(a);  // leaves the old parent
    EXPECT_EQ(order(), "cb");
    EXPECT_EQ(a->parent(), other.get());
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0);
}

TEST(DisplayListTest, BadIndicesAreTracedAndIgnored) {
    TraceCapture trace;
    auto root = make<Sprite>();
    auto a = named("a");
    EXPECT_FALSE(root->addChildAt(a, 3));
    EXPECT_FALSE(root->getChildAt(0));
    EXPECT_FALSE(root->removeChildAt(-1));
    EXPECT_FALSE(root->removeChild(a));
    root->addChild(a);
    // The root already holds a, so this would make each the ancestor of the other, and a walk up
    // or down the tree would not end.
    EXPECT_FALSE(a->addChild(root));  // a cycle is refused
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_GE(trace.lines().size(), 5u);
    // So is an object added to itself, or to what it holds further down.
    const std::size_t traced = trace.lines().size();
    // Two refused calls from here on, each of which must trace exactly one line and leave the
    // parents as they were.
    EXPECT_FALSE(a->addChild(a));
    auto inner = named("inner");
    a->addChild(inner);
    EXPECT_FALSE(inner->addChild(root));
    EXPECT_EQ(inner->parent(), a.get());
    EXPECT_EQ(a->parent(), root.get());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(trace.lines().size(), traced + 2);
}

TEST(DisplayListTest, TransformsAndBounds) {
    auto root = make<Sprite>();
    root->setX(100);
    root->setRotation(90);
    auto shape = make<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 20, 10);
    shape->graphics().endFill();
    shape->setX(10);
    shape->setScaleX(2);
    root->addChild(shape);

    // (1, 1) in the shape -> (12, 1) in root -> rotated 90° -> (-1, 12) -> moved (99, 12)
    Point g = shape->localToGlobal(Point(1, 1));
    EXPECT_NEAR(g.x, 99, 1e-9);
    EXPECT_NEAR(g.y, 12, 1e-9);
    Point back = shape->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);

    // Measured in the parent's units: 20 wide times a scale of 2.
    EXPECT_DOUBLE_EQ(shape->width(), 40);
    EXPECT_DOUBLE_EQ(shape->height(), 10);
    // Setting a width changes the scale, not the drawing: 10 / 20 = 0.5.
    shape->setWidth(10);
    EXPECT_DOUBLE_EQ(shape->scaleX(), 0.5);
    // In the root's own space its rotation does not count, so only the shape's x and scale apply.
    Rectangle inRoot = shape->getBounds(root.get());
    EXPECT_TRUE(inRoot.equals(Rectangle(10, 0, 10, 10)));
    // Without a target the bounds are global. The corners (10, 0) to (20, 10) in the root turn by
    // 90° into x from -10 to 0 and y from 10 to 20, then move 100 to the right, giving (90, 10).
    Rectangle global = shape->getBounds(nullptr);
    EXPECT_NEAR(global.x, 90, 1e-9);
    EXPECT_NEAR(global.y, 10, 1e-9);

    root->setRotation(270);
    // Angles past 180 are stored as the equal negative one: 270 - 360 = -90.
    EXPECT_DOUBLE_EQ(root->rotation(), -90);

    Matrix m;
    m.createBox(2, 3, std::numbers::pi / 6, 4, 5);
    auto o = make<Shape>();
    // Rotation, scales and position are worked out from the matrix; pi / 6 comes back as 30, since
    // the property is in degrees.
    o->setTransformMatrix(m);
    EXPECT_NEAR(o->rotation(), 30, 1e-9);
    EXPECT_NEAR(o->scaleX(), 2, 1e-9);
    EXPECT_NEAR(o->scaleY(), 3, 1e-9);
    EXPECT_NEAR(o->x(), 4, 1e-9);
}

TEST(DisplayListTest, StageDisplayStateCallsTheHandler) {
    TraceCapture trace;
    auto stage = make<Stage>();
    std::vector<std::string> seen;
    stage->displayStateHandler = [&](const std::string& s) { seen.push_back(s); };
    stage->setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
    // An unknown state is traced and does not reach the handler, so two of the three calls are
    // seen.
    stage->setDisplayState("sideways");
    stage->setDisplayState(Stage::NORMAL);
    EXPECT_EQ(seen, (std::vector<std::string>{"fullScreenInteractive", "normal"}));
    EXPECT_TRUE(trace.contains("sideways"));
}

TEST(DisplayListTest, ScriptsReachDisplayObjectsByName) {
    // Has to come before the lookup, which finds the class by its registered name.
    registerDisplayClasses();
    auto s = runtime::ClassRegistry::create("platform.display.Sprite", runtime::Args());
    ASSERT_TRUE(s);
    runtime::reflect::setProperty(s, "x", runtime::Dynamic(12.5));
    // Scripts give the mode as a string, which the property turns into the enum value checked
    // below.
    runtime::reflect::setProperty(s, "blendMode", runtime::Dynamic("add"));
    auto sprite = runtime::cast<Sprite>(s);
    EXPECT_EQ(sprite->x(), 12.5);
    EXPECT_EQ(sprite->blendMode(), BlendMode::ADD);
    EXPECT_EQ(runtime::reflect::getProperty(s, "alpha").toFloat(), 1.0);
}

}  // namespace
