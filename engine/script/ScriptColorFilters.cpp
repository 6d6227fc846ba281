// The colour-filter statics of Script: filter descriptors (the kind's name,
// then its numbers) for Actor::setFilter.
#include <cstdint>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/utils/ColorMatrix.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The kind followed by the matrix's 20 numbers.
Ref<Array> matrixDescriptor(const char* kind, ColorMatrix& m) {
    // The numbers are written first and the kind is then inserted at index 0, which moves them up
    // by one and makes 21 entries.
    Ref<Array> list = m.toArray(make<Array>());
    list->insert(0, Dynamic(kind));
    return list;
}

}  // namespace

// This kind takes no numbers, so the descriptor is the name alone.
Ref<Array> Script::createGrayscaleFilter() { return make<Array>(std::initializer_list<Dynamic>{"GrayscaleFilter"}); }

Ref<Array> Script::createSepiaFilter() {
    auto list = make<Array>();
    // Read as a usual 4 by 5 colour matrix, each row gives one output channel: four weights for
    // red, green, blue and alpha, then an offset. The colour weights of each of the first three
    // rows add up to 1, so a grey of 100 becomes red 130, green 120 and blue 100.
    const double rows[4][5] = {{0.34, 0.33, 0.33, 0, 30}, {0.33, 0.34, 0.33, 0, 20}, {0.33, 0.33, 0.34, 0, 0},
                               {0, 0, 0, 1, 0}};
    for (const auto& row : rows)
        for (double v : row) list->push(Dynamic(v));
    list->insert(0, Dynamic("SepiaFilter"));
    return list;
}

Ref<Array> Script::createNegativeFilter() { return make<Array>(std::initializer_list<Dynamic>{"NegativeFilter"}); }

Ref<Array> Script::createTintFilter(std::int32_t color, double amount) {
    // The colour is made unsigned so that shifting is well defined when the top bit is set. Bits
    // above the lowest 24 are masked away.
    const auto c = static_cast<std::uint32_t>(color);
    auto list = make<Array>();
    list->set(0, Dynamic("TintFilter"));
    // Each channel is scaled from 0..255 to 0..1. For 0xFF8000 the three entries are 1.0, about
    // 0.502 and 0.
    list->set(1, Dynamic(((c >> 16) & 0xFF) / 255.0));
    list->set(2, Dynamic(((c >> 8) & 0xFF) / 255.0));
    list->set(3, Dynamic((c & 0xFF) / 255.0));
    list->set(4, Dynamic(amount));
    return list;
}

Ref<Array> Script::createHueFilter(double h) {
    auto m = make<ColorMatrix>();
    m->adjustHue(h);
    // Saturation is on a scale where 1 is what createSaturationFilter passes for 100 percent.
    m->adjustSaturation(1);
    return matrixDescriptor("HueFilter", *m);
}

Ref<Array> Script::createSaturationFilter(double s) {
    auto m = make<ColorMatrix>();
    // Scripts give a percentage and the matrix takes a fraction, so 50 becomes 0.5.
    m->adjustSaturation(s / 100);
    return matrixDescriptor("SaturationFilter", *m);
}

Ref<Array> Script::createBrightnessFilter(double b) {
    auto m = make<ColorMatrix>();
    // Also a percentage: 25 is passed on as 0.25, and the value is not clamped here.
    m->adjustBrightness(b / 100);
    return matrixDescriptor("BrightnessFilter", *m);
}

void describeColorFilterStatics(ScriptClassBuilder& b) {
    b.staticFunction("createGrayscaleFilter", &Script::createGrayscaleFilter)
        .staticFunction("createSepiaFilter", &Script::createSepiaFilter)
        .staticFunction("createNegativeFilter", &Script::createNegativeFilter)
        .staticFunction("createTintFilter", &Script::createTintFilter, {Dynamic(1.0)})
        .staticFunction("createHueFilter", &Script::createHueFilter)
        .staticFunction("createSaturationFilter", &Script::createSaturationFilter)
        .staticFunction("createBrightnessFilter", &Script::createBrightnessFilter);
}

}  // namespace quarvel
