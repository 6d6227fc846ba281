/*
 * Checks web requests, image loading and the opening of links, with servers on the local machine
 * in place of the outside network. A test gives a URLRequest to a loader, watch counts the
 * resulting events in an Outcome, and drainUntil runs the MainThreadQueue until one arrives.
 * Success and failure both take that path, so even a URL refused outright is reported through a
 * drain and not from inside the load call. The browser test needs no server: it swaps in a
 * launcher that records its arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/Browser.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/URLLoader.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TraceCapture.h"

using namespace platform;
using runtime::make;
using runtime::Ref;

namespace {

using testsupport::LocalHttpServer;

std::string httpOk(const std::string& body, const std::string& status = "200 OK") {
    return LocalHttpServer::ok(body, status);
}

// Counts rather than flags, so that a repeated event shows. The handlers hold a reference to it,
// so it must outlive the delivery.
struct Outcome {
    int complete = 0;
    int ioError = 0;
    std::string error;
    bool onMainThread = false;
};

// Takes the common base class, so it serves URLLoader and ImageLoader alike. The calling thread is
// remembered as the main one.
void watch(EventDispatcher& d, Outcome& o) {
    const auto main = std::this_thread::get_id();
    d.addEventListener(Event::COMPLETE, [&o, main](Event&) {
        ++o.complete;
        o.onMainThread = std::this_thread::get_id() == main;
    });
    d.addEventListener(IOErrorEvent::IO_ERROR, [&o, main](Event& e) {
        ++o.ioError;
        // The cast is unchecked: it relies on events of this type being dispatched as IOErrorEvent
        // objects.
        o.error = static_cast<IOErrorEvent&>(e).text;
        o.onMainThread = std::this_thread::get_id() == main;
    });
}

// Ends on either event, so true does not mean success and the caller must look at the counts. Use
// a fresh Outcome for each request: one already counted returns at once without draining.
bool drainUntil(const Outcome& o, int ms = 5000) {
    const auto t0 = std::chrono::steady_clock::now();
    while (o.complete + o.ioError == 0) {
        if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(ms)) return false;
        MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

// In a process of its own: the library is opened once per process.
TEST(HttpClientDeathTest, WithoutTheLibraryEveryRequestFailsAfterTheDrainTracedOnce) {
    // This style runs the test program anew for the child instead of only forking, so the child
    // does not inherit an HTTP library that another test has already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports by its exit code: 0 when all is as expected, 1 when an answer came before
    // the drain, 2 when the answers or the trace are wrong.
    EXPECT_EXIT(
        {
            HttpClient::setLibrary("libquarvel-no-such-curl.so.4");
            testsupport::TraceCapture trace;
            std::vector<HttpResponse> got;
            HttpRequest request;
            request.url = "http://127.0.0.1:9/";
            for (int i = 0; i < 2; ++i) HttpClient::send(request, [&](HttpResponse& r) { got.push_back(r); });
            if (!got.empty()) std::_Exit(1);
            MainThreadQueue::drain();
            const auto traced = std::count_if(trace.lines().begin(), trace.lines().end(), [](const std::string& l) {
                // Both requests must fail with this message, but it may be traced only once.
                return l.find("cannot load the HTTP library") != std::string::npos &&
                       l.find("libquarvel-no-such-curl.so.4") != std::string::npos;
            });
            const bool failed = got.size() == 2 && std::all_of(got.begin(), got.end(), [](const HttpResponse& r) {
                return !r.ok && r.status == 0 && r.error.find("cannot load the HTTP library") != std::string::npos;
            });
            std::_Exit(failed && traced == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(URLLoader, GetDeliversTheBodyOnlyThroughDrain) {
    LocalHttpServer server(httpOk("hello there"));
    Outcome o;
    auto request = make<URLRequest>(server.url("/page"));
    auto vars = make<URLVariables>("a=1&b=two words");
    request->data = vars;
    // Given a request, the constructor starts the load itself. Listening afterwards is in time,
    // because events wait for a drain.
    auto loader = make<URLLoader>(request);
    watch(*loader, o);
    // The answer arrives while nobody drains: it waits for the main thread.
    const auto t0 = std::chrono::steady_clock::now();
    // Waits until the server has seen the request; the 100 ms after that let its answer travel
    // back before the test checks that nothing was delivered.
    while (server.lastRequest().empty() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(o.complete, 0);
    ASSERT_TRUE(drainUntil(o));
    EXPECT_EQ(o.complete, 1);
    EXPECT_TRUE(o.onMainThread);
    EXPECT_EQ(loader->data, "hello there");
    EXPECT_EQ(loader->status, 200);
    // A search from the end limited to position 0 is a test for a prefix. The variables of a GET
    // go into the query, with the space written as %20.
    EXPECT_EQ(server.lastRequest().rfind("GET /page?a=1&b=two%20words HTTP/1.1\r\n", 0), 0u) << server.lastRequest();
}

TEST(URLLoader, PostSendsTheVariablesAsAForm) {
    LocalHttpServer server(httpOk("stored"));
    Outcome o;
    auto request = make<URLRequest>(server.url("/save"));
    request->method = "POST";
    // The value is A&B once parsed. It has to be encoded again in the body, or its ampersand would
    // start another variable.
    request->data = make<URLVariables>("score=12&name=A%26B");
    auto loader = make<URLLoader>();
    watch(*loader, o);
    loader->load(request);
    ASSERT_TRUE(drainUntil(o));
    EXPECT_EQ(o.complete, 1);
    EXPECT_EQ(loader->data, "stored");
    const std::string got = server.lastRequest();
    EXPECT_EQ(got.rfind("POST /save HTTP/1.1\r\n", 0), 0u) << got;
    EXPECT_NE(got.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << got;
    // The body begins after the blank line that ends the headers, hence the step over those 4
    // characters.
    EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), "score=12&name=A%26B");
}

TEST(URLLoader, FailuresBecomeIoErrors) {
    // A port that was just free: nothing listens there.
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/";

    // One server, an error answer for each of two paths.
    LocalHttpServer server;
    server.answer("/x", httpOk("gone", "404 Not Found"));
    server.answer("/broken", httpOk("", "500 Internal Server Error"));
    struct Case {
        std::string url;
        const char* errorPart;
    };
    // The first four are refused for the URL itself, by its scheme or by the space in it. The rest
    // reach the network: a connection that nothing accepts, then two answers with error statuses.
    // The last URL has a query, yet the server still finds the answer set for its path.
    const Case cases[] = {
        {"file:///etc/passwd", "refused URL"},
        {"ftp://127.0.0.1/x", "refused URL"},
        {"javascript:alert(1)", "refused URL"},
        {"http://127.0.0.1/a b", "refused URL"},
        {closedPort, ""},
        {server.url("/x"), "404"},
        {server.url("/broken?a=1"), "500"},
    };
    for (const auto& c : cases) {
        Outcome o;
        auto loader = make<URLLoader>(make<URLRequest>(c.url));
        watch(*loader, o);
        EXPECT_EQ(o.ioError, 0) << c.url;  // never synchronous
        ASSERT_TRUE(drainUntil(o)) << c.url;
        EXPECT_EQ(o.ioError, 1) << c.url;
        EXPECT_EQ(o.complete, 0) << c.url;
        EXPECT_TRUE(o.onMainThread);
        EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << c.url << ": " << o.error;
    }
}

TEST(URLLoader, LoaderStaysAliveUntilDeliveryAndCloseDoesNotCancel) {
    LocalHttpServer server(httpOk("late"));
    Outcome o;
    {
        auto loader = make<URLLoader>(make<URLRequest>(server.url()));
        watch(*loader, o);
        // Closing straight after the start must leave the request running.
        loader->close();
    }  // the caller dropped its reference
    // With no reference left here, the pending request has to keep the loader and its listeners
    // alive, or this would time out.
    ASSERT_TRUE(drainUntil(o));
    EXPECT_EQ(o.complete, 1);
}

TEST(URLLoader, VariablesParseAndEncode) {
    // A repeated name keeps its first place but takes the last value, so a is 2 and still comes
    // first. The empty part between the two ampersands is skipped, a name without an equals sign
    // gets an empty value, and a plus reads as a space but is written back as %20.
    URLVariables v("a=1&b=x%20y&&c&a=2&d=p+q");
    EXPECT_EQ(v.get("a"), "2");
    EXPECT_EQ(v.get("b"), "x y");
    EXPECT_EQ(v.get("c"), "");
    EXPECT_EQ(v.get("d"), "p q");
    EXPECT_EQ(v.toString(), "a=2&b=x%20y&c=&d=p%20q");
    // The scheme may be in any case, but a host must follow it and control characters are refused.
    EXPECT_TRUE(isWebUrl("HTTPS://example.org/x"));
    EXPECT_FALSE(isWebUrl("http://"));
    EXPECT_FALSE(isWebUrl("http://host/\nx"));
}

TEST(ImageLoader, DecodesTheReceivedImage) {
    Image img;
    img.width = 2;
    img.height = 1;
    // PNG is lossless, so the pixels are compared bit for bit after the round trip.
    img.pixels = {0xFFFF0000u, 0x8000FF00u};
    auto png = encodePng(img);
    ASSERT_TRUE(png);
    // Built from a range and not from a C string, because PNG data contains zero bytes.
    LocalHttpServer server(httpOk(std::string(png->begin(), png->end())));
    Outcome o;
    auto loader = make<ImageLoader>();
    watch(*loader, o);
    loader->load(make<URLRequest>(server.url("/i.png")));
    ASSERT_TRUE(drainUntil(o));
    ASSERT_EQ(o.complete, 1) << o.error;
    EXPECT_EQ(loader->image.width, 2);
    EXPECT_EQ(loader->image.pixels, img.pixels);

    LocalHttpServer text(httpOk("not a picture"));
    Outcome bad;
    auto second = make<ImageLoader>();
    watch(*second, bad);
    // The request itself succeeds with status 200; it is the decoding that fails, and it is
    // reported as an IO error as well.
    second->load(make<URLRequest>(text.url()));
    ASSERT_TRUE(drainUntil(bad));
    EXPECT_EQ(bad.ioError, 1);
}

TEST(Browser, OpensWebUrlsAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> launched;
    // Records the arguments and claims success, so no browser is started.
    setBrowserLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    testsupport::TraceCapture trace;
    const std::string tricky = "https://example.org/?q=a;rm -rf ~&x=$(id)";
    EXPECT_FALSE(openURL(tricky));  // a space: refused
    // Shell characters are allowed, since the whole URL travels as a single argument and has to
    // arrive unchanged.
    EXPECT_TRUE(openURL("https://example.org/?q=a;b&x=$(id)'\""));
    EXPECT_FALSE(openURL("file:///etc/passwd"));
    EXPECT_FALSE(openURL("-h"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/?q=a;b&x=$(id)'\""}));
    // One line for each of the three refused URLs and none for the one that was opened.
    EXPECT_EQ(trace.lines().size(), 3u);

    // A launcher that reports failure makes openURL return false and trace the reason.
    setBrowserLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(openURL("http://example.org/"));
    EXPECT_TRUE(trace.contains("Cannot start the browser"));
    // Removes the test's launcher so that it does not stay in place for the rest of the process.
    setBrowserLauncher(nullptr);
}
