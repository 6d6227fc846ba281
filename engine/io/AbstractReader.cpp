#include "engine/io/AbstractReader.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& AbstractReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<AbstractReader>(
        "com.quarvel.io.AbstractReader", &runtime::Object::staticClass(), [](runtime::ClassBuilder<AbstractReader>& b) {
            b.method("accepts", 1, [](AbstractReader& r, runtime::Args args) {
                const runtime::Dynamic& t = runtime::arg(args, 0);
                return runtime::Dynamic(t.isString() && r.accepts(t.stringValue()));
            });
        });
    return info;
}

}  // namespace quarvel
