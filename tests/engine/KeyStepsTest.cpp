// Keys pressed and released at given fixed steps, through the harness: each
// step of the harness is one step of the engine, and the engine's controls see
// the key held, pressed and released in exactly the steps the schedule says.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "tests/engine/EngineFixture.h"

namespace coretest {
namespace {

using quarvel::Input;
using runtime::Dynamic;

constexpr std::int32_t kRight = quarvel::Key::RIGHT, kLeft = quarvel::Key::LEFT;

class KeySteps : public BootedEngine {
protected:
    void SetUp() override {
        BootedEngine::SetUp();
        for (auto [name, code] : {std::pair{"right", kRight}, {"left", kLeft}}) {
            auto keys = runtime::make<runtime::Array>();
            keys->push(Dynamic(code));
            Input::define(name, keys);
        }
        // One letter per engine step and control: H held, P pressed this step, R released, . up.
        engine->whenUpdatedListeners->push(Dynamic(runtime::fn([this](runtime::Args) {
            ++updates;
            for (const char* control : {"right", "left"}) {
                const Dynamic c(control);
                std::string& line = seen[control];
                line += Input::pressed(c) ? 'P' : Input::check(c) ? 'H' : Input::released(c) ? 'R' : '.';
            }
            return Dynamic();
        })));
    }
    int updates = 0;
    std::map<std::string, std::string> seen;
};

TEST_F(KeySteps, ScheduledKeysAreSeenInTheirSteps) {
    harness.pressKey(kRight, 2, 3);  // steps 2, 3, 4
    harness.pressKey(kLeft, 4, 1);   // step 4 only
    harness.pressKey(kRight, 7, 1);  // pressed again at step 7
    harness.step(10);
    EXPECT_EQ(harness.steps(), 10);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(seen["right"], "..PHHR.PR.");
    EXPECT_EQ(seen["left"], "....PR....");
}

TEST_F(KeySteps, KeysScheduledBeyondTheStepsRunWaitForLaterSteps) {
    harness.pressKey(kLeft, 12, 2);
    harness.step(10);
    EXPECT_EQ(seen["left"], "..........");
    harness.step(5);
    EXPECT_EQ(seen["left"], "............PHR");
}

}  // namespace
}  // namespace coretest
