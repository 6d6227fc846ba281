// "Camera Follow" in a room wider than the screen: the camera starts on the
// player, eases after him by at most its speed a step and settles on his
// centre; a player suddenly far away is kept a quarter of the view inside
// its edge and then caught up with; once dead the camera stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Engine;
using runtime::Dynamic;

namespace {

// Three screens wide (640 px each), spikes at the far right end.
std::string wideRoom() {
    const int cols = 62;
    std::string top(cols, 'S'), air = "S" + std::string(cols - 2, '.') + "S";
    std::string floorRow = "S" + std::string(cols - 2, '#') + "S";
    std::string start = air, spikes = air;
    start[3] = 'P';
    spikes[cols - 3] = '^';
    std::string map = top + "\n";
    for (int r = 0; r < 6; ++r) map += air + "\n";
    map += start + "\n" + air + "\n" + spikes + "\n" + floorRow + "\n" + top + "\n";
    return "scene: 6\ngravity: down\nmusic: none\nmap:\n" + map;
}

}  // namespace

class CameraRoom : public LevelPlay {
protected:
    CameraRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(wideRoom());
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        runSteps(40);
        ASSERT_TRUE(onGround());
    }
    double pointX() { return playerValue("Camera Follow", "_currentCameraX").toFloat(); }
    double pointY() { return playerValue("Camera Follow", "_currentCameraY").toFloat(); }
    double speed() { return std::fabs(playerValue("Camera Follow", "_ScrollSpeed").toFloat()); }
    // The player's left edge on the screen.
    double screenX() { return player()->getX(true) + engine().cameraX / (Engine::SCALE > 0 ? Engine::SCALE : 1); }
    // Runs engine steps, each checked by `each`.
    template <class F>
    void stepWatching(std::int64_t n, F&& each) {
        for (std::int64_t i = 0; i < n; ++i) {
            step();
            each();
        }
    }
};

TEST_F(CameraRoom, ItRestsOnThePlayersCentre) {
    EXPECT_DOUBLE_EQ(pointX(), player()->getXCenter());
    EXPECT_DOUBLE_EQ(pointY(), player()->getYCenter());
    // Near the left wall the view stops at the room's edge.
    EXPECT_EQ(engine().cameraX, 0);
}

TEST_F(CameraRoom, ItEasesByItsSpeedAndKeepsAFarPlayerAQuarterOfTheViewInsideItsEdge) {
    ASSERT_GT(speed(), 0);
    primeSteps();
    const double reach = Engine::screenWidthHalf / 2.0 - player()->getWidth() / 2;
    // The player put a screen and a half to the right, at once.
    player()->setX(player()->getX(true) + 960, true, true);
    step();
    EXPECT_NEAR(player()->getXCenter() - pointX(), reach, 1e-6) << "a quarter of the view inside its edge";
    EXPECT_GE(screenX(), Engine::screenWidth / 4.0 - 1e-6);
    EXPECT_LE(screenX() + player()->getWidth(), Engine::screenWidth * 3 / 4.0 + 1e-6);
    // Then eased after him, never more than its speed a step, onto his centre.
    double last = pointX();
    stepWatching(400, [&] {
        EXPECT_LE(std::fabs(pointX() - last), speed() + 1e-6);
        last = pointX();
    });
    EXPECT_DOUBLE_EQ(pointX(), player()->getXCenter());
}

TEST_F(CameraRoom, OnceThePlayerIsDeadTheCameraStands) {
    // Walked into the spikes at the far end.
    game.harness.injectKeyDown(SDLK_RIGHT);
    const bool died = runUntil(3000, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); });
    game.harness.injectKeyUp(SDLK_RIGHT);
    ASSERT_TRUE(died);
    EXPECT_LT(engine().cameraX, 0) << "the view went along";
    const double x = pointX(), y = pointY(), cx = engine().cameraX, cy = engine().cameraY;
    runSteps(60);
    EXPECT_EQ(pointX(), x);
    EXPECT_EQ(pointY(), y);
    EXPECT_EQ(engine().cameraX, cx);
    EXPECT_EQ(engine().cameraY, cy);
}

}  // namespace e2e
