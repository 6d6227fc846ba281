// The texts the game draws over its scenes read full screen at 1920 x 1080:
// each is drawn on its real background, the frame read back with it and
// without it (no time passing between the two), and its pixels of ink measured:
// at least 16 pixels tall (the HUD 24) and at a WCAG contrast of at least
// 4.5:1 with the pixels around its strokes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/ActorType.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "runtime/Dynamic.h"
#include "tests/app/FullScreenGame.h"
#include "tests/support/TextReading.h"

namespace readabletext {

using fullscreen::Shot;
using quarvel::Script;
using runtime::Ref;

constexpr std::uint32_t kWhite = 0xFFF4F4F4u, kGold = 0xFFFFCD75u;
constexpr std::int32_t kHub = 28, kSecondTutorial = 30, kSigns = 41;
constexpr std::int32_t kDoorType = 880, kPlateType = 383;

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
};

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

}  // namespace readabletext
