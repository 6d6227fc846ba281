/*
 * Drives tweens with a hand-set clock and checks the values, handlers and active counts after each
 * update. A tween takes its start time from the time source when it is created, and
 * Actuate::update() moves the running tweens to the time the source then reports. Clock values are
 * in milliseconds, while durations and delays are in seconds. The tween list is global, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/tween/Actuate.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/TraceCapture.h"

using platform::Actuate;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Object to animate, with one property for each kind of write: plain floating point, integer, text
// that cannot be tweened, and a getter and setter pair.
class Target : public runtime::Object {
    RUNTIME_CLASS()
public:
    double x = 0;
    double y = 0;
    double alpha = 1;
    std::int32_t width = 0;  // integer field: writes keep the integer part
    std::string label;
    int setterCalls = 0;
    double get_scale() const { return scale_; }
    // Counts its calls so that a test can tell a write through the setter from a direct write to
    // the field.
    double set_scale(double v) {
        ++setterCalls;
        scale_ = v;
        return v;
    }

private:
    double scale_ = 1;
};

const runtime::ClassInfo& Target::staticClass() {
    // The static local registers the class once, on the first call. Tweens reach the members by
    // the names given here.
    static const runtime::ClassInfo& info =
        runtime::define<Target>("test.TweenTarget", &runtime::Object::staticClass(), [](runtime::ClassBuilder<Target>& b) {
            b.field("x", &Target::x)
                .field("y", &Target::y)
                .field("alpha", &Target::alpha)
                .field("width", &Target::width)
                .field("label", &Target::label)
                .property("scale", &Target::get_scale, &Target::set_scale);
        });
    return info;
}

class ActuateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Actuate::reset();
        // The source reads the fixture's clock member through this, so TearDown must remove it
        // before the fixture is destroyed.
        Actuate::setTimeSource([this] { return clock; });
    }
    void TearDown() override {
        Actuate::reset();
        Actuate::setTimeSource(nullptr);
    }
    // Sets the time and runs one update. Assigning clock alone changes the time without moving any
    // tween.
    void at(double ms) {
        clock = ms;
        Actuate::update();
    }
    double clock = 1000;
};

}  // namespace

TEST_F(ActuateTest, EasingsAtStartMiddleAndEnd) {
    using namespace platform;
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        EaseRef ease;
        // Expected eased value at half the duration, where 0 is the start and 1 the end. It may
        // lie outside that range: Back.easeIn gives 0.25 * (1.35079 - 1.70158), about -0.088, so x
        // is about -8.8.
        double half;
    };
    const Case cases[] = {
        {"Linear.easeNone", Linear::easeNone(), 0.5},
        {"Quad.easeIn", Quad::easeIn(), 0.25},
        {"Quad.easeOut", Quad::easeOut(), 0.75},
        {"Quad.easeInOut", Quad::easeInOut(), 0.5},
        {"Cubic.easeIn", Cubic::easeIn(), 0.125},
        {"Cubic.easeOut", Cubic::easeOut(), 0.875},
        {"Quart.easeIn", Quart::easeIn(), 0.0625},
        {"Quint.easeOut", Quint::easeOut(), 1 - 1.0 / 32},
        {"Sine.easeIn", Sine::easeIn(), 1 - std::cos(pi / 4)},
        {"Sine.easeOut", Sine::easeOut(), std::sin(pi / 4)},
        {"Expo.easeIn", Expo::easeIn(), std::pow(2, -5)},
        {"Expo.easeOut", Expo::easeOut(), 1 - std::pow(2, -5)},
        {"Back.easeIn", Back::easeIn(), 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"Back.easeOut", Back::easeOut(), 0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {"Elastic.easeOut", Elastic::easeOut(), std::pow(2, -5) * std::sin((0.5 - 0.1) * 2 * pi / 0.4) + 1},
        {"Bounce.easeOut", Bounce::easeOut(), 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {"Bounce.easeIn", Bounce::easeIn(), 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    };
    for (const auto& c : cases) {
        auto t = make<Target>();
        // Starts at 1000 and runs for 2 seconds, so 2000 is the middle and 3000 the end. With
        // Quad.easeIn x is 25 in the middle; with Bounce.easeOut it is 76.5625.
        Actuate::tween(t, 2, {{"x", 100}})->ease(c.ease);
        at(1000);
        EXPECT_NEAR(t->x, 0, 1e-9) << c.name;
        at(2000);
        EXPECT_NEAR(t->x, 100 * c.half, 1e-9) << c.name;
        at(3000);
        // The middle allows for rounding, but the end value has to be exact.
        EXPECT_DOUBLE_EQ(t->x, 100) << c.name;
        EXPECT_FALSE(Actuate::isActive()) << c.name;
        // The finished tween is gone, so the clock can go back without an update and the next case
        // starts at 1000 again.
        clock = 1000;
    }
    // In-out families reach their ends.
    for (const auto& e : {Cubic::easeInOut(), Quart::easeInOut(), Quint::easeInOut(), Sine::easeInOut(),
                          Expo::easeInOut(), Back::easeInOut(), Elastic::easeInOut(), Bounce::easeInOut(),
                          Quart::easeOut(), Quint::easeIn(), Elastic::easeIn()}) {
        EXPECT_NEAR(e->calculate(0), 0, 1e-9);
        EXPECT_NEAR(e->calculate(1), 1, 1e-9);
    }
    // Half way through an in-out easing is half way in value, which the loop above does not check
    // for this one.
    EXPECT_NEAR(Sine::easeInOut()->calculate(0.5), 0.5, 1e-12);
}

TEST_F(ActuateTest, NullEasingIsLinearAndValuesFollowTheClockNotTheCalls) {
    auto t = make<Target>();
    Actuate::tween(t, 1, {{"x", 10}, {"y", -10}})->ease(nullptr);
    // A quarter of the one second has passed, so x is 2.5 and y is -2.5. The value depends on the
    // elapsed time, not on how many updates ran.
    at(1250);
    at(1250);  // a second update at the same time changes nothing
    EXPECT_DOUBLE_EQ(t->x, 2.5);
    EXPECT_DOUBLE_EQ(t->y, -2.5);
    at(5000);  // past the end: the end values exactly
    EXPECT_DOUBLE_EQ(t->x, 10);
    EXPECT_DOUBLE_EQ(t->y, -10);
}

TEST_F(ActuateTest, UpdateCountsAndCompletionOrder) {
    std::vector<std::string> log;
    auto a = make<Target>(), b = make<Target>(), c = make<Target>(), d = make<Target>();
    int updatesA = 0;
    // The tweens end at 1300 (a), 1100 (b), 1200 (c) and 1100 (d). Handlers run by end time, and
    // tweens with the same end time run in the order they were created.
    Actuate::tween(a, 0.3, {{"x", 1}})->onUpdate([&] { ++updatesA; }).onComplete([&] { log.push_back("a"); });
    Actuate::tween(b, 0.1, {{"x", 1}})->onComplete([&] { log.push_back("b"); });
    Actuate::tween(c, 0.2, {{"x", 1}})->onComplete([&] { log.push_back("c"); });
    Actuate::tween(d, 0.1, {{"x", 1}})->onComplete([&] { log.push_back("d"); });  // ties with b
    at(1100);
    at(1150);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
    at(1400);  // a and c end in the same update: c ended first
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c", "a"}));
    // The updates at 1100, 1150 and 1400 each count, including the one that finishes the tween.
    EXPECT_EQ(updatesA, 3);
    at(1500);
    EXPECT_EQ(updatesA, 3);  // finished tweens are gone
    EXPECT_FALSE(Actuate::isActive());
}

TEST_F(ActuateTest, ValuesAreWrittenBeforeAnyCompletionHandlerRuns) {
    auto a = make<Target>(), b = make<Target>();
    double seenB = -1;
    // The tween on a was created first and its handler runs first, yet it must already see the end
    // value of b. An update therefore writes the values of its tweens before it calls completion
    // handlers.
    Actuate::tween(a, 0.1, {{"x", 1}})->onComplete([&] { seenB = b->x; });
    Actuate::tween(b, 0.1, {{"x", 7}});
    at(1100);
    EXPECT_DOUBLE_EQ(seenB, 7);
}

TEST_F(ActuateTest, StopWithAndWithoutComplete) {
    auto t = make<Target>();
    int completes = 0;
    Actuate::tween(t, 1, {{"x", 100}, {"y", 50}})->onComplete([&] { ++completes; });
    at(1500);
    // A null property argument means all properties. The third argument asks for the jump to the
    // end values and the fourth for the handler; with the third false, the handler stays silent
    // even though the fourth is true.
    Actuate::stop(t, Dynamic(), false, true);  // all properties, not completed
    EXPECT_DOUBLE_EQ(t->x, 50);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(Actuate::isActive());

    // Starts from the values left by the stop, x = 50 and y = 25, so the zeros below show that the
    // properties jumped.
    Actuate::tween(t, 1, {{"x", 0}, {"y", 0}})->onComplete([&] { ++completes; });
    Actuate::stop(t, Dynamic("x"), true, true);  // one property jumps to its end
    EXPECT_DOUBLE_EQ(t->x, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(Actuate::isActive());
    // The names may also come as a list. y is the last property left, so finishing it finishes the
    // tween and calls the handler.
    Actuate::stop(t, Dynamic(make<runtime::Array>(std::initializer_list<Dynamic>{"y"})), true, true);
    EXPECT_DOUBLE_EQ(t->y, 0);
    EXPECT_EQ(completes, 1);  // the tween lost its last property and completed
    EXPECT_FALSE(Actuate::isActive());

    Actuate::tween(t, 1, {{"x", 9}})->onComplete([&] { ++completes; });
    // An empty list of names means all properties, like null above.
    Actuate::stop(t, std::vector<std::string>{}, true, false);  // completed without the handler
    EXPECT_DOUBLE_EQ(t->x, 9);
    EXPECT_EQ(completes, 1);
}

TEST_F(ActuateTest, OverwriteTakesOverOnlyTheSameProperties) {
    auto t = make<Target>();
    int firstCompletes = 0;
    auto first = Actuate::tween(t, 1, {{"x", 100}, {"y", 100}});
    first->onComplete([&] { ++firstCompletes; });
    at(1500);
    // At 1500 both properties are at 50. The new tween takes x away from the first and runs it
    // from 50 to 0 until 2500, so x is 25 at 2000.
    Actuate::tween(t, 1, {{"x", 0}});  // x starts over from 50
    EXPECT_EQ(first->properties(), std::vector<std::string>{"y"});
    at(2000);
    EXPECT_DOUBLE_EQ(t->x, 25);
    EXPECT_DOUBLE_EQ(t->y, 100);
    EXPECT_EQ(firstCompletes, 1);  // y still ran to its end

    // The second tween has nothing left to animate and ends here, which is why the count below is
    // 2 and not 3.
    auto third = Actuate::tween(t, 1, {{"x", 5}});  // takes the last property of the second
    // Without overwrite the third tween keeps x, and both stay active on the same property.
    Actuate::tween(t, 1, {{"x", 7}}, /*overwrite=*/false);
    EXPECT_EQ(Actuate::activeCount(), 2);
    EXPECT_TRUE(third->active());
}

