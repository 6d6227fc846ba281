// The texts the game draws over its scenes read full screen at 1920 x 1080:
// each is drawn on its real background, the frame read back with it and
// without it (no time passing between the two), and its pixels of ink measured:
// at least 16 pixels tall (the HUD 24) and at a WCAG contrast of at least
// 4.5:1 with the pixels around its strokes. The hub's fly labels rise clear
// of the door's badge, digits and best time.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/ActorType.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "engine/world/Region.h"
#include "game/flow/LevelFactory.h"
#include "runtime/Dynamic.h"
#include "tests/app/FullScreenGame.h"
#include "tests/support/TextReading.h"

namespace readabletext {

using fullscreen::Shot;
using quarvel::Script;
using runtime::Ref;

constexpr std::uint32_t kWhite = 0xFFF4F4F4u, kGold = 0xFFFFCD75u;
constexpr std::int32_t kHub = 28, kSecondTutorial = 30, kSigns = 41, kCalibration = 71;
constexpr std::int32_t kDoorType = 880, kPlateType = 383, kLabelType = 272, kBadgeType = 70, kDigitType = 72;
constexpr std::int32_t kBlockerType = 882, kSignType = 385, kPlayerType = 2;

struct Box {
    std::int32_t x0, y0, x1, y1;
};

std::vector<Ref<quarvel::Actor>> actorsOfType(std::int32_t type) {
    std::vector<Ref<quarvel::Actor>> out;
    if (Ref<runtime::Array> all = Script::getActorsOfType(Script::getActorType(type)))
        for (std::int32_t i = 0; i < all->length(); ++i)
            if (auto a = all->get(i).as<quarvel::Actor>()) out.push_back(a);
    return out;
}

class ReadableText : public fullscreen::FullScreenGame {
protected:
    bool startAt(std::int32_t scene) {
        if (!start(1920, 1080, scene)) return false;
        run(3000, 300);  // the start's fade over, the player landed
        return shots_.back().width == 1920 && shots_.back().height == 1080;
    }

    // The text `hide` takes away (and `show` puts back) reads in `box`.
    void expectReads(const char* what, const std::function<void()>& hide, const std::function<void()>& show,
                     std::uint32_t ink, Box box, double minHeight) {
        SCOPED_TRACE(what);
        const Shot with = frameAfter(0);
        hide();
        const Shot without = frameAfter(0);
        show();
        const testsupport::TextPicture pic{with.pixels.data(), without.pixels.data(), with.width, with.height};
        // Within two pixels of a stroke; a few blended pixels at its edges aside.
        const auto r = testsupport::readText(pic, box.x0, box.y0, box.x1, box.y1, ink, 6, 2, 0.02);
        ASSERT_GT(r.inkPixels, 50) << "no text of that ink drawn there";
        EXPECT_GE(r.rows, minHeight);
        EXPECT_GE(r.contrast, 4.5);
    }

    // The rows from the top to the bottom of what differs between two frames.
    static std::pair<std::int32_t, std::int32_t> changedRows(const Shot& a, const Shot& b) {
        std::int32_t top = a.height, bottom = -1;
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x)
                if (a.at(x, y) != b.at(x, y)) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    break;
                }
        return {top, bottom};
    }
};

// Shows or hides every actor of the type, with the images attached to it.
void drawType(std::int32_t type, bool on) {
    for (const auto& a : actorsOfType(type)) a->setVisible(on);
}

TEST_F(ReadableText, TheHubsScoreLineTotalTimeAndADoorsBestTime) {
    if (!startAt(kHub)) GTEST_SKIP() << "no offscreen GL context here";
    const auto hud = [] { Script::disableBehaviorForScene("MainLevel"); };
    const auto back = [] { Script::enableBehaviorForScene("MainLevel"); };
    expectReads("SCORE:", hud, back, kWhite, {0, 0, 700, 48}, 24);
    expectReads("STARS:", hud, back, kWhite, {0, 49, 700, 110}, 24);
    expectReads("TOTAL TIME:", hud, back, kGold, {960, 0, 1920, 60}, 24);
    // The player stands in door 0: its best time shows above it.
    const auto doors = [](bool on) {
        for (const auto& d : actorsOfType(kDoorType)) on ? d->enableBehavior("LevelDoor") : d->disableBehavior("LevelDoor");
    };
    expectReads("a door's TIME:", [&] { doors(false); }, [&] { doors(true); }, kGold, {0, 120, 1920, 1080}, 16);
}

TEST_F(ReadableText, ALevelsTimeAndItsPlates) {
    for (std::int32_t scene : {kSecondTutorial, kSigns}) {
        SCOPED_TRACE(scene);
        if (!startAt(scene)) GTEST_SKIP() << "no offscreen GL context here";
        expectReads("TIME:", [] { Script::disableBehaviorForScene("Level"); },
                    [] { Script::enableBehaviorForScene("Level"); }, kGold, {0, 0, 700, 100}, 24);
        const auto plates = [](bool on) {
            for (const auto& p : actorsOfType(kPlateType)) on ? p->enableBehavior("Plate") : p->disableBehavior("Plate");
        };
        int seen = 0;
        for (const auto& p : actorsOfType(kPlateType)) {
            const double scale = quarvel::Engine::screenScaleX;
            const auto x = static_cast<std::int32_t>((p->getX() - Script::getScreenX()) * scale);
            const auto y = static_cast<std::int32_t>((p->getY() - Script::getScreenY()) * scale);
            if (x < 0 || y < 0 || x + 96 * scale > 1920 || y + 32 * scale > 1080) continue;
            ++seen;
            expectReads("a plate", [&] { plates(false); }, [&] { plates(true); }, kWhite,
                        {x, y, x + static_cast<std::int32_t>(96 * scale), y + static_cast<std::int32_t>(32 * scale)}, 16);
        }
        EXPECT_GT(seen, 0) << "no plate on the screen";
        TearDown();
        SetUp();
    }
}

