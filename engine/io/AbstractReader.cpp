/*
 * Matches element names to reader classes through the resource kind table, turns a by-name
 * argument into an XML node, and publishes both operations to callers that work by name. The
 * by-name read resolves its element first, fills in a missing type or name, then hands over to the
 * subclass's own read. A node points into its document, so a document parsed for the call has to
 * outlive that read.
 */
#include "engine/io/AbstractReader.h"

#include "engine/io/ResourceKinds.h"
#include "engine/io/XmlElement.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

bool AbstractReader::accepts(std::string_view type) {
    const ResourceKind* kind = findResourceKind(type);
    // A type missing from the table is refused. The test also lets a subclass of the named reader
    // class serve the same kinds.
    return kind && classInfo().isSubclassOf(kind->readerClass());
}

xml::Node AbstractReader::elementFrom(const Dynamic& text, std::unique_ptr<xml::Document>& keep) {
    if (text.as<XmlElement>()) {
        xml::Node e = elementArg(text);
        if (!e) throw xml::XmlError("not an XML element: its document is gone");
        return e;
    }
    // A value that is neither a handle nor a string is parsed as empty text, and the check below
    // decides what becomes of it.
    keep = xml::Document::parse(text.isString() ? text.stringValue() : std::string());
    if (!keep->ok()) throw xml::XmlError("not an XML element: " + keep->error());
    return keep->root();
}

const runtime::ClassInfo& AbstractReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<AbstractReader>(
        "com.quarvel.io.AbstractReader", &runtime::Object::staticClass(), [](runtime::ClassBuilder<AbstractReader>& b) {
            b.method("accepts", 1,
                     [](AbstractReader& r, runtime::Args args) {
                         const Dynamic& t = runtime::arg(args, 0);
                         return Dynamic(t.isString() && r.accepts(t.stringValue()));
                     })
                .method("read", 5, [](AbstractReader& r, runtime::Args args) {
                    std::unique_ptr<xml::Document> keep;
                    xml::Node node = elementFrom(runtime::arg(args, 4), keep);
                    const Dynamic& type = runtime::arg(args, 2);
                    const Dynamic& name = runtime::arg(args, 3);
                    // Without a type the element's own name stands in, which is the name the
                    // database would have passed.
                    return Dynamic(r.read(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                          type.isNull() ? std::string(node.name()) : type.toString(),
                                          name.isNull() ? std::string() : name.toString(), node));
                });
        });
    return info;
}

}  // namespace quarvel
