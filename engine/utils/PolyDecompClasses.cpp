// PolyDecompBayazit and Mathematics by name. The decomposer's `points` is a
// live list of platform points: every operation reads it as it stands, and the
// ones that change the outline write the list in place.
#include "engine/utils/PolyDecompBayazit.h"

#include "platform/geom/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"

namespace quarvel {

using runtime::Args;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The decomposer that scripts hold. It keeps only the list; an operation builds a
// PolyDecompBayazit from it, works on that, and wraps or writes back the result. The list is a
// registered field that scripts can reach, which is why the helpers below test it for null.
class ByNameDecomposer : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Starts as an empty list of its own, so wrap can write into it straight away.
    Ref<Array> points = make<Array>();
};

// Throws a ScriptError for a value that is not a platform point, so an outline with one bad entry
// is refused as a whole instead of losing that entry.
PolyPoint pointOf(const Dynamic& v) {
    Ref<platform::Point> p = v.as<platform::Point>();
    if (!p) throw runtime::ScriptError("PolyDecompBayazit - not a point: " + v.toString());
    return {p->x, p->y};
}

// Copies the coordinates out, so later work on the result does not touch the script's points. A
// null list reads as an empty outline.
std::vector<PolyPoint> pointsOf(const Ref<Array>& list) {
    std::vector<PolyPoint> out;
    if (list)
        for (const Dynamic& d : list->items) out.push_back(pointOf(d));
    return out;
}

// Makes a new point at each call; changing a point returned by the at method therefore leaves the
// outline as it was.
Dynamic pointValue(const PolyPoint& p) { return Dynamic(make<platform::Point>(p.x, p.y)); }

// Keeps the list object and replaces its contents, so whoever else holds the list sees the new
// outline. The entries are new points even where the coordinates did not change, so a point taken
// from the list earlier is no longer part of it.
void writePoints(Array& list, const std::vector<PolyPoint>& pts) {
    list.items.clear();
    for (const PolyPoint& p : pts) list.items.push_back(pointValue(p));
}

// The decomposer of the list as it stands, without the constructor's clean-up.
PolyDecompBayazit current(const ByNameDecomposer& d) {
    // Built empty, where each clean-up step returns at once, and filled afterwards. Cleaning here
    // could drop or reverse points, and the indexes a script passes to at, isReflex or
    // polyFromRange would then mean other corners.
    PolyDecompBayazit out{std::vector<PolyPoint>{}};
    out.points = pointsOf(d.points);
    return out;
}

// A new by-name object with its own list and points, with no tie to the decomposer it was made
// from.
Ref<ByNameDecomposer> wrap(const PolyDecompBayazit& d) {
    auto out = make<ByNameDecomposer>();
    writePoints(*out->points, d.points);
    return out;
}

// Runs an operation that changes the outline and writes the result back.
Dynamic reshape(ByNameDecomposer& d, void (PolyDecompBayazit::*op)()) {
    // Works on a copy and writes only at the end: if pointOf throws on a bad entry, the script's
    // list is still as it was.
    PolyDecompBayazit m = current(d);
    (m.*op)();
    // A null list was read as empty, and is replaced by an empty list here because writePoints
    // needs one to write into.
    if (!d.points) d.points = make<Array>();
    writePoints(*d.points, m.points);
    return {};
}

using Test = bool (*)(const PolyPoint&, const PolyPoint&, const PolyPoint&);

// Registers one of the side tests, which share a signature, as a static function of three points.
// The lambda keeps its own copy of the function pointer, and the builder is returned for chaining.
runtime::ClassBuilder<ByNameDecomposer>& turnTest(runtime::ClassBuilder<ByNameDecomposer>& b, const char* name,
                                                  Test test) {
    return b.staticFunction(name, 3, [test](Args a) {
        return Dynamic(test(pointOf(runtime::arg(a, 0)), pointOf(runtime::arg(a, 1)), pointOf(runtime::arg(a, 2))));
    });
}

// Has no state; it gives the free functions of the Mathematics namespace a class to be registered
// under.
class MathematicsStatics : public runtime::Object {
    RUNTIME_CLASS()
};

}  // namespace