TEST_F(ReadableText, TheHubsFlyLabelsReadAndRiseClearOfTheDoorsBadgeDigitsAndTime) {
    if (!startAt(kHub)) GTEST_SKIP() << "no offscreen GL context here";
    // Back from a level: the time, stars and points it changed fly up from
    // the player parked in door 0, one after another.
    auto f = scripts::LevelFactory::getFactory();
    f->deltaTime = 113, f->deltaStars = 3, f->deltaPoints = 250;
    Script::sayToScene("MainLevel", "_customBlock_CalculateScore", nullptr);
    // Where the door draws its badge, digits and best time: the top of it.
    const auto door = [](bool on) {
        for (const auto& d : actorsOfType(kDoorType)) on ? d->enableBehavior("LevelDoor") : d->disableBehavior("LevelDoor");
        drawType(kBadgeType, on);
        drawType(kDigitType, on);
    };
    const Shot withDoor = frameAfter(0);
    door(false);
    const Shot withoutDoor = frameAfter(0);
    door(true);
    run(200, 20);  // the door sees the player in it again
    const std::int32_t doorTop = changedRows(withDoor, withoutDoor).first;
    ASSERT_LT(doorTop, 1080) << "the door draws nothing";

    struct Seen {
        const char* what;
        std::uint32_t ink;
    };
    const Seen labels[] = {{"-113", kGold}, {"+3", kWhite}, {"+250", kWhite}};
    std::size_t read = 0;
    int frames = 0;
    for (double t = 200; t < 6000 && frames < 200; t += 40, ++frames) {
        const Shot with = frameAfter(40);
        const auto flying = actorsOfType(kLabelType);
        if (flying.empty()) continue;
        drawType(kLabelType, false);
        const Shot without = frameAfter(0);
        drawType(kLabelType, true);
        const auto [top, bottom] = changedRows(with, without);
        if (bottom < 0) continue;
        // Always above the door's drawings, from its first frame to its last.
        EXPECT_LT(bottom, doorTop) << "a label at " << top << ".." << bottom << " after " << t << " ms";
        // Each label read as it starts, before it fades.
        if (read < std::size(labels) && flying.size() == read + 1) {
            expectReads(labels[read].what, [] { drawType(kLabelType, false); }, [] { drawType(kLabelType, true); },
                        labels[read].ink, {0, std::max(0, top - 4), 1920, bottom + 5}, 24);
            ++read;
        }
    }
    EXPECT_EQ(read, std::size(labels));
}

TEST_F(ReadableText, PausedAndItsKeysOverTheDimmedLevel) {
    if (!startAt(kSecondTutorial)) GTEST_SKIP() << "no offscreen GL context here";
    harness_->injectKeyDown(SDLK_p);
    frameAfter(20);
    harness_->injectKeyUp(SDLK_p);
    frameAfter(20);
    ASSERT_TRUE(quarvel::Engine::paused);
    const auto hide = [] { Script::disableBehaviorForScene("Pause"); };
    const auto show = [] { Script::enableBehaviorForScene("Pause"); };
    // "PAUSED" in the middle, its keys below it.
    expectReads("PAUSED", hide, show, kWhite, {0, 380, 1920, 560}, 24);
    expectReads("its keys", hide, show, kWhite, {0, 560, 1920, 760}, 24);
}

TEST_F(ReadableText, TheCalibrationsPromptOverItsScene) {
    if (!startAt(kCalibration)) GTEST_SKIP() << "no offscreen GL context here";
    Script::sayToScene("GamepadScene", "press_calibration", nullptr);
    frameAfter(20);
    // The prompt: a line along the stage's bottom (y 440 of 480).
    expectReads("the prompt", [] { Script::disableBehaviorForScene("GamepadScene"); },
                [] { Script::enableBehaviorForScene("GamepadScene"); }, kWhite, {0, 900, 1920, 1080}, 24);
}

TEST_F(ReadableText, ABlockersHintAndALabelledSignOverTheirScenes) {
    for (auto [scene, type, behavior] : {std::tuple{kHub, kBlockerType, "BlockItem"}, {kSigns, kSignType, "showLabelOnTop"}}) {
        SCOPED_TRACE(behavior);
        if (!startAt(scene)) GTEST_SKIP() << "no offscreen GL context here";
        const auto all = actorsOfType(type);
        ASSERT_FALSE(all.empty());
        const Ref<quarvel::Actor> thing = all.front();
        const auto here = [&] { return thing->getValue(behavior, "_playerHere").toBool(); };
        double x = thing->getX(), y = thing->getY();
        if (auto region = thing->getValue(behavior, "_region").as<quarvel::Region>())
            x = region->getX() + region->getWidth() / 2, y = region->getY() + region->getHeight() / 2;
        // The player put there.
        const auto players = actorsOfType(kPlayerType);
        ASSERT_FALSE(players.empty());
        players.front()->setX(x), players.front()->setY(y);
        for (int i = 0; i < 100 && !here(); ++i) frameAfter(20);
        ASSERT_TRUE(here());
        const auto on = [&](bool show) {
            for (const auto& a : all) show ? a->enableBehavior(behavior) : a->disableBehavior(behavior);
        };
        expectReads(behavior, [&] { on(false); }, [&] { on(true); }, kWhite, {0, 0, 1920, 1080}, 16);
        TearDown();
        SetUp();
    }
}

}  // namespace readabletext
