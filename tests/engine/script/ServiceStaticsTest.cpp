// The URL statics against a local HTTP server, the browser statics, images
// from URLs, the fixed answers of the outside-service statics and the
// native-event registrations.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/script/ScriptServices.h"
#include "engine/event/EventMaster.h"
#include "engine/event/NativeListener.h"
#include "engine/event/QuarvelEvent.h"
#include "platform/assets/Assets.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/display/BitmapData.h"
#include "platform/net/Browser.h"
#include "runtime/ClassBuilder.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using testsupport::LocalHttpServer;

namespace {

// Fixture that gives each test its own Engine and replaces the browser launcher with one that
// notes the command and reports success. No real browser starts, and a test can check what would
// have been run through `launched`.
class ServiceStaticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
        // The lambda captures `this` and is kept by the platform layer, so it must not outlive the
        // fixture; TearDown replaces it with null for that reason.
        platform::setBrowserLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        // The launcher and the share address are set through free functions, not on the engine, so
        // both are put back here. Otherwise the next test would start with this test's values, and
        // BrowserOpensWebPagesAndTheSharePageIsASetting expects to begin with an empty address.
        platform::setBrowserLauncher(nullptr);
        services::setShareAddress("");
        cleanUp(engine);
    }

    // Drains the main-thread queue and runs the engine's timed tasks, one
    // 10 ms step at a time, until `done` or five seconds have passed.
    bool runUntil(const std::function<bool()>& done, int atLeastSteps = 0) {
        // The steady clock does not move when the system time is changed, so the five-second limit
        // holds.
        const auto t0 = std::chrono::steady_clock::now();
        // Each pass drains first and asks `done` second, so an answer already in the queue counts
        // at once. `done` is not asked before pass `atLeastSteps`: with 50, fifty sleeps of 10 ms
        // come first, which is at least 500 ms.
        for (int step = 0;; ++step) {
            platform::MainThreadQueue::drain();
            if (step >= atLeastSteps && done()) return true;
            // Checked after `done`, so a condition met on the last pass still wins. Returning
            // false lets the caller's ASSERT_TRUE end the test instead of hanging when an answer
            // never comes.
            if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(5)) return false;
            engine->updateTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // A handler recording the events it gets.
    Dynamic recorder(std::vector<Dynamic>& into) {
        // The handler holds a reference to `into`, so the vector must stay alive for as long as
        // the handler may still be called.
        return Dynamic(runtime::fn([&into](runtime::Args a) {
            into.push_back(runtime::arg(a, 0));
            return Dynamic();
        }));
    }
    // Gives null for a value that is not an object, so nested reads such as the target's data end
    // in a failed comparison, not in a null dereference.
    static Dynamic field(const Dynamic& o, const char* name) {
        return o.isObject() ? runtime::reflect::getField(o.objectValue(), name) : Dynamic();
    }

    Ref<Engine> engine;
    // One entry per launch, in call order; each entry is the whole argument list, program name
    // first.
    std::vector<std::vector<std::string>> launched;
};

// Calls a Script static the way a lookup by name does, not through the C++ signature. An unknown
// name, or a static that is not a function, throws, so a misspelt name fails the test instead of
// passing as a null answer.
Dynamic serviceStatic(const char* name, std::vector<Dynamic> args = {}) {
    const runtime::Static* s = Script::staticClass().findStatic(name);
    if (!s || !s->isFunction()) throw std::runtime_error(std::string("no static ") + name);
    return s->invoke(args);
}

}  // namespace

TEST_F(ServiceStaticsTest, VisitWithoutHandlerTracesTheAnswer) {
    LocalHttpServer server(LocalHttpServer::ok("hello there"));
    testsupport::TraceCapture trace;
    // The null handler selects the default one, which writes the answer to the trace.
    Script::visitURL(server.url("/page?x=1"), Dynamic());
    ASSERT_TRUE(runUntil([&] { return trace.contains("Visited URL: "); }));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Visited URL: hello there"}));
    // `rfind` with position 0 matches only at the start, so this tests that the request begins
    // with the given line. The query string must be part of it.
    EXPECT_EQ(server.lastRequest().rfind("GET /page?x=1 HTTP/1.1\r\n", 0), 0u) << server.lastRequest();

    // By name, with the handler left out.
    trace.clear();
    serviceStatic("visitURL", {Dynamic(server.url("/again"))});
    // The trace was cleared just before, so the first visit's line cannot end this wait. The text
    // itself is compared on the next line.
    ASSERT_TRUE(runUntil([&] { return !trace.lines().empty(); }));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Visited URL: hello there"}));
}

