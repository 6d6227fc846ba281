// "ShowHint" in a room made for it: a hint shows while the player is in its
// region as often as its count allows, hides a second after he leaves, and a
// listed control hides it.
#include <gtest/gtest.h>

#include "tests/e2e/DecorRoom.h"

namespace e2e {

namespace {

// The hint hangs over a three-cell region four cells right of the player.
const std::string kHintMap = R"(SSSSSSSSSSSSSS
S............S
S.....h......S
SP...........S
S############S
SSSSSSSSSSSSSS
)";

}  // namespace

// A hint over a region the player walks into and out of, with the object line's values.
class HintRoom : public DecorRoom {
protected:
    explicit HintRoom(const TestLevel& level) : DecorRoom(level) {}
    static std::string text(const std::string& values) {
        return room("region: zone = 6,1,3x3\nobject: h = H; ShowHint.LabelRegion = zone" + values + "\n", kHintMap);
    }
    Ref<Actor> hint() { return ofType(kHintType); }
    bool hintValue(const char* field) { return hint()->getValue(names::kShowHint, field) == Dynamic(true); }
    bool visible() { return hint()->drawActor; }
    void walk(SDL_Keycode key, bool inside) {
        const std::int64_t at = game.harness.steps();
        game.harness.injectKey(key, at, at + 300);
        const bool done = runUntil(300, [&] { return hintValue("playerHere") == inside; });
        game.harness.injectKey(key, game.harness.steps(), game.harness.steps() + 1);
        ASSERT_TRUE(done) << (inside ? "never entered" : "never left");
    }
};

// Shows per entry as the count allows; it goes soon after the player leaves.
struct CountCase {
    const char* values;
    std::vector<bool> shown;
};
const CountCase kCountCases[] = {
    {"; ShowHint.ShowCount = 2; ShowHint.HideIfAway = true; ShowHint.HideDelay = 0.2", {true, true, false}},
    {"; ShowHint.ShowCount = 0; ShowHint.HideIfAway = true; ShowHint.HideDelay = 0.2", {true, true, true}},
};

class HintCount : public HintRoom, public ::testing::WithParamInterface<int> {
protected:
    HintCount() : HintRoom(levelFor(GetParam())) {}
    static const TestLevel& levelFor(int i) {
        static std::unique_ptr<TestLevel> made[std::size(kCountCases)];
        if (!made[i]) made[i] = std::make_unique<TestLevel>(text(kCountCases[i].values));
        return *made[i];
    }
};

TEST_P(HintCount, ShowsOnTheEntriesItsCountAllows) {
    const CountCase& c = kCountCases[GetParam()];
    EXPECT_FALSE(visible()) << "invisible at the start";
    std::vector<bool> shown;
    for (std::size_t entry = 0; entry < c.shown.size(); ++entry) {
        walk(SDLK_RIGHT, true);
        runSteps(2);
        shown.push_back(visible() && hintValue("isShowing") && hint()->getAnimation() == "show");
        walk(SDLK_LEFT, false);
        runSteps(150);
        EXPECT_FALSE(visible()) << "entry " << entry;
    }
    EXPECT_EQ(shown, c.shown) << c.values;
}

INSTANTIATE_TEST_SUITE_P(Counts, HintCount, ::testing::Range(0, static_cast<int>(std::size(kCountCases))));

class HintAway : public HintRoom {
protected:
    HintAway() : HintRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(text("; ShowHint.HideIfAway = true; ShowHint.HideDelay = 1"));
        return l;
    }
};

TEST_F(HintAway, HidesASecondAfterThePlayerLeavesUnlessHeComesBack) {
    walk(SDLK_RIGHT, true);
    ASSERT_TRUE(hintValue("isShowing"));
    // Leaves and comes back within the second: it stays.
    walk(SDLK_LEFT, false);
    walk(SDLK_RIGHT, true);
    runSteps(110);
    EXPECT_TRUE(hintValue("isShowing"));
    EXPECT_EQ(hint()->getAnimation(), "show");
    // Leaves for good: "hide" at 100 steps, not before; invisible a second later.
    walk(SDLK_LEFT, false);
    runSteps(97);
    EXPECT_EQ(hint()->getAnimation(), "show");
    runSteps(5);
    EXPECT_EQ(hint()->getAnimation(), "hide");
    EXPECT_TRUE(visible());
    runSteps(102);
    EXPECT_FALSE(visible());
}

class HintControl : public HintRoom {
protected:
    HintControl() : HintRoom(level()) {}
    static const TestLevel& level() {
        // The second name keeps its space and so matches no control.
        static const TestLevel l(text("; ShowHint.ControlListToHide = action1, action2"));
        return l;
    }
};

TEST_F(HintControl, AListedControlHidesItAndAShowWithinTheSecondKeepsItVisible) {
    // Not showing: the control changes nothing.
    const std::string before = hint()->getAnimation();
    tap(SDLK_z, 5);
    EXPECT_EQ(hint()->getAnimation(), before);
    EXPECT_FALSE(visible());
    walk(SDLK_RIGHT, true);
    ASSERT_TRUE(visible());
    // " action2" names no control: X does nothing.
    tap(SDLK_x, 5);
    EXPECT_TRUE(hintValue("isShowing"));
    tap(SDLK_z, 5);
    EXPECT_FALSE(hintValue("isShowing"));
    EXPECT_EQ(hint()->getAnimation(), "hide");
    runSteps(100);
    EXPECT_FALSE(visible()) << "invisible a second after the control";

    // Shown again within the second after a hide: the old switch-off leaves it.
    hint()->say(names::kShowHint, "show", nullptr);
    ASSERT_TRUE(visible());
    tap(SDLK_z, 5);
    runSteps(40);
    hint()->say(names::kShowHint, "show", nullptr);
    runSteps(80);
    EXPECT_TRUE(hintValue("isShowing"));
    EXPECT_TRUE(visible());
    EXPECT_EQ(hint()->getAnimation(), "show");
}

}  // namespace e2e