TEST_F(ActuateTest, OverwriteRemovingAllPropertiesEndsWithoutHandler) {
    auto t = make<Target>();
    int completes = 0;
    Actuate::tween(t, 1, {{"alpha", 0}})->onComplete([&] { ++completes; });
    // Losing its last property to another tween ends the first one, but unlike a stop with
    // completion this does not call its handler.
    Actuate::tween(t, 1, {{"alpha", 1}});
    at(3000);
    EXPECT_EQ(completes, 0);
}

TEST_F(ActuateTest, IntegerFieldKeepsTheIntegerPartAndSettersRun) {
    auto t = make<Target>();
    Actuate::tween(t, 1, {{"width", 10}, {"scale", 3}});
    // At 39 percent width would be 3.9 and is stored as 3, while scale is 1 + 2 * 0.39 = 1.78.
    at(1390);
    EXPECT_EQ(t->width, 3);  // 3.9 truncated
    EXPECT_DOUBLE_EQ(t->get_scale(), 1 + 2 * 0.39);
    // One update makes one setter call, so creating the tween did not write the property.
    EXPECT_EQ(t->setterCalls, 1);
    at(2000);
    EXPECT_EQ(t->width, 10);
    EXPECT_DOUBLE_EQ(t->get_scale(), 3);
}

