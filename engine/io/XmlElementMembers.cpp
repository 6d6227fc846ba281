// The by-name table of XmlElement.
#include "engine/io/XmlElement.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Args;
using runtime::arg;
using runtime::Dynamic;
using runtime::make;

namespace {

// A member answered on the live element.
template <class F>
std::function<Dynamic(XmlElement&, Args)> onElement(F f) {
    // Looks the node up anew on every call, so f never gets an empty node and a handle kept past
    // its document answers through gone().
    return [f](XmlElement& e, Args a) -> Dynamic {
        xml::Node n = e.node();
        return n ? f(n, a) : e.gone("document");
    };
}

// A null name becomes an empty string instead of whatever text null converts to.
std::string nameArg(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// A null pointer for name takes every child element; a pointer to an empty string still filters.
// The order is that of the document.
Dynamic elementList(xml::Node parent, const std::string* name) {
    auto out = make<runtime::Array>();
    for (xml::Node c : xml::elements(parent))
        if (!name || *name == c.name()) out->push(XmlElement::valueOf(c));
    return Dynamic(out);
}

}  // namespace

// The static local runs the table builder once, on the first call; later calls return the same
// info.
const runtime::ClassInfo& XmlElement::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<XmlElement>(
        "com.quarvel.io.XmlElement", &Object::staticClass(), [](runtime::ClassBuilder<XmlElement>& b) {
            b.computedField("nodeName",
                            [](XmlElement& e) {
                                // Repeats the check of onElement, whose wrapper takes call
                                // arguments that a computed field does not have.
                                xml::Node n = e.node();
                                return n ? Dynamic(std::string(n.name())) : e.gone("document");
                            })
                // The attribute's text; null when absent.
                .method("get", 1, onElement([](xml::Node n, Args a) {
                            // The temporary string lives until the end of this statement, which is
                            // long enough for the lookup.
                            pugi::xml_attribute at = n.attribute(nameArg(arg(a, 0)).c_str());
                            return at ? Dynamic(std::string(at.value())) : Dynamic();
                        }))
                // The attribute's text; the reading error when absent.
                .method("att", 1, onElement([](xml::Node n, Args a) {
                            // The XmlError from the required form of text goes on to the caller,
                            // where get answers null for the same case.
                            return Dynamic(xml::text(n, nameArg(arg(a, 0))));
                        }))
                .method("exists", 1,
                        onElement([](xml::Node n, Args a) { return Dynamic(xml::has(n, nameArg(arg(a, 0)))); }))
                .method("attributes", 0, onElement([](xml::Node n, Args) {
                            auto out = make<runtime::Array>();
                            // Names only; a script gets each value through get or att.
                            for (pugi::xml_attribute at : n.attributes()) out->push(Dynamic(std::string(at.name())));
                            return Dynamic(out);
                        }))
                .method("elements", 0, onElement([](xml::Node n, Args) { return elementList(n, nullptr); }))
                .method("elementsNamed", 1, onElement([](xml::Node n, Args a) {
                            // Held in a local because elementList takes the name by pointer, where
                            // null would mean no filter.
                            const std::string name = nameArg(arg(a, 0));
                            return elementList(n, &name);
                        }))
                .method("firstElement", 0, onElement([](xml::Node n, Args) {
                            // Goes through elements rather than the first child node, which may be
                            // whitespace text or a comment.
                            const std::vector<xml::Node> children = xml::elements(n);
                            return children.empty() ? Dynamic() : XmlElement::valueOf(children.front());
                        }))
                // The first child element of that name; the reading error when there is none.
                .method("node", 1, onElement([](xml::Node n, Args a) {
                            // element throws when nothing matches, so valueOf always has a real
                            // element to wrap here.
                            return XmlElement::valueOf(xml::element(n, nameArg(arg(a, 0))));
                        }))
                // The element's text content (its first text or CDATA child).
                .method("text", 0, onElement([](xml::Node n, Args) { return Dynamic(std::string(n.text().get())); }));
        });
    return info;
}

}  // namespace quarvel
