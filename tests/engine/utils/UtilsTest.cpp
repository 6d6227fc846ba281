// Engine utilities: lists, maps, geometry, colours and named maps in storage.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/script/Script.h"
#include "engine/utils/Utils.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/media/SoundTransform.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {

Ref<Array> abc() { return make<Array>(std::initializer_list<Dynamic>{"a", "b", "c"}); }

// An object with x and y, reached by name.
class Spot : public runtime::Object {
    RUNTIME_CLASS()
public:
    Spot(double x = 0, double y = 0) : x(x), y(y) {}
    double x, y;
};

// The local static runs the definition once, on the first call, and binds the names x and y to the
// members. Tests call this before they hand a Spot to Utils.
const runtime::ClassInfo& Spot::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Spot>("test.Spot", &Object::staticClass(), [](runtime::ClassBuilder<Spot>& b) {
            b.field("x", &Spot::x).field("y", &Spot::y);
        });
    return info;
}

}  // namespace

// The third argument chooses between wrapping round, the default, and staying on the end element.
TEST(Utils, NextAndPrevWrapOrStopAndAreTotalOnEmptyLists) {
    auto l = abc();
    EXPECT_EQ(Utils::next("a", l, false), Dynamic("b"));
    EXPECT_EQ(Utils::next("c", l, false), Dynamic("c"));
    EXPECT_EQ(Utils::next("c", l), Dynamic("a"));
    EXPECT_EQ(Utils::prev("a", l, false), Dynamic("a"));
    EXPECT_EQ(Utils::prev("a", l), Dynamic("c"));
    EXPECT_EQ(Utils::next("zz", l), Dynamic("a"));  // not found: from index -1
    // One step back from index -1 is -2, which wraps by the length 3 to index 1.
    EXPECT_EQ(Utils::prev("zz", l), Dynamic("b"));
    // With nothing to return, an empty list and a null list both give null, whether wrapping or
    // not.
    EXPECT_TRUE(Utils::next("a", make<Array>()).isNull());
    EXPECT_TRUE(Utils::prev("a", make<Array>(), false).isNull());
    EXPECT_TRUE(Utils::next("a", nullptr).isNull());
}

