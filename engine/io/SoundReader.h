#pragma once
// Reads "sound" and "music" elements into Sound resources.

#include "engine/io/AbstractReader.h"

namespace quarvel {

class SoundReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;
};

}  // namespace quarvel
