// The comic pages as the game plays them: panels started one after another,
// faded in, held and glided to their places; the fixed panel that unlocks
// NEXT; Escape's skip; Enter on the page's button; the registry of panels.
#include <gtest/gtest.h>

#include "engine/script/Script.h"
#include "game/menus/ScreenButton.h"
#include "game/presentation/ComixFrame.h"
#include "engine/data/Sound.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"
#include "tests/game/menus/TitleFixture.h"

using namespace menutest;
using runtime::Dynamic;
using runtime::Ref;
using scripts::ComixFrame;

namespace {

constexpr std::int32_t kClosingComic = 66;
// A task scheduled by a task runs in the same step's task pass: each link of
// the sequence may come one step early.
constexpr double kStep = 0.05;  // s

// Panels of comix0 by actor id, with their placed positions.
struct Panel {
    std::int32_t aid;
    double x, y;
};
constexpr Panel kPanels[] = {{11, 24, 24}, {12, 328, 24}, {13, 24, 236}};

class ComicPage : public TitleFixture {
protected:
    // Starts on the page; begun is the step its behaviours started in.
    bool startOnPage(std::int32_t scene = kIntroScene) {
        if (!start(scene)) return false;
        if (!runUntil(20, [&] { return traced("init frame #1"); })) {
            ADD_FAILURE() << "the page did not start";
            return false;
        }
        begun = now();
        return true;
    }
    // Seconds from the page's start until `line` is traced (at most `limit` s).
    double secondsUntil(const std::string& line, double limit = 20) {
        runUntil(static_cast<std::int64_t>(limit * 100), [&] { return traced(line); });
        return (now() - begun) / 100.0;
    }
    void runTo(double seconds) { steps(static_cast<std::int64_t>(seconds * 100) - (now() - begun)); }
    std::string clipOn(std::int32_t c) {
        Ref<quarvel::SoundChannel> ch = channel(c);
        return ch && ch->currentSound && ch->currentClip ? ch->currentClip->name : std::string();
    }
    bool nextEnabled() { return buttonValue(6, "IsEnabled").toBool(); }
    void expectInPlace(const Panel& p) {
        Ref<quarvel::Actor> a = actor(p.aid);
        ASSERT_TRUE(a) << p.aid;
        EXPECT_DOUBLE_EQ(a->getX(), p.x) << p.aid;
        EXPECT_DOUBLE_EQ(a->getY(), p.y) << p.aid;
    }

    std::int64_t begun = 0;
};

}  // namespace

TEST_F(ComicPage, TheIntroPlaysItsPanelsAndItsFixedPanelUnlocksNext) {
    ASSERT_TRUE(startOnPage());
    for (const char* line : {"init frame #1", "init frame #2", "init frame #3"}) EXPECT_TRUE(traced(line)) << line;
    EXPECT_EQ(clipOn(31), "comix_loop");
    EXPECT_TRUE(channel(31)->looping);
    EXPECT_FALSE(nextEnabled());
    // Panels start transparent and hidden.
    for (const Panel& p : kPanels) {
        EXPECT_DOUBLE_EQ(actor(p.aid)->alpha(), 0) << p.aid;
        EXPECT_FALSE(actor(p.aid)->drawsImage()) << p.aid;
    }
    EXPECT_NEAR(secondsUntil("run frame #1"), 2, kStep);
    EXPECT_FALSE(nextEnabled());
    // The moving panel in the middle of the page, shown, fading in.
    Ref<quarvel::Actor> first = actor(11);
    EXPECT_DOUBLE_EQ(first->getX(), 320 - 144);
    EXPECT_DOUBLE_EQ(first->getY(), 240 - 100);
    EXPECT_TRUE(first->drawsImage());
    steps(200);
    EXPECT_NEAR(first->alpha(), 1, 1e-6);

    // Enter on a locked NEXT: the press is traced, nothing follows.
    trace->clear();
    tap(SDLK_RETURN, 60);
    EXPECT_EQ(count("press button ScreenButton"), 1);
    EXPECT_FALSE(traced("Switching to scene 29"));
    EXPECT_EQ(sceneID(), kIntroScene);

    const double third = secondsUntil("run frame #3");
    EXPECT_NEAR(third, 10, kStep);
    // The fixed panel fades in hidden, at its place, until its hold ends.
    expectInPlace(kPanels[2]);
    EXPECT_FALSE(actor(13)->drawsImage());
    runTo(third + 2.95);
    EXPECT_FALSE(nextEnabled());
    runTo(third + 3.02);
    EXPECT_TRUE(actor(13)->drawsImage());
    EXPECT_TRUE(nextEnabled());
    for (const Panel& p : kPanels) expectInPlace(p);

    trace->clear();
    tap(SDLK_RETURN, 2);
    EXPECT_EQ(count("press button ScreenButton"), 1);
    const std::int64_t pressed = now();
    ASSERT_TRUE(runUntil(60, [&] { return traced("Switching to scene 29"); }));
    EXPECT_NEAR(now() - pressed, 30, 4);
}