const runtime::ClassInfo& ByNameDecomposer::staticClass() {
    using B = runtime::ClassBuilder<ByNameDecomposer>;
    // The local static makes define run once, at the first call; later calls return the same class
    // info.
    static const runtime::ClassInfo& info = runtime::define<ByNameDecomposer>(
        "com.quarvel.utils.PolyDecompBayazit", &Object::staticClass(), [](B& b) {
            // As the constructor: a copy of the caller's list, cleaned and oriented.
            b.factory([](Args a) -> Ref<runtime::Object> {
                 // A null list gives an empty decomposer, while an entry that is not a point
                 // throws.
                 return wrap(PolyDecompBayazit(pointsOf(runtime::arg(a, 0).asArray())));
             })
                .staticFunction("area", 3,
                                [](Args a) {
                                    return Dynamic(PolyDecompBayazit::area(pointOf(runtime::arg(a, 0)),
                                                                           pointOf(runtime::arg(a, 1)),
                                                                           pointOf(runtime::arg(a, 2))));
                                });
            turnTest(b, "right", &PolyDecompBayazit::right);
            turnTest(b, "rightOn", &PolyDecompBayazit::rightOn);
            turnTest(b, "left", &PolyDecompBayazit::left);
            turnTest(b, "leftOn", &PolyDecompBayazit::leftOn);
            b.staticFunction("sqdist", 2,
                             [](Args a) {
                                 return Dynamic(
                                     PolyDecompBayazit::sqdist(pointOf(runtime::arg(a, 0)), pointOf(runtime::arg(a, 1))));
                             })
                .staticFunction("getIntersection", 4,
                                [](Args a) {
                                    auto p = PolyDecompBayazit::getIntersection(
                                        pointOf(runtime::arg(a, 0)), pointOf(runtime::arg(a, 1)),
                                        pointOf(runtime::arg(a, 2)), pointOf(runtime::arg(a, 3)));
                                    // Parallel lines answer null, so a script must test the result
                                    // before it reads coordinates.
                                    return p ? pointValue(*p) : Dynamic();
                                })
                .method("combineColinearPoints", 0,
                        [](ByNameDecomposer& d, Args) { return reshape(d, &PolyDecompBayazit::combineColinearPoints); })
                .field("points", &ByNameDecomposer::points)
                .method("combineClosePoints", 0,
                        [](ByNameDecomposer& d, Args) { return reshape(d, &PolyDecompBayazit::combineClosePoints); })
                .method("at", 1,
                        [](ByNameDecomposer& d, Args a) {
                            // An empty outline has no point at any index.
                            if (!d.points || d.points->items.empty()) return Dynamic();
                            // The index wraps round the outline, which needs at least one point:
                            // PolyDecompBayazit::at takes it modulo the count. isReflex has the
                            // same guard for the same reason.
                            return pointValue(current(d).at(runtime::arg(a, 0).toInt()));
                        })
                .method("isReflex", 1,
                        [](ByNameDecomposer& d, Args a) {
                            if (!d.points || d.points->items.empty()) return Dynamic(false);
                            return Dynamic(current(d).isReflex(runtime::arg(a, 0).toInt()));
                        })
                .method("polyFromRange", 2,
                        [](ByNameDecomposer& d, Args a) {
                            // The range is taken from the raw list, but the result passes through
                            // the constructor, so it can hold fewer points than asked for, or run
                            // in the opposite order.
                            return Dynamic(wrap(current(d).polyFromRange(runtime::arg(a, 0).toInt(),
                                                                         runtime::arg(a, 1).toInt())));
                        })
                .method("decompose", 1,
                        [](ByNameDecomposer& d, Args a) {
                            Ref<runtime::Function> callback = runtime::arg(a, 0).asFunction();
                            // Runs on a copy, so a callback that edits points does not disturb the
                            // pieces still to come. The outline is used as it stands, neither
                            // cleaned nor oriented first; only the halves of a cut are. Without a
                            // callback the pieces are computed and dropped.
                            current(d).decompose([&](const PolyDecompBayazit& piece) {
                                if (callback) callback->call({Dynamic(wrap(piece))});
                            });
                            // Null in either case: whether the decomposition ran to its end is not
                            // passed on to the script.
                            return Dynamic();
                        })
                .method("makeCCW", 0, [](ByNameDecomposer& d, Args) { return reshape(d, &PolyDecompBayazit::makeCCW); });
        });
    return info;
}

const runtime::ClassInfo& MathematicsStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<MathematicsStatics>(
        "com.quarvel.utils.Mathematics", &Object::staticClass(), [](runtime::ClassBuilder<MathematicsStatics>& b) {
            b.staticFunction("round", &Mathematics::round)
                .staticFunction("clamp", &Mathematics::clamp)
                .staticFunction("fclamp", &Mathematics::fclamp);
        });
    return info;
}

// Asking for each class info once is what runs its define; the returned references are not needed.
void registerUtilityClasses() {
    ByNameDecomposer::staticClass();
    MathematicsStatics::staticClass();
}

}  // namespace quarvel
