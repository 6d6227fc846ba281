/*
 * Builds a Font from the id, atlas and name alone, leaving the element's type and XML unused, and
 * describes the reader to the class registry with a no-argument constructor.
 */
#include "engine/io/FontReader.h"

#include "engine/data/Font.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

runtime::Ref<Resource> FontReader::read(std::int32_t ID, std::int32_t atlasID, std::string, std::string name, xml::Node) {
    return runtime::make<Font>(ID, atlasID, std::move(name), false);
}

const runtime::ClassInfo& FontReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<FontReader>(
        "com.quarvel.io.FontReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<FontReader>& b) { b.constructor<>(); });
    return info;
}

}  // namespace quarvel
