/*
 * Feeds key events to the stage of a headless application and lets a test move Input on by one
 * step at a time. Events change Input's static state as they are dispatched, and step() then ends
 * the one-step part of that state, so a test reads pressed or released before calling it.
 */
#pragma once
// A headless application whose stage and root the engine uses, a fresh engine, and
// Input enabled on them; everything is taken down again after the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/InputEvents.h"
#include "runtime/Dynamic.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        platform::WindowConfig c;
        c.title = "Input";
        ASSERT_TRUE(app->create(nullptr, c));
        // Set before Input is enabled, since enabling works on the engine's stage.
        quarvel::Engine::stage = app->stage();
        quarvel::Engine::root = app->root();
        engine = runtime::make<quarvel::Engine>();
        quarvel::Input::disable();
        quarvel::Input::enable();
    }
    void TearDown() override {
        // Input lets go first, while the stage still exists; the application that provides the
        // stage goes last.
        quarvel::Input::disable();
        engine->createListenerLists();
        quarvel::Engine::resetStatics();
        engine = nullptr;
        app.reset();
    }

    void keyDown(std::int32_t code) {
        platform::KeyboardEvent e("keyDown", true, false, code, code);
        app->stage()->dispatchEvent(e);
    }
    void keyUp(std::int32_t code) {
        platform::KeyboardEvent e("keyUp", true, false, code, code);
        app->stage()->dispatchEvent(e);
    }
    static void step() { quarvel::Input::update(); }
    static runtime::Ref<runtime::Array> codes(std::vector<std::int32_t> list) {
        auto a = runtime::make<runtime::Array>();
        for (std::int32_t c : list) a->push(runtime::Dynamic(c));
        return a;
    }
    // A listener that records its first argument as text.
    static runtime::Ref<runtime::Function> recorder(std::vector<std::string>& into) {
        // The vector is captured by reference, so it must outlive every call of the listener; a
        // local of the test body does.
        return runtime::fn([&into](runtime::Args a) {
            into.push_back(runtime::arg(a, 0).toString());
            return runtime::Dynamic();
        });
    }

    std::unique_ptr<platform::Application> app;
    runtime::Ref<quarvel::Engine> engine;
};