TEST(Utils, FramesCountsBothWaysAndAlwaysTerminates) {
    auto ints = [](const Ref<Array>& a) {
        std::vector<int> out;
        for (const Dynamic& d : a->items) out.push_back(d.toInt());
        return out;
    };
    // The third argument is how many values to skip, so the step is one more: a skip of 1 walks 5,
    // 3, 1. The direction follows from the two bounds.
    EXPECT_EQ(ints(Utils::frames(5, 1, 1)), (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(ints(Utils::frames(1, 4)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ints(Utils::frames(2, 2)), (std::vector<int>{2}));
    EXPECT_EQ(ints(Utils::frames(1, 3, -1)), (std::vector<int>{1, 2, 3}));  // step 0 counts as 1
    // A skip of -5 would make the step -4, away from the end; it counts as 1 too, so the walk
    // still finishes.
    EXPECT_EQ(ints(Utils::frames(3, 1, -5)), (std::vector<int>{3, 2, 1}));
    // The next value, 4 further on, would not fit in 32 bits, so the list must end after the
    // first.
    EXPECT_EQ(Utils::frames(2147483646, 2147483647, 3)->length(), 1);  // no overflow
    // By name, a NaN bound converts to 0.
    Dynamic frames = runtime::reflect::getStatic(Utils::staticClass(), "frames");
    EXPECT_EQ(frames({Dynamic(std::nan("")), Dynamic(2)}).toString(), "[0,1,2]");
}

TEST(Utils, ListAndMapHelpers) {
    // 1 and 1.0 are equal as values: the search for 1.0 stops at index 0, and removing 1 takes
    // both out and leaves [x,2].
    auto l = make<Array>(std::initializer_list<Dynamic>{1, "x", 1.0, 2});
    EXPECT_TRUE(Utils::contains(l, Dynamic(2.0)));
    EXPECT_EQ(Utils::indexOf(l, Dynamic(1.0)), 0);
    Utils::removeValueFromArray(l, Dynamic(1));
    EXPECT_EQ(l->toString(), "[x,2]");
    Utils::clear(l);
    EXPECT_EQ(l->length(), 0);
    // Gives whichever of the last two arguments the first one is not.
    EXPECT_EQ(Utils::swap("a", "a", "b"), Dynamic("b"));
    EXPECT_EQ(Utils::swap("b", "a", "b"), Dynamic("a"));
    EXPECT_TRUE(Utils::toBoolean("true"));
    EXPECT_FALSE(Utils::toBoolean("True"));
    EXPECT_FALSE(Utils::toBoolean(Dynamic()));

    auto m = make<Map>();
    m->set("k1", Dynamic(1));
    m->set("k2", Dynamic("v"));
    EXPECT_TRUE(Utils::mapContainsValue(m, Dynamic(1.0)));
    EXPECT_EQ(Utils::mapCount(m), 2);
    EXPECT_EQ(Utils::mapToList(m, "keys")->toString(), "[k1,k2]");
    // Only the exact word "keys" selects the keys; another spelling or null gives the values.
    EXPECT_EQ(Utils::mapToList(m, "Keys")->toString(), "[1,v]");
    EXPECT_EQ(Utils::mapToList(m, Dynamic())->toString(), "[1,v]");
    auto c = Utils::copyMap(m);
    EXPECT_FALSE(c == m);
    EXPECT_EQ(c->get("k2"), Dynamic("v"));
}

TEST(Utils, Geometry) {
    // The upper bound comes before the lower one here, unlike Mathematics::clamp, which takes the
    // lower one first.
    EXPECT_EQ(Utils::clamp(5, 10, 0), 5);
    EXPECT_EQ(Utils::clamp(-3, 10, 0), 0);
    EXPECT_EQ(Utils::approach(0, 10, 3), 3);
    // A full step would reach 12; the result stops at the target.
    EXPECT_EQ(Utils::approach(9, 10, 3), 10);
    EXPECT_EQ(Utils::approach(10, 10, 3), 10);
    EXPECT_NEAR(Utils::angle(0, 0, 0, -1), 270, 1e-9);  // DEG is not exactly 180/pi
    EXPECT_EQ(Utils::angle(0, 0, 1, 0), 0);
    EXPECT_EQ(Utils::distanceRects(0, 0, 10, 10, 10, 0, 5, 5), 0);
    // The first box ends at (10, 10) and the second starts at (13, 14), so the gaps are 3 and 4
    // and the distance is 5. Boxes that touch or overlap on an axis have no gap there.
    EXPECT_EQ(Utils::distanceRects(0, 0, 10, 10, 13, 14, 5, 5), 5);
    EXPECT_EQ(Utils::distanceRectPoint(15, 5, 0, 0, 10, 10), 5);
    EXPECT_EQ(Utils::distanceRectPoint(10, 5, 0, 0, 10, 10), 0);
    // Scaling 20 from 0..10 onto 100..0 would give -100. It is held at 0 even though the output
    // range runs downwards.
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 100, 0), 0);
    EXPECT_EQ(Utils::sign(-0.5), -1);
    EXPECT_EQ(Utils::lerp(2, 4, 0.5), 3);

    Spot::staticClass();
    auto o = make<Spot>(0, 0);
    // The target is 5 away and the step is 10, so the object lands on it instead of passing it.
    // The next call has 10 to go and covers only 5, from y 4 to 9.
    Utils::stepTowards(o, 3, 4, 10);
    EXPECT_EQ(o->x, 3);
    EXPECT_EQ(o->y, 4);
    Utils::stepTowards(o, 3, 14, 5);
    EXPECT_DOUBLE_EQ(o->y, 9);
    auto anchor = make<Spot>(1, 2);
    Utils::anchorTo(o, anchor);
    EXPECT_EQ(o->x, 1);
    EXPECT_EQ(o->y, 2);
    // The padding of 1 narrows the range to 6..14, so x moves from 1 to 6.
    Utils::clampInRect(o, 5, 5, 10, 10, 1);
    EXPECT_EQ(o->x, 6);
    // Length 2 at 90 degrees points along positive y and is added to the offset (1, 1), giving (1,
    // 3).
    Utils::angleXY(o, 90, 2, 1, 1);
    EXPECT_NEAR(o->x, 1, 1e-9);
    EXPECT_NEAR(o->y, 3, 1e-9);
}

TEST(Utils, Colours) {
    // Each channel is cut down, not rounded: halfway from 0 to 255 is 127.5, which becomes 0x7F.
    EXPECT_EQ(static_cast<std::uint32_t>(Utils::colorLerp(static_cast<std::int32_t>(0xFF000000u),
                                                          static_cast<std::int32_t>(0xFFFFFFFFu), 0.5)),
              0xFF7F7F7Fu);
    // A missing ratio means the second colour in full, which is not the same as a ratio of 0.
    EXPECT_EQ(Utils::colorLerp(1, 2, std::nullopt), 2);
    EXPECT_EQ(Utils::colorLerp(1, 2, 0.0), 1);
    // Channels are not masked to 8 bits: a red of 256 spills into the byte above.
    EXPECT_EQ(Utils::getColorRGB(256, 0, 0), 0x01000000);
    EXPECT_EQ(Utils::getRed(0x123456), 0x12);
    EXPECT_EQ(Utils::getGreen(0x123456), 0x34);
    EXPECT_EQ(Utils::getBlue(0x123456), 0x56);
}

// Volume has a floor of 0 but passes 1 freely, while pan stops at 1. Both are static, so the test
// puts them back to 1 and 0 for those that follow.
TEST(Utils, VolumePanAndTime) {
    EXPECT_EQ(Utils::set_volume(-1), 0);
    EXPECT_EQ(Utils::get_volume(), 0);
    Utils::set_volume(3);
    EXPECT_EQ(Utils::get_volume(), 3);
    Utils::set_volume(1);
    EXPECT_EQ(Utils::set_pan(2), 1);
    EXPECT_EQ(Utils::get_pan(), 1);
    Utils::set_pan(0);
    Utils::set_time(0);
    double first = Utils::timeFlag();
    // Two readings can come so close together that the second is 0, so only the first has to be
    // greater.
    EXPECT_GE(Utils::timeFlag(), 0);
    EXPECT_GT(first, 0);
}

TEST(Utils, ByNameAccessHidesTheConstants) {
    const runtime::ClassInfo& cls = Utils::staticClass();
    EXPECT_EQ(runtime::reflect::getStatic(cls, "INTEGER_MAX"), Dynamic(100000000));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "DEG").isNull());
    // Readable by name but not writable: the attempt throws instead of being ignored.
    EXPECT_THROW(runtime::reflect::setStatic(cls, "INTEGER_MAX", Dynamic(1)), runtime::ScriptError);
    EXPECT_EQ(Utils::NUMBER_MAX_VALUE, 1.79769313486231e+308);
}

