#pragma once
// Reads "font" elements into Font resources (the font reads its own files).

#include "engine/io/AbstractReader.h"

namespace quarvel {

class FontReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;
};

}  // namespace quarvel
