/*
 * Wraps XML nodes as handles for scripts and unwraps script arguments back into nodes. Each handle
 * pairs a raw node pointer with the life token of its document.
 */
#include "engine/io/XmlElement.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

Ref<XmlElement> XmlElement::of(xml::Node node) {
    if (!node || node.type() != pugi::node_element) return {};
    // The token is tested before the pointer is handed out, so a destroyed tree is never touched
    // through it.
    return runtime::make<XmlElement>([life = xml::lifeOf(node), n = node.internal_object()]() -> pugi::xml_node_struct* {
        return life.expired() ? nullptr : n;
    });
}

Dynamic XmlElement::valueOf(xml::Node node) {
    Ref<XmlElement> e = of(node);
    return e ? Dynamic(e) : Dynamic();
}

xml::Node elementArg(const Dynamic& v) {
    const Ref<XmlElement> e = v.as<XmlElement>();
    if (!e) return {};
    xml::Node n = e->node();
    if (!n) e->gone("document");
    return n;
}

std::vector<xml::Node> elementListArg(const Dynamic& v) {
    if (const Ref<runtime::Array> list = v.asArray()) {
        std::vector<xml::Node> out;
        // Items that yield no node are dropped, so the result can be shorter than the list.
        for (const Dynamic& item : list->items)
            if (xml::Node n = elementArg(item)) out.push_back(n);
        return out;
    }
    xml::Node parent = elementArg(v);
    return parent ? xml::elements(parent) : std::vector<xml::Node>{};
}

}  // namespace quarvel
