// Screen setup of the root display object: scale bucket, image folder, fit
// algorithm, transform, clip and the logical stage size left in the settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/ScreenFit.h"
#include "app/Universal.h"
#include "engine/Engine.h"
#include "engine/run/GameSettings.h"
#include "engine/world/Actor.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Capabilities.h"
#include "tests/support/TraceCapture.h"

using platform::Capabilities;
using quarvel::Engine;
using scripts::MyAssets;

namespace {

// A root that only does the screen setup: it does not start on "addedToStage"
// and makes no engine.
class ScreenRoot : public Universal {
public:
    // Raised by createEngine(), so a test can tell how often init() reached the point of making an
    // engine.
    int enginesMade = 0;
    void onAdded(platform::Event&) override {}

protected:
    // Stands in for the real engine start: init() can run to its end here while no scene is
    // loaded, and the count is what the tests compare.
    void createEngine() override { ++enginesMade; }
};

// A snapshot of what one initScreen() run leaves behind in three places: the root's transform and
// clip, the statics of MyAssets, and the statics of Engine. It is filled by position, so the
// member order must match both transform() and the rows of the tables.
struct Transform {
    double x, y, scaleX, scaleY;
    double clipW, clipH;
    std::int32_t stageW, stageH;
    double engineScale;
    std::string imgBase;
    bool fit1, fit2;
};

// The doubles are compared exactly. That works because the expected factors, such as 2.25, 1.5 and
// 1.125, have an exact binary form; a row with a factor like 1.1 would need a tolerance.
bool operator==(const Transform& a, const Transform& b) {
    return a.x == b.x && a.y == b.y && a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.clipW == b.clipW &&
           a.clipH == b.clipH && a.stageW == b.stageW && a.stageH == b.stageH && a.engineScale == b.engineScale &&
           a.imgBase == b.imgBase && a.fit1 == b.fit1 && a.fit2 == b.fit2;
}

// Google Test prints both sides of a failed EXPECT_EQ through this operator. A member added to
// Transform belongs here and in operator== as well, or a difference in it goes unseen.
std::ostream& operator<<(std::ostream& os, const Transform& t) {
    return os << "{x " << t.x << ", y " << t.y << ", scale " << t.scaleX << " x " << t.scaleY << ", clip " << t.clipW
              << " x " << t.clipH << ", stage " << t.stageW << " x " << t.stageH << ", SCALE " << t.engineScale << " "
              << t.imgBase << ", fit1 " << t.fit1 << ", fit2 " << t.fit2 << "}";
}

// Settings and engine values are statics that outlive a test, so the fixture puts them to known
// values before each test and undoes the screen override after it.
class ScreenSetup : public ::testing::Test {
protected:
    void SetUp() override {
        MyAssets::resetSettings();
        Engine::SCALE = 1;
        Engine::IMG_BASE = "1x";
        // One static flag per handheld family; a flag left true by an earlier test would otherwise
        // still be true in this one.
        Engine::isStandardIOS = Engine::isExtendedIOS = Engine::isIPhone6 = Engine::isIPhone6Plus =
            Engine::isTabletIOS = false;
        // A fatal failure in SetUp() makes Google Test skip the test body, so no test runs on a
        // stage that was not created.
        ASSERT_TRUE(app.create(nullptr, ApplicationMain::windowConfig()));
        root = runtime::make<ScreenRoot>();
        app.root()->addChild(root);
    }
    // The screen override and Engine::stage are static as well. initScreen() sets Engine::stage to
    // this fixture's stage, so the reference is dropped here, before the application member is
    // destroyed.
    void TearDown() override {
        Capabilities::overrideScreen(std::nullopt);
        MyAssets::resetSettings();
        Engine::stage = nullptr;
    }

    // The stage goes full screen on a screen of that size.
    void fullScreen(double w, double h, double dpi = 96) {
        // The override comes before the switch, so the new screen size is already in place when
        // the stage turns full screen.
        Capabilities::overrideScreen(Capabilities::Screen{w, h, dpi});
        app.stage()->setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
    }

    // Gathers the snapshot in the member order of Transform. A root without a clip rectangle gives
    // -1 x -1, which no table row expects, so a missing clip shows up as a mismatch.
    Transform transform() const {
        const auto& clip = root->scrollRect();
        return {root->x(),
                root->y(),
                root->scaleX(),
                root->scaleY(),
                clip ? clip->width : -1,
                clip ? clip->height : -1,
                MyAssets::stageWidth,
                MyAssets::stageHeight,
                Engine::SCALE,
                Engine::IMG_BASE,
                MyAssets::scaleToFit1,
                MyAssets::scaleToFit2};
    }

