/*
 * Builds one of four background objects from an element. The type name picks colour or gradient,
 * and every other type is treated as an image, which becomes a scrolling background when it has a
 * speed. Colour components are limited to 0-255 before they are packed into one integer, since the
 * packing itself does no checking. Colour and gradient backgrounds are made from their colours
 * alone, without the ID, atlas or name.
 */
#include "engine/io/BackgroundReader.h"

#include <algorithm>

#include "engine/data/background/ColorBackground.h"
#include "engine/data/background/GradientBackground.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

namespace {

// One colour component, kept to 0-255.
std::int32_t component(xml::Node xml, std::string_view attribute) {
    const std::int32_t v = xml::integer(xml, attribute);
    if (v >= 0 && v <= 255) return v;
    QTRACE(std::string(xml.name()) + ": " + std::string(attribute) + " " + std::to_string(v) + " kept to 0-255");
    // A value of 300 becomes 255 and -5 becomes 0, each with a trace.
    return std::clamp(v, 0, 255);
}

std::int32_t opaqueColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Each component must already be within 0-255, or its bits would spill into its neighbour. The
    // shifts are done unsigned to stay clear of the sign bit: 255, 128, 0 gives 0xFFFF8000, which
    // is negative as a signed integer.
    return static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(r) << 16 |
                                     static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b));
}

}  // namespace

Ref<Resource> BackgroundReader::read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                     xml::Node xml) {
    if (type == "color-bg") {
        const std::int32_t r = xml::integer(xml, "red");
        const std::int32_t g = xml::integer(xml, "green");
        const std::int32_t b = xml::integer(xml, "blue");
        // A single -1 makes the whole background transparent. This is tested on the raw values
        // because component() would turn -1 into 0 and the meaning would be lost.
        if (r == -1 || g == -1 || b == -1) return make<ColorBackground>(ColorBackground::TRANSPARENT);
        return ColorBackground::opaque(component(xml, "red"), component(xml, "green"), component(xml, "blue"));
    }
    if (type == "grad-bg") {
        const std::int32_t r1 = component(xml, "r1"), g1 = component(xml, "g1"), b1 = component(xml, "b1");
        const std::int32_t r2 = component(xml, "r2"), g2 = component(xml, "g2"), b2 = component(xml, "b2");
        return make<GradientBackground>(opaqueColor(r1, g1, b1), opaqueColor(r2, g2, b2));
    }
    const double dx = xml::number(xml, "dx");
    const double dy = xml::number(xml, "dy");
    const double xpf = xml::number(xml, "xpf");
    const double ypf = xml::number(xml, "ypf");
    const std::int32_t numframes = xml::integer(xml, "numframes");
    std::vector<std::int32_t> durations;
    // Without a positive frame count the durations attribute is not read and the list stays empty.
    // The count is not compared with the number of durations found.
    if (numframes > 0)
        for (const std::string& piece : xml::list(xml, "durations")) durations.push_back(xml::toInt(piece));
    const bool repeats = xml::flag(xml, "repeats");
    // Speed on one axis is enough to scroll, and a negative speed counts too; only zero on both
    // gives the still image.
    if (dx != 0 || dy != 0)
        return make<ScrollingBackground>(ID, atlasID, std::move(name), std::move(durations), xpf, ypf, repeats, dx, dy);
    return make<ImageBackground>(ID, atlasID, std::move(name), std::move(durations), xpf, ypf, repeats);
}

const runtime::ClassInfo& BackgroundReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<BackgroundReader>(
        "com.quarvel.io.BackgroundReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<BackgroundReader>& b) { b.constructor<>(); });
    return info;
}

}  // namespace quarvel
