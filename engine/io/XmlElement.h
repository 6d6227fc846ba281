#pragma once
// A parsed XML element as scripts hold it: node name, attributes, child
// elements and text, read from the document its reader holds. It keeps no
// document alive: once the document is gone every use answers null (the
// first one traced).

#include <vector>

#include "engine/io/Xml.h"
#include "engine/utils/Handle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class XmlElement : public Handle<pugi::xml_node_struct> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;

    // The element's handle; null for no element.
    static runtime::Ref<XmlElement> of(xml::Node node);
    static runtime::Dynamic valueOf(xml::Node node);

    // The element while its document lives; an empty node after.
    xml::Node node() const { return xml::Node(get()); }
};

// An element argument by name: the node of a live element handle; an empty
// node for anything else (traced by the handle when its document is gone).
xml::Node elementArg(const runtime::Dynamic& v);
// A list argument by name: the nodes of a list of element handles, or the
// child elements of one element handle.
std::vector<xml::Node> elementListArg(const runtime::Dynamic& v);

}  // namespace quarvel