TEST_F(ActuateTest, DelayWaitsAndReadsStartValuesWhenItEnds) {
    auto t = make<Target>();
    int updates = 0;
    Actuate::tween(t, 1, {{"x", 10}})->delay(0.5).onUpdate([&] { ++updates; });
    at(1400);
    EXPECT_DOUBLE_EQ(t->x, 0);
    EXPECT_EQ(updates, 0);
    t->x = 6;  // changed during the wait: the tween starts from here
    // The wait ended at 1500, so this is the middle of the second that follows: half way from 6 to
    // 10 is 8.
    at(2000);
    EXPECT_DOUBLE_EQ(t->x, 8);
    at(2500);
    EXPECT_DOUBLE_EQ(t->x, 10);
    // Updates during the wait are not reported; the ones at 2000 and 2500 are.
    EXPECT_EQ(updates, 2);
}

TEST_F(ActuateTest, UnloadResetAndHandlersThatStartTweens) {
    auto t = make<Target>(), u = make<Target>();
    int completes = 0;
    Actuate::tween(t, 1, {{"x", 10}})->onComplete([&] { ++completes; });
    Actuate::tween(u, 1, {{"x", 10}});
    // Unloading drops the target's tweens where they stand: x keeps its value and the completion
    // handler is not called. The tween on u is not touched.
    Actuate::unload(t);
    EXPECT_EQ(Actuate::activeCount(), 1);
    at(3000);
    EXPECT_DOUBLE_EQ(t->x, 0);
    EXPECT_EQ(completes, 0);

    // A completion handler chaining a new tween: it moves from the next update on.
    Actuate::tween(t, 0.1, {{"x", 1}})->onComplete([&] { Actuate::tween(t, 1, {{"x", 0}}); });
    at(3100);
    EXPECT_DOUBLE_EQ(t->x, 1);
    EXPECT_TRUE(Actuate::isActive());
    // The chained tween started at 3100 from x = 1, so after half of its second x is 0.5.
    at(3600);
    EXPECT_DOUBLE_EQ(t->x, 0.5);
    Actuate::reset();
    EXPECT_FALSE(Actuate::isActive());
}

