/*
 * Checks which listeners an event reaches, in what order, and what state the event is left in.
 * Nodes are linked by hand into a chain, and the dispatcher finds the way up through eventParent.
 * Listeners write to local lists and counters captured by reference; dispatchEvent has run them by
 * the time it returns, so each test compares the record straight afterwards. Single nodes serve
 * for priorities, changes to the list during a dispatch, stopping and thrown values, while chains
 * serve for the capture, target and bubble phases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FatalError.h"
#include "platform/events/EventDispatcher.h"
#include "tests/support/TraceCapture.h"

using namespace platform;

namespace {
struct Node : EventDispatcher {
    // A plain pointer that does not keep the parent alive: the test must hold its own reference to
    // each ancestor for as long as it dispatches.
    Node* parent = nullptr;
    EventDispatcher* eventParent() const override { return parent; }
};
}  // namespace

// Higher priorities run first and equal ones keep the order of adding. Listeners added without a
// priority fall between 5 and -1, which gives 2, 4, then 1, 3, then 5.
TEST(EventDispatcher, PriorityThenOrderOfAdding) {
    auto d = runtime::make<Node>();
    std::vector<int> calls;
    d->addEventListener("x", [&](Event&) { calls.push_back(1); });
    d->addEventListener("x", [&](Event&) { calls.push_back(2); }, false, 5);
    d->addEventListener("x", [&](Event&) { calls.push_back(3); });
    d->addEventListener("x", [&](Event&) { calls.push_back(4); }, false, 5);
    d->addEventListener("x", [&](Event&) { calls.push_back(5); }, false, -1);
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<int>{2, 4, 1, 3, 5}));
}

TEST(EventDispatcher, RemovalDuringDispatchIsSeenAdditionWaits) {
    auto d = runtime::make<Node>();
    std::vector<int> calls;
    // Captured by reference because the id is known only after the first listener has been added;
    // the listener reads it when the dispatch runs, by which time it is set.
    ListenerId second = 0;
    d->addEventListener("x", [&](Event&) {
        calls.push_back(1);
        d->removeEventListener("x", second);
        d->addEventListener("x", [&](Event&) { calls.push_back(9); });
    });
    second = d->addEventListener("x", [&](Event&) { calls.push_back(2); });
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    // The first listener runs again and adds another 9, which has to wait in its turn. Only the
    // one added during the first dispatch is heard, so 9 appears once.
    d->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<int>{1, 9}));
}

TEST(EventDispatcher, CaptureTargetAndBubblePhases) {
    auto root = runtime::make<Node>();
    auto mid = runtime::make<Node>();
    auto leaf = runtime::make<Node>();
    // The chain is leaf, mid, root. Capture listeners, added with true as the third argument, run
    // from the root down, and the others run from the leaf up.
    mid->parent = root.get();
    leaf->parent = mid.get();
    std::vector<std::string> calls;
    root->addEventListener("e", [&](Event&) { calls.push_back("root capture"); }, true);
    mid->addEventListener("e", [&](Event&) { calls.push_back("mid capture"); }, true);
    leaf->addEventListener("e", [&](Event& ev) {
        calls.push_back("leaf");
        EXPECT_EQ(ev.target, leaf.get());
    });
    mid->addEventListener("e", [&](Event& ev) {
        calls.push_back("mid bubble");
        EXPECT_EQ(ev.currentTarget, mid.get());
    });
    root->addEventListener("e", [&](Event&) { calls.push_back("root bubble"); });
    Event bubbling("e", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(calls, (std::vector<std::string>{"root capture", "mid capture", "leaf", "mid bubble", "root bubble"}));
    calls.clear();
    // Without bubbling the ancestors' capture listeners still run; only the way back up is left
    // out.
    Event plain("e", false);
    leaf->dispatchEvent(plain);
    EXPECT_EQ(calls, (std::vector<std::string>{"root capture", "mid capture", "leaf"}));
}

TEST(EventDispatcher, StopImmediatePropagationEndsTheList) {
    auto d = runtime::make<Node>();
    int calls = 0;
    d->addEventListener("x", [&](Event& e) {
        ++calls;
        e.stopImmediatePropagation();
    });
    d->addEventListener("x", [&](Event&) { ++calls; });
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d->hasEventListener("y"));
    // Stopping ends one dispatch and removes nothing: the listeners stay registered.
    EXPECT_TRUE(d->hasEventListener("x"));
}

TEST(EventDispatcher, AThrowingListenerIsTracedAndTheNextOneRuns) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        const char* line;
    };
    const Case cases[] = {
        {"a standard error", [] { throw std::runtime_error("bad"); }, "Error in x listener: bad"},
        {"a std::string", [] { throw std::string("text"); }, "Error in x listener: text"},
        {"an int", [] { throw 3; }, "Error in x listener: a value that is not an error was thrown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = runtime::make<Node>();
        int after = 0;
        auto thrower = c.thrower;
        // The function is captured by value, so the listener holds its own copy of it.
        d->addEventListener("x", [thrower](Event&) { thrower(); });
        d->addEventListener("x", [&](Event&) { ++after; });
        testsupport::TraceCapture trace;
        Event e("x");
        EXPECT_NO_THROW(d->dispatchEvent(e));
        EXPECT_EQ(after, 1);
        // Exactly one line is expected, so a value of any type is reported once and the second
        // listener adds nothing to the trace.
        EXPECT_EQ(trace.messages(), (std::vector<std::string>{c.line}));
    }
    // An error that ends the run passes.
    auto d = runtime::make<Node>();
    // FatalError is the exception to the rule above: it leaves dispatchEvent and reaches the
    // caller.
    d->addEventListener("x", [](Event&) { throw FatalError("the end"); });
    Event e("x");
    EXPECT_THROW(d->dispatchEvent(e), FatalError);
}

TEST(EventDispatcher, AnEventNobodyOnTheWayHearsEndsAsAHeardOneWould) {
    // The root listens to another type only: the event of this type reaches no one,
    // and leaves the event as a dispatch that called no one would.
    auto root = runtime::make<Node>();
    auto leaf = runtime::make<Node>();
    leaf->parent = root.get();
    int other = 0;
    root->addEventListener("other", [&](Event&) { ++other; }, true);
    for (bool bubbles : {false, true}) {
        Event e("e", bubbles, true);
        EXPECT_TRUE(leaf->dispatchEvent(e));
        EXPECT_EQ(e.target, leaf.get());
        // After the dispatch the target stays set, while currentTarget is cleared. The phase stays
        // at the last one the event would have passed through: bubbling if it bubbles, else at the
        // target.
        EXPECT_EQ(e.currentTarget, nullptr);
        EXPECT_EQ(e.eventPhase, bubbles ? EventPhase::BUBBLING_PHASE : EventPhase::AT_TARGET);
    }
    EXPECT_EQ(other, 0);
    // A listener of the type anywhere on the way is called, in each phase it asked for.
    std::vector<std::string> calls;
    root->addEventListener("e", [&](Event& ev) {
        calls.push_back("root capture");
        EXPECT_EQ(ev.eventPhase, EventPhase::CAPTURING_PHASE);
    }, true);
    root->addEventListener("e", [&](Event&) { calls.push_back("root bubble"); });
    Event bubbling("e", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(calls, (std::vector<std::string>{"root capture", "root bubble"}));
    // And a listener of the type on the target alone.
    calls.clear();
    auto lone = runtime::make<Node>();
    lone->addEventListener("e", [&](Event& ev) {
        calls.push_back("lone");
        ev.preventDefault();
    });
    // dispatchEvent returns false once a listener has called preventDefault on a cancelable event;
    // the unheard events above returned true.
    Event cancelable("e", false, true);
    EXPECT_FALSE(lone->dispatchEvent(cancelable));
    EXPECT_EQ(calls, (std::vector<std::string>{"lone"}));
}
