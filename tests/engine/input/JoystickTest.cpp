/*
 * Tests for quarvel::Joystick, driven through the platform as a game would see it. The fixture
 * builds a headless application, points Engine at its stage and root, and writes square stick
 * images into a temporary asset folder. SDL events injected into the application reach a stick
 * through its stage listeners, and the tests then read back the static getters and the stick's own
 * fields. Sticks live in a static map keyed by id, so that map, the initialized flag and the
 * Engine statics are shared state that must be put back between tests. Touch mode has to be chosen
 * before a stick is added.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Joystick.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/Multitouch.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using quarvel::Engine;
using quarvel::Joystick;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A headless application whose stage and root the sticks use, and an asset
// folder with square stick images: 128 wide outside, 64 wide inside.
class JoystickTest : public ::testing::Test {
protected:
    // Touch support is forced off first, so sticks added by a test listen to the mouse unless the
    // test switches it on. The application must exist before Engine takes its stage and root, and
    // the statics are reset last so the first addJoystick of the test starts from nothing.
    void SetUp() override {
        platform::Multitouch::forceTouchSupport(false);
        app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        platform::WindowConfig c;
        c.title = "Joystick";
        ASSERT_TRUE(app->create(nullptr, c));
        Engine::stage = app->stage();
        Engine::root = app->root();
        Engine::SCALE = 1;
        Engine::screenOffsetX = Engine::screenOffsetY = 0;
        Engine::screenScaleX = Engine::screenScaleY = 1;
        previousRoot = platform::Assets::root();
        platform::Assets::setRoot(dir.path());
        writeImage("outer-joystick.png", 128);
        writeImage("inner-joystick.png", 64);
        resetStatics();
    }
    // Sticks are removed while Engine::root and the application are still there, because removal
    // takes images off the root and listeners off the stage. Only then are the Engine pointers
    // cleared and the application destroyed, so no static is left pointing at a dead stage.
    void TearDown() override {
        if (Joystick::joystickMap) {
            // The ids are fetched once, before the loop starts removing entries from the map.
            auto keys = Joystick::joystickMap->keys();
            for (std::int32_t i = 0; i < keys->length(); ++i) Joystick::removeJoystick(keys->get(i).toInt());
        }
        resetStatics();
        platform::Assets::setRoot(previousRoot);
        Engine::SCALE = 1;
        Engine::stage = nullptr;
        Engine::root = nullptr;
        app.reset();
        platform::Multitouch::forceTouchSupport(std::nullopt);
    }
    // Drops the map without removing the sticks in it. With initialized false, the next
    // addJoystick sets the shared state up again, including the view offset taken from Engine's
    // screen offset.
    static void resetStatics() {
        Joystick::joystickMap = nullptr;
        Joystick::initialized = false;
        Joystick::viewOffsetX = Joystick::viewOffsetY = 0;
    }

    // Writes an opaque grey square PNG where sticks look for their images. The ASSERT ends only
    // this helper, not the calling test; the test goes on and is reported as failed.
    void writeImage(const std::string& name, int width) {
        platform::Image img;
        img.width = width;
        img.height = width;
        // The cast comes before the multiplication, so the pixel count is worked out in size_t
        // rather than int.
        img.pixels.assign(static_cast<std::size_t>(width) * width, 0xFF808080u);
        auto png = platform::encodePng(img);
        ASSERT_TRUE(png);
        std::filesystem::create_directories(dir.path() / "assets/data");
        std::ofstream out(dir.path() / "assets/data" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }

    // Mouse and finger input through the platform's event path.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events keep their coordinates in different
        // members, so the right one has to be filled for the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        injectSdlEvent(*app, e);
    }
    void finger(Uint32 type, SDL_FingerID id, double x, double y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, from 0 to 1, so stage pixels are
        // divided by the stage size. The trip through float costs some precision, which is why the
        // touch test allows wider tolerances than the mouse tests.
        e.tfinger.x = static_cast<float>(x / app->stage()->stageWidth);
        e.tfinger.y = static_cast<float>(y / app->stage()->stageHeight);
        e.tfinger.pressure = 1;
        injectSdlEvent(*app, e);
    }

    testsupport::TempDir dir;
    // The asset root is process-wide, so the earlier one is kept here and restored in TearDown.
    std::filesystem::path previousRoot;
    std::unique_ptr<platform::Application> app;
};

// Tolerance for distances and knob positions, which come out of floating-point work and need not
// be exact.
constexpr double kNear = 1e-6;

}  // namespace

TEST_F(JoystickTest, ImagesSetTheRadiiAndSitCentredOnTheRoot) {
    Joystick::addJoystick(1, 100, 100);
    Ref<Joystick> s = Joystick::get(1);
    ASSERT_TRUE(s);
    // Radii are half the image widths: 128 / 2 = 64 for the base and 64 / 2 = 32 for the knob.
    EXPECT_DOUBLE_EQ(s->outerRadius, 64);
    EXPECT_DOUBLE_EQ(s->innerRadius, 32);
    ASSERT_TRUE(s->outerImage && s->innerImage);
    EXPECT_EQ(s->outerImage->parent(), Engine::root.get());
    EXPECT_EQ(s->innerImage->parent(), Engine::root.get());
    // The knob is in front of the base.
    EXPECT_GT(Engine::root->getChildIndex(s->innerImage), Engine::root->getChildIndex(s->outerImage));
    // An image's position is its top left corner, so centring on 100 gives 100 - 64 = 36 for the
    // base and 100 - 32 = 68 for the knob.
    EXPECT_DOUBLE_EQ(s->outerImage->x(), 36);
    EXPECT_DOUBLE_EQ(s->innerImage->y(), 68);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    // The second argument picks the base when true, which is the default, and the knob when false.
    // getJoystickCenter uses it the same way for x and y.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1), 64);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, false), 32);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(1), 100);
}

TEST_F(JoystickTest, ImageFileFollowsTheScale) {
    struct Case {
        double scale;
        const char* file;
    };
    // Scale 3 shows that the choice is not a plain suffix of the scale: it takes the @4x file.
    for (Case c : {Case{1, "assets/data/outer-joystick.png"}, Case{1.5, "assets/data/outer-joystick@1.5x.png"},
                   Case{2, "assets/data/outer-joystick@2x.png"}, Case{3, "assets/data/outer-joystick@4x.png"}}) {
        Engine::SCALE = c.scale;
        EXPECT_EQ(Joystick::imagePath("outer-joystick"), c.file) << c.scale;
    }
    // The stick really loads the scaled file, and keeps its centre scaled.
    writeImage("outer-joystick@1.5x.png", 192);
    writeImage("inner-joystick@1.5x.png", 96);
    Engine::SCALE = 1.5;
    // Position and radii are held in scaled pixels, while the getters divide the scale out again.
    // Here the centre is stored as 100 * 1.5 = 150, the base radius is 192 / 2 = 96 and reads back
    // as 96 / 1.5 = 64, and the y centre reads back as the 40 passed in.
    Joystick::addJoystick(2, 100, 40);
    Ref<Joystick> s = Joystick::get(2);
    EXPECT_DOUBLE_EQ(s->outerRadius, 96);
    EXPECT_DOUBLE_EQ(s->innerRadius, 48);
    EXPECT_DOUBLE_EQ(s->center->x, 150);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(2, false), 40);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(2), 64);
}

// Distance is the drag length over the knob's travel, held to at most 1. The travel is outerRadius
// - innerRadius = 64 - 32 = 32, so a drag of 20 reads 20 / 32 = 0.625 and one of 50 reads 1.
// Direction is in degrees and grows clockwise on the screen because y points down: down is 90, up
// is 270.
TEST_F(JoystickTest, DistanceAndDirectionFollowTheMouse) {
    Joystick::addJoystick(1, 200, 200);
    // Pressed at the centre, then dragged (dx, dy) from it; y grows downwards.
    struct Case {
        int dx, dy;
        double distance, direction;
    };
    const Case cases[] = {
        {0, -20, 0.625, 270},  // up
        {0, 10, 0.3125, 90},   // down
        {-16, 0, 0.5, 180},    // left
        {50, 0, 1, 360},       // right, past the edge: held at the edge, just above 360
        {20, -20, std::sqrt(800.0) / 32, 315},
        {-3, 4, 5.0 / 32, 180 - std::atan2(4.0, 3.0) * 180 / M_PI},
    };
    for (const Case& c : cases) {
        // A fresh press at the centre for each row, paired with the release below, keeps one drag
        // from carrying over into the next.
        mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
        ASSERT_TRUE(Joystick::isJoystickPressed(1));
        mouse(SDL_MOUSEMOTION, 200 + c.dx, 200 + c.dy);
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_NEAR(Joystick::getJoystickDisDir(1), c.distance, kNear);
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), c.direction, 1e-6);
        mouse(SDL_MOUSEBUTTONUP, 200 + c.dx, 200 + c.dy);
        EXPECT_FALSE(Joystick::isJoystickPressed(1));
        // A released stick reads no deflection, wherever the pointer was let go.
        EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    }

    // The divisor is not the full-precision pi: straight right is just above 360, not 0.
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    mouse(SDL_MOUSEMOTION, 250, 200);
    double right = Joystick::getJoystickDisDir(1, false);
    EXPECT_GT(right, 360);
    EXPECT_LT(right, 360 + 1e-7);
    // The knob stops 32 pixels right of the centre.
    Ref<Joystick> s = Joystick::get(1);
    // Adding half the 64-wide knob to its left edge gives its centre: 200 + 32 = 232 although the
    // pointer is at 250.
    EXPECT_NEAR(s->innerImage->x() + 32, 232, kNear);
    EXPECT_NEAR(s->innerImage->y() + 32, 200, kNear);
    mouse(SDL_MOUSEMOTION, 200, 180);
    EXPECT_NE(Joystick::getJoystickDisDir(1, false), 270);  // a few billionths off
    EXPECT_NEAR(s->innerImage->y() + 32, 180, kNear);
    mouse(SDL_MOUSEBUTTONUP, 200, 180);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 0);
    EXPECT_NEAR(s->innerImage->y() + 32, 200, kNear);
}

// Each image has two alphas, one for a released and one for a held stick. The flags after the id
// pick the base or the knob, and the last argument picks the released value when true. A refused
// press must leave the released pair showing.
TEST_F(JoystickTest, PressOutsideTheBaseIsIgnored) {
    Joystick::addJoystick(1, 200, 200);
    Joystick::setJoystickAlpha(1, true, 0.5, true);
    Joystick::setJoystickAlpha(1, true, 0.9, false);
    Joystick::setJoystickAlpha(1, false, 0.25, true);
    Joystick::setJoystickAlpha(1, false, 0.75, false);
    Ref<Joystick> s = Joystick::get(1);
    EXPECT_DOUBLE_EQ(s->outerImage->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(s->innerImage->alpha(), 0.25);

    mouse(SDL_MOUSEBUTTONDOWN, 300, 200);  // 100 pixels from the centre, radius 64
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    EXPECT_DOUBLE_EQ(s->outerImage->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(s->innerImage->alpha(), 0.25);
    // Moving onto the base after a refused press does not pick the stick up; only a press on the
    // base does.
    mouse(SDL_MOUSEMOTION, 210, 200);
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);

    // 50 pixels from the centre is inside the base radius of 64 but beyond the travel of 32, so
    // the press alone already gives full deflection.
    mouse(SDL_MOUSEBUTTONDOWN, 250, 200);  // on the base, off the knob's travel
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    EXPECT_DOUBLE_EQ(s->outerImage->alpha(), 0.9);
    EXPECT_DOUBLE_EQ(s->innerImage->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), 1);
    mouse(SDL_MOUSEBUTTONUP, 250, 200);
    EXPECT_DOUBLE_EQ(s->outerImage->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(s->innerImage->alpha(), 0.25);
}

// The default direction is what an untouched stick reports. It applies before the first press,
// gives way to the real angle while the stick is held, and comes back on release, whereas the
// distance goes back to 0.
TEST_F(JoystickTest, ReleaseGivesTheDefaultDirection) {
    Joystick::addJoystick(1, 200, 200);
    Joystick::setDefaultDirection(1, 45);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    mouse(SDL_MOUSEMOTION, 200, 220);
    EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), 90, 1e-6);
    mouse(SDL_MOUSEBUTTONUP, 200, 220);
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
}

TEST_F(JoystickTest, TouchesDriveTheStickAndASecondTouchIsIgnored) {
    // Touch support is switched on before the stick is added, so the stick starts in touch mode.
    platform::Multitouch::forceTouchSupport(true);
    Joystick::addJoystick(1, 200, 200);
    finger(SDL_FINGERDOWN, 7, 200, 200);
    ASSERT_TRUE(Joystick::isJoystickPressed(1));
    Ref<Joystick> s = Joystick::get(1);
    // The holder's id is read from the stick instead of being assumed equal to the SDL finger id
    // 7.
    std::int32_t holder = s->joystickTouchID;
    finger(SDL_FINGERDOWN, 8, 210, 200);  // second finger on the stick
    EXPECT_EQ(s->joystickTouchID, holder);
    finger(SDL_FINGERMOTION, 8, 200, 150);  // only the holder moves it
    // Had finger 8 been followed, its 50 pixels above the centre would read 1 here instead of
    // about 0.
    EXPECT_NEAR(Joystick::getJoystickDisDir(1), 0, 0.02);
    // 16 pixels above the centre over a travel of 32 gives 0.5, pointing up at 270.
    finger(SDL_FINGERMOTION, 7, 200, 184);
    EXPECT_NEAR(Joystick::getJoystickDisDir(1), 0.5, 0.02);
    EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), 270, 0.5);
    // Lifting a finger that does not hold the stick must not release it.
    finger(SDL_FINGERUP, 8, 200, 150);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    finger(SDL_FINGERUP, 7, 200, 184);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    // -1 marks a stick that no touch holds.
    EXPECT_EQ(s->joystickTouchID, -1);
    // In touch mode the mouse does nothing.
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(JoystickTest, ShowWherePressedMovesToThePressInsideItsRegion) {
    // The four numbers after the type are the region's x, y, width and height, so it spans x 0 to
    // 320 and y 200 to 480. The last argument hides the stick while it is released.
    Joystick::addJoystick(3, 100, 100, Joystick::showWherePressed, 0, 200, 320, 280, true);
    Ref<Joystick> s = Joystick::get(3);
    EXPECT_FALSE(s->outerImage->visible());
    EXPECT_FALSE(s->innerImage->visible());
    // The second argument selects the value: 1 is x, 2 is y, 3 is width and 4 is height.
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 1), 0);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 2), 200);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 3), 320);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(3, 4), 280);

    // x = 400 is past the region's right edge at 320, so the press is refused and the centre stays
    // where it was.
    mouse(SDL_MOUSEBUTTONDOWN, 400, 300);  // outside the region
    EXPECT_FALSE(Joystick::isJoystickPressed(3));
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3), 100);

    // A press inside the region becomes the new centre before any deflection is measured. The base
    // then sits at 150 - 64 = 86.
    mouse(SDL_MOUSEBUTTONDOWN, 150, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(3));
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3), 150);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, false), 300);
    EXPECT_TRUE(s->outerImage->visible());
    EXPECT_DOUBLE_EQ(s->outerImage->x(), 86);
    EXPECT_EQ(Joystick::getJoystickDisDir(3), 0);  // the press itself deflects nothing
    // Measured from the moved centre: 316 - 300 = 16, and 16 / 32 = 0.5.
    mouse(SDL_MOUSEMOTION, 150, 316);
    EXPECT_NEAR(Joystick::getJoystickDisDir(3), 0.5, kNear);
    mouse(SDL_MOUSEBUTTONUP, 150, 316);
    EXPECT_FALSE(s->outerImage->visible());
    // Release hides the stick but leaves the centre at the last press; it does not go back to 100.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(3, false), 300);
}

TEST_F(JoystickTest, TouchRegionOnlyForShowWherePressed) {
    Joystick::addJoystick(1, 100, 100);
    // A stick of the default fixed type ignores the call, so its bounds stay empty and the getters
    // give 0.
    Joystick::setTouchRegionForRJ(1, 10, 20, 100, 50);
    EXPECT_EQ(Joystick::get(1)->joystickBounds->width, 0);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 1), 0);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 3), 0);

    // Regions are kept in root pixels shifted by the view offset.
    Engine::screenOffsetX = 40;
    Engine::screenOffsetY = 8;
    // The view offset is taken when the first stick is set up, so the statics are reset after the
    // screen offset changes; otherwise stick 2 would keep the old offset.
    resetStatics();
    Engine::SCALE = 2;
    // Scale 2 loads the @2x files, which have to exist before the stick is added.
    writeImage("outer-joystick@2x.png", 256);
    writeImage("inner-joystick@2x.png", 128);
    Joystick::addJoystick(2, 100, 100, Joystick::showWherePressed);
    EXPECT_EQ(Joystick::viewOffsetX, 40);
    Joystick::setTouchRegionForRJ(2, 10, 5, 100, 60);
    const auto& b = *Joystick::get(2)->joystickBounds;
    // Stored as value times scale plus offset: 10 * 2 + 40 = 60 and 5 * 2 + 8 = 18. Sizes are
    // scaled but not shifted, so the width is 100 * 2 = 200. The getter undoes this: (60 - 40) / 2
    // = 10.
    EXPECT_DOUBLE_EQ(b.x, 60);
    EXPECT_DOUBLE_EQ(b.y, 18);
    EXPECT_DOUBLE_EQ(b.width, 200);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(2, 1), 10);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(2, 2), 5);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(2, 3), 100);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(2, 0), 60);
}

TEST_F(JoystickTest, RadiusAndHideSetters) {
    Joystick::addJoystick(1, 100, 100);
    // Setting the base radius to the value it already has must leave the knob's radius at 32.
    Joystick::setJoystickRadius(1, true, Joystick::getJoystickRadius(1));
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, false), 32);
    Joystick::setJoystickRadius(1, false, 40);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1, false), 40);
    EXPECT_DOUBLE_EQ(Joystick::get(1)->innerImage->width(), 64);  // images unchanged

    // Hiding takes effect at once on a stick that is not held, without waiting for a release.
    Joystick::alwaysHideRJ(1);
    EXPECT_TRUE(Joystick::get(1)->hideWhenReleased);
    EXPECT_FALSE(Joystick::get(1)->outerImage->visible());

    Joystick::setJoystickCenter(1, 50, 60);
    // The images are placed by their own half sizes, not by the radii set above: 50 - 64 = -14,
    // and 60 - 32 = 28 although the knob's radius is now 40.
    EXPECT_DOUBLE_EQ(Joystick::get(1)->outerImage->x(), -14);
    EXPECT_DOUBLE_EQ(Joystick::get(1)->innerImage->y(), 28);
}

// Adding a stick under a used id takes the old one's images off the root before the new one stands
// in its place, so the root holds two images and not four. The old object lives on only through
// the Ref held here.
TEST_F(JoystickTest, AnIdInUseIsReplaced) {
    Joystick::addJoystick(1, 100, 100);
    Ref<Joystick> old = Joystick::get(1);
    Joystick::addJoystick(1, 300, 300);
    EXPECT_NE(Joystick::get(1), old);
    EXPECT_EQ(old->outerImage->parent(), nullptr);
    EXPECT_EQ(old->innerImage->parent(), nullptr);
    EXPECT_EQ(Engine::root->numChildren(), 2);
}

TEST_F(JoystickTest, MissingSticksGiveNothing) {
    // Before any stick started there is no map at all.
    EXPECT_EQ(Joystick::getJoystickDisDir(9), 0);
    EXPECT_EQ(Joystick::getJoystickCenter(9), 0);
    EXPECT_EQ(Joystick::getJoystickRadius(9), 0);
    EXPECT_FALSE(Joystick::isJoystickPressed(9));
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(9, 1), 0);
    // Removing or changing an unknown id does nothing, so callers need not check that a stick
    // exists.
    Joystick::removeJoystick(9);
    Joystick::setJoystickCenter(9, 1, 1);
    Joystick::setJoystickImage(9, "outer-joystick", true);
    Joystick::setJoystickAlpha(9);
    Joystick::alwaysHideRJ(9);
    Joystick::addJoystick(1, 10, 10);
    // Now there is a map but no stick 9 in it, a different path from the calls above, with the
    // same result.
    EXPECT_EQ(Joystick::getJoystickDisDir(9, false), 0);
    EXPECT_EQ(Engine::root->numChildren(), 2);
}

// stop() drops the shared map and the stage listeners but leaves the stick's images on the root.
// The next addJoystick has to build a map and listen again, and a stopped stick must not react to
// that new stick's events.
TEST_F(JoystickTest, AddAfterStopMakesANewMap) {
    Joystick::addJoystick(1, 200, 200);
    Ref<Joystick> first = Joystick::get(1);
    first->stop();
    EXPECT_FALSE(Joystick::joystickMap);
    EXPECT_FALSE(app->stage()->hasEventListener("mouseDown"));
    EXPECT_FALSE(Joystick::isJoystickPressed(1));

    Joystick::addJoystick(2, 200, 200);
    ASSERT_TRUE(Joystick::joystickMap);
    ASSERT_TRUE(Joystick::get(2));
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    EXPECT_TRUE(Joystick::isJoystickPressed(2));
    EXPECT_EQ(first->joystickTouchID, -1);  // the stopped stick no longer listens
    // The stopped stick's images are still on the root; take them off for the teardown.
    Engine::root->removeChild(first->outerImage);
    Engine::root->removeChild(first->innerImage);
}

TEST_F(JoystickTest, RemovedStickNoLongerListens) {
    Joystick::addJoystick(1, 200, 200);
    // The Ref keeps the stick alive after removal, so its fields can still be checked once it has
    // left the map.
    Ref<Joystick> s = Joystick::get(1);
    Joystick::removeJoystick(1);
    EXPECT_FALSE(Joystick::get(1));
    EXPECT_EQ(Engine::root->numChildren(), 0);
    EXPECT_FALSE(app->stage()->hasEventListener("mouseDown"));
    EXPECT_FALSE(app->stage()->hasEventListener("mouseMove"));
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    EXPECT_FALSE(s->isPressed);
    EXPECT_EQ(s->joystickTouchID, -1);
}

TEST_F(JoystickTest, NoKnobTravelGivesNoDeflection) {
    // innerRadius is the base's radius less the knob's: the knob's travel is what
    // remains. Set to the base's radius, nothing remains.
    Joystick::addJoystick(1, 200, 200);
    Joystick::setJoystickRadius(1, false, 64);
    // 10 pixels from the centre is within the base radius of 64, so the press is taken even though
    // the knob cannot move.
    mouse(SDL_MOUSEBUTTONDOWN, 210, 200);
    ASSERT_TRUE(Joystick::isJoystickPressed(1));
    mouse(SDL_MOUSEMOTION, 200, 180);
    // With a travel of 64 - 64 = 0, a plain division would give infinity or NaN. The distance must
    // be 0 instead, while the direction still follows the pointer: 20 pixels up is 270.
    double d = Joystick::getJoystickDisDir(1);
    EXPECT_FALSE(std::isnan(d));
    EXPECT_EQ(d, 0);
    EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), 270, 1e-6);
    Ref<Joystick> s = Joystick::get(1);
    EXPECT_FALSE(std::isnan(s->innerImage->x()));
    // The knob image is still 64 wide, so centred means 200 - 32 = 168 on both axes.
    EXPECT_DOUBLE_EQ(s->innerImage->x(), 168);  // stays centred
    EXPECT_DOUBLE_EQ(s->innerImage->y(), 168);

    // Larger than the base: a negative travel, also no deflection.
    Joystick::setJoystickRadius(1, false, 80);
    // The travel is now 64 - 80 = -16, while the stick is still held from the press above.
    mouse(SDL_MOUSEMOTION, 260, 200);
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    mouse(SDL_MOUSEBUTTONUP, 260, 200);

    // Neither image readable: both radii 0; a press at the very centre is taken
    // and gives no deflection.
    std::filesystem::remove(dir.path() / "assets/data/outer-joystick.png");
    std::filesystem::remove(dir.path() / "assets/data/inner-joystick.png");
    // Captures the traces that the two missing images cause.
    testsupport::TraceCapture quiet;
    Joystick::addJoystick(2, 300, 300);
    mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(2));
    mouse(SDL_MOUSEMOTION, 300, 310);
    EXPECT_EQ(Joystick::getJoystickDisDir(2), 0);
}

TEST_F(JoystickTest, MissingImageIsTracedAndTheStickStillWorks) {
    std::filesystem::remove(dir.path() / "assets/data/inner-joystick.png");
    testsupport::TraceCapture trace;
    Joystick::addJoystick(1, 200, 200);
    EXPECT_TRUE(trace.contains("assets/data/inner-joystick.png"));
    Ref<Joystick> s = Joystick::get(1);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->outerImage);
    EXPECT_FALSE(s->innerImage);
    EXPECT_DOUBLE_EQ(s->outerRadius, 64);
    mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    mouse(SDL_MOUSEMOTION, 200, 150);  // no knob: the travel is the whole base
    // The knob's radius is 0 without an image, so the travel is 64 - 0 = 64 and a drag of 50 stays
    // below full deflection.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), 50.0 / 64);
    mouse(SDL_MOUSEBUTTONUP, 200, 150);
    // Both calls would touch the knob's image, which this stick does not have, and must cope with
    // that.
    Joystick::setJoystickAlpha(1, false, 0.5);
    Joystick::alwaysHideRJ(1);

    // A replacement that cannot be read keeps the image the stick has.
    trace.clear();
    Ref<platform::Bitmap> outer = s->outerImage;
    Joystick::setJoystickImage(1, "no-such-image", true);
    EXPECT_TRUE(trace.contains("no-such-image"));
    EXPECT_EQ(s->outerImage, outer);
    EXPECT_EQ(outer->parent(), Engine::root.get());
}

TEST_F(JoystickTest, ImageNamesStayInsideTheAssetFolder) {
    writeImage("other.png", 100);
    std::filesystem::create_directories(dir.path() / "outside");
    // A readable image is put outside the asset folder where the first and last names below would
    // lead. A refusal therefore comes from the name itself and not from a file that happens to be
    // absent.
    std::filesystem::copy_file(dir.path() / "assets/data/other.png", dir.path() / "outside/escape.png");
    Joystick::addJoystick(1, 200, 200);
    Ref<platform::Bitmap> outer = Joystick::get(1)->outerImage;
    testsupport::TraceCapture trace;
    for (const char* name : {"../../outside/escape", "/tmp/escape", "a\\..\\..\\outside\\escape", "", "x/../../../outside/escape"}) {
        trace.clear();
        Joystick::setJoystickImage(1, name, true);
        EXPECT_EQ(Joystick::get(1)->outerImage, outer) << name;
        // A refused name leaves exactly one trace line and changes neither image nor radius.
        EXPECT_EQ(trace.lines().size(), 1u) << name;
    }
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1), 64);
    // A plain name inside the folder is taken.
    Joystick::setJoystickImage(1, "other", true);
    // The new image sets the radius, 100 / 2 = 50, and the old one leaves the root.
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(1), 50);
    EXPECT_EQ(outer->parent(), nullptr);
}

TEST_F(JoystickTest, ReachableByName) {
    // The class must be registered before the registry can find it by name.
    quarvel::registerJoystickClass();
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.models.Joystick");
    ASSERT_TRUE(cls);
    namespace reflect = runtime::reflect;
    // Only three arguments are passed; the missing ones take their defaults, so the type is the
    // fixed centre and the stick is not hidden on release.
    reflect::getStatic(*cls, "addJoystick")({Dynamic(4), Dynamic(200), Dynamic(200)});
    ASSERT_TRUE(Joystick::get(4));
    EXPECT_EQ(Joystick::get(4)->joystickType, Joystick::fixedCenter);
    EXPECT_FALSE(Joystick::get(4)->hideWhenReleased);
    // The null in the second place also falls back to its default, which is the base, so it is the
    // outer radius that becomes 50.
    reflect::getStatic(*cls, "setJoystickRadius")({Dynamic(4), Dynamic(), Dynamic(50)});
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(4), 50);
    reflect::getStatic(*cls, "setJoystickAlpha")({Dynamic(4), Dynamic(true), Dynamic(0.5)});
    EXPECT_DOUBLE_EQ(Joystick::get(4)->outerAlphaWhenReleased, 0.5);
    EXPECT_DOUBLE_EQ(reflect::getStatic(*cls, "getJoystickRadius")({Dynamic(4)}).toFloat(), 50);
    EXPECT_EQ(reflect::getStatic(*cls, "showWherePressed").toInt(), 1);
    Ref<Joystick> s = Joystick::get(4);
    EXPECT_DOUBLE_EQ(reflect::getField(s, "outerRadius").toFloat(), 50);
    // Calls the touch handler directly with a position at the stick's centre and touch id 3, which
    // the stick then records as its holder.
    reflect::callMethod(s, "onBegin", std::vector<Dynamic>{Dynamic(200), Dynamic(200), Dynamic(3)});
    EXPECT_EQ(s->joystickTouchID, 3);
    EXPECT_TRUE(reflect::getStatic(*cls, "isJoystickPressed")({Dynamic(4)}).toBool());
}
