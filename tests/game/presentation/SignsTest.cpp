// "showLabelOnTop", "Plate" and "arrow" in a room made for them: the sign's
// label shows only while the player touches it, the plate writes its text
// every frame, the arrow shows its anim; a frame drawn with GL shows them.
#include <gtest/gtest.h>

#include "tests/e2e/DecorRoom.h"
#include "tests/e2e/NotingPen.h"

namespace e2e {

namespace {

// A labelled sign, a plate and an arrow; the player stays on the left.
const std::string kSignMap = R"(SSSSSSSSSSSSSS
S............S
S............S
SP....l..n.a.S
S############S
SSSSSSSSSSSSSS
)";

const TestLevel& signLevel() {
    static const TestLevel l(room("object: l = I; showLabelOnTop.Label = HELLO; showLabelOnTop.font = 271\n"
                                  "object: n = N; Plate.text = WALK ON\n"
                                  "object: a = A; arrow.anim = u\n",
                                  kSignMap));
    return l;
}

}  // namespace

class SignRoom : public DecorRoom {
protected:
    SignRoom() : DecorRoom(signLevel()) {}
    Ref<Actor> sign() { return ofType(kSignType); }
    Dynamic signValue(const char* field) { return sign()->getValue(names::kShowLabelOnTop, field); }
    // What the actor's drawing listeners draw with a fresh pen.
    std::vector<NotingPen::Text> drawnBy(const Ref<Actor>& a) { return textsDrawnBy(a); }
};

TEST_F(SignRoom, TheLabelShowsOnlyWhileThePlayerTouchesTheSign) {
    Ref<Actor> s = sign();
    ASSERT_TRUE(s);
    EXPECT_TRUE(drawnBy(s).empty());
    // Walked onto: shown while he stands there.
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 300);
    ASSERT_TRUE(runUntil(300, [&] { return signValue("_playerHere") == Dynamic(true); }));
    game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + 1);
    runSteps(5);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(true));
    const auto texts = drawnBy(s);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "HELLO");
    EXPECT_EQ(texts[0].x, -8);
    EXPECT_EQ(texts[0].y, -32);
    EXPECT_EQ(texts[0].font, 271);
}

TEST_F(SignRoom, OneTouchShowsTheLabelForOneStepAndOnlyAPlayersTouchCounts) {
    Ref<Actor> s = sign();
    ASSERT_TRUE(s);
    // Not the player: no other actor, the terrain's actor, a plate; no shapes.
    for (const Ref<Actor>& other : {Ref<Actor>(), terrainActor(engine()), ofType(kPlateType)}) {
        hand(s, touchBy(s, other));
        runSteps(1);
        EXPECT_EQ(signValue("_playerHere"), Dynamic(false));
    }
    hand(s, touchBy(s, player()));
    EXPECT_EQ(signValue("_playerWasHere"), Dynamic(true));
    runSteps(1);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(true));
    EXPECT_EQ(signValue("_playerWasHere"), Dynamic(false));
    runSteps(1);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(false));
}

TEST_F(SignRoom, ThePlateWritesItsTextEveryFrameAndTheArrowShowsItsAnim) {
    Ref<Actor> plate = ofType(kPlateType);
    ASSERT_TRUE(plate);
    for (int frame = 0; frame < 3; ++frame) {
        const auto texts = drawnBy(plate);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "WALK ON");
        EXPECT_EQ(texts[0].x, 6);
        EXPECT_EQ(texts[0].y, 6);
        EXPECT_EQ(texts[0].font, 144);
        runSteps(1);
    }
    EXPECT_EQ(ofType(kArrowType)->getAnimation(), "u");
}

// A frame drawn with GL shows the plate's text and, once the player stands at
// the sign, the label's: pixels of the fonts' white where neither art has any.
class DrawnSignRoom : public GameFixture {
protected:
    void SetUp() override {
        scripts::resetGameServicesForTesting();
        if (!start(signLevel().scene(), true, signLevel().folder())) GTEST_SKIP();
    }
    void TearDown() override {
        GameFixture::TearDown();
        scripts::resetGameServicesForTesting();
    }
    // Pixels of the fonts' white in the box (x, y, w, h) of the scene.
    int whiteIn(const std::vector<std::uint32_t>& px, double x, double y, int w, int h) {
        const std::int32_t sw = quarvel::Engine::screenWidth, sh = quarvel::Engine::screenHeight;
        const double viewX = -quarvel::Engine::cameraX / quarvel::Engine::SCALE;
        const double viewY = -quarvel::Engine::cameraY / quarvel::Engine::SCALE;
        int n = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const int sx = static_cast<int>(std::floor(x - viewX)) + dx, sy = static_cast<int>(std::floor(y - viewY)) + dy;
                if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
                n += looksLike(px[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)],
                               244, 244, 244, 8);
            }
        return n;
    }
};

TEST_F(DrawnSignRoom, AFrameShowsThePlatesTextAndTheLabelOfTheSignThePlayerTouches) {
    // Past the level's fade-in.
    run(2000);
    Ref<Actor> plate = firstOfType(engine(), kPlateType), sign = firstOfType(engine(), kSignType);
    ASSERT_TRUE(plate && sign);
    std::vector<std::uint32_t> before = snapshot();
    if (before.empty()) GTEST_SKIP() << "no GL context on this machine";
    // "WALK ON": 7 letters of 4 px from (6, 6); "HELLO" from (-8, -32).
    EXPECT_GT(whiteIn(before, plate->getX() + 6, plate->getY() + 6, 28, 6), 20);
    EXPECT_EQ(whiteIn(before, sign->getX() - 8, sign->getY() - 32, 20, 6), 0);
    Ref<Actor> player;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == 2 && !a->dead) player = a;
    });
    ASSERT_TRUE(player);
    player->setX(sign->getX());
    run(200);
    ASSERT_EQ(sign->getValue(names::kShowLabelOnTop, "_playerHere"), Dynamic(true));
    std::vector<std::uint32_t> after = snapshot();
    EXPECT_GT(whiteIn(after, sign->getX() - 8, sign->getY() - 32, 20, 6), 10);
}

}  // namespace e2e
