#pragma once
// A reader of one or more element kinds of resources.xml (ResourceKinds.h says
// which). The database asks the readers in order and lets the first that
// accepts the element's node name build the resource.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Xml.h"
#include "engine/data/Resource.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class AbstractReader : public runtime::Object {
    RUNTIME_CLASS()
public:
    // True for the kinds of the resource kind table that name this reader's class.
    virtual bool accepts(std::string_view type);
    // ID, atlasID and name come from the element frame; the reader reads the rest.
    virtual runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                        xml::Node xml) = 0;

    // By-name callers pass an element handle or an element as its XML text:
    // the handle's element, or the root of the parsed text, kept alive by
    // `keep`. Raises an XmlError for text that is not XML or an element whose
    // document is gone.
    static xml::Node elementFrom(const runtime::Dynamic& text, std::unique_ptr<xml::Document>& keep);
};

}  // namespace quarvel