TEST_F(ServiceStaticsTest, HandlersGetTheCompletionEvent) {
    LocalHttpServer server(LocalHttpServer::ok("{\"score\":3}"));
    std::vector<Dynamic> events;
    Script::visitURL(server.url("/data"), recorder(events));
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(field(events[0], "type").toString(), "complete");
    EXPECT_EQ(field(events[0], "data").toString(), "{\"score\":3}");
    EXPECT_EQ(field(events[0], "status").toInt(), 200);
    // The same text is reachable twice: on the event itself and on the event's target.
    EXPECT_EQ(field(field(events[0], "target"), "data").toString(), "{\"score\":3}");

    // The default handler reads the data through the event's target.
    testsupport::TraceCapture trace;
    // Called directly with the recorded event. The trace starts only now, so the single line comes
    // from this call and not from the visit above.
    Script::defaultURLHandler(events[0]);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Visited URL: {\"score\":3}"}));
}

// Two posts share one event list, so the second wait looks for a size of 2, not merely for a list
// that is not empty.
TEST_F(ServiceStaticsTest, PostSendsTheVariablesOrNone) {
    LocalHttpServer server(LocalHttpServer::ok("stored"));
    std::vector<Dynamic> events;
    Script::postToURL(server.url("/submit"), Dynamic("name=Ann Lee&score=12"), recorder(events));
    ASSERT_TRUE(runUntil([&] { return events.size() == 1; }));
    // Copied before the second post, after which `lastRequest` gives the other request.
    const std::string withData = server.lastRequest();
    EXPECT_EQ(withData.rfind("POST /submit HTTP/1.1\r\n", 0), 0u) << withData;
    EXPECT_NE(withData.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos) << withData;
    // The body starts four characters after the start of the blank-line separator. The space in
    // "Ann Lee" travels as %20, while the = and & between the variables stay as they are.
    EXPECT_EQ(withData.substr(withData.find("\r\n\r\n") + 4), "name=Ann%20Lee&score=12");

    // Null variables still make a POST, only with an empty body, and the handler is called as
    // usual.
    Script::postToURL(server.url("/empty"), Dynamic(), recorder(events));
    ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
    const std::string bare = server.lastRequest();
    EXPECT_EQ(bare.rfind("POST /empty HTTP/1.1\r\n", 0), 0u) << bare;
    EXPECT_EQ(bare.substr(bare.find("\r\n\r\n") + 4), "");
    EXPECT_EQ(field(events[1], "data").toString(), "stored");
}

TEST_F(ServiceStaticsTest, AnAnswerAfterTheCloseStillReachesTheHandler) {
    LocalHttpServer server(LocalHttpServer::ok("late"));
    // Keeps the answer to this path back until `release`, so the test decides which comes first,
    // the close or the answer.
    server.hold("/slow");
    std::vector<Dynamic> events;
    Script::postToURL(server.url("/slow"), Dynamic("a=1"), recorder(events));
    ASSERT_EQ(engine->tasks->length(), 1);  // the close, 500 ms later
    // Past the close: the task has run and gone, and no answer has come yet.
    ASSERT_TRUE(runUntil([&] { return engine->tasks->length() == 0; }, 50));
    // The wait above looked at the task list only after at least 500 ms of sleeping. The list
    // being empty while no event has arrived shows that the close came before the answer.
    EXPECT_TRUE(events.empty());
    // Only now can the answer come. It must still reach the handler although the close task has
    // finished.
    server.release("/slow");
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    EXPECT_EQ(field(events[0], "data").toString(), "late");
}