TEST_F(ActuateTest, BadPropertiesAreTracedAndSkipped) {
    testsupport::TraceCapture trace;
    auto t = make<Target>();
    // The end values are given as a map here. An entry that cannot be tweened is reported and left
    // out, and the tween still runs with x.
    auto props = make<runtime::Map>();
    props->set("x", 4);
    props->set("label", "text");    // end value not a number
    props->set("missing", 1.0);     // no such field
    Actuate::tween(t, 1, props);
    at(2000);
    EXPECT_DOUBLE_EQ(t->x, 4);
    EXPECT_TRUE(trace.contains("label"));
    EXPECT_TRUE(trace.contains("missing"));
    // A null target is reported in the trace and does not throw.
    Actuate::tween(nullptr, 1, {{"x", 1}});
    EXPECT_TRUE(trace.contains("null target"));

    // A throwing handler is traced; later handlers still run.
    bool secondRan = false;
    // Both tweens end in the same update, so the error from this handler must be caught before the
    // next handler is called.
    Actuate::tween(t, 0.1, {{"x", 1}})->onComplete([] { throw runtime::ScriptError("boom"); });
    Actuate::tween(make<Target>(), 0.1, {{"x", 1}})->onComplete([&] { secondRan = true; });
    at(3000);
    EXPECT_TRUE(trace.contains("boom"));
    EXPECT_TRUE(secondRan);
}

TEST_F(ActuateTest, EasingsReachableByName) {
    // Makes the easing classes known to the registry, which is searched by name just below.
    platform::registerTweenClasses();
    const auto* quad = runtime::ClassRegistry::find("platform.tween.Quad");
    ASSERT_NE(quad, nullptr);
    auto e = runtime::reflect::getStatic(*quad, "easeOut").as<platform::Ease>();
    ASSERT_TRUE(e);
    // The static read by name and the C++ call give the same shared object, not two equal ones.
    EXPECT_EQ(e.get(), platform::Quad::easeOut().get());
    EXPECT_DOUBLE_EQ(runtime::reflect::callMethod(e, "calculate", std::vector<Dynamic>{0.5}).toFloat(), 0.75);
}