TEST(Utils, TheSoundTransformFollowsVolumeAndPanAndTheUnusedStaticsAnswerByName) {
    const runtime::ClassInfo& cls = Utils::staticClass();
    Utils::set_volume(0.25);
    Utils::set_pan(-0.5);
    auto transform = runtime::reflect::getStatic(cls, "_soundTransform").as<platform::SoundTransform>();
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->volume, 0.25);
    EXPECT_EQ(transform->pan, -0.5);
    Utils::set_volume(1);
    Utils::set_pan(0);
    EXPECT_EQ(transform->volume, 1);  // the same object, kept in step

    // Declared and never assigned: 0 and null until a script writes them.
    EXPECT_EQ(runtime::reflect::getStatic(cls, "_seed"), Dynamic(0));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "_updateTime"), Dynamic(0.0));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "bounds").isNull());
    runtime::reflect::setStatic(cls, "_seed", Dynamic(9));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "_seed"), Dynamic(9));
    // The static outlives this test, and the check above expects 0 if it runs again in the same
    // process.
    runtime::reflect::setStatic(cls, "_seed", Dynamic(0));
}

namespace {

// Gives each test its own storage folder. Open records are forgotten on both sides, so that no
// test sees records another left in memory, and the folder setting is cleared before dir is
// destroyed.
class NamedMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::LocalStorage::setFolder(dir.path());
        platform::LocalStorage::forgetOpenRecords();
    }
    void TearDown() override {
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // Makes a callback that appends its first argument, the success flag, to out. It holds out by
    // reference, so the vector must outlive the callback.
    Dynamic resultInto(std::vector<bool>& out) {
        return Dynamic(runtime::fn([&out](runtime::Args a) {
            out.push_back(runtime::arg(a, 0).toBool());
            return Dynamic();
        }));
    }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(NamedMapTest, ARemovedKeyComesBackWithItsLastValue) {
    testsupport::TraceCapture trace;
    std::vector<bool> results;
    auto m = make<Map>();
    m->set("up", Dynamic(38));
    m->set("name", Dynamic("pad"));
    m->set("axes", Dynamic(make<Array>(std::initializer_list<Dynamic>{0.5, true})));
    Utils::saveMap(m, "_jc-pad", resultInto(results));
    m->remove("name");
    // Saving writes the keys the map has now but does not delete "name" from the record, which is
    // why the load below brings "pad" back.
    Utils::saveMap(m, "_jc-pad", resultInto(results));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(trace.contains("Saved Map: _jc-pad"));

    // Without this the load could be answered from the open record and prove nothing about the
    // file.
    platform::LocalStorage::forgetOpenRecords();
    auto back = make<Map>();
    // Loading adds to the map and does not empty it first, so this key must survive.
    back->set("other", Dynamic(1));
    trace.clear();
    Utils::loadMap(back, "_jc-pad", resultInto(results));
    EXPECT_EQ(results.back(), true);
    EXPECT_EQ(trace.messages().front(), "Loaded Map: _jc-pad");
    EXPECT_EQ(back->get("up"), Dynamic(38));
    EXPECT_EQ(back->get("name"), Dynamic("pad"));
    EXPECT_EQ(back->get("axes").toString(), "[0.5,true]");
    EXPECT_EQ(back->get("other"), Dynamic(1));
}

TEST_F(NamedMapTest, MissingIsEmptySuccessUnreadableIsFailureNullCallbackIsNone) {
    std::vector<bool> results;
    auto m = make<Map>();
    Utils::loadMap(m, "missing", resultInto(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(m->size(), 0);
    {
        // The stream is a temporary and closes at the end of the statement, so the truncated text
        // is on disk before the load.
        std::ofstream(dir.path() / platform::LocalStorage::fileNameFor("bad")) << "[1,";
    }
    Utils::loadMap(m, "bad", resultInto(results));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_NO_THROW(Utils::loadMap(m, "missing", Dynamic()));
    EXPECT_NO_THROW(Utils::saveMap(m, "plain"));
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::FailWrite);
    testsupport::TraceCapture trace;
    Utils::saveMap(m, "plain", resultInto(results));
    // The fault is static and would fail later saves too, so it is lifted before the checks.
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    EXPECT_EQ(results.back(), false);
    // rfind with position 0 matches only at the start; the text after the prefix is left open.
    EXPECT_EQ(trace.messages().back().rfind("Error: Failed to save - plain - ", 0), 0u);
}

TEST(Utils, DisplayTreesAndScratchObjects) {
    auto root = make<platform::Sprite>();
    auto inner = make<platform::Sprite>();
    auto leaf = make<platform::Sprite>();
    inner->addChild(leaf);
    root->addChild(inner);
    auto empty = make<platform::Sprite>();
    // A sprite without children keeps its mouseChildren setting.
    Utils::demouse(empty);
    EXPECT_TRUE(empty->mouseChildren());
    Utils::demouse(root);
    EXPECT_FALSE(root->mouseChildren());
    EXPECT_FALSE(inner->mouseEnabled());
    // Works down the whole tree: inner loses its leaf as well as its place in root.
    Utils::removeAllChildren(root);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(inner->numChildren(), 0);

    Utils::setCamera(3, 4);
    EXPECT_EQ(Utils::camera->x, 3);
    Utils::resetCamera();
    EXPECT_EQ(Utils::camera->y, 0);

    Spot::staticClass();
    auto o = make<Spot>(0, 0);
    Utils::stepTowards(o, 0, 10, 2);
    EXPECT_EQ(Utils::point->y, 2);  // the last vector stays in the scratch point
}
