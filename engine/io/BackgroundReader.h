#pragma once
// Reads background elements: image and scrolling backgrounds of resources.xml,
// and the colour ("color-bg") and gradient ("grad-bg") backgrounds of scenes.

#include "engine/io/AbstractReader.h"

namespace quarvel {

class BackgroundReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;
};

}  // namespace quarvel