TEST_F(ServiceStaticsTest, RefusedURLsAreTracedAtOnceAndSendNothing) {
    LocalHttpServer server;
    // Other schemes, an empty string, a space inside the address, and a line break that would
    // otherwise add a header line to the request.
    const std::vector<std::string> refused = {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://host/x",
                                              "http://host/a b", "http://host/\r\nX: y"};
    for (const std::string& url : refused) {
        // The event list and the trace are made anew for each address, so the counts below belong
        // to that address alone.
        std::vector<Dynamic> events;
        testsupport::TraceCapture trace;
        Script::visitURL(url, recorder(events));
        Script::postToURL(url, Dynamic("a=1"), recorder(events));
        Script::openURLInBrowser(url);
        // One message for each of the three calls. It is compared before any queue is drained, so
        // the refusal has to be traced during the call itself.
        EXPECT_EQ(trace.messages(), (std::vector<std::string>(3, "Cannot open URL."))) << url;
        // The condition is true from the start, so the minimum of 5 sets the length: six drains
        // and five task updates, enough turns for a wrongly queued handler call to show up.
        EXPECT_TRUE(runUntil([] { return true; }, 5));
        EXPECT_TRUE(events.empty()) << url;
    }
    // Checked after the loop, so these cover every address in the list: no browser launch, no
    // pending close task and no request.
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(engine->tasks->length(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServiceStaticsTest, BrowserOpensWebPagesAndTheSharePageIsASetting) {
    Script::openURLInBrowser("https://example.org/page?q=1");
    ASSERT_EQ(launched.size(), 1u);
    // The address is a separate argument of the command, not text joined into one command line.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/page?q=1"}));

    // No address by default: nothing is opened.
    testsupport::TraceCapture trace;
    EXPECT_EQ(services::shareAddress(), "");
    Script::simpleTweet("I won", "https://game.example/play");
    EXPECT_EQ(launched.size(), 1u);
    // Only the number of lines is checked: a missing share address is reported, not passed over in
    // silence.
    EXPECT_EQ(trace.lines().size(), 1u);

    services::setShareAddress("https://share.example/");
    serviceStatic("simpleTweet", {Dynamic("I won & more"), Dynamic("https://game.example/play")});
    ASSERT_EQ(launched.size(), 2u);
    // Text and link are joined with a space and then escaped as one value. The & becomes %26; left
    // bare it would end the status parameter and cut off " more" and the link.
    EXPECT_EQ(launched[1][1], "https://share.example/home?status=I%20won%20%26%20more%20https%3A%2F%2Fgame.example%2Fplay");

    // An address that is not a web page opens nothing.
    services::setShareAddress("file:///tmp");
    trace.clear();
    Script::simpleTweet("x", "y");
    // Still the two launches from before: the refused address added none.
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Cannot open URL."}));
}

TEST_F(ServiceStaticsTest, TheAnswerTraceIsCappedAndEscaped) {
    testsupport::TraceCapture trace;
    // Fifteen bytes that include five control characters, followed by 5000 plain ones, so both the
    // escaping and the cap are exercised by one answer.
    std::string body = "line1\nline2\r\t\x01\x7f";
    body += std::string(5000, 'x');
    LocalHttpServer server(LocalHttpServer::ok(body));
    Script::visitURL(server.url("/big"), Dynamic());
    ASSERT_TRUE(runUntil([&] { return !trace.lines().empty(); }));
    ASSERT_EQ(trace.lines().size(), 1u);
    const std::string line = trace.messages()[0];
    // Line feed, return and tab get their short escapes, other control bytes two upper-case hex
    // digits. The trace therefore stays one line whatever the server sends.
    EXPECT_EQ(line.rfind("Visited URL: line1\\nline2\\r\\t\\x01\\x7F", 0), 0u) << line.substr(0, 60);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The 100 spare characters leave room for the "Visited URL: " prefix, the longer escapes and
    // the closing note about the bytes left out.
    EXPECT_LT(line.size(), services::kTracedAnswerBytes + 100);
    EXPECT_NE(line.find("more bytes)"), std::string::npos);

    // A cut never splits a character.
    const std::string text = std::string(9, 'a') + "\xC3\xA9" + "b";
    // The text has 12 bytes: nine a's, one two-byte character and b. A limit of 10 falls inside
    // the two-byte character, so the cut moves back to 9 and leaves 3 bytes; a limit of 11 keeps
    // the character and leaves 1.
    EXPECT_EQ(services::traceSafe(text, 10), std::string(9, 'a') + " ... (3 more bytes)");
    EXPECT_EQ(services::traceSafe(text, 11), std::string(9, 'a') + "\xC3\xA9 ... (1 more bytes)");
    // Text within the limit comes back without a note.
    EXPECT_EQ(services::traceSafe("short"), "short");
}

TEST_F(ServiceStaticsTest, ImagesFromURLs) {
    platform::Image img;
    img.width = 3;
    img.height = 2;
    // Row by row as 0xAARRGGBB, so the pixel at (x, y) is entry y * 3 + x.
    img.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu, 0xFF000000u, 0xFF123456u};
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    // The PNG answers every path that has no answer of its own; /missing.png gets one on the next
    // line.
    LocalHttpServer server(LocalHttpServer::ok(std::string(png->begin(), png->end())));
    server.answer("/missing.png", LocalHttpServer::ok("gone", "404 Not Found"));
    std::vector<Dynamic> images;
    Script::loadImageFromURL(server.url("/pic.png"), recorder(images));
    ASSERT_TRUE(runUntil([&] { return !images.empty(); }));
    auto bitmap = images[0].as<platform::BitmapData>();
    // Stops the test here if the handler got something other than a bitmap, before the pointer is
    // used.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 3);
    EXPECT_EQ(bitmap->height(), 2);
    // (2, 0) is entry 2 and (2, 1) is entry 5, the last one. Reading the ends of both rows would
    // show swapped axes or swapped colour channels.
    EXPECT_EQ(bitmap->getPixel32(2, 0), 0xFF0000FFu);
    EXPECT_EQ(bitmap->getPixel32(2, 1), 0xFF123456u);

    // Failures: one trace line each, and no call.
    testsupport::TraceCapture trace;
    Script::loadImageFromURL(server.url("/missing.png"), recorder(images));
    Script::loadImageFromURL("file:///etc/passwd", recorder(images));
    // The 404 comes back over the network, so the test has to wait for it. The checks use
    // `contains` and do not depend on the order of the two lines.
    ASSERT_TRUE(runUntil([&] { return trace.lines().size() >= 2; }));
    // Still only the picture from the first load.
    EXPECT_EQ(images.size(), 1u);
    EXPECT_EQ(trace.lines().size(), 2u);
    EXPECT_TRUE(trace.contains("Cannot load an image from the URL file:///etc/passwd"));
    EXPECT_TRUE(trace.contains("/missing.png: "));
}

TEST_F(ServiceStaticsTest, OutsideServicesAnswerFixedValues) {
    struct Case {
        const char* name;
        std::vector<Dynamic> args;
        Dynamic want;
    };
    const std::vector<Case> answers = {
        {"kongregateIsGuest", {}, Dynamic(true)},
        {"kongregateGetUsername", {}, Dynamic("Guest")},
        {"kongregateGetUserID", {}, Dynamic(0)},
        {"gameCenterIsAuthenticated", {}, Dynamic(false)},
        {"gameCenterGetPlayerName", {}, Dynamic("None")},
        {"gameCenterGetPlayerID", {}, Dynamic("None")},
        {"getGPGConnectionInfo", {Dynamic(2)}, Dynamic(false)},
        {"gameURL", {}, Dynamic("")},
    };
    // Type and value are compared separately, so an answer of 0 cannot stand in for false,
    // whatever the equality of Dynamic allows.
    for (const Case& c : answers) {
        Dynamic got = serviceStatic(c.name, c.args);
        EXPECT_EQ(got.type(), c.want.type()) << c.name;
        EXPECT_EQ(got, c.want) << c.name;
    }
    Dynamic quests = serviceStatic("getCompletedGPGQuests");
    ASSERT_TRUE(quests.isArray());
    EXPECT_EQ(quests.asArray()->length(), 0);
    // Each call makes a new array, so a script that changes its list does not change what the next
    // caller gets. The first array is still held here, so the two cannot share an address.
    EXPECT_NE(quests.asArray(), serviceStatic("getCompletedGPGQuests").asArray());

    // The rest accept anything and give nothing.
    testsupport::TraceCapture trace;
    // A string, a fraction, a null and an array, passed alike to every name below, whatever
    // parameters it declares.
    const std::vector<Dynamic> junk = {Dynamic("a"), Dynamic(2.5), Dynamic(), Dynamic(make<Array>())};
    for (const char* name :
         {"newgroundsShowAd", "newgroundsSetMedalPosition", "newgroundsUnlockMedal", "newgroundsSubmitScore",
          "newgroundsShowScore", "newgroundsHelper", "kongregateInitAPI", "kongregateSubmitStat",
          "initGooglePlayGames", "stopGooglePlayGames", "showGPGAchievements", "showGPGLeaderboards",
          "showGPGLeaderboard", "showGPGQuests", "unlockGPGAchievement", "incrementGPGAchievement",
          "submitGPGScore", "updateGPGEvent", "gameCenterInitialize", "gameCenterShowLeaderboard",
          "gameCenterShowAchievements", "gameCenterSubmitScore", "gameCenterSubmitAchievement",
          "gameCenterResetAchievements", "gameCenterShowBanner", "showAlert", "vibrate", "showKeyboard",
          "hideKeyboard", "setKeyboardText", "setIconBadgeNumber"})
        EXPECT_TRUE(serviceStatic(name, junk).isNull()) << name;
    // Doing nothing includes writing no trace line and opening no browser page.
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(ServiceStaticsTest, NativeListenersJoinTheSceneList) {
    auto script = make<SceneScript>();
    std::vector<std::string> calls;
    // Makes a handler that records its name and its first argument, or empty brackets when called
    // without arguments. That makes the two calling styles visible in the expected list below.
    auto note = [&calls](const char* who) {
        return Dynamic(runtime::fn([&calls, who](runtime::Args a) {
            calls.push_back(std::string(who) + "(" + (a.empty() ? std::string() : a[0].toString()) + ")");
            return Dynamic();
        }));
    };
    script->addMobileKeyboardListener(QuarvelEvent::KEYBOARD_DONE, note("keyboard"));
    std::vector<Dynamic> byName{Dynamic(QuarvelEvent::AD_LOADED), note("ad")};
    // Registered by name, while the other two use the C++ methods; all three must end up in the
    // same list.
    runtime::reflect::callMethod(script, "addMobileAdListener", byName);
    script->addGameCenterListener(QuarvelEvent::GAME_CENTER_READY, note("centre"));
    // The script was made without being handed the engine, yet its listeners land in this engine's
    // list.
    ASSERT_EQ(engine->nativeListeners->length(), 3);
    // In the order of the registrations above, since entry i is compared with family i.
    const std::int32_t families[] = {EventMaster::TYPE_KEYBOARD, EventMaster::TYPE_ADS, EventMaster::TYPE_GAMECENTER};
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(engine->nativeListeners->get(i).as<NativeListener>()->metaType, families[i]);

    // Nothing is called until events are checked; then each by its family and type.
    auto events = make<EventMaster>();
    events->addKeyboardEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::KEYBOARD_DONE, "typed")));
    events->addKeyboardEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::KEYBOARD_SHOW, "no")));
    // The type fits the keyboard listener and the family fits the game-centre listener, but
    // neither has both, so no handler may run.
    events->addGameCenterEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::KEYBOARD_DONE, "wrong family")));
    events->addAdEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::AD_LOADED, "ignored")));
    EXPECT_TRUE(calls.empty());
    for (const Dynamic& l : engine->nativeListeners->items) l.as<NativeListener>()->checkEvents(events);
    // The keyboard handler receives the event's data, the ad handler is called with no argument
    // even though its event carries "ignored". The order is that of the listener list.
    EXPECT_EQ(calls, (std::vector<std::string>{"keyboard(typed)", "ad()"}));
}