    // Declared before the root, and members are destroyed in reverse order: the fixture lets go of
    // its root while the application still exists.
    platform::Application app{platform::AppBackend::Headless};
    runtime::Ref<ScreenRoot> root;
};

// Pins wording, order and number of the trace lines. On this screen the theoretical scale is 2,
// the maximum of 1 holds the engine at 1x, and the root makes up the whole 1080 / 480 = 2.25.
TEST_F(ScreenSetup, FullScreenOn1920x1080WritesTheExactTraceLines) {
    // Goes full screen before the capture starts, so that the list holds what initScreen() writes
    // and nothing from the switch itself.
    fullScreen(1920, 1080);
    testsupport::TraceCapture trace;
    root->initScreen(true);
    const std::vector<std::string> expected = {
        "Stage Width: 640",
        "Stage Height: 480",
        "Screen Width: 1920",
        "Screen Height: 1080",
        "Screen DPI: 96",
        "Widescreen (Aspect Ratio > 1.5)",
        "Theoretical Scale: 2",
        "Max Scale: 1",
        "Engine Scale: 1x",
        "Screen Resolution X: 1920",
        "Screen Resolution Y: 1080",
        "Device Landscape: true",
        "Algorithm: Scale to Fit (Full Screen)",
        "Scale X: 2.25",
        "Scale Y: 2.25",
    };
    EXPECT_EQ(trace.messages(), expected);
    // rfind() with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test. lines() keeps the source prefix that the expected messages above do not have.
    for (const auto& line : trace.lines()) EXPECT_EQ(line.rfind("Universal:", 0), 0u) << line;
    EXPECT_EQ(Engine::stage.get(), app.stage().get());
}

// One row of the screen table: a screen, a change to the settings and the snapshot that must come
// out. The name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
struct ScreenCase {
    const char* name;
    double screenW, screenH;  // 0: windowed start
    // A function and not a value, because the change has to be made to the statics after SetUp()
    // has reset them, long after the table itself was built.
    void (*settings)();
    Transform expected;
};

// Keeps the values of resetSettings(), which the rows show as a 640 x 480 stage, fit 3 and an
// engine scale of at most 1 on a measured screen.
void gameSettings() {}
// With room up to 4 the engine takes the theoretical 2 on 1920 x 1080 and the root has the rest to
// do: 2.25 / 2 = 1.125.
void maxScale4() { MyAssets::maxScale = 4; }
// The cap lies under the theoretical 2, so the engine gets 1.5 with the folder "1.5x", and the
// root gets 2.25 / 1.5 = 1.5.
void maxScale1_5() { MyAssets::maxScale = 1.5; }
// The logical stage then comes out of the screen: at a root scale of 3 it is 1920 / 3 = 640 by
// 1080 / 3 = 360.
void stageOfMinusOne() { MyAssets::stageWidth = MyAssets::stageHeight = -1; }
// With fit 3 off and no other fit on, the root grows by whole factors. On 1920 x 1080 the picture
// is 480 * 3 = 1440 high, so centring puts it at (1080 - 1440) / 2 = -180 and cuts top and bottom.
void integerScaling() {
    MyAssets::scaleToFit3 = false;
    MyAssets::maxScale = 1;
}
// Fit 3 has to be off for fit 1 to be used. After the exchange on a wide screen the picture is 640
// * 2.25 = 1440 wide, which leaves (1920 - 1440) / 2 = 240 on each side.
void fit1() {
    MyAssets::scaleToFit3 = false;
    MyAssets::scaleToFit1 = true;
}
// Each axis gets its own factor, 1920 / 640 = 3 and 1080 / 480 = 2.25, so the proportions of the
// picture are given up.
void stretch() { MyAssets::stretchToFit = true; }

// Google Test finds this by argument-dependent lookup and prints the row's name in place of the
// raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenTable : public ScreenSetup, public ::testing::WithParamInterface<ScreenCase> {};

// The settings are changed first because initScreen() reads them. The whole snapshot is compared
// in one go, so a failure prints all of its values side by side.
TEST_P(ScreenTable, ChoosesScaleFolderTransformAndStage) {
    const ScreenCase& c = GetParam();
    c.settings();
    // A row without a screen size leaves the stage as the window that SetUp() made and asks for
    // the windowed path.
    if (c.screenW > 0) {
        fullScreen(c.screenW, c.screenH);
        root->initScreen(true);
    } else {
        root->initScreen(false);
    }
    EXPECT_EQ(transform(), c.expected);
}

// clang-format off
const ScreenCase kScreens[] = {
    // Scale to fit 3: 1080 / 480; the logical stage widens to 1920 / 2.25, rounded up to 854
    // so that the picture reaches the screen's last column.
    {"FullScreen1920x1080", 1920, 1080, gameSettings, {0, 0, 2.25, 2.25, 1920, 1080, 854, 480, 1, "1x", false, false}},
    // No measurement: the game's own scale and folder, the root untouched.
    {"Windowed", 0, 0, gameSettings, {0, 0, 1, 1, 1280, 960, 640, 480, 2, "2x", false, false}},
    // 4:3 on a 4:3 stage is not wide; the stage keeps its size.
    {"EqualAspectIsNotWide", 1280, 960, gameSettings, {0, 0, 2, 2, 1280, 960, 640, 480, 1, "1x", false, false}},
    // maxScale caps the engine scale, not the theoretical scale.
    {"MaxScaleLetsTwo", 1920, 1080, maxScale4, {0, 0, 1.125, 1.125, 1920, 1080, 854, 480, 2, "2x", false, false}},
    {"MaxScaleCapsAtOneAndAHalf", 1920, 1080, maxScale1_5,
     {0, 0, 1.5, 1.5, 1920, 1080, 854, 480, 1.5, "1.5x", false, false}},
    {"MaxScaleLetsFour", 2560, 1920, maxScale4, {0, 0, 1, 1, 2560, 1920, 640, 480, 4, "4x", false, false}},
    // A stage of -1 takes the screen: reference 480 x 320, theoretical 3.
    {"StageOfMinusOne", 1920, 1080, stageOfMinusOne, {0, 0, 3, 3, 640, 360, 640, 360, 1, "1x", false, false}},
    // Whole factors, centred: 1920 / 640 = 3.
    {"IntegerScaling", 1920, 1080, integerScaling, {0, -180, 3, 3, 640, 480, 640, 480, 1, "1x", false, false}},
    // A screen smaller than the stage still scales by 1 (not 0), centred.
    {"IntegerScalingOnASmallScreen", 600, 400, integerScaling,
     {-20, -40, 1, 1, 640, 480, 640, 480, 1, "1x", false, false}},
    // Wide screen: fit 1 is exchanged for fit 2 (letterbox by height), centred.
    {"ScaleToFitOneOnAWideScreen", 1920, 1080, fit1, {240, 0, 2.25, 2.25, 640, 480, 640, 480, 1, "1x", false, true}},
    {"StretchToFit", 1920, 1080, stretch, {0, 0, 3, 2.25, 640, 480, 640, 480, 1, "1x", false, false}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTable, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// initScreen() writes its results into the same statics it reads. After the first run on 1920 x
// 1080 the stage width is 854, and a second run that took 854 as the game's own width would start
// from the wrong stage.
class ScreenToggle : public ScreenSetup, public ::testing::WithParamInterface<ScreenCase> {};

// Every switch to full screen runs the setup again; it must land where the first did.
TEST_P(ScreenToggle, TwoMoreRunsGiveTheSameTransformAsOne) {
    const ScreenCase& c = GetParam();
    c.settings();
    fullScreen(c.screenW, c.screenH);
    root->initScreen(true);
    // Kept as a copy, since the later runs overwrite the root and the statics it was read from.
    const Transform once = transform();
    EXPECT_EQ(once, c.expected);
    root->initScreen(true);
    root->initScreen(true);
    EXPECT_EQ(transform(), once);
}

// The rows are picked by their position in kScreens, so a row inserted above them shifts the
// choice. The windowed row must stay out: the test body calls fullScreen() with the row's size,
// which is 0 x 0 there.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenToggle,
                         ::testing::Values(kScreens[0], kScreens[3], kScreens[7], kScreens[8], kScreens[9], kScreens[10]),
                         [](const auto& info) { return std::string(info.param.name); });

// 1920 / 1080 is about 1.78 and so over the limit of 1.5: the screen is wide and fit 2 is traded
// for fit 1, the opposite direction to the fit 1 row of the table.
TEST_F(ScreenSetup, WideScreenExchangesTheFitSettingsOnce) {
    MyAssets::scaleToFit3 = false;
    MyAssets::scaleToFit2 = true;
    fullScreen(1920, 1080);
    root->initScreen(true);
    EXPECT_TRUE(MyAssets::scaleToFit1);
    EXPECT_FALSE(MyAssets::scaleToFit2);
    // The screen is still wide on the second run, so the earlier trade has to be remembered;
    // trading again would bring fit 2 back.
    root->initScreen(true);
    EXPECT_TRUE(MyAssets::scaleToFit1);
    EXPECT_FALSE(MyAssets::scaleToFit2);
}

// Without a measurement the engine keeps the scale of 2 and the root stays at 1. The lines that
// belong to measuring must be missing from the trace, while the final scales are still written.
TEST_F(ScreenSetup, AWindowedStartSkipsTheMeasurement) {
    testsupport::TraceCapture trace;
    root->initScreen(false);
    for (const char* absent : {"Theoretical Scale", "Algorithm", "Widescreen"}) EXPECT_FALSE(trace.contains(absent));
    EXPECT_TRUE(trace.contains("Engine Scale: 2x"));
    EXPECT_TRUE(trace.contains("Scale X: 1"));
}

// Called with false, yet measured: an engine scale of 1 in place of the windowed 2 is the proof.
// The root's 2 is 960 / 480, and the logical width stays 1280 / 2 = 640.
TEST_F(ScreenSetup, AWindowOfAnotherWidthIsMeasuredAsAScreen) {
    // The stage is not as wide as the settings: it counts as the screen.
    Capabilities::overrideScreen(Capabilities::Screen{1280, 960, 96});
    app.stage()->stageWidth = 1280;
    app.stage()->stageHeight = 960;
    root->initScreen(false);
    EXPECT_EQ(Engine::SCALE, 1);
    EXPECT_EQ(root->scaleX(), 2);
    EXPECT_EQ(MyAssets::stageWidth, 640);
}

TEST_F(ScreenSetup, ResetsTheApplicationRootFirst) {
    // This is the parent of the root under test. An offset or scale left on it would add to the
    // fit, so initScreen() must bring it back to position 0 and scale 1.
    app.root()->setX(12);
    app.root()->setScaleX(3);
    fullScreen(1920, 1080);
    root->initScreen(true);
    EXPECT_EQ(app.root()->x(), 0);
    EXPECT_EQ(app.root()->scaleX(), 1);
    EXPECT_EQ(app.root()->scaleY(), 1);
}

// A screen size and the address of the Engine flag it must raise, so that one loop can check
// different statics.
struct Handheld {
    double w, h;
    bool* flag;
};

TEST_F(ScreenSetup, KnownHandheldSizesSetTheirFlag) {
    const Handheld cases[] = {
        {480, 320, &Engine::isStandardIOS}, {960, 640, &Engine::isStandardIOS}, {1136, 640, &Engine::isExtendedIOS},
        {1334, 750, &Engine::isIPhone6},    {2208, 1242, &Engine::isIPhone6Plus}, {2001, 1125, &Engine::isIPhone6Plus},
        {1024, 768, &Engine::isTabletIOS},  {2048, 1536, &Engine::isTabletIOS},
    };
    for (const auto& c : cases) {
        // The run before stored its own stage size and flag in the statics; each size has to start
        // from the game's settings with all five flags down.
        MyAssets::resetSettings();
        Engine::isStandardIOS = Engine::isExtendedIOS = Engine::isIPhone6 = Engine::isIPhone6Plus =
            Engine::isTabletIOS = false;
        fullScreen(c.w, c.h);
        root->initScreen(true);
        EXPECT_TRUE(*c.flag) << c.w << " x " << c.h;
        // Each bool counts as 0 or 1, so a sum of 1 means that the expected flag is up and none of
        // the other four.
        int set = Engine::isStandardIOS + Engine::isExtendedIOS + Engine::isIPhone6 + Engine::isIPhone6Plus +
                  Engine::isTabletIOS;
        EXPECT_EQ(set, 1) << c.w << " x " << c.h;
    }
    MyAssets::resetSettings();
    // The last size in the list, 2048 x 1536, left this flag up and, by the sum check, no other.
    // With it cleared, the desktop size that follows must raise none.
    Engine::isTabletIOS = false;
    fullScreen(1920, 1080);
    root->initScreen(true);
    EXPECT_FALSE(Engine::isStandardIOS || Engine::isExtendedIOS || Engine::isIPhone6 || Engine::isIPhone6Plus ||
                 Engine::isTabletIOS);
}

// Checks the whole order of init(): the switch to full screen must come before the measurement, or
// the root would not get the 2.25 of a 1920 x 1080 screen.
TEST_F(ScreenSetup, InitGoesFullScreenThenMakesTheEngine) {
    fullScreen(1920, 1080);
    // Back to a window while the screen override stays, so that it is init() itself that has to
    // make the switch.
    app.stage()->setDisplayState(platform::Stage::NORMAL);
    root->init();
    EXPECT_EQ(app.stage()->displayState(), platform::Stage::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(root->scaleX(), 2.25);
    EXPECT_EQ(root->enginesMade, 1);
    EXPECT_TRUE(app.stage()->hasEventListener("keyDown"));
}

// init() comes first because the later fits have to be set off by the stage's RESIZE event; the
// test does not call initScreen() again itself.
TEST_F(ScreenSetup, AFullScreenStageOfANewSizeIsFittedAgain) {
    fullScreen(1920, 1080);
    app.stage()->setDisplayState(platform::Stage::NORMAL);
    root->init();
    ASSERT_EQ(root->scaleX(), 2.25);
    // Changes the reported screen and the stage together, then sends the event by hand. With just
    // one of the two changed, the stage would look like a window smaller or larger than its
    // screen.
    auto resize = [&](double w, double h) {
        Capabilities::overrideScreen(Capabilities::Screen{w, h, 96});
        app.stage()->stageWidth = static_cast<std::int32_t>(w);
        app.stage()->stageHeight = static_cast<std::int32_t>(h);
        platform::Event e(platform::Event::RESIZE);
        app.stage()->dispatchEvent(e);
    };
    // A resolution change: the root is fitted to the new screen.
    resize(1280, 720);
    // 720 / 480 = 1.5, so the fit was made from the game's 480 and the new height, not on top of
    // the old 2.25.
    EXPECT_EQ(root->scaleX(), 1.5);
    EXPECT_EQ(root->scaleY(), 1.5);
    // The same size again changes nothing; a window keeps its set-up.
    resize(1280, 720);
    EXPECT_EQ(root->scaleX(), 1.5);
    app.stage()->setDisplayState(platform::Stage::NORMAL);
    // Full screen, this size would give 900 / 480 = 1.875. The scale staying at 1.5 shows that the
    // event was left alone in a window.
    resize(1600, 900);
    EXPECT_EQ(root->scaleX(), 1.5);
}

// A full-screen request the window system did not honour leaves the window
// smaller than the screen: the fit is made for the window, so nothing of the
// scene falls outside it.
TEST_F(ScreenSetup, AFullScreenWindowSmallerThanTheScreenIsFittedAsTheScreen) {
    struct Case {
        std::int32_t windowW, windowH;
        Transform expected;
    };
    const Case cases[] = {
        // The window left at its own size: 4:3 is not wide, one to one.
        {640, 480, {0, 0, 1, 1, 640, 480, 640, 480, 1, "1x", false, false}},
        // A 16:9 window of 1280 x 720 widens the stage as such a screen would.
        {1280, 720, {0, 0, 1.5, 1.5, 1280, 720, 854, 480, 1, "1x", false, false}},
        // The screen's size: the screen's fit.
        {1920, 1080, {0, 0, 2.25, 2.25, 1920, 1080, 854, 480, 1, "1x", false, false}},
    };
    for (const Case& c : cases) {
        MyAssets::resetSettings();
        fullScreen(1920, 1080);
        // Written after fullScreen(), so the screen still reports 1920 x 1080 while the stage has
        // the window's size. For 1280 x 720 the fit is 720 / 480 = 1.5 and the stage width 1280 /
        // 1.5 = 853.3, rounded up to 854.
        app.stage()->stageWidth = c.windowW;
        app.stage()->stageHeight = c.windowH;
        testsupport::TraceCapture trace;
        root->initScreen(true);
        EXPECT_EQ(transform(), c.expected) << c.windowW << " x " << c.windowH;
        // The notice must appear for the two smaller windows and must be absent when window and
        // screen agree, so both sides are compared as bools.
        EXPECT_EQ(trace.contains("fitting to the stage"), c.windowW != 1920) << c.windowW << " x " << c.windowH;
        EXPECT_TRUE(trace.contains("Screen Width: " + std::to_string(c.windowW)));
    }
}

// The engine scale of 2 is the mark of the windowed path. The engine is still made once, so making
// it does not depend on full screen.
TEST_F(ScreenSetup, InitWithoutFullScreenStaysWindowed) {
    MyAssets::startInFullScreen = false;
    root->init();
    EXPECT_EQ(app.stage()->displayState(), platform::Stage::NORMAL);
    EXPECT_EQ(Engine::SCALE, 2);
    EXPECT_EQ(root->enginesMade, 1);
}

// Methods reached by name take their arguments as a list of Dynamic values, so both the conversion
// of the flag and its default are checked through the results of a real run.
TEST_F(ScreenSetup, InitScreenIsCallableByName) {
    fullScreen(1920, 1080);
    runtime::Ref<runtime::Object> self(root);
    runtime::reflect::callMethod(self, "initScreen", std::vector<runtime::Dynamic>{runtime::Dynamic(true)});
    EXPECT_EQ(root->scaleX(), 2.25);
    // The argument is optional and means false: a windowed run.
    MyAssets::resetSettings();
    // The stage must be back at its window size before the second call: a stage width other than
    // the one in the settings is measured even when the argument is false.
    app.stage()->setDisplayState(platform::Stage::NORMAL);
    runtime::reflect::callMethod(self, "initScreen", {});
    // The full-screen run had chosen "1x", so "2x" can come only from the call without an
    // argument.
    EXPECT_EQ(Engine::IMG_BASE, "2x");
    for (const char* name : {"onAdded", "init", "onKeyDown", "initServices", "initScreen"})
        EXPECT_TRUE(runtime::reflect::boundMethod(self, name)) << name;
    EXPECT_TRUE(runtime::reflect::hasStatic(Universal::staticClass(), "main"));
}

// ---- the three steps on plain values ----

struct FitCase {
    // Becomes the test's name, so the same rule holds as for ScreenCase: unique, and just letters,
    // digits and underscores.
    const char* name;
    screenfit::Size screen;
    screenfit::Settings settings;
    // Input that stands for an earlier run. When true, a wide screen must leave the fits as they
    // are, since they have already been traded.
    bool fitsExchangedBefore;
    double resolutionX, resolutionY;  // 0: the screen's
    // chooseScale
    bool wide;
    screenfit::Handheld handheld;
    // The theoretical scale is what the screen would allow, the scale is that value held down by
    // maxScale. On 1366 x 768 the height allows 768 / 480 = 1.6 and the row expects the step below
    // it, 1.5.
    double theoretical, scale;
    const char* imageBase;
    // The fits after the choice; what the game asked for is in the settings above. The two pairs
    // differ exactly when a trade took place.
    bool fit1, fit2;
    // fit and centre
    double scaleX, scaleY;
    screenfit::Size clip, stage;
    double x, y;
    // The lines that fit() hands back, in order. Stretching and a stage of -1 give the algorithm's
    // line alone, without the three about the device.
    std::vector<std::string> trace;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// The game's settings as a plain value, so these tests need neither the statics nor a window.
screenfit::Settings landscapeGame(bool fit3 = true, double maxScale = 1) {
    screenfit::Settings s;
    s.stage = {640, 480};
    s.scaleToFit3 = fit3;
    s.maxScale = maxScale;
    return s;
}

// Starts from the landscape settings and keeps their maxScale of 1. On 1080 x 1920 both axes
// agree: 1080 / 360 = 3 and 1920 / 640 = 3.
screenfit::Settings portraitGame(bool fit3 = true) {
    screenfit::Settings s = landscapeGame(fit3);
    s.stage = {360, 640};
    s.landscape = false;
    return s;
}

// Takes its settings by value and returns the changed copy, like the two helpers below, so that
// calls can be nested inside a table row.
screenfit::Settings withFits(screenfit::Settings s, bool fit1, bool fit2) {
    s.scaleToFit1 = fit1;
    s.scaleToFit2 = fit2;
    return s;
}

screenfit::Settings withStage(screenfit::Settings s, screenfit::Size stage) {
    s.stage = stage;
    return s;
}

// Fit 3 stays on in the row that uses this, so the row also shows that stretching goes before fit
// 3.
screenfit::Settings stretched(screenfit::Settings s) {
    s.stretchToFit = true;
    return s;
}

using H = screenfit::Handheld;
const char* kInteger = "Algorithm: No Scaling (Integer Scaling)";
// The line for fit 3. With maxScale 4 on 2560 x 1440 the engine's own 1440 / 480 = 3 fills the
// height, the root stays at 1, and the stage widens to 2560 / 3, rounded up to 854.
const char* kFull = "Algorithm: Scale to Fit (Full Screen)";

// clang-format off
const FitCase kFits[] = {
    // Desktops, landscape game of 640 x 480.
    {"Desktop1920x1080ScaleToFit3", {1920, 1080}, landscapeGame(), false, 0, 0,
     true, H::None, 2, 1, "1x", false, false, 2.25, 2.25, {1920, 1080}, {854, 480}, 0, 0,
     {"Screen Resolution X: 1920", "Screen Resolution Y: 1080", "Device Landscape: true", kFull}},
    {"Desktop1280x720Integer", {1280, 720}, landscapeGame(false), false, 0, 0,
     true, H::None, 1.5, 1, "1x", false, false, 2, 2, {640, 480}, {640, 480}, 0, -120,
     {"Screen Resolution X: 1280", "Screen Resolution Y: 720", "Device Landscape: true", kInteger}},
    {"Desktop1366x768Integer", {1366, 768}, landscapeGame(false), false, 0, 0,
     true, H::None, 1.5, 1, "1x", false, false, 2, 2, {640, 480}, {640, 480}, 43, -96,
     {"Screen Resolution X: 1366", "Screen Resolution Y: 768", "Device Landscape: true", kInteger}},
    {"Desktop1280x1024IsNotWide", {1280, 1024}, landscapeGame(false), false, 0, 0,
     false, H::None, 2, 1, "1x", false, false, 2, 2, {640, 480}, {640, 480}, 0, 32,
     {"Screen Resolution X: 1280", "Screen Resolution Y: 1024", "Device Landscape: true", kInteger}},
    {"Desktop2560x1440MaxScale4", {2560, 1440}, landscapeGame(true, 4), false, 0, 0,
     true, H::None, 3, 3, "3x", false, false, 1, 1, {2560, 1440}, {854, 480}, 0, 0,
     {"Screen Resolution X: 2560", "Screen Resolution Y: 1440", "Device Landscape: true", kFull}},
    // maxScale 4 and no fit: the scaled stage as it is, centred.
    {"Desktop1920x1080MaxScale4Unscaled", {1920, 1080}, landscapeGame(false, 4), false, 0, 0,
     true, H::None, 2, 2, "2x", false, false, 1, 1, {1280, 960}, {640, 480}, 320, 60,
     {"Screen Resolution X: 1920", "Screen Resolution Y: 1080", "Device Landscape: true", kInteger}},
    {"Desktop1280x720MaxScale4Unscaled", {1280, 720}, landscapeGame(false, 4), false, 0, 0,
     true, H::None, 1.5, 1.5, "1.5x", false, false, 1, 1, {960, 720}, {640, 480}, 160, 0,
     {"Screen Resolution X: 1280", "Screen Resolution Y: 720", "Device Landscape: true", kInteger}},
    // A screen smaller than the stage: the whole factor stays 1.
    {"SmallWindowIntegerFactorIsAtLeastOne", {600, 400}, landscapeGame(false), false, 0, 0,
     true, H::None, 1, 1, "1x", false, false, 1, 1, {640, 480}, {640, 480}, -20, -40,
     {"Screen Resolution X: 600", "Screen Resolution Y: 400", "Device Landscape: true", kInteger}},
    // A window measured on a larger desktop: the device's resolution is traced and bounds fit 3.
    {"Window1280x960OnADesktop", {1280, 960}, landscapeGame(), false, 1920, 1080,
     false, H::None, 2, 1, "1x", false, false, 2, 2, {1280, 960}, {640, 480}, 0, 0,
     {"Screen Resolution X: 1920", "Screen Resolution Y: 1080", "Device Landscape: true", kFull}},
    {"StretchToFit", {1920, 1080}, stretched(landscapeGame()), false, 0, 0,
     true, H::None, 2, 1, "1x", false, false, 3, 2.25, {640, 480}, {640, 480}, 0, 0,
     {"Algorithm: Stretch to Fit"}},
    {"StageOfTheScreen", {1920, 1080}, withStage(landscapeGame(), {-1, -1}), false, 0, 0,
     true, H::None, 3, 1, "1x", false, false, 3, 3, {640, 360}, {640, 360}, 0, 0,
     {"Algorithm: Full Screen"}},
    // Phones and tablets.
    {"PhonePortrait1080x1920", {1080, 1920}, portraitGame(), false, 0, 0,
     false, H::None, 3, 1, "1x", false, false, 3, 3, {1080, 1920}, {360, 640}, 0, 0,
     {"Screen Resolution X: 1080", "Screen Resolution Y: 1920", "Device Landscape: false", kFull}},
    {"PhonePortrait1170x2532Integer", {1170, 2532}, portraitGame(false), false, 0, 0,
     true, H::None, 3, 1, "1x", false, false, 3, 3, {360, 640}, {360, 640}, 45, 306,
     {"Screen Resolution X: 1170", "Screen Resolution Y: 2532", "Device Landscape: false", kInteger}},
    {"PortraitGameOnALandscapeScreenFit1", {1920, 1080}, withFits(portraitGame(false), true, false), false, 0, 0,
     false, H::None, 3, 1, "1x", true, false, 1.6875, 1.6875, {360, 640}, {360, 640}, 656.25, 0,
     {"Screen Resolution X: 1920", "Screen Resolution Y: 1080", "Device Landscape: true", "Algorithm: Scale to Fit (Letterbox)"}},
    {"Tablet2048x1536Integer", {2048, 1536}, landscapeGame(false), false, 0, 0,
     false, H::TabletIOS, 3, 1, "1x", false, false, 3, 3, {640, 480}, {640, 480}, 64, 48,
     {"Screen Resolution X: 2048", "Screen Resolution Y: 1536", "Device Landscape: true", kInteger}},
    {"Phone960x640Integer", {960, 640}, withStage(landscapeGame(false, 2), {480, 320}), false, 0, 0,
     false, H::StandardIOS, 2, 2, "2x", false, false, 1, 1, {960, 640}, {480, 320}, 0, 0,
     {"Screen Resolution X: 960", "Screen Resolution Y: 640", "Device Landscape: true", kInteger}},
    // A wide screen trades fit 1 and fit 2, once per run.
    {"WideFit1BecomesFit2", {2532, 1170}, withFits(landscapeGame(false), true, false), false, 0, 0,
     true, H::None, 2, 1, "1x", false, true, 2.4375, 2.4375, {640, 480}, {640, 480}, 486, 0,
     {"Screen Resolution X: 2532", "Screen Resolution Y: 1170", "Device Landscape: true", "Algorithm: Scale to Fit (Letterbox)"}},
    {"WideFit2BecomesFit1", {2532, 1170}, withFits(landscapeGame(false), false, true), false, 0, 0,
     true, H::None, 2, 1, "1x", true, false, 2532.0 / 640, 2532.0 / 640, {640, 480}, {640, 480},
     0, (1170 - 2532.0 / 640 * 480) * 0.5, {"Screen Resolution X: 2532", "Screen Resolution Y: 1170", "Device Landscape: true", "Algorithm: Scale to Fit (Fill)"}},
    {"WideAfterTheTradeKeepsFit2", {2532, 1170}, withFits(landscapeGame(false), false, true), true, 0, 0,
     true, H::None, 2, 1, "1x", false, true, 2.4375, 2.4375, {640, 480}, {640, 480}, 486, 0,
     {"Screen Resolution X: 2532", "Screen Resolution Y: 1170", "Device Landscape: true", "Algorithm: Scale to Fit (Letterbox)"}},
};
// clang-format on

class ScreenFitSteps : public ::testing::TestWithParam<FitCase> {};

// Runs the three steps as a chain: the choice goes into fit(), and its result into centre(). The
// checks do not stop the test, so look at the first one that fails; the later ones may just follow
// from it.
TEST_P(ScreenFitSteps, ChooseFitAndCentre) {
    const FitCase& c = GetParam();
    const screenfit::ScaleChoice choice = screenfit::chooseScale(c.screen, c.settings, c.fitsExchangedBefore);
    EXPECT_EQ(choice.wide, c.wide);
    EXPECT_EQ(choice.handheld, c.handheld);
    EXPECT_EQ(choice.theoretical, c.theoretical);
    EXPECT_EQ(choice.scale, c.scale);
    EXPECT_EQ(choice.imageBase, c.imageBase);
    EXPECT_EQ(choice.scaleToFit1, c.fit1);
    EXPECT_EQ(choice.scaleToFit2, c.fit2);
    // Traded now or before.
    EXPECT_EQ(choice.fitsExchanged, c.fitsExchangedBefore || c.fit1 != c.settings.scaleToFit1);

    // One row sets its own resolution, the 1280 x 960 window on a desktop. Its trace names 1920 x
    // 1080, while its scale of 2 comes from the window, 960 / 480.
    const double resX = c.resolutionX > 0 ? c.resolutionX : c.screen.width;
    const double resY = c.resolutionY > 0 ? c.resolutionY : c.screen.height;
    const screenfit::Fit fit = screenfit::fit(c.screen, resX, resY, c.settings, choice);
    // Allows a few units in the last place, because factors such as 2532 / 640 have no exact
    // binary form. Clip and stage are whole numbers and are compared exactly.
    EXPECT_DOUBLE_EQ(fit.scaleX, c.scaleX);
    EXPECT_DOUBLE_EQ(fit.scaleY, c.scaleY);
    EXPECT_EQ(fit.clip.width, c.clip.width);
    EXPECT_EQ(fit.clip.height, c.clip.height);
    EXPECT_EQ(fit.stage.width, c.stage.width);
    EXPECT_EQ(fit.stage.height, c.stage.height);
    EXPECT_EQ(fit.trace, c.trace);

    // Half of what the picture leaves free: at 2.4375 the 640 wide stage covers 1560 of 2532, so x
    // is (2532 - 1560) / 2 = 486. A picture larger than the screen gets a negative offset.
    const screenfit::Offset offset = screenfit::centre(c.screen, fit);
    EXPECT_DOUBLE_EQ(offset.x, c.x);
    EXPECT_DOUBLE_EQ(offset.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitSteps, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

// The scene the command line asks for travels with the root that makes the
// engine: a root made without one starts on the game's first scene, whatever
// an earlier root was told; the rest of the definition is the settings' when
// the engine is made (after the screen setup fixed the stage size).
TEST(UniversalEngineDef, TheRootsFirstSceneComesBeforeTheSettingAndNothingCarriesIt) {
    // This test does not use the ScreenSetup fixture, so it has to reset the shared settings
    // itself, here and at its end.
    MyAssets::resetSettings();
    // engineDef() is read back below after writes to the fields of MyAssets, so that class is
    // named as the source of the settings first.
    quarvel::GameSettings::use(MyAssets::staticClass().name());
    MyAssets::initSceneID = 4;
    EXPECT_EQ(runtime::make<Universal>()->engineDef().firstScene, 4);

    // Kept in a variable, because the checks further down need the same root after other roots
    // were made and the settings were changed.
    const auto told = runtime::make<Universal>(29);
    EXPECT_EQ(told->engineDef().firstScene, 29);
    EXPECT_EQ(runtime::make<Universal>()->engineDef().firstScene, 4);
    // Scene 0 is a scene like the others and must not be taken for "no scene given", which would
    // lead to the 4 of the settings.
    EXPECT_EQ(runtime::make<Universal>(0)->engineDef().firstScene, 0);

    // Changed after the root was made: the definition must show 812, so the stage width is read
    // when engineDef() is called, while the scene stays the 29 given at construction.
    MyAssets::stageWidth = 812;
    EXPECT_EQ(told->engineDef().stageWidth, 812);
    EXPECT_EQ(told->engineDef().firstScene, 29);

    MyAssets::resetSettings();
    quarvel::GameSettings::use("");
}

}  // namespace
