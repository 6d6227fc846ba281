#pragma once
// The kinds of element in resources.xml. Each names the reader that builds it
// and the class of what that reader builds (the resource is of that class or of
// a subclass). The database makes its readers from this table, and a reader
// accepts exactly the kinds that name it here.

#include <span>
#include <string_view>

#include "runtime/ClassInfo.h"

namespace quarvel {

class AbstractReader;

struct ResourceKind {
    std::string_view name;  // element name in resources.xml
    const runtime::ClassInfo& (*readerClass)();
    runtime::Ref<AbstractReader> (*makeReader)();
    const runtime::ClassInfo& (*resourceClass)();
};

// Every kind, in the order the database asks its readers.
std::span<const ResourceKind> resourceKinds();
// The kind of that element name (exact, case included), or null.
const ResourceKind* findResourceKind(std::string_view name);

}  // namespace quarvel
