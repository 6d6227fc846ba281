// Every area's classes are reachable by name after the one registration call.
#include <gtest/gtest.h>

#include "engine/EngineClasses.h"
#include "runtime/ClassInfo.h"

TEST(EngineClasses, OneCallRegistersTheClassesOfEveryArea) {
    quarvel::registerEngineClasses();
    quarvel::registerEngineClasses();  // again: no harm
    for (const char* name :
         {"com.quarvel.Engine", "com.quarvel.models.Actor", "com.quarvel.models.actor.Group", "com.quarvel.models.Scene",
          "com.quarvel.models.SoundChannel", "com.quarvel.graphics.transitions.FadeInTransition",
          "com.quarvel.graphics.fonts.BitmapFont", "com.quarvel.models.Joystick", "com.quarvel.Input",
          "com.quarvel.models.actor.Collision"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(runtime::ClassRegistry::find(name), nullptr);
    }
}
