/*
 * Keeps one process-wide test function in a function-local static, replaced by the setter;
 * coverage queries go to it and answer false while it is empty.
 */
#include "platform/display/OpaqueCover.h"

#include <utility>

namespace platform {

namespace {

OpaqueCoverTest& coverTestSlot() {
    static OpaqueCoverTest test;
    return test;
}

}  // namespace

void setOpaqueCoverTest(OpaqueCoverTest test) { coverTestSlot() = std::move(test); }

bool coversOpaquely(DisplayObject& source, std::int32_t width, std::int32_t height) {
    const OpaqueCoverTest& test = coverTestSlot();
    return test && test(source, width, height);
}

}  // namespace platform
