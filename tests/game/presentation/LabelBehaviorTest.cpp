// "LabelBehavior" flown by name in a plain room: each label type takes its
// font, rises its 100 pixels and fades out evenly over its time, and its
// actor then goes back to the pool; a type with no font flies empty with a
// trace line.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/script/Script.h"
#include "engine/data/ActorType.h"
#include "engine/data/Font.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kLabelType = 272;

const char* const kPlainRoom = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSSSSS
S..........S
S..........S
S..........S
S..........S
SP.........S
S##########S
SSSSSSSSSSSS
)";

}  // namespace

class LabelRoom : public LevelPlay {
protected:
    LabelRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kPlainRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        runSteps(20);
    }
    // A label of `type` saying `text` for `time` seconds, flown from (x, y).
    Ref<Actor> fly(double type, const std::string& text, double time, double x, double y) {
        Ref<Actor> label = Script::createRecycledActor(Script::getActorType(kLabelType), x, y, Script::FRONT);
        if (!label) return nullptr;
        label->setValue("LabelBehavior", "_type", Dynamic(type));
        label->setValue("LabelBehavior", "_text", Dynamic(text));
        label->setValue("LabelBehavior", "_time", Dynamic(time));
        label->say("LabelBehavior", "_customEvent_FlyLabel", nullptr);
        return label;
    }
};

TEST_F(LabelRoom, EachTypeTakesItsFontRisesAndFadesOverItsTimeAndGoesBack) {
    for (double type : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(type);
        const Ref<Actor> label = fly(type, "+350", 1, 100, 200);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->getValue("LabelBehavior", "_font").isObject());
        EXPECT_TRUE(label->getValue("LabelBehavior", "_image").isObject());
        runSteps(50);
        EXPECT_NEAR(label->getY(), 150, 4) << "half way up";
        EXPECT_NEAR(label->alpha(), 0.5, 0.06);
        EXPECT_FALSE(label->recycled);
        runSteps(55);
        EXPECT_TRUE(label->recycled);
    }
    EXPECT_EQ(traced("no font for the label"), 0);
}

TEST_F(LabelRoom, ATypeWithNoFontFliesWithoutTextAndIsTraced) {
    const Ref<Actor> label = fly(7, "-12.5", 0.5, 100, 200);
    ASSERT_TRUE(label);
    EXPECT_EQ(traced("no font for the label \"-12.5\""), 1);
    runSteps(25);
    EXPECT_LT(label->getY(), 200);
    runSteps(35);
    EXPECT_TRUE(label->recycled);
}

TEST_F(LabelRoom, TheTypeNamesTheFontAndTheTimeTheRiseTheFadeAndTheRecycling) {
    // Types 0, 1 and 2 take their font; any other keeps the one it has.
    const Dynamic given = Dynamic(Script::getFont(144));
    ASSERT_TRUE(given.isObject());
    const std::pair<double, Dynamic> fonts[] = {{0, Dynamic(Script::getFont(270))},
                                                {1, Dynamic(Script::getFont(269))},
                                                {2, Dynamic(Script::getFont(271))},
                                                {3, given},
                                                {-1, given}};
    for (const auto& [type, font] : fonts) {
        SCOPED_TRACE(type);
        Ref<Actor> label = Script::createRecycledActor(Script::getActorType(kLabelType), 100, 200, Script::FRONT);
        ASSERT_TRUE(label);
        label->setValue("LabelBehavior", "_font", given);
        label->setValue("LabelBehavior", "_type", Dynamic(type));
        label->say("LabelBehavior", "_customEvent_FlyLabel", nullptr);
        EXPECT_EQ(label->getValue("LabelBehavior", "_font"), font);
        runSteps(250);
    }

    // Two seconds: 100 pixels up and faded out evenly, back to the pool at
    // 2000 ms and not before.
    const Ref<Actor> label = fly(1, "+15", 2, 100, 300);
    ASSERT_TRUE(label);
    runSteps(100);
    EXPECT_NEAR(label->getY(), 250, 3);
    EXPECT_NEAR(label->alpha(), 0.5, 0.03);
    runSteps(95);
    EXPECT_FALSE(label->recycled);
    EXPECT_NEAR(label->getY(), 203, 3);
    runSteps(10);
    EXPECT_TRUE(label->recycled);
}

}  // namespace e2e
