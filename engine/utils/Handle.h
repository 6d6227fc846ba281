#pragma once
// A by-name handle of an object the engine keeps in C++ (a Box2D body, a
// parsed XML element...): it finds the object again at each use, so it never
// reaches one that its owner let go or rebuilt. A use once the object is gone
// answers null; the handle's first such use writes one trace line.

#include <functional>
#include <string_view>
#include <utility>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Object.h"

namespace quarvel {

// Writes the trace line of a handle of that class whose object is gone.
void traceGoneHandle(std::string_view className, std::string_view what);

template <class T>
class Handle : public runtime::Object {
public:
    using Find = std::function<T*()>;
    explicit Handle(Find find) : find_(std::move(find)) {}

    // Null once the object is gone.
    T* get() const { return find_ ? find_() : nullptr; }

    // What a use of the handle answers once its object is gone: null, traced
    // the first time.
    runtime::Dynamic gone(std::string_view what) {
        if (!traced_) {
            traced_ = true;
            traceGoneHandle(classInfo().name(), what);
        }
        return {};
    }

private:
    Find find_;
    bool traced_ = false;
};

}  // namespace quarvel