TEST_F(ComicPage, ThreeMovingPanelsStartAt2_6_10GlideAt5_9_13AndLeaveNextLocked) {
    ASSERT_TRUE(startOnPage());
    // The third panel made a moving one before the comic starts.
    actor(13)->setValue("ComixFrame", "DontMove", Dynamic(false));
    const double starts[] = {2, 6, 10};
    for (int i = 0; i < 3; ++i) {
        const Panel& p = kPanels[i];
        const double started = secondsUntil("run frame #" + std::to_string(i + 1));
        EXPECT_NEAR(started, starts[i], kStep) << i;
        Ref<quarvel::Actor> a = actor(p.aid);
        const auto centred = [&] {
            return a->getX() == 320 - a->getWidth() / 2 && a->getY() == 240 - a->getHeight() / 2;
        };
        EXPECT_TRUE(centred()) << i;
        // held in the middle until the glide...
        runTo(started + 2.95);
        EXPECT_TRUE(centred()) << i;
        // ...which starts at the hold's end and lasts 0.4 s
        runTo(started + 3.2);
        EXPECT_FALSE(centred()) << i;
        runTo(started + 3.45);
        expectInPlace(p);
    }
    runTo(14.05);
    EXPECT_FALSE(nextEnabled());
    EXPECT_EQ(ComixFrame::currentFrame, 4);
    EXPECT_FALSE(traced("run frame #4"));
}

TEST_F(ComicPage, EscapePutsEveryPanelInPlaceAndNextStaysUnlockedAt2s) {
    ASSERT_TRUE(startOnPage());
    runTo(1);
    tap(SDLK_ESCAPE, 4);
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(ComixFrame::skipped);
    for (const Panel& p : kPanels) {
        expectInPlace(p);
        EXPECT_TRUE(actor(p.aid)->drawsImage()) << p.aid;
        EXPECT_DOUBLE_EQ(actor(p.aid)->alpha(), 1) << p.aid;
    }
    runTo(2.1);
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(ComixFrame::currentFrame, 0);
    EXPECT_FALSE(traced("run frame #1"));
    // A second skip shows the page again.
    scripts::ScreenButton::enableButtons("next", false);
    tap(SDLK_ESCAPE, 4);
    EXPECT_TRUE(nextEnabled());
    for (const Panel& p : kPanels) expectInPlace(p);
}

TEST_F(ComicPage, TheClosingComicLeadsToTheHubAndTheRegistryForgetsEndedScenes) {
    ASSERT_TRUE(startOnPage(kClosingComic));
    EXPECT_EQ(clipOn(31), "comix_loop");
    EXPECT_EQ(ComixFrame::frames().size(), 3u);
    EXPECT_EQ(buttonValue(6, "SceneName"), Dynamic("MainIos"));
    ASSERT_TRUE(runUntil(300, [&] { return !engine().isTransitioning(); }));
    tap(SDLK_ESCAPE, 4);
    tap(SDLK_RETURN, 2);
    ASSERT_TRUE(runUntil(60, [&] { return traced("Switching to scene 28"); }));
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kHub; }));
    // The page's panels went with it.
    EXPECT_TRUE(ComixFrame::frames().empty());
    EXPECT_TRUE(ComixFrame::hasRegistry());
}

TEST_F(ComicPage, ThePanelsReadByNameAreThoseOfTheRegistryByOrder) {
    ASSERT_TRUE(startOnPage(kClosingComic));
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("scripts.ComixFrame");
    ASSERT_NE(cls, nullptr);
    Ref<runtime::IntMap> byOrder = runtime::reflect::getStatic(*cls, "frames").as<runtime::IntMap>();
    ASSERT_TRUE(byOrder);
    EXPECT_EQ(byOrder->keys()->length(), 3);
    for (const auto& [order, panel] : ComixFrame::frames())
        EXPECT_EQ(byOrder->get(order).as<ComixFrame>().get(), panel.get()) << order;
    // Before the first comic there is none.
    ComixFrame::resetForTesting();
    EXPECT_TRUE(runtime::reflect::getStatic(*cls, "frames").isNull());
}

TEST_F(ComicPage, APanelWithoutAComicMakesTheRegistry) {
    ASSERT_TRUE(startOnPage());
    ComixFrame::resetForTesting();
    ASSERT_FALSE(ComixFrame::hasRegistry());
    Ref<quarvel::Actor> host = engine().actors().getActor(6);
    ASSERT_TRUE(host);
    const Dynamic args[] = {Dynamic(0), Dynamic(host)};
    Ref<runtime::Object> panel = runtime::ClassRegistry::create("scripts.ComixFrame", args);
    ASSERT_TRUE(panel);
    runtime::reflect::setField(panel, "Order", Dynamic(2));
    runtime::reflect::callMethod(panel, "init", {});
    EXPECT_TRUE(traced("init frame #2"));
    EXPECT_TRUE(ComixFrame::hasRegistry());
    ASSERT_EQ(ComixFrame::frames().count(2), 1u);
    EXPECT_DOUBLE_EQ(runtime::reflect::getField(panel, "ShowTime").toFloat(), 3);
}
