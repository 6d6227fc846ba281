/*
 * Turns one sound element into a Sound resource, taking each setting from the element's
 * attributes. The type comes from the element too, and the type argument is left unnamed and
 * unused. The atlas is set after construction, and staticClass defines the reader's class record
 * once, under AbstractReader.
 */
#include "engine/io/SoundReader.h"

#include "engine/data/Sound.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

Ref<Resource> SoundReader::read(std::int32_t ID, std::int32_t atlasID, std::string, std::string name, xml::Node xml) {
    const bool streaming = xml::flag(xml, "stream");
    const bool looping = xml::flag(xml, "loop");
    const double panning = xml::number(xml, "pan");
    const double volume = xml::number(xml, "volume");
    std::string type = xml::text(xml, "type");
    auto sound = runtime::make<Sound>(ID, std::move(name), streaming, looping, panning, volume, std::move(type));
    sound->atlasID = atlasID;
    return sound;
}

const runtime::ClassInfo& SoundReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SoundReader>(
        "com.quarvel.io.SoundReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<SoundReader>& b) { b.constructor<>(); });
    return info;
}

}  // namespace quarvel
